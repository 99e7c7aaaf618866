-- Account set: stock and production (subsystem 4). 仓库库存 and 商品流通表 are kept by the
-- postings (schema/posting_service.*) inside each document's saving transaction; only
-- stocktaking writes them itself.

-- The goods-flow journal: one row per movement of one goods into or out of one warehouse by
-- one document. 进数量 − 出数量 is the row's change of that warehouse's stock.
CREATE TABLE 商品流通表 (
    编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL,
    日期 TIMESTAMP,
    类型 VARCHAR(10) NOT NULL DEFAULT '',
    进出仓 INTEGER NOT NULL DEFAULT 0,
    商品编号 INTEGER NOT NULL,
    进数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    出数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    价格 NUMERIC(19,4) NOT NULL DEFAULT 0
);

CREATE INDEX ix_goods_flow_no ON 商品流通表 (单号);

CREATE INDEX ix_goods_flow_goods ON 商品流通表 (商品编号, 进出仓, 日期);

-- The outgoing rows of 商品出仓视图 per goods with their date and quantity: the supplier goods
-- analysis sums a supplier's goods' outgoing quantity, in total and over a range, from this
-- index alone instead of reading each of the goods' flow rows of every type.
CREATE INDEX ix_goods_flow_outgoing ON 商品流通表 (商品编号, 日期, 出数量, 类型)
    WHERE 类型 IN ('销售出仓', 'pos销售', '维修用料');

-- The goods-flow report reads a date range newest first, for every warehouse or a branch's, in
-- its order: a document's rows together under their moment, by number. Carrying the number keeps
-- the engines from sorting the rows of each moment again (most moments hold one document).
CREATE INDEX ix_goods_flow_day ON 商品流通表 (日期, 单号, 编号);

-- Daily totals of the goods flow per day, warehouse, goods and flow type, kept by the postings
-- beside the flow rows in the same transaction (RebuildFlowDaySummary makes them afresh): the
-- quantities in and out, the sums of the rows' amounts each rounded to four decimals (in, out
-- and change, as the goods-flow report computes them per row) and the number of rows. A key
-- whose last row is taken back loses its row. Reports total a long range from here.
CREATE TABLE 商品流通日汇总 (
    日期 DATE NOT NULL,
    进出仓 INTEGER NOT NULL,
    商品编号 INTEGER NOT NULL,
    类型 VARCHAR(10) NOT NULL,
    进数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    出数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    进金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    出金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    变动金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    行数 INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (日期, 进出仓, 商品编号, 类型)
);

-- The goods-flow report's footers for typed goods read each goods' totals over the date range
-- from this index alone (without it each goods reads every key of the range of days; without
-- the sums each of its rows, scattered over the table).
CREATE INDEX ix_flow_day_summary_goods ON 商品流通日汇总 (商品编号, 日期, 进出仓, 类型, 进数量, 出数量,
                                                       进金额, 出金额, 变动金额);

-- The same totals per day, warehouse and flow type, every goods together (kept by the postings
-- when their transaction commits): a report over every goods totals a long range from a few
-- rows per warehouse and day.
CREATE TABLE 商品流通仓日汇总 (
    日期 DATE NOT NULL,
    进出仓 INTEGER NOT NULL,
    类型 VARCHAR(10) NOT NULL,
    进数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    出数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    进金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    出金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    变动金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    行数 INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (日期, 进出仓, 类型)
);

-- Stock of each goods in each warehouse, in the goods' main unit; may be negative. A row
-- without a warehouse is invalid and cleaned up by the stock anomaly query.
CREATE TABLE 仓库库存 (
    编号 @IDENTITY@,
    商品编号 INTEGER NOT NULL,
    仓库编号 INTEGER,
    数量 NUMERIC(18,4) DEFAULT 0,
    UNIQUE (商品编号, 仓库编号)
);

-- The stock standing of each branch over the stock rows of its warehouses, kept by the postings
-- in the transaction that moves stock or average cost (schema/stock_value.*; RebuildStockValue
-- makes it afresh): Σ 数量 × 平均价 (each row rounded to four decimals), Σ 数量, the goods with a
-- negative row and Σ 数量 × 平均价 of those rows. The decision centre reads it instead of every
-- stock row.
CREATE TABLE 库存金额汇总 (
    shopid INTEGER NOT NULL PRIMARY KEY,
    库存金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    库存量 NUMERIC(19,4) NOT NULL DEFAULT 0,
    异常数 INTEGER NOT NULL DEFAULT 0,
    异常金额 NUMERIC(19,4) NOT NULL DEFAULT 0
);

-- The stock of each warehouse over its stock rows, the disabled goods' rows apart (停用 1) from
-- the others (停用 0), kept beside 库存金额汇总 by the same routine: the rows with stock (数量<>0),
-- all rows, Σ 数量 and Σ 数量 × 平均价 (each row rounded to four decimals). The stock summaries'
-- footers, group rows and per-warehouse totals read it instead of every stock row.
CREATE TABLE 分仓库存汇总 (
    仓库编号 INTEGER NOT NULL,
    停用 INTEGER NOT NULL,
    有货数 INTEGER NOT NULL DEFAULT 0,
    行数 INTEGER NOT NULL DEFAULT 0,
    库存量 NUMERIC(19,4) NOT NULL DEFAULT 0,
    库存金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (仓库编号, 停用)
);

-- The stock of each goods over its stock rows in the warehouses, kept with 分仓库存汇总: the
-- goods' disabled flag (0 or 1), the rows with stock, all rows, Σ 数量 and Σ 数量 × 平均价 rounded
-- to four decimals once. The per-goods summary's footers read it, a short row a goods, instead of
-- every stock row and goods.
CREATE TABLE 商品库存汇总 (
    商品编号 INTEGER NOT NULL PRIMARY KEY,
    停用 INTEGER NOT NULL DEFAULT 0,
    有货数 INTEGER NOT NULL DEFAULT 0,
    行数 INTEGER NOT NULL DEFAULT 0,
    库存量 NUMERIC(19,4) NOT NULL DEFAULT 0,
    库存金额 NUMERIC(19,4) NOT NULL DEFAULT 0
);

-- The stock summaries sum a goods' holdings, or a warehouse's, from these indexes alone.
CREATE INDEX ix_stock_goods_held ON 仓库库存 (商品编号, 仓库编号, 数量);

CREATE INDEX ix_stock_warehouse_held ON 仓库库存 (仓库编号, 商品编号, 数量);

-- One row per goods and warehouse holding, with the goods' category, name and average cost and
-- the warehouse's name and branch.
CREATE VIEW 库存明细视图 AS
SELECT s.商品编号, g.类别, g.品名, s.数量, s.仓库编号, w.仓库名字 AS 仓名, g.平均价, g.停用,
       w.shopid
FROM 仓库库存 s
INNER JOIN 商品资料 g ON g.商品编号 = s.商品编号
INNER JOIN 仓库资料 w ON w.仓库编号 = s.仓库编号;

-- The goods that left to customers: the flow rows of sales bills, till sales and parts used on
-- service tickets. Transfers, requisitions, losses and purchase returns are not sales and stay
-- out.
CREATE VIEW 商品出仓视图 AS
SELECT f.编号, f.单号, f.日期, f.类型, f.进出仓, f.商品编号, f.出数量
FROM 商品流通表 f
WHERE f.类型 IN ('销售出仓', 'pos销售', '维修用料');

-- Stock documents --------------------------------------------------------------------------
-- Each header is numbered by its prefix (NewBillNo) and listed by 流水号; each line table is
-- ordered and copied by 自动编号. Their stock is posted by the postings (schema/stock_postings.*).

-- Transfers (number H…): every line leaves 调出仓 and enters 调入仓, which may be a warehouse of
-- another branch; 金额 is the lines' total.
CREATE TABLE 仓库调拨主表 (
    流水号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL UNIQUE,
    调出仓 INTEGER,
    调入仓 INTEGER,
    日期 DATE,
    输入日期 DATE,
    开单人 VARCHAR(10) NOT NULL DEFAULT '',
    经手人 INTEGER,
    金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    备注 VARCHAR(50) NOT NULL DEFAULT '',
    shopid INTEGER NOT NULL DEFAULT 1
);

CREATE INDEX ix_transfer_numbering ON 仓库调拨主表 (输入日期, 单号);

CREATE INDEX ix_transfer_list ON 仓库调拨主表 (shopid, 流水号);

-- The receiving branch lists the transfers into its warehouses.
CREATE INDEX ix_transfer_into ON 仓库调拨主表 (调入仓, 流水号);

CREATE INDEX ix_transfer_from ON 仓库调拨主表 (调出仓);

CREATE INDEX ix_transfer_employee ON 仓库调拨主表 (经手人);

CREATE TABLE 仓库调拨明细 (
    自动编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL,
    商品编号 INTEGER NOT NULL,
    数量 NUMERIC(8,2) NOT NULL DEFAULT 0,
    单位编号 INTEGER NOT NULL DEFAULT 0,
    商品价格 NUMERIC(19,4) NOT NULL DEFAULT 0
);

CREATE INDEX ix_transfer_line_no ON 仓库调拨明细 (单号);

CREATE INDEX ix_transfer_line_goods ON 仓库调拨明细 (商品编号);

-- Loss and overflow (number M…): 损溢类型 "报损" takes the lines out of 所属仓库, "报溢" brings
-- them in; 操作员 is the operator's 编号; 成本金额 the lines' total.
CREATE TABLE 产品报损溢主表 (
    流水号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL UNIQUE,
    损溢类型 VARCHAR(10) NOT NULL DEFAULT '',
    所属仓库 INTEGER,
    所属部门 INTEGER,
    经办员工 INTEGER,
    操作员 INTEGER,
    业务日期 DATE,
    输入日期 DATE,
    成本金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    备注 VARCHAR(50) NOT NULL DEFAULT '',
    shopid INTEGER NOT NULL DEFAULT 1
);

CREATE INDEX ix_loss_numbering ON 产品报损溢主表 (输入日期, 单号);

CREATE INDEX ix_loss_list ON 产品报损溢主表 (shopid, 流水号);

CREATE INDEX ix_loss_warehouse ON 产品报损溢主表 (所属仓库);

CREATE INDEX ix_loss_department ON 产品报损溢主表 (所属部门);

CREATE INDEX ix_loss_employee ON 产品报损溢主表 (经办员工);

CREATE TABLE 产品报损溢明细 (
    自动编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL,
    商品编号 INTEGER NOT NULL,
    单位编号 INTEGER NOT NULL DEFAULT 0,
    商品价格 NUMERIC(19,4) NOT NULL DEFAULT 0,
    数量 NUMERIC(18,4) NOT NULL DEFAULT 0
);

CREATE INDEX ix_loss_line_no ON 产品报损溢明细 (单号);

CREATE INDEX ix_loss_line_goods ON 产品报损溢明细 (商品编号);

-- Material requisitions (number E…): the lines leave 领料仓 for 领料部门, taken by 领料人 and
-- issued by the storekeeper 经手人; 领料金额 is the lines' total.
CREATE TABLE 仓库领料主表 (
    流水号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL UNIQUE,
    领料仓 INTEGER,
    领料部门 INTEGER,
    领料人 INTEGER,
    经手人 INTEGER,
    制单人 VARCHAR(10) NOT NULL DEFAULT '',
    业务日期 DATE,
    输入日期 DATE,
    领料金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    备注 VARCHAR(50) NOT NULL DEFAULT '',
    shopid INTEGER NOT NULL DEFAULT 1
);

CREATE INDEX ix_requisition_numbering ON 仓库领料主表 (输入日期, 单号);

CREATE INDEX ix_requisition_list ON 仓库领料主表 (shopid, 流水号);

CREATE INDEX ix_requisition_warehouse ON 仓库领料主表 (领料仓);

CREATE INDEX ix_requisition_department ON 仓库领料主表 (领料部门);

CREATE INDEX ix_requisition_taker ON 仓库领料主表 (领料人);

CREATE INDEX ix_requisition_keeper ON 仓库领料主表 (经手人);

CREATE TABLE 仓库领料明细 (
    自动编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL,
    商品编号 INTEGER NOT NULL,
    数量 NUMERIC(8,2) NOT NULL DEFAULT 0,
    单位编号 INTEGER NOT NULL DEFAULT 0,
    商品价格 NUMERIC(19,4) NOT NULL DEFAULT 0
);

CREATE INDEX ix_requisition_line_no ON 仓库领料明细 (单号);

CREATE INDEX ix_requisition_line_goods ON 仓库领料明细 (商品编号);

-- Material returns (number Y…), the mirror of requisitions: the lines come back into 退料仓
-- from 退料部门, brought by 退料人 and received by 经手人; 退料金额 is the lines' total.
CREATE TABLE 仓库退料主表 (
    流水号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL UNIQUE,
    退料仓 INTEGER,
    退料部门 INTEGER,
    退料人 INTEGER,
    经手人 INTEGER,
    制单人 VARCHAR(10) NOT NULL DEFAULT '',
    业务日期 DATE,
    输入日期 DATE,
    退料金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    备注 VARCHAR(50) NOT NULL DEFAULT '',
    shopid INTEGER NOT NULL DEFAULT 1
);

CREATE INDEX ix_material_return_numbering ON 仓库退料主表 (输入日期, 单号);

CREATE INDEX ix_material_return_list ON 仓库退料主表 (shopid, 流水号);

CREATE INDEX ix_material_return_warehouse ON 仓库退料主表 (退料仓);

CREATE INDEX ix_material_return_department ON 仓库退料主表 (退料部门);

CREATE INDEX ix_material_return_returner ON 仓库退料主表 (退料人);

CREATE INDEX ix_material_return_keeper ON 仓库退料主表 (经手人);

CREATE TABLE 仓库退料明细 (
    自动编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL,
    商品编号 INTEGER NOT NULL,
    数量 NUMERIC(8,2) NOT NULL DEFAULT 0,
    单位编号 INTEGER NOT NULL DEFAULT 0,
    商品价格 NUMERIC(19,4) NOT NULL DEFAULT 0
);

CREATE INDEX ix_material_return_line_no ON 仓库退料明细 (单号);

CREATE INDEX ix_material_return_line_goods ON 仓库退料明细 (商品编号);

-- Stock-in from production (number JC…, a running code): the lines come into 进仓仓库 from
-- 进仓部门, delivered by 送料员 and received by the storekeeper 仓管员; 操作员 is the operator's
-- name, 进仓金额 the lines' total. A line may be entered by packs: 件数量 packs of 件规格 each,
-- fractions allowed, make its 数量.
CREATE TABLE 仓库进仓主表 (
    流水号 @IDENTITY@,
    进仓单号 VARCHAR(12) NOT NULL UNIQUE,
    输入日期 DATE,
    进仓日期 DATE,
    进仓仓库 INTEGER,
    进仓部门 INTEGER,
    送料员 INTEGER,
    仓管员 INTEGER,
    操作员 VARCHAR(10) NOT NULL DEFAULT '',
    进仓金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    备注 VARCHAR(50) NOT NULL DEFAULT '',
    shopid INTEGER NOT NULL DEFAULT 1
);

CREATE INDEX ix_stock_in_numbering ON 仓库进仓主表 (输入日期, 进仓单号);

CREATE INDEX ix_stock_in_list ON 仓库进仓主表 (shopid, 流水号);

CREATE INDEX ix_stock_in_warehouse ON 仓库进仓主表 (进仓仓库);

CREATE INDEX ix_stock_in_department ON 仓库进仓主表 (进仓部门);

CREATE INDEX ix_stock_in_deliverer ON 仓库进仓主表 (送料员);

CREATE INDEX ix_stock_in_keeper ON 仓库进仓主表 (仓管员);

CREATE TABLE 仓库进仓明细 (
    自动编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL,
    商品编号 INTEGER NOT NULL,
    数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    单位编号 INTEGER NOT NULL DEFAULT 0,
    商品价格 NUMERIC(19,4) NOT NULL DEFAULT 0,
    件数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    件规格 NUMERIC(18,4) NOT NULL DEFAULT 0,
    件单位 VARCHAR(4) NOT NULL DEFAULT ''
);

CREATE INDEX ix_stock_in_line_no ON 仓库进仓明细 (单号);

CREATE INDEX ix_stock_in_line_goods ON 仓库进仓明细 (商品编号);

-- Splitting (number Q…): 拆分数量 main units of 拆分商品 leave 拆分仓库 at 成本价格 each and
-- the lines enter it; assembling (number V…) is its mirror: the lines leave 组装仓库 and
-- 组装数量 of 组装商品 enter it at 成本价格. 操作员 is the operator's 编号; 拆分金额 and
-- 组装金额 are the lines' totals.
CREATE TABLE 产品拆分主表 (
    流水号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL UNIQUE,
    输入日期 DATE,
    拆分日期 DATE,
    操作员 INTEGER,
    拆分仓库 INTEGER,
    所属部门 INTEGER,
    经办员工 INTEGER,
    拆分商品 INTEGER,
    拆分数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    成本价格 NUMERIC(19,4) NOT NULL DEFAULT 0,
    拆分金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    备注 VARCHAR(50) NOT NULL DEFAULT '',
    shopid INTEGER NOT NULL DEFAULT 1
);

CREATE INDEX ix_split_numbering ON 产品拆分主表 (输入日期, 单号);

CREATE INDEX ix_split_list ON 产品拆分主表 (shopid, 流水号);

CREATE INDEX ix_split_warehouse ON 产品拆分主表 (拆分仓库);

CREATE INDEX ix_split_department ON 产品拆分主表 (所属部门);

CREATE INDEX ix_split_employee ON 产品拆分主表 (经办员工);

CREATE INDEX ix_split_goods ON 产品拆分主表 (拆分商品);

CREATE TABLE 产品拆分明细 (
    自动编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL,
    商品编号 INTEGER NOT NULL,
    单位编号 INTEGER NOT NULL DEFAULT 0,
    数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    商品价格 NUMERIC(19,4) NOT NULL DEFAULT 0
);

CREATE INDEX ix_split_line_no ON 产品拆分明细 (单号);

CREATE INDEX ix_split_line_goods ON 产品拆分明细 (商品编号);

CREATE TABLE 产品组装主表 (
    流水号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL UNIQUE,
    输入日期 DATE,
    组装日期 DATE,
    操作员 INTEGER,
    组装仓库 INTEGER,
    所属部门 INTEGER,
    经办员工 INTEGER,
    组装商品 INTEGER,
    组装数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    成本价格 NUMERIC(19,4) NOT NULL DEFAULT 0,
    组装金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    备注 VARCHAR(50) NOT NULL DEFAULT '',
    shopid INTEGER NOT NULL DEFAULT 1
);

CREATE INDEX ix_assembly_numbering ON 产品组装主表 (输入日期, 单号);

CREATE INDEX ix_assembly_list ON 产品组装主表 (shopid, 流水号);

CREATE INDEX ix_assembly_warehouse ON 产品组装主表 (组装仓库);

CREATE INDEX ix_assembly_department ON 产品组装主表 (所属部门);

CREATE INDEX ix_assembly_employee ON 产品组装主表 (经办员工);

CREATE INDEX ix_assembly_goods ON 产品组装主表 (组装商品);

CREATE TABLE 产品组装明细 (
    自动编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL,
    商品编号 INTEGER NOT NULL,
    单位编号 INTEGER NOT NULL DEFAULT 0,
    数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    商品价格 NUMERIC(19,4) NOT NULL DEFAULT 0
);

CREATE INDEX ix_assembly_line_no ON 产品组装明细 (单号);

CREATE INDEX ix_assembly_line_goods ON 产品组装明细 (商品编号);

-- Headers of documents no window writes yet, kept for the employees they name: deleting an
-- employee asks them too.
CREATE TABLE 仓库领用主表 (
    编号 @IDENTITY@,
    仓管员 INTEGER,
    领用人 INTEGER
);

CREATE INDEX ix_store_use_keeper ON 仓库领用主表 (仓管员);

CREATE INDEX ix_store_use_user ON 仓库领用主表 (领用人);

CREATE TABLE 借货退还主表 (
    编号 @IDENTITY@,
    退料人员 INTEGER,
    经手人员 INTEGER
);

CREATE INDEX ix_loan_back_returner ON 借货退还主表 (退料人员);

CREATE INDEX ix_loan_back_keeper ON 借货退还主表 (经手人员);

CREATE TABLE 加工回收主表 (
    编号 @IDENTITY@,
    员工号 INTEGER,
    经手人 INTEGER
);

CREATE INDEX ix_processing_back_worker ON 加工回收主表 (员工号);

CREATE INDEX ix_processing_back_keeper ON 加工回收主表 (经手人);

-- Stocktaking (number G…): a count of one warehouse. A saved count moves nothing; applying it
-- sets the stock of each counted goods to 数量 and journals the correction (PostingService::
-- applyCount). 更新 is the apply state: 0 not applied, 1 applied from the stamp, −1 applied from
-- the toolbar; only "= 0" is ever asked.
CREATE TABLE 仓库盘点主表 (
    流水号 @IDENTITY@,
    盘点单号 VARCHAR(15) NOT NULL UNIQUE,
    盘点仓库 INTEGER,
    盘点日期 DATE,
    输入日期 DATE,
    开单人员 VARCHAR(10) NOT NULL DEFAULT '',
    点算员工 INTEGER,
    盈亏金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    更新 INTEGER NOT NULL DEFAULT 0,
    备注 VARCHAR(50) NOT NULL DEFAULT '',
    shopid INTEGER NOT NULL DEFAULT 1
);

CREATE INDEX ix_count_numbering ON 仓库盘点主表 (输入日期, 盘点单号);

CREATE INDEX ix_count_open ON 仓库盘点主表 (shopid, 更新);

CREATE INDEX ix_count_warehouse ON 仓库盘点主表 (盘点仓库);

CREATE INDEX ix_count_employee ON 仓库盘点主表 (点算员工);

-- 现存数量 is the stock the correction replaced (rewritten when the count is applied).
CREATE TABLE 仓库盘点明细 (
    自动编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL,
    商品编号 INTEGER NOT NULL,
    单位编号 INTEGER NOT NULL DEFAULT 0,
    数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    现存数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    平均价 NUMERIC(19,4) NOT NULL DEFAULT 0
);

CREATE INDEX ix_count_line_no ON 仓库盘点明细 (单号);

CREATE INDEX ix_count_line_goods ON 仓库盘点明细 (商品编号);

-- Requests of the stock anomaly trace: which goods of which branch, over which days (dateid 1)
-- or its whole history (dateid 0), asked by whom and when. The answer goes to the asker alone.
CREATE TABLE prorunning (
    autoid @IDENTITY@,
    proid INTEGER NOT NULL,
    shopid INTEGER NOT NULL DEFAULT 0,
    bedate DATE,
    enddate DATE,
    dateid INTEGER NOT NULL DEFAULT 0,
    操作员 INTEGER NOT NULL DEFAULT 0,
    请求时间 TIMESTAMP
);
-- Production: formulas (bills of materials), material budgets and production orders. They
-- move no stock and no money: materials leave by requisition and products come in by stock-in.
CREATE TABLE 成品配方 (
    流水号 @IDENTITY@,
    配方编号 VARCHAR(12) NOT NULL UNIQUE,
    配方名称 VARCHAR(50) NOT NULL DEFAULT '',
    商品编号 INTEGER NOT NULL DEFAULT 0,
    商品图号 VARCHAR(20) NOT NULL DEFAULT '',
    配制数量 NUMERIC(18,2) NOT NULL DEFAULT 0,
    输入日期 DATE,
    备注 VARCHAR(50) NOT NULL DEFAULT '',
    工人成本 NUMERIC(19,4) NOT NULL DEFAULT 0,
    其它成本 NUMERIC(19,4) NOT NULL DEFAULT 0,
    成本总计 NUMERIC(19,4) NOT NULL DEFAULT 0,
    单件成本 NUMERIC(19,4) NOT NULL DEFAULT 0,
    停用 INTEGER NOT NULL DEFAULT 0,
    shopid INTEGER NOT NULL DEFAULT 1
);

CREATE INDEX ix_formula_numbering ON 成品配方 (输入日期, 配方编号);

CREATE INDEX ix_formula_goods ON 成品配方 (商品编号);

CREATE INDEX ix_formula_name ON 成品配方 (配方名称, 流水号);

CREATE TABLE 成品配方明细 (
    自动编号 @IDENTITY@,
    配方编号 VARCHAR(12) NOT NULL,
    商品编号 INTEGER NOT NULL,
    数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    最新进价 NUMERIC(19,4) NOT NULL DEFAULT 0,
    损耗 NUMERIC(9,4) NOT NULL DEFAULT 0,
    实际数量 NUMERIC(18,4) NOT NULL DEFAULT 0
);

CREATE INDEX ix_formula_line_no ON 成品配方明细 (配方编号);

CREATE INDEX ix_formula_line_goods ON 成品配方明细 (商品编号);

CREATE TABLE 成品计算 (
    流水号 @IDENTITY@,
    编号 VARCHAR(15) NOT NULL UNIQUE,
    配方编号 VARCHAR(15) NOT NULL DEFAULT '',
    产品编号 INTEGER NOT NULL DEFAULT 0,
    图号 VARCHAR(25) NOT NULL DEFAULT '',
    生产数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    输入日期 DATE,
    交付日期 DATE,
    客户订单号 VARCHAR(30) NOT NULL DEFAULT '',
    类型 VARCHAR(10) NOT NULL DEFAULT '',
    完成 INTEGER NOT NULL DEFAULT 0,
    备注 VARCHAR(50) NOT NULL DEFAULT '',
    成本总计 NUMERIC(19,4) NOT NULL DEFAULT 0,
    shopid INTEGER NOT NULL DEFAULT 1
);

CREATE INDEX ix_budget_numbering ON 成品计算 (输入日期, 编号);

CREATE INDEX ix_budget_formula ON 成品计算 (配方编号);

CREATE INDEX ix_budget_product ON 成品计算 (产品编号);

CREATE TABLE 成品计算明细 (
    编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL,
    商品编号 INTEGER NOT NULL,
    配方用量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    生产数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    数量 NUMERIC(18,4) NOT NULL DEFAULT 0
);

CREATE INDEX ix_budget_line_no ON 成品计算明细 (单号);

CREATE INDEX ix_budget_line_goods ON 成品计算明细 (商品编号);

CREATE TABLE 生产管理主表 (
    流水号 @IDENTITY@,
    生产单号 VARCHAR(15) NOT NULL UNIQUE,
    生产项目 VARCHAR(50) NOT NULL DEFAULT '',
    生产部门 INTEGER NOT NULL DEFAULT 0,
    产品号 INTEGER NOT NULL DEFAULT 0,
    生产数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    生产仓 INTEGER NOT NULL DEFAULT 0,
    生产日期 DATE,
    输入日期 DATE,
    人工成本 NUMERIC(19,4) NOT NULL DEFAULT 0,
    其它成本 NUMERIC(19,4) NOT NULL DEFAULT 0,
    成本总计 NUMERIC(19,4) NOT NULL DEFAULT 0,
    单件成本 NUMERIC(19,4) NOT NULL DEFAULT 0,
    备注 VARCHAR(50) NOT NULL DEFAULT '',
    录入人员 INTEGER NOT NULL DEFAULT 0,
    shopid INTEGER NOT NULL DEFAULT 1
);

CREATE INDEX ix_production_numbering ON 生产管理主表 (输入日期, 生产单号);

CREATE INDEX ix_production_day ON 生产管理主表 (生产日期, 流水号);

CREATE INDEX ix_production_project ON 生产管理主表 (生产项目, 流水号);

CREATE INDEX ix_production_department ON 生产管理主表 (生产部门);

CREATE INDEX ix_production_warehouse ON 生产管理主表 (生产仓);

CREATE INDEX ix_production_product ON 生产管理主表 (产品号);

CREATE TABLE 生产管理明细 (
    自动编号 @IDENTITY@,
    生产单号 VARCHAR(15) NOT NULL,
    商品编号 INTEGER NOT NULL,
    数量 NUMERIC(18,2) NOT NULL DEFAULT 0,
    最新进价 NUMERIC(19,4) NOT NULL DEFAULT 0,
    损耗 NUMERIC(9,4) NOT NULL DEFAULT 0,
    总数量 NUMERIC(18,4) NOT NULL DEFAULT 0
);

CREATE INDEX ix_production_line_no ON 生产管理明细 (生产单号);

CREATE INDEX ix_production_line_goods ON 生产管理明细 (商品编号);
