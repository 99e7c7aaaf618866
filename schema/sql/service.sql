-- Account set: the computer-shop service desk (subsystem 7).

-- Parts sales ---------------------------------------------------------------------------

-- One row per parts or project sale (number A…), written by the service desk; the parts-sale
-- browsers of the trade windows read it. 类型 (a 公共数据表 list 3 排列编号) and 销售人 (an
-- employee) stay NULL where a sale has none.
CREATE TABLE Zorvik_销售主表 (
    单号 VARCHAR(15) NOT NULL PRIMARY KEY,
    输入日期 DATE,
    类型 INTEGER,
    仓库 INTEGER NOT NULL DEFAULT 0,
    客户 INTEGER NOT NULL DEFAULT 0,
    金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    销售日期 DATE,
    销售人 INTEGER,
    制单人 VARCHAR(10) NOT NULL DEFAULT ''
);

-- Numbering and the browsers' lists: newest entries, newest sales.
CREATE INDEX ix_parts_sale_day ON Zorvik_销售主表 (输入日期, 单号);

CREATE INDEX ix_parts_sale_date ON Zorvik_销售主表 (销售日期);

CREATE INDEX ix_parts_sale_customer ON Zorvik_销售主表 (客户, 销售日期);

CREATE INDEX ix_parts_sale_employee ON Zorvik_销售主表 (销售人);

CREATE INDEX ix_parts_sale_warehouse ON Zorvik_销售主表 (仓库);

-- Lines of a parts sale; also the scratch table of the same name in the local file. 单位编号 is
-- the 编号 of the goods' 商品价格 row; 进价 the cost per line unit.
CREATE TABLE Zorvik_销售明细 (
    自动编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL,
    商品编号 INTEGER NOT NULL,
    单位编号 INTEGER NOT NULL DEFAULT 0,
    数量 NUMERIC(8,2) NOT NULL DEFAULT 0,
    商品价格 NUMERIC(19,4) NOT NULL DEFAULT 0,
    进价 NUMERIC(19,4) NOT NULL DEFAULT 0,
    商品备注 VARCHAR(20) NOT NULL DEFAULT ''
);

CREATE INDEX ix_parts_sale_line_no ON Zorvik_销售明细 (单号);

CREATE INDEX ix_parts_sale_line_goods ON Zorvik_销售明细 (商品编号);
