-- Account set: trade documents (subsystem 3): purchase, sales and till bills with their lines.
-- Stock, open items and approval rows that follow from them are written by the postings
-- (schema/posting_service.*) in each bill's saving transaction.

-- Purchase orders, receipts and returns ------------------------------------------------

-- Purchase orders: what was ordered from a supplier (客户). Orders move no stock; the receipts
-- against an order keep each line's 完成数量 and 完成 and the header's 完成 (postings).
CREATE TABLE 进货订单主表 (
    流水号 @IDENTITY@,
    订单号 VARCHAR(15) NOT NULL UNIQUE,
    开单日期 DATE,
    交货日期 DATE,
    客户 INTEGER,
    付款方式 VARCHAR(10) NOT NULL DEFAULT '',
    订单金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    开单人 VARCHAR(10) NOT NULL DEFAULT '',
    输入日期 DATE,
    完成 INTEGER NOT NULL DEFAULT 0,
    终止 INTEGER NOT NULL DEFAULT 0,
    备注 VARCHAR(50) NOT NULL DEFAULT '',
    shopid INTEGER NOT NULL DEFAULT 1
);

CREATE INDEX ix_purchase_order_numbering ON 进货订单主表 (输入日期, 订单号);

CREATE INDEX ix_purchase_order_open ON 进货订单主表 (shopid, 完成, 终止);

CREATE INDEX ix_purchase_order_supplier ON 进货订单主表 (客户);

-- The order reports' date ranges: by order date or by delivery date. The order date's index
-- carries the amount the finance total sums over a range of days.
CREATE INDEX ix_purchase_order_written ON 进货订单主表 (开单日期, 订单金额);

CREATE INDEX ix_purchase_order_due ON 进货订单主表 (交货日期);

CREATE TABLE 进货订单明细 (
    自动编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL,
    商品编号 INTEGER NOT NULL,
    单位编号 INTEGER NOT NULL,
    数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    商品价格 NUMERIC(19,4) NOT NULL DEFAULT 0,
    完成 INTEGER NOT NULL DEFAULT 0,
    完成数量 NUMERIC(18,4) NOT NULL DEFAULT 0
);

CREATE INDEX ix_purchase_order_line_no ON 进货订单明细 (单号, 商品编号, 单位编号);

CREATE INDEX ix_purchase_order_line_goods ON 进货订单明细 (商品编号);

-- Purchase receipts: goods received from a supplier (进货商编号) into 仓库编号. 进货金额 is
-- after discount; 应付金额 is written by the payable posting only.
CREATE TABLE 进货主表 (
    流水号 @IDENTITY@,
    进货单号 VARCHAR(15) NOT NULL UNIQUE,
    进货票据 INTEGER NOT NULL DEFAULT 1,
    订单编号 VARCHAR(15) NOT NULL DEFAULT '-',
    进货商编号 INTEGER,
    收货人编号 INTEGER,
    进货日期 DATE,
    输入日期 DATE,
    仓库编号 INTEGER,
    开单人员 VARCHAR(10) NOT NULL DEFAULT '',
    折扣比例 NUMERIC(9,4) NOT NULL DEFAULT 0,
    付款期限 INTEGER NOT NULL DEFAULT 0,
    进货金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    折扣金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    应付金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    进货备注 VARCHAR(50) NOT NULL DEFAULT '',
    shopid INTEGER NOT NULL DEFAULT 1
);

CREATE INDEX ix_receipt_numbering ON 进货主表 (输入日期, 进货单号);

-- The bill browser's list, newest first, read page by page, of all branches or of one; the
-- amount after the key is what the finance total sums over a range of days.
CREATE INDEX ix_receipt_date ON 进货主表 (进货日期, 进货单号, 应付金额);

CREATE INDEX ix_receipt_branch_date ON 进货主表 (shopid, 进货日期, 进货单号);

CREATE INDEX ix_receipt_supplier ON 进货主表 (进货商编号, 进货日期);

CREATE INDEX ix_receipt_warehouse ON 进货主表 (仓库编号);

CREATE INDEX ix_receipt_employee ON 进货主表 (收货人编号);

-- A line's receipt date without reading the header row: the goods' newest buy price, recomputed
-- at every receipt save, joins each of the goods' lines to its header.
CREATE INDEX ix_receipt_number_date ON 进货主表 (进货单号, 进货日期);

-- 订单号 is the order a line was received against ('-' for none).
CREATE TABLE 进货明细 (
    自动编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL,
    商品编号 INTEGER NOT NULL,
    数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    单位编号 INTEGER NOT NULL,
    商品价格 NUMERIC(19,4) NOT NULL DEFAULT 0,
    订单号 VARCHAR(50) NOT NULL DEFAULT '-'
);

CREATE INDEX ix_receipt_line_no ON 进货明细 (单号);

-- The price history of one goods, newest first; unit and price ride along so the buy-price
-- recomputation reads a goods' lines from the index alone.
CREATE INDEX ix_receipt_line_goods ON 进货明细 (商品编号, 单号, 单位编号, 商品价格);

CREATE INDEX ix_receipt_line_order ON 进货明细 (订单号, 商品编号, 单位编号);

-- Purchase returns: goods sent back to a supplier (编号) out of 仓号.
CREATE TABLE 进货退货主表 (
    流水号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL UNIQUE,
    编号 INTEGER,
    退货日期 DATE,
    输入日期 DATE,
    仓号 INTEGER,
    经手人 INTEGER,
    操作员 VARCHAR(10) NOT NULL DEFAULT '',
    收款期限 INTEGER NOT NULL DEFAULT 0,
    金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    备注 VARCHAR(50) NOT NULL DEFAULT '',
    shopid INTEGER NOT NULL DEFAULT 1
);

CREATE INDEX ix_purchase_return_numbering ON 进货退货主表 (输入日期, 单号);

CREATE INDEX ix_purchase_return_supplier ON 进货退货主表 (编号);

CREATE INDEX ix_purchase_return_warehouse ON 进货退货主表 (仓号);

CREATE INDEX ix_purchase_return_employee ON 进货退货主表 (经手人);

CREATE INDEX ix_purchase_return_date ON 进货退货主表 (退货日期, 单号);

CREATE TABLE 进货退货明细 (
    自动编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL,
    商品编号 INTEGER NOT NULL,
    单位编号 INTEGER NOT NULL,
    数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    商品价格 NUMERIC(19,4) NOT NULL DEFAULT 0,
    商品备注 VARCHAR(30) NOT NULL DEFAULT ''
);

CREATE INDEX ix_purchase_return_line_no ON 进货退货明细 (单号);

-- A goods' returns to suppliers (the supplier goods analysis).
CREATE INDEX ix_purchase_return_line_goods ON 进货退货明细 (商品编号, 单号);

-- Receipts with the names of their supplier, warehouse and receiving employee.
CREATE VIEW 进货主表视图 AS
SELECT h.流水号, h.进货单号, h.进货票据, h.订单编号, h.进货商编号, h.收货人编号, h.进货日期, h.输入日期,
       h.仓库编号, h.开单人员, h.折扣比例, h.付款期限, h.进货金额, h.折扣金额, h.应付金额, h.进货备注,
       h.shopid, COALESCE(s.名称, '') AS 供货商名称, COALESCE(w.仓库名字, '') AS 收货仓库,
       COALESCE(e.名字, '') AS 收货员
FROM 进货主表 h
LEFT JOIN 供货商资料 s ON s.编号 = h.进货商编号
LEFT JOIN 仓库资料 w ON w.仓库编号 = h.仓库编号
LEFT JOIN 雇员资料 e ON e.编号 = h.收货人编号;

-- Receipt lines with their receipt's date, supplier, warehouse and employee and the goods' names
-- and unit.
CREATE VIEW 进货详细资料视图 AS
SELECT l.自动编号, l.单号, l.商品编号, l.单位编号, l.数量, l.商品价格, l.订单号, h.输入日期, h.进货日期,
       h.进货商编号, h.仓库编号, h.shopid, COALESCE(s.名称, '') AS 名称, g.类别, g.品名, g.条形码,
       g.停用, COALESCE(u.单位, '') AS 单位, COALESCE(w.仓库名字, '') AS 仓库名称,
       COALESCE(e.名字, '') AS 业务员
FROM 进货明细 l
INNER JOIN 进货主表 h ON h.进货单号 = l.单号
INNER JOIN 商品资料 g ON g.商品编号 = l.商品编号
LEFT JOIN 商品价格 u ON u.编号 = l.单位编号
LEFT JOIN 供货商资料 s ON s.编号 = h.进货商编号
LEFT JOIN 仓库资料 w ON w.仓库编号 = h.仓库编号
LEFT JOIN 雇员资料 e ON e.编号 = h.收货人编号;

-- Purchase order lines with their order's dates, amount, writer and state (订单完成, 订单终止),
-- the supplier, the goods and its whole stock, and the line's unit.
CREATE VIEW 进货订单明细分析视图 AS
SELECT l.自动编号, l.单号, l.商品编号, l.单位编号, l.商品价格, l.数量, l.完成, l.完成数量,
       h.客户 AS 供应商编号, h.开单日期, h.交货日期, h.订单金额, h.开单人 AS 制单人,
       h.完成 AS 订单完成, h.终止 AS 订单终止, h.shopid,
       COALESCE((SELECT s.名称 FROM 供货商资料 s WHERE s.编号 = h.客户), '') AS 供应商名称,
       COALESCE(g.品名, '') AS 商品名称, COALESCE(g.类别, '') AS 商品类别, g.现有库存,
       COALESCE((SELECT u.单位 FROM 商品价格 u WHERE u.编号 = l.单位编号), '') AS 单位
FROM 进货订单明细 l
INNER JOIN 进货订单主表 h ON h.订单号 = l.单号
LEFT JOIN 商品资料 g ON g.商品编号 = l.商品编号;

-- One row per supplier, goods received from it and receiving branch: filtered by one branch, one
-- row per supplier and goods; over all branches a reader takes the distinct rows without shopid.
CREATE VIEW 供应商商品采购汇总视图 AS
SELECT h.进货商编号 AS 供应商编号, l.商品编号, s.名称, g.品名, g.类别, g.停用, h.shopid
FROM 进货明细 l
INNER JOIN 进货主表 h ON h.进货单号 = l.单号
INNER JOIN 供货商资料 s ON s.编号 = h.进货商编号
INNER JOIN 商品资料 g ON g.商品编号 = l.商品编号
GROUP BY h.进货商编号, l.商品编号, s.名称, g.品名, g.类别, g.停用, h.shopid;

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

-- The bill browser's list, newest first, read page by page, of all branches or of one. They
-- carry the amounts the finance total and the decision centre sum over a range of days, which
-- are then read from the index alone.
CREATE INDEX ix_sale_date ON 销售主表 (销售日期, 销售单号, 实收金额, 销售成本);

CREATE INDEX ix_sale_branch_date ON 销售主表 (shopid, 销售日期, 销售单号, 实收金额, 销售成本);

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

-- A bill's lines by its number, carrying what the detail lists' footers sum, so that a month's
-- bills read their lines' amounts from the index alone (PostgreSQL otherwise hashes every line).
CREATE INDEX ix_sale_line_amounts ON 销售明细 (单号, 数量, 商品价格, 进价);

CREATE INDEX ix_sale_line_goods ON 销售明细 (商品编号, 单号);

-- Daily totals of the sales lines, kept by the sales bill's posting (LineDaySummary): per goods,
-- unit, day of 销售日期 and branch, 数量, 销售金额 = Σ 数量 × 商品价格 (each rounded to four
-- decimals), 销售利润 = Σ the lines' 销售利润 of 销售明细视图 (in cents, after the bill's
-- discount) and the number of lines. Keyed by goods first, so a page of goods reads only theirs.
CREATE TABLE 销售日汇总 (
    商品编号 INTEGER NOT NULL,
    单位编号 INTEGER NOT NULL,
    日期 DATE NOT NULL,
    shopid INTEGER NOT NULL,
    行数 INTEGER NOT NULL DEFAULT 0,
    数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    销售金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    销售利润 NUMERIC(19,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (商品编号, 单位编号, 日期, shopid)
);

-- A range of days of every goods (the finance total's sales profit): the keys alone, which the
-- postings' relative upserts never change.
CREATE INDEX ix_sale_day_totals_day ON 销售日汇总 (日期, shopid);

-- Daily totals of the sales lines per branch, kept by the sales bill's posting after those by
-- goods: per day of 销售日期 and branch, 销售金额 and 销售利润 summed as in 销售日汇总 and the
-- number of lines. A year of every goods is a row per day and branch (the finance total's sales
-- profit).
CREATE TABLE 销售店日汇总 (
    日期 DATE NOT NULL,
    shopid INTEGER NOT NULL,
    行数 INTEGER NOT NULL DEFAULT 0,
    销售金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    销售利润 NUMERIC(19,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (日期, shopid)
);

-- Daily totals of the sales bills themselves, kept by their posting: per day of 销售日期 and
-- branch, the bills' 实收金额 and 销售成本 summed and their number (行数). A year of every branch
-- is a row per day and branch (the decision centre's and the finance total's sales).
CREATE TABLE 销售单据日汇总 (
    日期 DATE NOT NULL,
    shopid INTEGER NOT NULL,
    行数 INTEGER NOT NULL DEFAULT 0,
    实收金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    销售成本 NUMERIC(19,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (日期, shopid)
);

-- Daily totals of the sales bills per customer, kept by their posting after those per branch:
-- per day of 销售日期, branch and 客户编号, the bills' amounts summed in whole 1/10000 units
-- (integers sum and group far faster than decimals) and their number (行数). A customer rarely
-- buys twice a day, so the rows are about as many as the bills, but narrow: the customer sales
-- sum groups a range of them by customer instead of the bills.
CREATE TABLE 销售客户日汇总 (
    日期 DATE NOT NULL,
    shopid INTEGER NOT NULL,
    客户编号 INTEGER NOT NULL,
    行数 INTEGER NOT NULL DEFAULT 0,
    销售总额万分 BIGINT NOT NULL DEFAULT 0,
    折扣金额万分 BIGINT NOT NULL DEFAULT 0,
    应交税金万分 BIGINT NOT NULL DEFAULT 0,
    实收金额万分 BIGINT NOT NULL DEFAULT 0,
    销售成本万分 BIGINT NOT NULL DEFAULT 0,
    PRIMARY KEY (日期, shopid, 客户编号)
);

-- A range of days, of every branch or one, with the sums: the customer sales sum reads the
-- index alone.
CREATE INDEX ix_sale_customer_day_sums ON 销售客户日汇总 (日期, shopid, 客户编号, 销售总额万分,
    折扣金额万分, 应交税金万分, 实收金额万分, 销售成本万分);

-- The bill list of the browsers: header with the names of warehouse, salesperson and customer.
CREATE VIEW 销售主表视图 AS
SELECT h.*, w.仓库名字 AS 销售仓, COALESCE(e.名字, '') AS 销售人员,
       COALESCE(c.名称, '') AS 客户名称
FROM 销售主表 h
LEFT JOIN 仓库资料 w ON w.仓库编号 = h.销售仓库
LEFT JOIN 雇员资料 e ON e.编号 = h.销售员
LEFT JOIN Zorvik_客户资料 c ON c.编号 = h.客户编号;

-- Sales lines with their bill's date, customer, salesperson, warehouse and branch, the goods'
-- names and the line's unit. 销售利润 in cents: the line's amount less its share of the bill's
-- discount (折扣比例), less 数量 × 进价; each worked in whole cents rounded half away from zero,
-- so both engines give the same figure (SQLite keeps decimals as floats). As in every line view
-- here, names are looked up per row rather than joined, so a reader joining it with a header
-- view stays within the planner's join reordering (PostgreSQL: 8 relations).
CREATE VIEW 销售明细视图 AS
SELECT l.自动编号, l.单号, l.商品编号, l.单位编号, l.数量, l.商品价格, l.进价, l.商品备注, l.件数量,
       l.件规格, l.件单位, l.客户订单号,
       CAST((((CAST(ROUND(l.数量 * 10000) AS BIGINT) * CAST(ROUND(l.商品价格 * 10000) AS BIGINT)
               + CASE WHEN l.数量 * l.商品价格 < 0 THEN -500000 ELSE 500000 END) / 1000000
              * CAST(ROUND((100 - h.折扣比例) * 100) AS BIGINT)
              + CASE WHEN l.数量 * l.商品价格 < 0 THEN -5000 ELSE 5000 END) / 10000
             - (CAST(ROUND(l.数量 * 10000) AS BIGINT) * CAST(ROUND(l.进价 * 10000) AS BIGINT)
                + CASE WHEN l.数量 * l.进价 < 0 THEN -500000 ELSE 500000 END) / 1000000)
            / 100.0 AS NUMERIC(19,4)) AS 销售利润,
       h.销售日期, h.客户编号, h.销售员, h.销售仓库, h.shopid,
       COALESCE((SELECT e.名字 FROM 雇员资料 e WHERE e.编号 = h.销售员), '') AS 销售人员,
       COALESCE(g.品名, '') AS 商品名称, COALESCE(g.类别, '') AS 商品类别, COALESCE((SELECT u.单位 FROM 商品价格 u WHERE u.编号 = l.单位编号), '') AS 商品单位
FROM 销售明细 l
INNER JOIN 销售主表 h ON h.销售单号 = l.单号
LEFT JOIN 商品资料 g ON g.商品编号 = l.商品编号;

-- The bill list with what its receivable ('借') has been paid: 结算金额, 结算 and 期限日期. A bill
-- without a receivable is listed too, nothing paid.
CREATE VIEW 销售明细收款视图 AS
SELECT m.*, CAST(COALESCE(b.结算金额, 0) AS NUMERIC(19,4)) AS 结算金额,
       COALESCE(b.结算, 0) AS 结算, b.期限日期
FROM 销售主表视图 m
LEFT JOIN 财_借贷表 b ON b.单号 = m.销售单号 AND b.类别 = '借';

-- Serial numbers with the goods' name and category, for the query page and the prints.
CREATE VIEW 商品条码库详细视图 AS
SELECT s.*, COALESCE(g.品名, '') AS 商品名称, COALESCE(g.类别, '') AS 商品类别
FROM 商品条码库 s
LEFT JOIN 商品资料 g ON g.商品编号 = s.商品编号;


-- Sales orders ------------------------------------------------------------------------

-- Sales orders: what a customer ordered (客户), per goods and unit, counted in packs. Orders move
-- no stock. The customer's own order number 客户订单号 is unique across branches and fixed once
-- saved; sales bills deliver against an order through it, and their postings keep each line's
-- 完成数量 and 完成 and the header's 完成.
CREATE TABLE 销售订单主表 (
    流水号 @IDENTITY@,
    订单号 VARCHAR(15) NOT NULL UNIQUE,
    -- Written by every save (the order number unless the operator gives the customer's own).
    客户订单号 VARCHAR(30) UNIQUE,
    客户 INTEGER NOT NULL DEFAULT 0,
    联系人 VARCHAR(10) NOT NULL DEFAULT '',
    电话 VARCHAR(30) NOT NULL DEFAULT '',
    传真 VARCHAR(25) NOT NULL DEFAULT '',
    地址 VARCHAR(60) NOT NULL DEFAULT '',
    预付款 NUMERIC(19,4) NOT NULL DEFAULT 0,
    开单日期 DATE,
    交货日期 DATE,
    输入日期 DATE,
    开单人 VARCHAR(10) NOT NULL DEFAULT '',
    业务员 INTEGER NOT NULL DEFAULT 0,
    订单金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    备注 VARCHAR(200) NOT NULL DEFAULT '',
    完成 INTEGER NOT NULL DEFAULT 0,
    终止 INTEGER NOT NULL DEFAULT 0,
    shopid INTEGER NOT NULL DEFAULT 1
);

CREATE INDEX ix_sales_order_numbering ON 销售订单主表 (输入日期, 订单号);

-- The order finders list a branch's open orders.
CREATE INDEX ix_sales_order_open ON 销售订单主表 (shopid, 完成, 终止);

CREATE INDEX ix_sales_order_customer ON 销售订单主表 (客户);

CREATE INDEX ix_sales_order_employee ON 销售订单主表 (业务员);

CREATE INDEX ix_sales_order_written ON 销售订单主表 (开单日期);

CREATE INDEX ix_sales_order_due ON 销售订单主表 (交货日期);

-- Lines of a sales order; also the scratch table of the same name in the local file. 进价 is
-- the goods' cost in the line's unit (平均价 × 比例); 客户订单号 is the header's, written with
-- every line by the order's save.
CREATE TABLE 销售订单明细 (
    自动编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL,
    商品编号 INTEGER NOT NULL,
    单位编号 INTEGER NOT NULL DEFAULT 0,
    数量 NUMERIC(8,2) NOT NULL DEFAULT 0,
    商品价格 NUMERIC(19,4) NOT NULL DEFAULT 0,
    进价 NUMERIC(19,4) NOT NULL DEFAULT 0,
    商品备注 VARCHAR(20) NOT NULL DEFAULT '',
    件数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    件规格 NUMERIC(18,4) NOT NULL DEFAULT 1,
    件单位 VARCHAR(4) NOT NULL DEFAULT '件',
    完成 INTEGER NOT NULL DEFAULT 0,
    完成数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    客户订单号 VARCHAR(30) NOT NULL DEFAULT '-'
);

CREATE INDEX ix_sales_order_line_no ON 销售订单明细 (单号, 商品编号, 单位编号);

-- Completion recounts an order's lines by its 客户订单号.
CREATE INDEX ix_sales_order_line_reference ON 销售订单明细 (客户订单号, 商品编号);

-- The open order lines of a goods.
CREATE INDEX ix_sales_order_line_goods ON 销售订单明细 (商品编号);

-- The sales lines delivered against an order, counted by its completion.
CREATE INDEX ix_sale_line_order ON 销售明细 (客户订单号, 商品编号);

-- Sales order lines with their order's dates (订单日期 is 开单日期), customer, salesperson's
-- name (业务员) and branch, the goods and its whole stock, and the line's unit. 完成 is the
-- line's, 终止 the order's.
CREATE VIEW 销售订单明细视图 AS
SELECT l.自动编号, l.单号, l.商品编号, l.单位编号, l.数量, l.商品价格, l.进价, l.商品备注, l.件数量,
       l.件规格, l.件单位, l.完成, l.完成数量, l.客户订单号, h.开单日期 AS 订单日期, h.交货日期,
       h.终止, h.客户 AS 客户编号, h.shopid,
       COALESCE((SELECT c.名称 FROM Zorvik_客户资料 c WHERE c.编号 = h.客户), '') AS 客户名称,
       COALESCE((SELECT e.名字 FROM 雇员资料 e WHERE e.编号 = h.业务员), '') AS 业务员,
       COALESCE(g.品名, '') AS 商品名称, COALESCE(g.类别, '') AS 商品类别, g.条形码, g.现有库存,
       COALESCE((SELECT u.单位 FROM 商品价格 u WHERE u.编号 = l.单位编号), '') AS 单位
FROM 销售订单明细 l
INNER JOIN 销售订单主表 h ON h.订单号 = l.单号
LEFT JOIN 商品资料 g ON g.商品编号 = l.商品编号;


-- Sales returns -----------------------------------------------------------------------

-- Sales returns: goods taken back from a customer (编号) into 仓号. The postings bring the lines
-- in at the average cost and owe the customer 金额 (a payable '贷', due 付款期限 days after
-- 退货日期).
CREATE TABLE 销售退货主表 (
    流水号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL UNIQUE,
    编号 INTEGER,
    退货日期 DATE,
    输入日期 DATE,
    仓号 INTEGER,
    经手人 INTEGER,
    操作员 VARCHAR(10) NOT NULL DEFAULT '',
    付款期限 INTEGER NOT NULL DEFAULT 0,
    金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    备注 VARCHAR(50) NOT NULL DEFAULT '',
    shopid INTEGER NOT NULL DEFAULT 1
);

CREATE INDEX ix_sales_return_numbering ON 销售退货主表 (输入日期, 单号);

-- A customer's returns, newest first.
CREATE INDEX ix_sales_return_customer ON 销售退货主表 (编号, 退货日期);

CREATE INDEX ix_sales_return_warehouse ON 销售退货主表 (仓号);

CREATE INDEX ix_sales_return_employee ON 销售退货主表 (经手人);

CREATE INDEX ix_sales_return_date ON 销售退货主表 (退货日期, 单号);

-- Lines of a return; also the scratch table of the same name in the local file. 商品备注 is the
-- sales bill (销售主表.销售单号) the goods came from; 进价 the reference cost per line unit.
CREATE TABLE 销售退货明细 (
    自动编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL,
    商品编号 INTEGER NOT NULL,
    单位编号 INTEGER NOT NULL DEFAULT 0,
    数量 NUMERIC(8,2) NOT NULL DEFAULT 0,
    商品价格 NUMERIC(19,4) NOT NULL DEFAULT 0,
    进价 NUMERIC(19,4) NOT NULL DEFAULT 0,
    商品备注 VARCHAR(30) NOT NULL DEFAULT ''
);

CREATE INDEX ix_sales_return_line_no ON 销售退货明细 (单号);

-- Earlier returns of a goods against one sales bill.
CREATE INDEX ix_sales_return_line_sale ON 销售退货明细 (商品备注, 商品编号);

-- A goods' returns from customers (the supplier goods analysis).
CREATE INDEX ix_sales_return_line_goods ON 销售退货明细 (商品编号, 单号);

-- Daily totals of the sales return lines per branch, kept by the return's posting: per day of
-- 退货日期 and branch, 退货金额 = Σ 数量 × 商品价格 and 退货成本 = Σ 数量 × 进价 (each line
-- rounded to four decimals), 退货利润 = Σ the lines' 退货利润 of 退货明细视图 and the number of
-- lines (the finance total's return profit, the decision centre's return cost).
CREATE TABLE 销售退货店日汇总 (
    日期 DATE NOT NULL,
    shopid INTEGER NOT NULL,
    行数 INTEGER NOT NULL DEFAULT 0,
    退货金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    退货成本 NUMERIC(19,4) NOT NULL DEFAULT 0,
    退货利润 NUMERIC(19,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (日期, shopid)
);

-- Returns with the names of their customer, warehouse and employee (业务人员).
CREATE VIEW 退货主表视图 AS
SELECT h.*, COALESCE((SELECT c.名称 FROM Zorvik_客户资料 c WHERE c.编号 = h.编号), '') AS 客户名称,
       COALESCE((SELECT w.仓库名字 FROM 仓库资料 w WHERE w.仓库编号 = h.仓号), '') AS 仓库名字,
       COALESCE((SELECT e.名字 FROM 雇员资料 e WHERE e.编号 = h.经手人), '') AS 业务人员
FROM 销售退货主表 h;

-- Return lines with their return's date, party, amount and branch. 退货利润 in cents:
-- 数量 × (商品价格 − 进价), worked in whole units as 销售明细视图 does.
CREATE VIEW 退货明细视图 AS
SELECT l.自动编号, l.单号, l.商品编号, l.单位编号, l.数量, l.商品价格, l.进价, l.商品备注,
       CAST((CAST(ROUND(l.数量 * 10000) AS BIGINT)
             * (CAST(ROUND(l.商品价格 * 10000) AS BIGINT) - CAST(ROUND(l.进价 * 10000) AS BIGINT))
             + CASE WHEN l.数量 * (l.商品价格 - l.进价) < 0 THEN -500000 ELSE 500000 END)
            / 1000000 / 100.0 AS NUMERIC(19,4)) AS 退货利润,
       h.退货日期, h.编号 AS 客户编号, h.仓号, h.经手人, h.操作员, h.备注, h.金额 AS 本单金额,
       h.付款期限, h.shopid
FROM 销售退货明细 l
INNER JOIN 销售退货主表 h ON h.单号 = l.单号;

-- Return lines as above with the goods' names, the line's unit and the names of customer,
-- warehouse (仓库) and employee (经手员工).
CREATE VIEW 商品退货明细视图 AS
SELECT r.*, COALESCE(g.品名, '') AS 品名, COALESCE(g.品名, '') AS 商品名称,
       COALESCE(g.类别, '') AS 商品类别,
       COALESCE((SELECT u.单位 FROM 商品价格 u WHERE u.编号 = r.单位编号), '') AS 单位,
       COALESCE((SELECT c.名称 FROM Zorvik_客户资料 c WHERE c.编号 = r.客户编号), '') AS 客户名称,
       COALESCE((SELECT w.仓库名字 FROM 仓库资料 w WHERE w.仓库编号 = r.仓号), '') AS 仓库,
       COALESCE((SELECT e.名字 FROM 雇员资料 e WHERE e.编号 = r.经手人), '') AS 经手员工
FROM 退货明细视图 r
LEFT JOIN 商品资料 g ON g.商品编号 = r.商品编号;



-- Customer quotations -----------------------------------------------------------------

-- Quotations to customers (number 3…): priced items and an extra charge (工程费). They move no
-- stock and no money. 状态 is "报价中", "已完成" or "已作废", NULL until the operator chooses.
CREATE TABLE Zorvik_业务报价主表 (
    编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL UNIQUE,
    状态 VARCHAR(6),
    项目 VARCHAR(50) NOT NULL DEFAULT '',
    输入日期 DATE,
    报价日期 DATE,
    报价人员 INTEGER NOT NULL DEFAULT 0,
    备注 VARCHAR(50) NOT NULL DEFAULT '',
    联系 VARCHAR(50) NOT NULL DEFAULT '',
    电话 VARCHAR(30) NOT NULL DEFAULT '',
    单位编号 INTEGER NOT NULL DEFAULT 0,
    联系人 VARCHAR(10) NOT NULL DEFAULT '',
    工程费 NUMERIC(19,4) NOT NULL DEFAULT 0,
    收费备注 VARCHAR(50) NOT NULL DEFAULT '',
    shopid INTEGER NOT NULL DEFAULT 1
);

-- The list: a branch's newest quotations first.
CREATE INDEX ix_quote_list ON Zorvik_业务报价主表 (shopid, 报价日期);

CREATE INDEX ix_quote_customer ON Zorvik_业务报价主表 (单位编号);

CREATE INDEX ix_quote_employee ON Zorvik_业务报价主表 (报价人员);

-- Quoted items: a catalogue goods, or free text with 商品编号 0. The local file's scratch
-- table 业务报价表 has the same columns.
CREATE TABLE Zorvik_业务报价明细 (
    编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL,
    商品编号 INTEGER NOT NULL DEFAULT 0,
    商品名称 VARCHAR(50) NOT NULL DEFAULT '',
    数量 NUMERIC(10,0) NOT NULL DEFAULT 0,
    单位 VARCHAR(4) NOT NULL DEFAULT '',
    价格 NUMERIC(19,4) NOT NULL DEFAULT 0,
    备注 VARCHAR(30) NOT NULL DEFAULT ''
);

CREATE INDEX ix_quote_line_no ON Zorvik_业务报价明细 (单号);



-- Point-of-sale till and member points --------------------------------------------------

-- Till sales: one header per collected sale, numbered "P" (NewBillNo); the lines leave the
-- header's warehouse as flow type pos销售 through the postings.
CREATE TABLE 销售pos主表 (
    流水号 @IDENTITY@,
    销售单号 VARCHAR(15) NOT NULL UNIQUE,
    输入日期 DATE,
    销售日期 TIMESTAMP,
    客户编号 INTEGER NOT NULL DEFAULT 0,
    销售仓库 INTEGER NOT NULL DEFAULT 0,
    折扣比例 NUMERIC(9,4) NOT NULL DEFAULT 0,
    折扣金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    销售总额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    实收金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    备注 VARCHAR(40) NOT NULL DEFAULT '',
    收款员 INTEGER NOT NULL DEFAULT 0,
    机号 INTEGER NOT NULL DEFAULT 0,
    结算 INTEGER NOT NULL DEFAULT 0,
    shopid INTEGER NOT NULL DEFAULT 1
);

CREATE INDEX ix_till_sale_numbering ON 销售pos主表 (输入日期, 销售单号);

CREATE INDEX ix_till_sale_customer ON 销售pos主表 (客户编号);

CREATE INDEX ix_till_sale_warehouse ON 销售pos主表 (销售仓库);

-- The till reports' date ranges, of all branches or of one, carrying the amount the finance
-- total and the decision centre sum over a range (a year holds a fifth of the sales).
CREATE INDEX ix_till_sale_date ON 销售pos主表 (销售日期, 销售单号, 实收金额);

CREATE INDEX ix_till_sale_branch_date ON 销售pos主表 (shopid, 销售日期, 销售单号, 实收金额);

-- 进货金额 (数量 × 进价) and 销售金额 (数量 × 商品价格), in cents, are written with the line by
-- the till's posting.
CREATE TABLE 销售pos明细 (
    编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL,
    商品编号 INTEGER NOT NULL,
    数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    单位编号 INTEGER NOT NULL DEFAULT 0,
    商品价格 NUMERIC(19,4) NOT NULL DEFAULT 0,
    进价 NUMERIC(19,4) NOT NULL DEFAULT 0,
    商品备注 VARCHAR(50) NOT NULL DEFAULT '',
    进货金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    销售金额 NUMERIC(19,4) NOT NULL DEFAULT 0
);

CREATE INDEX ix_till_line_no ON 销售pos明细 (单号);

CREATE INDEX ix_till_line_goods ON 销售pos明细 (商品编号);

-- The lines' cost by sale, read from the index alone.
CREATE INDEX ix_till_line_cost ON 销售pos明细 (单号, 进货金额);

-- Daily totals of the till lines, kept by the till sale's posting (LineDaySummary): per goods,
-- day of 销售日期 and branch, the sums of 数量, 销售金额, 进货金额, 商品价格 and 进价 and the
-- number of lines (the till goods sum's averages are plain averages over the lines).
CREATE TABLE 销售pos日汇总 (
    商品编号 INTEGER NOT NULL,
    日期 DATE NOT NULL,
    shopid INTEGER NOT NULL,
    行数 INTEGER NOT NULL DEFAULT 0,
    数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    销售金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    进货金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    商品价格 NUMERIC(19,4) NOT NULL DEFAULT 0,
    进价 NUMERIC(19,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (商品编号, 日期, shopid)
);

-- A range of days of every goods (the finance total's till profit, the decision centre's till
-- cost, the till goods sum's footers, which count the goods from it alone): the keys alone,
-- which the postings' relative upserts never change.
CREATE INDEX ix_till_day_totals_day ON 销售pos日汇总 (日期, shopid, 商品编号);

-- Daily totals of the till lines per branch, kept by the till sale's posting after those by
-- goods: per day of 销售日期 and branch, the sums of 销售金额, 进货金额 and 数量 and the number
-- of lines (the finance total's till profit, the decision centre's till cost, the till goods
-- sum's footers when no goods are filtered).
CREATE TABLE 销售pos店日汇总 (
    日期 DATE NOT NULL,
    shopid INTEGER NOT NULL,
    行数 INTEGER NOT NULL DEFAULT 0,
    销售金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    进货金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (日期, shopid)
);

-- Daily totals of the till sales themselves, kept by the till's posting: per day of 销售日期 and
-- branch, the sales' 实收金额 summed and their number (行数) (the decision centre's and the
-- finance total's till sales).
CREATE TABLE 销售pos单据日汇总 (
    日期 DATE NOT NULL,
    shopid INTEGER NOT NULL,
    行数 INTEGER NOT NULL DEFAULT 0,
    实收金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (日期, shopid)
);

-- Till lines (自动编号 is the line's 编号) with their sale's date, customer (VIP号 its card,
-- 联系电话 its telephone), cashier (收款人员, the operator's name) and branch, the goods' names and
-- the line's unit. 销售利润 = 销售金额 − 进货金额, both already in cents.
CREATE VIEW 销售POS明细视图 AS
SELECT l.编号 AS 自动编号, l.单号, l.商品编号, l.单位编号, l.数量, l.商品价格, l.进价, l.商品备注,
       l.销售金额, l.进货金额,
       CAST((CAST(ROUND(l.销售金额 * 100) AS BIGINT) - CAST(ROUND(l.进货金额 * 100) AS BIGINT))
            / 100.0 AS NUMERIC(19,4)) AS 销售利润,
       h.销售日期, h.客户编号, h.销售仓库, h.收款员, h.机号, h.shopid,
       COALESCE((SELECT o.操作员 FROM 操作员 o WHERE o.编号 = h.收款员), '') AS 收款人员,
       COALESCE(g.品名, '') AS 商品名字, COALESCE(g.类别, '') AS 商品类别, COALESCE((SELECT u.单位 FROM 商品价格 u WHERE u.编号 = l.单位编号), '') AS 商品单位,
       COALESCE(c.名称, '') AS 客户名称, COALESCE(c.电话, '') AS 联系电话, c.卡号 AS VIP号
FROM 销售pos明细 l
INNER JOIN 销售pos主表 h ON h.销售单号 = l.单号
LEFT JOIN 商品资料 g ON g.商品编号 = l.商品编号
LEFT JOIN Zorvik_客户资料 c ON c.编号 = h.客户编号;

-- Till totals per customer (the walk-in customer too): the sum of its sales, one upsert each.
CREATE TABLE pos积分表 (
    客户编号 INTEGER NOT NULL PRIMARY KEY,
    积分 NUMERIC(19,4) NOT NULL DEFAULT 0
);

-- Member point movements: a till sale (单号 = 结算单号 = its number), a redemption or a manual
-- change ("No:" + its number). Zorvik_客户资料.积分 is kept as the sum of a card's rows by the
-- one writer of movements, in the transaction that writes one.
CREATE TABLE Zorvik_会员积分表 (
    编号 @IDENTITY@,
    贵宾号 INTEGER NOT NULL DEFAULT 0,
    单号 VARCHAR(20) NOT NULL DEFAULT '',
    结算单号 VARCHAR(20) NOT NULL DEFAULT '',
    金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    结算日期 TIMESTAMP,
    UNIQUE (单号, 结算单号)
);

CREATE INDEX ix_points_card ON Zorvik_会员积分表 (贵宾号);

-- Gifts members can take for points: 积分 buys 数量 units of the goods 编号.
CREATE TABLE POS积分活动表 (
    自动编号 @IDENTITY@,
    编号 INTEGER NOT NULL DEFAULT 0,
    品名 VARCHAR(100) NOT NULL DEFAULT '',
    数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    单位 VARCHAR(20) NOT NULL DEFAULT '',
    积分 NUMERIC(18,4) NOT NULL DEFAULT 0,
    停用 INTEGER NOT NULL DEFAULT 0
);

CREATE INDEX ix_points_gift_goods ON POS积分活动表 (编号);

-- Redemptions: the gift leaves 仓库 as flow type 积分换领 under the number "No:" + 单号.
CREATE TABLE POS积分换领表 (
    单号 @IDENTITY@,
    VIP号 INTEGER NOT NULL DEFAULT 0,
    输入日期 DATE,
    单位 INTEGER NOT NULL DEFAULT 0,
    编号 INTEGER NOT NULL DEFAULT 0,
    数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    积分 INTEGER NOT NULL DEFAULT 0,
    操作员 INTEGER NOT NULL DEFAULT 0,
    仓库 INTEGER NOT NULL DEFAULT 0,
    原积分 INTEGER NOT NULL DEFAULT 0
);

CREATE INDEX ix_redemption_customer ON POS积分换领表 (单位);

CREATE INDEX ix_redemption_warehouse ON POS积分换领表 (仓库);

-- Manual changes of a member's points; 积分 is negative for "减少".
CREATE TABLE POS积分变动表 (
    编号 @IDENTITY@,
    类型 VARCHAR(10) NOT NULL DEFAULT '',
    说明 VARCHAR(100) NOT NULL DEFAULT '',
    VIP INTEGER NOT NULL DEFAULT 0,
    积分 INTEGER NOT NULL DEFAULT 0,
    日期 DATE,
    操作员 INTEGER NOT NULL DEFAULT 0,
    客户 INTEGER NOT NULL DEFAULT 0
);

CREATE INDEX ix_points_change_customer ON POS积分变动表 (客户);

-- One row per card: the points its movements add up to.
CREATE VIEW Zorvik_会员积分累计表 AS
SELECT 贵宾号, SUM(金额) AS 积分 FROM Zorvik_会员积分表 GROUP BY 贵宾号;

-- End of trade documents.
