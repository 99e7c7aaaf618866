-- Account set: trade documents (subsystem 3): purchase, sales and till bills with their lines.
-- Stock, open items and approval rows that follow from them are written by the postings
-- (schema/posting_service.*) in each bill's saving transaction.

-- Purchase orders, receipts and returns ------------------------------------------------



-- Sales bills, serial numbers ---------------------------------------------------------



-- Sales orders, returns and quotations ------------------------------------------------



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
