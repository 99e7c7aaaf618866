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

-- Stock of each goods in each warehouse, in the goods' main unit; may be negative. A row
-- without a warehouse is invalid and cleaned up by the stock anomaly query.
CREATE TABLE 仓库库存 (
    编号 @IDENTITY@,
    商品编号 INTEGER NOT NULL,
    仓库编号 INTEGER,
    数量 NUMERIC(18,4) DEFAULT 0,
    UNIQUE (商品编号, 仓库编号)
);

CREATE INDEX ix_stock_warehouse ON 仓库库存 (仓库编号);

-- One row per goods and warehouse holding, with the goods' category, name and average cost and
-- the warehouse's name and branch.
CREATE VIEW 库存明细视图 AS
SELECT s.商品编号, g.类别, g.品名, s.数量, s.仓库编号, w.仓库名字 AS 仓名, g.平均价, g.停用,
       w.shopid
FROM 仓库库存 s
INNER JOIN 商品资料 g ON g.商品编号 = s.商品编号
INNER JOIN 仓库资料 w ON w.仓库编号 = s.仓库编号;
