-- Local settings file (one per computer): machine settings and reseller details.
-- The scratch line tables are copied from their account-set twins; a scratch table without a
-- twin is defined here.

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

-- The till's basket: one line per goods, unit and price (小计 = 数量 × 商品价格 is computed).
CREATE TABLE POS销售 (
    编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL DEFAULT '',
    商品编号 INTEGER NOT NULL,
    单位编号 INTEGER NOT NULL,
    数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    商品价格 NUMERIC(19,4) NOT NULL DEFAULT 0,
    进价 NUMERIC(19,4) NOT NULL DEFAULT 0,
    商品备注 VARCHAR(50) NOT NULL DEFAULT '',
    UNIQUE (商品编号, 单位编号, 商品价格)
);

-- Items of the quotation being entered or changed (its twin is Zorvik_业务报价明细).
CREATE TABLE 业务报价表 (
    编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL DEFAULT '',
    商品编号 INTEGER NOT NULL DEFAULT 0,
    商品名称 VARCHAR(50) NOT NULL DEFAULT '',
    数量 NUMERIC(10,0) NOT NULL DEFAULT 0,
    单位 VARCHAR(4) NOT NULL DEFAULT '',
    价格 NUMERIC(19,4) NOT NULL DEFAULT 0,
    备注 VARCHAR(30) NOT NULL DEFAULT ''
);

-- Allocation lines of the receipt, payment or refund being composed (its twin is 财_结算明细),
-- with the settled item's date, text and branch as the windows show them.
CREATE TABLE 财_结算明细 (
    自动编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL,
    单据号 VARCHAR(15) NOT NULL,
    总金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    结算金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    本次款项 NUMERIC(19,4) NOT NULL DEFAULT 0,
    业务日期 DATE,
    备注 VARCHAR(50) NOT NULL DEFAULT '',
    shopid INTEGER
);

-- The customer reconciliation statement: the lines of the last 对账 on this computer in
-- statement order, with the running balance after each line.
CREATE TABLE 客户业务往来 (
    编号 INTEGER NOT NULL PRIMARY KEY,
    单号 VARCHAR(15) NOT NULL DEFAULT '',
    客户编号 INTEGER,
    业务日期 DATE,
    业务编号 INTEGER,
    备注 VARCHAR(40) NOT NULL DEFAULT '',
    借入金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    借出金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    科目名称 VARCHAR(40) NOT NULL DEFAULT '',
    客户名称 VARCHAR(100) NOT NULL DEFAULT '',
    结余金额 NUMERIC(19,4) NOT NULL DEFAULT 0
);

-- The weight tally: one row per weighed piece, numbered by 序号 (never reused after a delete).
CREATE TABLE 临时重量计算表 (
    编号 @IDENTITY@,
    序号 INTEGER NOT NULL DEFAULT 0,
    重量 NUMERIC(18,4) NOT NULL DEFAULT 0
);
