-- Local settings file (one per computer): machine settings and reseller details.
-- The scratch line tables are not defined here: code copies them from their account-set twins.

CREATE TABLE 一般数据表 (
    编号 @IDENTITY@,
    web1 VARCHAR(100) NOT NULL DEFAULT '',
    web2 VARCHAR(50) NOT NULL DEFAULT '',
    web3 VARCHAR(50) NOT NULL DEFAULT '',
    web4 VARCHAR(50) NOT NULL DEFAULT '',
    web5 VARCHAR(100) NOT NULL DEFAULT '',
    web6 VARCHAR(100) NOT NULL DEFAULT '',
    type VARCHAR(10) NOT NULL DEFAULT '单机',
    bbid INTEGER NOT NULL DEFAULT 0,
    comid INTEGER NOT NULL DEFAULT 1,
    postmid INTEGER NOT NULL DEFAULT 0,
    posdyid INTEGER NOT NULL DEFAULT 0,
    posdycs INTEGER NOT NULL DEFAULT 0,
    bankid INTEGER NOT NULL DEFAULT 0,
    wareid INTEGER NOT NULL DEFAULT 0,
    cusid INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE dlzl (
    编号 @IDENTITY@,
    代理名称 VARCHAR(100) NOT NULL DEFAULT '',
    交流园地 VARCHAR(200) NOT NULL DEFAULT '',
    联系电话 VARCHAR(50) NOT NULL DEFAULT '',
    联系地址 VARCHAR(100) NOT NULL DEFAULT '',
    联系QQ VARCHAR(30) NOT NULL DEFAULT ''
);

-- The one settings row and the reseller row the programs read by number.
INSERT INTO 一般数据表 (编号, type) VALUES (1, '单机');
INSERT INTO dlzl (编号) VALUES (2);
