-- SQLite only, where the library offers trigram full-text tables: an index of the goods'
-- mnemonic and name that answers the goods search's "contains" test for three characters or
-- more without reading every goods row. The triggers only keep this index in step with the
-- goods rows; they post nothing. Where the library lacks it the search reads the rows instead.
CREATE VIRTUAL TABLE 商品搜索 USING fts5(条码助记, 品名, content='商品资料', content_rowid='商品编号', tokenize='trigram');
CREATE TRIGGER 商品搜索_新增 AFTER INSERT ON 商品资料 BEGIN INSERT INTO 商品搜索(rowid, 条码助记, 品名) VALUES (new.商品编号, new.条码助记, new.品名); END;
CREATE TRIGGER 商品搜索_删除 AFTER DELETE ON 商品资料 BEGIN INSERT INTO 商品搜索(商品搜索, rowid, 条码助记, 品名) VALUES ('delete', old.商品编号, old.条码助记, old.品名); END;
CREATE TRIGGER 商品搜索_修改 AFTER UPDATE OF 条码助记, 品名 ON 商品资料 BEGIN INSERT INTO 商品搜索(商品搜索, rowid, 条码助记, 品名) VALUES ('delete', old.商品编号, old.条码助记, old.品名); INSERT INTO 商品搜索(rowid, 条码助记, 品名) VALUES (new.商品编号, new.条码助记, new.品名); END;
-- Made in an account set that has goods already (one made before the index existed): their
-- entries, read from the goods rows.
INSERT INTO 商品搜索(商品搜索) VALUES ('rebuild');
-- The goods' short grams: one row per distinct one- and two-character piece of the lower-cased
-- name and mnemonic (lower() folds as LIKE does), and one for a barcode of one or two
-- characters other than "0" (全码 holds it for the exact comparison). Each row carries its
-- goods' order keys, so the goods search walks the matches of a one- or two-character text in
-- the goods lists' order and reads a page, not every match. Kept by triggers in the writing
-- transaction; every goods write goes through them.
CREATE TABLE 商品短词 (词 VARCHAR(25) NOT NULL, 序类别 VARCHAR(20) NOT NULL, 序品名 VARCHAR(50) NOT NULL, 序编号 INTEGER NOT NULL, 全码 VARCHAR(25), PRIMARY KEY (词, 序类别, 序品名, 序编号)) WITHOUT ROWID;
CREATE INDEX ix_goods_gram_goods ON 商品短词 (序编号);
-- Character positions for cutting the grams (triggers cannot recurse); names are far shorter.
CREATE TABLE 短词位置 (n INTEGER PRIMARY KEY);
INSERT INTO 短词位置 (n) WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 1000) SELECT n FROM k;
CREATE TRIGGER 商品短词_新增 AFTER INSERT ON 商品资料 BEGIN
INSERT OR IGNORE INTO 商品短词 (词, 序类别, 序品名, 序编号) SELECT substr(t.s, p.n, w.n), new.类别, new.品名, new.商品编号 FROM (SELECT lower(new.品名) AS s UNION SELECT lower(new.条码助记)) t JOIN 短词位置 p ON p.n <= length(t.s) JOIN 短词位置 w ON w.n <= 2 AND p.n + w.n - 1 <= length(t.s); INSERT OR IGNORE INTO 商品短词 (词, 序类别, 序品名, 序编号, 全码) SELECT lower(new.条形码), new.类别, new.品名, new.商品编号, new.条形码 WHERE length(new.条形码) BETWEEN 1 AND 2 AND new.条形码 <> '0'; END;
CREATE TRIGGER 商品短词_删除 AFTER DELETE ON 商品资料 BEGIN DELETE FROM 商品短词 WHERE 序编号 = old.商品编号; END;
CREATE TRIGGER 商品短词_修改 AFTER UPDATE OF 品名, 条码助记, 类别, 条形码 ON 商品资料 BEGIN
DELETE FROM 商品短词 WHERE 序编号 = old.商品编号; INSERT OR IGNORE INTO 商品短词 (词, 序类别, 序品名, 序编号) SELECT substr(t.s, p.n, w.n), new.类别, new.品名, new.商品编号 FROM (SELECT lower(new.品名) AS s UNION SELECT lower(new.条码助记)) t JOIN 短词位置 p ON p.n <= length(t.s) JOIN 短词位置 w ON w.n <= 2 AND p.n + w.n - 1 <= length(t.s); INSERT OR IGNORE INTO 商品短词 (词, 序类别, 序品名, 序编号, 全码) SELECT lower(new.条形码), new.类别, new.品名, new.商品编号, new.条形码 WHERE length(new.条形码) BETWEEN 1 AND 2 AND new.条形码 <> '0'; END;
-- Made in an account set that has goods already: their grams as the triggers make them.
INSERT OR IGNORE INTO 商品短词 (词, 序类别, 序品名, 序编号) SELECT substr(t.s, p.n, w.n), t.类别, t.品名, t.商品编号 FROM (SELECT 商品编号, 类别, 品名, lower(品名) AS s FROM 商品资料 UNION ALL SELECT 商品编号, 类别, 品名, lower(条码助记) FROM 商品资料) t JOIN 短词位置 p ON p.n <= length(t.s) JOIN 短词位置 w ON w.n <= 2 AND p.n + w.n - 1 <= length(t.s);
INSERT OR IGNORE INTO 商品短词 (词, 序类别, 序品名, 序编号, 全码) SELECT lower(条形码), 类别, 品名, 商品编号, 条形码 FROM 商品资料 WHERE length(条形码) BETWEEN 1 AND 2 AND 条形码 <> '0';
-- The short grams of the goods register's remark and 规格 searches, as the goods' own: one row
-- per distinct one- and two-character piece of the lower-cased 备注 (种 0) and 规格 (种 1),
-- carrying the goods' order keys.
CREATE TABLE 商品备注短词 (词 VARCHAR(25) NOT NULL, 种 INTEGER NOT NULL, 序类别 VARCHAR(20) NOT NULL, 序品名 VARCHAR(50) NOT NULL, 序编号 INTEGER NOT NULL, PRIMARY KEY (词, 种, 序类别, 序品名, 序编号)) WITHOUT ROWID;
CREATE INDEX ix_goods_note_gram_goods ON 商品备注短词 (序编号);
CREATE TRIGGER 商品备注短词_新增 AFTER INSERT ON 商品资料 BEGIN
INSERT OR IGNORE INTO 商品备注短词 (词, 种, 序类别, 序品名, 序编号) SELECT substr(t.s, p.n, w.n), t.k, new.类别, new.品名, new.商品编号 FROM (SELECT 0 AS k, lower(new.备注) AS s UNION SELECT 1, lower(new.规格)) t JOIN 短词位置 p ON p.n <= length(t.s) JOIN 短词位置 w ON w.n <= 2 AND p.n + w.n - 1 <= length(t.s); END;
CREATE TRIGGER 商品备注短词_删除 AFTER DELETE ON 商品资料 BEGIN DELETE FROM 商品备注短词 WHERE 序编号 = old.商品编号; END;
CREATE TRIGGER 商品备注短词_修改 AFTER UPDATE OF 备注, 规格, 类别, 品名 ON 商品资料 BEGIN
DELETE FROM 商品备注短词 WHERE 序编号 = old.商品编号; INSERT OR IGNORE INTO 商品备注短词 (词, 种, 序类别, 序品名, 序编号) SELECT substr(t.s, p.n, w.n), t.k, new.类别, new.品名, new.商品编号 FROM (SELECT 0 AS k, lower(new.备注) AS s UNION SELECT 1, lower(new.规格)) t JOIN 短词位置 p ON p.n <= length(t.s) JOIN 短词位置 w ON w.n <= 2 AND p.n + w.n - 1 <= length(t.s); END;
-- Made in an account set that has goods already: their grams as the triggers make them.
INSERT OR IGNORE INTO 商品备注短词 (词, 种, 序类别, 序品名, 序编号) SELECT substr(t.s, p.n, w.n), t.k, t.类别, t.品名, t.商品编号 FROM (SELECT 商品编号, 类别, 品名, 0 AS k, lower(备注) AS s FROM 商品资料 UNION ALL SELECT 商品编号, 类别, 品名, 1, lower(规格) FROM 商品资料) t JOIN 短词位置 p ON p.n <= length(t.s) JOIN 短词位置 w ON w.n <= 2 AND p.n + w.n - 1 <= length(t.s);
-- The customer search's trigram index over the columns its two search kinds read (卡号 as the
-- text the search compares), for texts of three characters or more; kept like 商品搜索.
CREATE VIRTUAL TABLE 客户搜索 USING fts5(拼音助记, 名称, 联系人, 卡号, 地区, 地址, 电话, content='Zorvik_客户资料', content_rowid='编号', tokenize='trigram');
CREATE TRIGGER 客户搜索_新增 AFTER INSERT ON Zorvik_客户资料 BEGIN INSERT INTO 客户搜索(rowid, 拼音助记, 名称, 联系人, 卡号, 地区, 地址, 电话) VALUES (new.编号, new.拼音助记, new.名称, new.联系人, new.卡号, new.地区, new.地址, new.电话); END;
CREATE TRIGGER 客户搜索_删除 AFTER DELETE ON Zorvik_客户资料 BEGIN INSERT INTO 客户搜索(客户搜索, rowid, 拼音助记, 名称, 联系人, 卡号, 地区, 地址, 电话) VALUES ('delete', old.编号, old.拼音助记, old.名称, old.联系人, old.卡号, old.地区, old.地址, old.电话); END;
CREATE TRIGGER 客户搜索_修改 AFTER UPDATE OF 拼音助记, 名称, 联系人, 卡号, 地区, 地址, 电话 ON Zorvik_客户资料 BEGIN INSERT INTO 客户搜索(客户搜索, rowid, 拼音助记, 名称, 联系人, 卡号, 地区, 地址, 电话) VALUES ('delete', old.编号, old.拼音助记, old.名称, old.联系人, old.卡号, old.地区, old.地址, old.电话); INSERT INTO 客户搜索(rowid, 拼音助记, 名称, 联系人, 卡号, 地区, 地址, 电话) VALUES (new.编号, new.拼音助记, new.名称, new.联系人, new.卡号, new.地区, new.地址, new.电话); END;
-- The entries of the customers a set has when the index is made.
INSERT INTO 客户搜索(客户搜索) VALUES ('rebuild');
-- The customers' short grams, as the goods' for the customer search's texts of one or two
-- characters: one row per distinct piece of the columns of each search kind (种 0: 拼音助记,
-- 名称, 联系人, 卡号; 种 1: 地区, 地址, 电话), carrying the customer list's order keys.
CREATE TABLE 客户短词 (词 VARCHAR(25) NOT NULL, 种 INTEGER NOT NULL, 序类别 INTEGER NOT NULL, 序公私 INTEGER NOT NULL, 序编号 INTEGER NOT NULL, PRIMARY KEY (词, 种, 序类别, 序公私, 序编号)) WITHOUT ROWID;
CREATE INDEX ix_customer_gram_customer ON 客户短词 (序编号);
CREATE TRIGGER 客户短词_新增 AFTER INSERT ON Zorvik_客户资料 BEGIN
INSERT OR IGNORE INTO 客户短词 (词, 种, 序类别, 序公私, 序编号) SELECT substr(t.s, p.n, w.n), t.k, new.类别, new.公私, new.编号 FROM (SELECT 0 AS k, lower(new.拼音助记) AS s UNION SELECT 0, lower(new.名称) UNION SELECT 0, lower(new.联系人) UNION SELECT 0, cast(new.卡号 AS TEXT) UNION SELECT 1, lower(new.地区) UNION SELECT 1, lower(new.地址) UNION SELECT 1, lower(new.电话)) t JOIN 短词位置 p ON p.n <= length(t.s) JOIN 短词位置 w ON w.n <= 2 AND p.n + w.n - 1 <= length(t.s); END;
CREATE TRIGGER 客户短词_删除 AFTER DELETE ON Zorvik_客户资料 BEGIN DELETE FROM 客户短词 WHERE 序编号 = old.编号; END;
CREATE TRIGGER 客户短词_修改 AFTER UPDATE OF 拼音助记, 名称, 联系人, 卡号, 地区, 地址, 电话, 类别, 公私 ON Zorvik_客户资料 BEGIN
DELETE FROM 客户短词 WHERE 序编号 = old.编号; INSERT OR IGNORE INTO 客户短词 (词, 种, 序类别, 序公私, 序编号) SELECT substr(t.s, p.n, w.n), t.k, new.类别, new.公私, new.编号 FROM (SELECT 0 AS k, lower(new.拼音助记) AS s UNION SELECT 0, lower(new.名称) UNION SELECT 0, lower(new.联系人) UNION SELECT 0, cast(new.卡号 AS TEXT) UNION SELECT 1, lower(new.地区) UNION SELECT 1, lower(new.地址) UNION SELECT 1, lower(new.电话)) t JOIN 短词位置 p ON p.n <= length(t.s) JOIN 短词位置 w ON w.n <= 2 AND p.n + w.n - 1 <= length(t.s); END;
-- The grams of the customers a set has when the table is made, as for the goods.
INSERT OR IGNORE INTO 客户短词 (词, 种, 序类别, 序公私, 序编号) SELECT substr(t.s, p.n, w.n), t.k, t.类别, t.公私, t.编号 FROM (SELECT 编号, 类别, 公私, 0 AS k, lower(拼音助记) AS s FROM Zorvik_客户资料 UNION ALL SELECT 编号, 类别, 公私, 0, lower(名称) FROM Zorvik_客户资料 UNION ALL SELECT 编号, 类别, 公私, 0, lower(联系人) FROM Zorvik_客户资料 UNION ALL SELECT 编号, 类别, 公私, 0, cast(卡号 AS TEXT) FROM Zorvik_客户资料 UNION ALL SELECT 编号, 类别, 公私, 1, lower(地区) FROM Zorvik_客户资料 UNION ALL SELECT 编号, 类别, 公私, 1, lower(地址) FROM Zorvik_客户资料 UNION ALL SELECT 编号, 类别, 公私, 1, lower(电话) FROM Zorvik_客户资料) t JOIN 短词位置 p ON p.n <= length(t.s) JOIN 短词位置 w ON w.n <= 2 AND p.n + w.n - 1 <= length(t.s);
-- The daily notes' search over the columns of its modes, for texts of three characters or more;
-- kept like 商品搜索.
CREATE VIRTUAL TABLE 日常搜索 USING fts5(标题, 事务, 备注, 联系, content='日常记录', content_rowid='自动编号', tokenize='trigram');
CREATE TRIGGER 日常搜索_新增 AFTER INSERT ON 日常记录 BEGIN INSERT INTO 日常搜索(rowid, 标题, 事务, 备注, 联系) VALUES (new.自动编号, new.标题, new.事务, new.备注, new.联系); END;
CREATE TRIGGER 日常搜索_删除 AFTER DELETE ON 日常记录 BEGIN INSERT INTO 日常搜索(日常搜索, rowid, 标题, 事务, 备注, 联系) VALUES ('delete', old.自动编号, old.标题, old.事务, old.备注, old.联系); END;
CREATE TRIGGER 日常搜索_修改 AFTER UPDATE OF 标题, 事务, 备注, 联系 ON 日常记录 BEGIN INSERT INTO 日常搜索(日常搜索, rowid, 标题, 事务, 备注, 联系) VALUES ('delete', old.自动编号, old.标题, old.事务, old.备注, old.联系); INSERT INTO 日常搜索(rowid, 标题, 事务, 备注, 联系) VALUES (new.自动编号, new.标题, new.事务, new.备注, new.联系); END;
-- The entries of the notes a set has when the index is made.
INSERT INTO 日常搜索(日常搜索) VALUES ('rebuild');
-- The notes' short grams for texts of one or two characters: one row per distinct piece of the
-- columns of each search mode (种 0: 标题, 事务, 备注; 1: 标题; 2: 联系; 3: 事务), in the notes'
-- order 自动编号.
CREATE TABLE 日常短词 (词 VARCHAR(25) NOT NULL, 种 INTEGER NOT NULL, 序编号 INTEGER NOT NULL, PRIMARY KEY (词, 种, 序编号)) WITHOUT ROWID;
CREATE INDEX ix_note_gram_note ON 日常短词 (序编号);
CREATE TRIGGER 日常短词_新增 AFTER INSERT ON 日常记录 BEGIN
INSERT OR IGNORE INTO 日常短词 (词, 种, 序编号) SELECT substr(t.s, p.n, w.n), t.k, new.自动编号 FROM (SELECT 0 AS k, lower(new.标题) AS s UNION SELECT 0, lower(new.事务) UNION SELECT 0, lower(new.备注) UNION SELECT 1, lower(new.标题) UNION SELECT 2, lower(new.联系) UNION SELECT 3, lower(new.事务)) t JOIN 短词位置 p ON p.n <= length(t.s) JOIN 短词位置 w ON w.n <= 2 AND p.n + w.n - 1 <= length(t.s); END;
CREATE TRIGGER 日常短词_删除 AFTER DELETE ON 日常记录 BEGIN DELETE FROM 日常短词 WHERE 序编号 = old.自动编号; END;
CREATE TRIGGER 日常短词_修改 AFTER UPDATE OF 标题, 事务, 备注, 联系 ON 日常记录 BEGIN
DELETE FROM 日常短词 WHERE 序编号 = old.自动编号; INSERT OR IGNORE INTO 日常短词 (词, 种, 序编号) SELECT substr(t.s, p.n, w.n), t.k, new.自动编号 FROM (SELECT 0 AS k, lower(new.标题) AS s UNION SELECT 0, lower(new.事务) UNION SELECT 0, lower(new.备注) UNION SELECT 1, lower(new.标题) UNION SELECT 2, lower(new.联系) UNION SELECT 3, lower(new.事务)) t JOIN 短词位置 p ON p.n <= length(t.s) JOIN 短词位置 w ON w.n <= 2 AND p.n + w.n - 1 <= length(t.s); END;
-- The grams of the notes a set has when the table is made.
INSERT OR IGNORE INTO 日常短词 (词, 种, 序编号) SELECT substr(t.s, p.n, w.n), t.k, t.自动编号 FROM (SELECT 自动编号, 0 AS k, lower(标题) AS s FROM 日常记录 UNION ALL SELECT 自动编号, 0, lower(事务) FROM 日常记录 UNION ALL SELECT 自动编号, 0, lower(备注) FROM 日常记录 UNION ALL SELECT 自动编号, 1, lower(标题) FROM 日常记录 UNION ALL SELECT 自动编号, 2, lower(联系) FROM 日常记录 UNION ALL SELECT 自动编号, 3, lower(事务) FROM 日常记录) t JOIN 短词位置 p ON p.n <= length(t.s) JOIN 短词位置 w ON w.n <= 2 AND p.n + w.n - 1 <= length(t.s);
-- The cash journal of one account: its open rows of a span of entry dates with their amounts,
-- so the journal's totals and the closing's sums read the index alone. It also serves every
-- look-up by account alone: a second index on 账户 would only be one more entry for each row a
-- closing marks.
CREATE INDEX ix_cashflow_open_totals ON 财_现金流量表 (账户, 结算, 输入日期, 收入金额, 支出金额);
-- The goods flow and its export look up the name of nearly every goods for a long range: from
-- this index, which holds them in 902 pages of a set of 100,000 goods, instead of the goods' rows
-- (3,955 pages, scattered over a long-lived file). The statements name it (Dialect::indexedBy):
-- SQLite would take the rows by their row id.
CREATE INDEX ix_goods_key_name ON 商品资料 (商品编号, 品名);
