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
    制单人 VARCHAR(10) NOT NULL DEFAULT '',
    shopid INTEGER
);

-- Numbering and the browsers' lists: newest entries, newest sales.
CREATE INDEX ix_parts_sale_day ON Zorvik_销售主表 (输入日期, 单号);

CREATE INDEX ix_parts_sale_date ON Zorvik_销售主表 (销售日期);

CREATE INDEX ix_parts_sale_customer ON Zorvik_销售主表 (客户, 销售日期);

CREATE INDEX ix_parts_sale_employee ON Zorvik_销售主表 (销售人);

CREATE INDEX ix_parts_sale_warehouse ON Zorvik_销售主表 (仓库);

CREATE INDEX ix_parts_sale_branch ON Zorvik_销售主表 (shopid);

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

-- Service tickets ----------------------------------------------------------------------

-- One row per service ticket: reported (报障单号 B…), completed (维护单号 W…, '-' before),
-- collected (收款). 完成日期 stays NULL until completion. 应收款 is 上门服务费 + 人工收费 +
-- 配件收费 and is not stored; 利润 is those fees less the cost of the parts sale's lines, kept
-- by every save that changes either. The customer's texts are as wide as the register's.
CREATE TABLE Zorvik_维护资料 (
    自动编号 @IDENTITY@,
    报障单号 VARCHAR(15) NOT NULL UNIQUE,
    输入日期 DATE,
    报障日期 TIMESTAMP,
    规定日期 TIMESTAMP,
    型号品牌 VARCHAR(40) NOT NULL DEFAULT '',
    机器编号 VARCHAR(6) NOT NULL DEFAULT '',
    本店购买 INTEGER NOT NULL DEFAULT 0,
    保修期 INTEGER NOT NULL DEFAULT 0,
    软件维护 INTEGER NOT NULL DEFAULT 0,
    硬件维护 INTEGER NOT NULL DEFAULT 0,
    上门 INTEGER NOT NULL DEFAULT 0,
    回执单号 VARCHAR(20) NOT NULL DEFAULT '',
    客户编号 INTEGER NOT NULL DEFAULT 0,
    客户名称 VARCHAR(100) NOT NULL DEFAULT '',
    公_私 INTEGER NOT NULL DEFAULT 0,
    联系人 VARCHAR(30) NOT NULL DEFAULT '',
    电话 VARCHAR(30) NOT NULL DEFAULT '',
    地址 VARCHAR(100) NOT NULL DEFAULT '',
    贵宾号 INTEGER NOT NULL DEFAULT 0,
    故障原因 VARCHAR(40) NOT NULL DEFAULT '',
    解决办法 VARCHAR(40) NOT NULL DEFAULT '',
    备注 VARCHAR(40) NOT NULL DEFAULT '',
    服务单位 INTEGER NOT NULL DEFAULT 0,
    维护员 VARCHAR(10) NOT NULL DEFAULT '',
    维护员ID INTEGER NOT NULL DEFAULT 0,
    上门服务费 NUMERIC(19,4) NOT NULL DEFAULT 0,
    人工收费 NUMERIC(19,4) NOT NULL DEFAULT 0,
    配件收费 NUMERIC(19,4) NOT NULL DEFAULT 0,
    销售单号 VARCHAR(15) NOT NULL DEFAULT '',
    制单人员 INTEGER NOT NULL DEFAULT 0,
    完成 INTEGER NOT NULL DEFAULT 0,
    完成日期 TIMESTAMP,
    维护单号 VARCHAR(15) NOT NULL DEFAULT '-',
    收款 INTEGER NOT NULL DEFAULT 0,
    收款金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    利润 NUMERIC(19,4) NOT NULL DEFAULT 0,
    shopid INTEGER
);

-- A completion number names one ticket; '-' is every open ticket's.
CREATE UNIQUE INDEX ix_ticket_completion_no ON Zorvik_维护资料 (维护单号) WHERE 维护单号<>'-';

-- Numbering of both series.
CREATE INDEX ix_ticket_day ON Zorvik_维护资料 (输入日期, 报障单号);

CREATE INDEX ix_ticket_completion_day ON Zorvik_维护资料 (输入日期, 维护单号);

-- The list, newest reports first, of every branch or of one; open, uncollected, overdue.
CREATE INDEX ix_ticket_reported ON Zorvik_维护资料 (报障日期, 报障单号);

CREATE INDEX ix_ticket_branch_reported ON Zorvik_维护资料 (shopid, 报障日期, 报障单号);

CREATE INDEX ix_ticket_open ON Zorvik_维护资料 (完成, shopid, 报障日期, 报障单号);

CREATE INDEX ix_ticket_uncollected ON Zorvik_维护资料 (收款, 完成, shopid, 报障日期, 报障单号);

CREATE INDEX ix_ticket_overdue ON Zorvik_维护资料 (完成, 规定日期);

CREATE INDEX ix_ticket_completed ON Zorvik_维护资料 (完成日期);

CREATE INDEX ix_ticket_parts_sale ON Zorvik_维护资料 (销售单号);

CREATE INDEX ix_ticket_customer ON Zorvik_维护资料 (客户编号);

CREATE INDEX ix_ticket_technician ON Zorvik_维护资料 (维护员ID);

CREATE INDEX ix_ticket_department ON Zorvik_维护资料 (服务单位);

-- Fault types, kept for the shop's own lists; tickets classify by 软件维护/硬件维护.
CREATE TABLE Zorvik_故障类型 (
    编号 INTEGER NOT NULL PRIMARY KEY,
    名称 VARCHAR(20) NOT NULL DEFAULT '',
    类别 VARCHAR(4) NOT NULL DEFAULT '',
    备注 VARCHAR(40) NOT NULL DEFAULT ''
);

-- Follow-ups: one row per completed ticket (业务单号 = 维护单号). Completion writes the
-- ticket's texts; the follow-up window fills 跟进日期, 顾客态度, 顾客意见 and 完成.
CREATE TABLE Zorvik_业务跟进 (
    自动编号 @IDENTITY@,
    业务日期 DATE,
    业务单号 VARCHAR(15) NOT NULL UNIQUE,
    跟进说明 VARCHAR(100) NOT NULL DEFAULT '',
    跟进原因 VARCHAR(20) NOT NULL DEFAULT '',
    客户名称 VARCHAR(100) NOT NULL DEFAULT '',
    联系人 VARCHAR(30) NOT NULL DEFAULT '',
    电话 VARCHAR(30) NOT NULL DEFAULT '',
    地址 VARCHAR(100) NOT NULL DEFAULT '',
    业务员 VARCHAR(10) NOT NULL DEFAULT '',
    shopid INTEGER,
    跟进日期 DATE,
    顾客态度 VARCHAR(10) NOT NULL DEFAULT '',
    顾客意见 TEXT,
    完成 INTEGER NOT NULL DEFAULT 0
);

CREATE INDEX ix_follow_up_open ON Zorvik_业务跟进 (完成, shopid, 业务日期);

-- Brand computers sold, one row per machine; the service desk finds one by 回执单号.
CREATE TABLE Zorvik_新机记录 (
    编号 @IDENTITY@,
    销售单号 VARCHAR(15) NOT NULL DEFAULT '',
    公司企业 INTEGER NOT NULL DEFAULT 0,
    客户编号 INTEGER NOT NULL DEFAULT 0,
    联系人 VARCHAR(10) NOT NULL DEFAULT '',
    电话 VARCHAR(30) NOT NULL DEFAULT '',
    邮政编号 VARCHAR(10) NOT NULL DEFAULT '',
    地址 VARCHAR(50) NOT NULL DEFAULT '',
    销售日期 DATE,
    销售型号 INTEGER NOT NULL DEFAULT 0,
    销售金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    备注 VARCHAR(50) NOT NULL DEFAULT '',
    序号1 VARCHAR(50) NOT NULL DEFAULT '',
    序号2 VARCHAR(50) NOT NULL DEFAULT '',
    回执单号 VARCHAR(40) NOT NULL DEFAULT '',
    销售员 INTEGER NOT NULL DEFAULT 0,
    调试员 INTEGER NOT NULL DEFAULT 0,
    EIC_NO VARCHAR(20) NOT NULL DEFAULT '',
    保修 VARCHAR(10) NOT NULL DEFAULT '',
    shopid INTEGER
);

CREATE INDEX ix_new_machine_receipt ON Zorvik_新机记录 (回执单号);

CREATE INDEX ix_new_machine_customer ON Zorvik_新机记录 (客户编号);

CREATE INDEX ix_new_machine_seller ON Zorvik_新机记录 (销售员);

CREATE INDEX ix_new_machine_fitter ON Zorvik_新机记录 (调试员);

-- One row per line of a ticket's parts sale, with the ticket, the warehouse, goods and unit
-- outer-joined so that a line whose goods or warehouse went missing still counts.
CREATE VIEW 维修配件详细视图 AS
SELECT l.单号, t.完成日期, t.客户编号, t.客户名称, l.商品编号, g.类别, g.品名, h.仓库 AS 仓库编号,
       w.仓库名字 AS 仓库名称, t.维护员ID, t.维护员, l.数量, u.单位, l.商品价格, l.进价,
       t.完成, t.收款, t.shopid
FROM Zorvik_销售明细 l
JOIN Zorvik_维护资料 t ON t.销售单号 = l.单号
LEFT JOIN Zorvik_销售主表 h ON h.单号 = l.单号
LEFT JOIN 仓库资料 w ON w.仓库编号 = h.仓库
LEFT JOIN 商品资料 g ON g.商品编号 = l.商品编号
LEFT JOIN 商品价格 u ON u.编号 = l.单位编号;
