-- Catalog database: the account sets of this server.

CREATE TABLE SJKNAME (
    编号 @IDENTITY@,
    账套代码 VARCHAR(40) UNIQUE,
    账套名称 VARCHAR(40) NOT NULL DEFAULT '',
    建账日期 DATE,
    类别 VARCHAR(20) NOT NULL DEFAULT '',
    IP地址 VARCHAR(100) NOT NULL DEFAULT '',
    最近上机 TIMESTAMP
);

-- The server's current date (row id 0).
CREATE VIEW foundday AS
SELECT 0 AS id, @TODAY@ AS today;
