-- Office: the document store, the daily notes, the notice board and the suggestion box. None
-- of these rows is a business document: they survive the opening of the books.

-- One stored file per row. The list never reads filecontents; the bytes travel one row at a
-- time by autoid.
CREATE TABLE filedepot (
    autoid @IDENTITY@,
    filetype VARCHAR(10),
    filename VARCHAR(100),
    filesize VARCHAR(10),
    savetime TIMESTAMP,
    userid INTEGER,
    censor INTEGER NOT NULL DEFAULT 0,
    note VARCHAR(50),
    type VARCHAR(20),
    showall INTEGER NOT NULL DEFAULT 0,
    shopid INTEGER,
    filecontents @BLOB@
);

CREATE INDEX ix_filedepot_owner ON filedepot (userid, showall);

CREATE INDEX ix_filedepot_type ON filedepot (type);

-- Every list column but the key, in the list's order: a search scans this index instead of rows
-- that carry their contents (SQLite keeps them in the row, a page or more each).
CREATE INDEX ix_filedepot_list ON filedepot (filename, note, userid, showall, filetype, type,
                                             filesize, savetime, censor, shopid);

CREATE TABLE 日常记录 (
    自动编号 @IDENTITY@,
    日期 DATE,
    类别 VARCHAR(4),
    标题 VARCHAR(40),
    经手人 INTEGER,
    完成 INTEGER NOT NULL DEFAULT 0,
    完成日期 DATE,
    事务 VARCHAR(500),
    联系 VARCHAR(60),
    备注 VARCHAR(50),
    shopid INTEGER
);

CREATE INDEX ix_daily_note_open ON 日常记录 (shopid, 完成, 自动编号);

CREATE TABLE Zorvik_公告表 (
    编号 @IDENTITY@,
    日期 DATE,
    公告 VARCHAR(200),
    公开 INTEGER NOT NULL DEFAULT 0,
    shopid INTEGER
);

CREATE INDEX ix_notice_branch_day ON Zorvik_公告表 (shopid, 日期);

CREATE INDEX ix_notice_public_day ON Zorvik_公告表 (公开, 日期);

-- 发表人 holds an operator's whole name (操作员.操作员).
CREATE TABLE Zorvik_建议表 (
    编号 @IDENTITY@,
    日期 DATE,
    发表人 VARCHAR(10),
    内容 VARCHAR(200),
    shopid INTEGER
);

CREATE INDEX ix_suggestion_branch_day ON Zorvik_建议表 (shopid, 日期);
