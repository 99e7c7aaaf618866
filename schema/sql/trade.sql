-- Account set: trade documents (subsystem 3): purchase, sales and till bills with their lines.
-- Stock, open items and approval rows that follow from them are written by the postings
-- (schema/posting_service.*) in each bill's saving transaction.

-- Purchase orders, receipts and returns ------------------------------------------------



-- Sales bills, serial numbers ---------------------------------------------------------

-- One row per sales bill (number X…). 实收金额 = 销售总额 − 折扣金额 + 应交税金, written by the
-- sales window's own routine with the other amounts; the receivable and the approval row take it.
CREATE TABLE 销售主表 (
    流水号 @IDENTITY@,
    销售单号 VARCHAR(15) NOT NULL UNIQUE,
    销售票据 INTEGER NOT NULL DEFAULT 1,
    订单编号 VARCHAR(15) NOT NULL DEFAULT '-',
    客户编号 INTEGER NOT NULL DEFAULT 0,
    贵宾号 INTEGER NOT NULL DEFAULT 0,
    销售员 INTEGER NOT NULL DEFAULT 0,
    销售仓库 INTEGER NOT NULL DEFAULT 1,
    收款方式 INTEGER NOT NULL DEFAULT 0,
    输入日期 DATE,
    销售日期 DATE,
    开单人员 VARCHAR(10) NOT NULL DEFAULT '',
    折扣比例 NUMERIC(9,2) NOT NULL DEFAULT 0,
    税项比例 NUMERIC(9,2) NOT NULL DEFAULT 0,
    收款期限 INTEGER NOT NULL DEFAULT 0,
    销售总额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    折扣金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    应交税金 NUMERIC(19,4) NOT NULL DEFAULT 0,
    销售成本 NUMERIC(19,4) NOT NULL DEFAULT 0,
    实收金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    预付款 NUMERIC(19,4) NOT NULL DEFAULT 0,
    送货电话 VARCHAR(30) NOT NULL DEFAULT '',
    送货地址 VARCHAR(50) NOT NULL DEFAULT '',
    联系人 VARCHAR(10) NOT NULL DEFAULT '',
    备注 VARCHAR(40) NOT NULL DEFAULT '',
    shopid INTEGER NOT NULL DEFAULT 1
);

CREATE INDEX ix_sale_day ON 销售主表 (输入日期, 销售单号);

CREATE INDEX ix_sale_date ON 销售主表 (销售日期);

CREATE INDEX ix_sale_customer ON 销售主表 (客户编号, 销售日期);

CREATE INDEX ix_sale_employee ON 销售主表 (销售员);

CREATE INDEX ix_sale_warehouse ON 销售主表 (销售仓库);

-- Lines of a sales bill; also the scratch table of the same name in the local file. 单位编号 is
-- the 编号 of the goods' 商品价格 row; 进价 the cost per line unit (平均价 × 比例).
CREATE TABLE 销售明细 (
    自动编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL,
    商品编号 INTEGER NOT NULL,
    单位编号 INTEGER NOT NULL DEFAULT 0,
    数量 NUMERIC(8,2) NOT NULL DEFAULT 0,
    商品价格 NUMERIC(19,4) NOT NULL DEFAULT 0,
    进价 NUMERIC(19,4) NOT NULL DEFAULT 0,
    商品备注 VARCHAR(50) NOT NULL DEFAULT '',
    件数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    件规格 NUMERIC(18,4) NOT NULL DEFAULT 1,
    件单位 VARCHAR(4) NOT NULL DEFAULT '件',
    客户订单号 VARCHAR(30) NOT NULL DEFAULT '-'
);

CREATE INDEX ix_sale_line_no ON 销售明细 (单号);

CREATE INDEX ix_sale_line_goods ON 销售明细 (商品编号, 单号);

-- The bill list of the browsers: header with the names of warehouse, salesperson and customer.
CREATE VIEW 销售主表视图 AS
SELECT h.*, w.仓库名字 AS 销售仓, COALESCE(e.名字, '') AS 销售人员,
       COALESCE(c.名称, '') AS 客户名称
FROM 销售主表 h
LEFT JOIN 仓库资料 w ON w.仓库编号 = h.销售仓库
LEFT JOIN 雇员资料 e ON e.编号 = h.销售员
LEFT JOIN Zorvik_客户资料 c ON c.编号 = h.客户编号;

-- Serial numbers with the goods' name and category, for the query page and the prints.
CREATE VIEW 商品条码库详细视图 AS
SELECT s.*, COALESCE(g.品名, '') AS 商品名称, COALESCE(g.类别, '') AS 商品类别
FROM 商品条码库 s
LEFT JOIN 商品资料 g ON g.商品编号 = s.商品编号;


-- Sales orders, returns and quotations ------------------------------------------------



-- Point-of-sale till and member points --------------------------------------------------



-- End of trade documents.
