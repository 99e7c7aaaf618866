-- Account set: work tables of report runs. A report that fills one writes each run's rows under
-- the run's key (运行号) and reads only those, so two operators never see or remove each other's
-- rows; 运行时间 lets a later run remove rows a crashed client left behind.

-- The supplier goods analysis: one row per goods received from the supplier, with the goods'
-- stock and the moved quantities (every supplier and date, then the supplier's and the range's).
CREATE TABLE 商品采购分析 (
    编号 @IDENTITY@,
    运行号 VARCHAR(40) NOT NULL,
    运行时间 TIMESTAMP NOT NULL,
    商品编号 INTEGER,
    商品类别 VARCHAR(50),
    商品品名 VARCHAR(50),
    现有库存 NUMERIC(18,4),
    商品采购总量 NUMERIC(18,4),
    采购退货总量 NUMERIC(18,4),
    商品出仓总量 NUMERIC(18,4),
    出仓退回总量 NUMERIC(18,4),
    供应商编号 INTEGER,
    供应商名称 VARCHAR(100),
    供应商采购数量 NUMERIC(18,4),
    期间采购小计 NUMERIC(18,4),
    期间采购退货 NUMERIC(18,4),
    期间出仓小计 NUMERIC(18,4),
    期间出仓退回 NUMERIC(18,4)
);

CREATE INDEX ix_goods_purchase_analysis_run ON 商品采购分析 (运行号);

CREATE INDEX ix_goods_purchase_analysis_time ON 商品采购分析 (运行时间);

-- The combined sales and returns list: sales lines and return lines (negative quantities) of a
-- range, each labelled by its kind as it is inserted. 行号 is the source line's own number.
CREATE TABLE 退货销售明细 (
    自动编号 @IDENTITY@,
    运行号 VARCHAR(40) NOT NULL,
    运行时间 TIMESTAMP NOT NULL,
    类型 VARCHAR(8),
    行号 INTEGER,
    业务单号 VARCHAR(20),
    业务日期 DATE,
    客户编号 INTEGER,
    客户名称 VARCHAR(100),
    商品编号 INTEGER,
    商品类别 VARCHAR(50),
    商品名称 VARCHAR(50),
    仓库编号 INTEGER,
    仓库名称 VARCHAR(100),
    业务员编号 INTEGER,
    业务员 VARCHAR(30),
    数量 NUMERIC(18,4),
    单位 VARCHAR(10),
    价格 NUMERIC(19,4),
    折扣 NUMERIC(9,2),
    成本 NUMERIC(19,4)
);

CREATE INDEX ix_sales_returns_list_run ON 退货销售明细 (运行号);

CREATE INDEX ix_sales_returns_list_time ON 退货销售明细 (运行时间);
-- Report tables -----------------------------------------------------------------------

-- The finance total's rows: number, name and display class (0 business, 1 profit, 2 assets).
-- The amounts stay 0 here: each run computes its own figures and shows them over these rows.
CREATE TABLE 财_业务总结 (
    类别 INTEGER NOT NULL PRIMARY KEY,
    业务名称 VARCHAR(15) NOT NULL DEFAULT '',
    借方金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    贷方金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    显示类别 INTEGER NOT NULL DEFAULT 0
);

-- A short log of the decision centre's requests: never read back, one row per request.
CREATE TABLE jytjb (
    autoid @IDENTITY@,
    begindate DATE,
    enddate DATE,
    shopid INTEGER NOT NULL DEFAULT 0,
    操作员 VARCHAR(10) NOT NULL DEFAULT '',
    请求时间 TIMESTAMP
);
