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

-- A completion number names one ticket; '-' is every open ticket's. A lookup by a bound number
-- repeats the index's condition (维护单号=:n and 维护单号<>'-'): neither engine can use the index
-- otherwise, since it cannot know the number is not '-'.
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
       t.完成, t.收款, t.shopid, l.自动编号 AS 行号
FROM Zorvik_销售明细 l
JOIN Zorvik_维护资料 t ON t.销售单号 = l.单号
LEFT JOIN Zorvik_销售主表 h ON h.单号 = l.单号
LEFT JOIN 仓库资料 w ON w.仓库编号 = h.仓库
LEFT JOIN 商品资料 g ON g.商品编号 = l.商品编号
LEFT JOIN 商品价格 u ON u.编号 = l.单位编号;

-- Service records ----------------------------------------------------------------------

-- The technician's profit and travel allowance for one completed ticket (单号 = its 维护单号),
-- written when its follow-up is confirmed; 备注 is 不计, 公车 or 私车.
CREATE TABLE Zorvik_维护利润 (
    单号 VARCHAR(15) NOT NULL PRIMARY KEY,
    员工 INTEGER NOT NULL DEFAULT 0,
    利润 NUMERIC(19,4) NOT NULL DEFAULT 0,
    补助 NUMERIC(19,4) NOT NULL DEFAULT 0,
    日期 DATE,
    操作员 INTEGER NOT NULL DEFAULT 0,
    备注 VARCHAR(10) NOT NULL DEFAULT ''
);

CREATE INDEX ix_service_profit_employee ON Zorvik_维护利润 (员工, 日期);

CREATE INDEX ix_service_profit_day ON Zorvik_维护利润 (日期);

-- The follow-up window lists by branch, completion and day.
CREATE INDEX ix_follow_up_branch_day ON Zorvik_业务跟进 (shopid, 业务日期);

CREATE INDEX ix_follow_up_done ON Zorvik_业务跟进 (完成, shopid, 跟进日期);

-- One row per ticket for the statistics; a ticket without a department keeps its row.
CREATE VIEW 维护资料视图 AS
SELECT t.自动编号, t.维护单号, t.报障单号, t.服务单位, d.部门名称 AS 类别名字, t.输入日期,
       t.报障日期, t.完成日期, t.型号品牌, t.本店购买, t.保修期, t.软件维护, t.硬件维护,
       t.回执单号, t.客户编号, t.客户名称, t.公_私, t.联系人, t.电话, t.地址, t.故障原因,
       t.解决办法, t.备注, t.人工收费, t.配件收费, t.上门服务费, t.收款金额, t.利润, t.维护员,
       t.完成, t.收款, t.销售单号, t.制单人员, t.shopid
FROM Zorvik_维护资料 t
LEFT JOIN 部门资料 d ON d.编号 = t.服务单位;

-- PC assembly quotes and the shop's configuration templates: 19 component slots, each a text,
-- a price and a cost. 类别 is 1 in every row the quote window writes and lists.
CREATE TABLE Zorvik_配置 (
    自动编号 @IDENTITY@,
    型号 VARCHAR(100) NOT NULL DEFAULT '',
    状态 VARCHAR(4) NOT NULL DEFAULT '报价',
    日期 DATE,
    类别 INTEGER NOT NULL DEFAULT 1,
    数量 INTEGER NOT NULL DEFAULT 1,
    价格 NUMERIC(19,4) NOT NULL DEFAULT 0,
    联系电话 VARCHAR(50) NOT NULL DEFAULT '',
    报价员工 INTEGER NOT NULL DEFAULT 0,
    装机员工 INTEGER NOT NULL DEFAULT 0,
    shopid INTEGER,
    CPU VARCHAR(100) NOT NULL DEFAULT '',
    主板 VARCHAR(100) NOT NULL DEFAULT '',
    内存 VARCHAR(100) NOT NULL DEFAULT '',
    显卡 VARCHAR(100) NOT NULL DEFAULT '',
    声卡 VARCHAR(100) NOT NULL DEFAULT '',
    硬盘 VARCHAR(100) NOT NULL DEFAULT '',
    网卡 VARCHAR(100) NOT NULL DEFAULT '',
    MODEM VARCHAR(100) NOT NULL DEFAULT '',
    显示器 VARCHAR(100) NOT NULL DEFAULT '',
    办公设备 VARCHAR(100) NOT NULL DEFAULT '',
    软驱 VARCHAR(100) NOT NULL DEFAULT '',
    光驱 VARCHAR(100) NOT NULL DEFAULT '',
    机箱 VARCHAR(100) NOT NULL DEFAULT '',
    电源 VARCHAR(100) NOT NULL DEFAULT '',
    键盘 VARCHAR(100) NOT NULL DEFAULT '',
    鼠标 VARCHAR(100) NOT NULL DEFAULT '',
    音箱 VARCHAR(100) NOT NULL DEFAULT '',
    打印机 VARCHAR(100) NOT NULL DEFAULT '',
    其它 VARCHAR(100) NOT NULL DEFAULT '',
    特点 VARCHAR(200) NOT NULL DEFAULT '',
    价格1 NUMERIC(19,4) NOT NULL DEFAULT 0, 进价1 NUMERIC(19,4) NOT NULL DEFAULT 0,
    价格2 NUMERIC(19,4) NOT NULL DEFAULT 0, 进价2 NUMERIC(19,4) NOT NULL DEFAULT 0,
    价格3 NUMERIC(19,4) NOT NULL DEFAULT 0, 进价3 NUMERIC(19,4) NOT NULL DEFAULT 0,
    价格4 NUMERIC(19,4) NOT NULL DEFAULT 0, 进价4 NUMERIC(19,4) NOT NULL DEFAULT 0,
    价格5 NUMERIC(19,4) NOT NULL DEFAULT 0, 进价5 NUMERIC(19,4) NOT NULL DEFAULT 0,
    价格6 NUMERIC(19,4) NOT NULL DEFAULT 0, 进价6 NUMERIC(19,4) NOT NULL DEFAULT 0,
    价格7 NUMERIC(19,4) NOT NULL DEFAULT 0, 进价7 NUMERIC(19,4) NOT NULL DEFAULT 0,
    价格8 NUMERIC(19,4) NOT NULL DEFAULT 0, 进价8 NUMERIC(19,4) NOT NULL DEFAULT 0,
    价格9 NUMERIC(19,4) NOT NULL DEFAULT 0, 进价9 NUMERIC(19,4) NOT NULL DEFAULT 0,
    价格10 NUMERIC(19,4) NOT NULL DEFAULT 0, 进价10 NUMERIC(19,4) NOT NULL DEFAULT 0,
    价格11 NUMERIC(19,4) NOT NULL DEFAULT 0, 进价11 NUMERIC(19,4) NOT NULL DEFAULT 0,
    价格12 NUMERIC(19,4) NOT NULL DEFAULT 0, 进价12 NUMERIC(19,4) NOT NULL DEFAULT 0,
    价格13 NUMERIC(19,4) NOT NULL DEFAULT 0, 进价13 NUMERIC(19,4) NOT NULL DEFAULT 0,
    价格14 NUMERIC(19,4) NOT NULL DEFAULT 0, 进价14 NUMERIC(19,4) NOT NULL DEFAULT 0,
    价格15 NUMERIC(19,4) NOT NULL DEFAULT 0, 进价15 NUMERIC(19,4) NOT NULL DEFAULT 0,
    价格16 NUMERIC(19,4) NOT NULL DEFAULT 0, 进价16 NUMERIC(19,4) NOT NULL DEFAULT 0,
    价格17 NUMERIC(19,4) NOT NULL DEFAULT 0, 进价17 NUMERIC(19,4) NOT NULL DEFAULT 0,
    价格18 NUMERIC(19,4) NOT NULL DEFAULT 0, 进价18 NUMERIC(19,4) NOT NULL DEFAULT 0,
    价格19 NUMERIC(19,4) NOT NULL DEFAULT 0, 进价19 NUMERIC(19,4) NOT NULL DEFAULT 0
);

-- The opening list and the status buttons, newest first, of every branch or of one.
CREATE INDEX ix_quote_day ON Zorvik_配置 (类别, 日期);

-- A branch's list, and its search as typed: the index carries 型号, so a text that matches
-- nothing is refused from the index pages without reading the quote rows.
CREATE INDEX ix_quote_branch_search ON Zorvik_配置 (类别, shopid, 日期, 自动编号, 型号);

CREATE INDEX ix_quote_state ON Zorvik_配置 (状态, 类别, shopid, 日期);

CREATE INDEX ix_quote_quoted_by ON Zorvik_配置 (报价员工);

CREATE INDEX ix_quote_fitted_by ON Zorvik_配置 (装机员工);

-- Faulty goods sent for repair and brought back (number 1…). 完成 is 1 exactly when the dates
-- sent, returned and collected are all given.
CREATE TABLE Zorvik_返修管理 (
    流水号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL UNIQUE,
    输入日期 DATE,
    返修日期 DATE,
    接修人员 INTEGER NOT NULL DEFAULT 0,
    顾客名称 VARCHAR(100) NOT NULL DEFAULT '',
    联系人 VARCHAR(30) NOT NULL DEFAULT '',
    电话 VARCHAR(30) NOT NULL DEFAULT '',
    地址 VARCHAR(100) NOT NULL DEFAULT '',
    保修品名 VARCHAR(100) NOT NULL DEFAULT '',
    数量 INTEGER NOT NULL DEFAULT 1,
    保修原因 VARCHAR(50) NOT NULL DEFAULT '',
    销售时间 DATE,
    送修日期 DATE,
    送修员工 INTEGER NOT NULL DEFAULT 0,
    返修单位 INTEGER NOT NULL DEFAULT 0,
    物流 INTEGER NOT NULL DEFAULT 0,
    物流单号 VARCHAR(25) NOT NULL DEFAULT '',
    返回日期 DATE,
    检测原因 VARCHAR(50) NOT NULL DEFAULT '',
    送修收费 NUMERIC(19,4) NOT NULL DEFAULT 0,
    取回日期 DATE,
    经手人 INTEGER NOT NULL DEFAULT 0,
    完成 INTEGER NOT NULL DEFAULT 0,
    按修部门 INTEGER NOT NULL DEFAULT 0,
    shopid INTEGER
);

CREATE INDEX ix_repair_day ON Zorvik_返修管理 (输入日期, 单号);

-- The open jobs by date received, and the newest jobs, of every branch or of one.
CREATE INDEX ix_repair_open ON Zorvik_返修管理 (完成, shopid, 返修日期);

CREATE INDEX ix_repair_received ON Zorvik_返修管理 (返修日期);

CREATE INDEX ix_repair_branch_received ON Zorvik_返修管理 (shopid, 返修日期);

CREATE INDEX ix_repair_receiver ON Zorvik_返修管理 (接修人员);

CREATE INDEX ix_repair_sender ON Zorvik_返修管理 (送修员工);

CREATE INDEX ix_repair_handler ON Zorvik_返修管理 (经手人);

CREATE INDEX ix_repair_repairer ON Zorvik_返修管理 (返修单位);

CREATE INDEX ix_repair_carrier ON Zorvik_返修管理 (物流);

-- Projects taken for customers (number 7…), handed over, closed and visited afterwards.
CREATE TABLE Zorvik_商务安排 (
    单号 VARCHAR(15) NOT NULL PRIMARY KEY,
    输入日期 DATE,
    接单时间 DATE,
    接单人员 INTEGER NOT NULL DEFAULT 0,
    客户 VARCHAR(100) NOT NULL DEFAULT '',
    联系人 VARCHAR(30) NOT NULL DEFAULT '',
    联系 VARCHAR(50) NOT NULL DEFAULT '',
    项目 VARCHAR(100) NOT NULL DEFAULT '',
    需求 VARCHAR(200) NOT NULL DEFAULT '',
    规定时间 DATE,
    移交部门 INTEGER NOT NULL DEFAULT 0,
    移交人员 INTEGER NOT NULL DEFAULT 0,
    移交时间 DATE,
    进度 VARCHAR(100) NOT NULL DEFAULT '',
    完成 INTEGER NOT NULL DEFAULT 0,
    取消 INTEGER NOT NULL DEFAULT 0,
    完成时间 DATE,
    销单人员 INTEGER NOT NULL DEFAULT 0,
    跟进 INTEGER NOT NULL DEFAULT 0,
    跟进时间 DATE,
    跟进人员 INTEGER NOT NULL DEFAULT 0,
    跟进意见 VARCHAR(100) NOT NULL DEFAULT '',
    shopid INTEGER
);

CREATE INDEX ix_project_day ON Zorvik_商务安排 (输入日期, 单号);

-- Open projects by order day and by deadline (lists, quick queries, the reminder); completed
-- projects not yet visited.
CREATE INDEX ix_project_open ON Zorvik_商务安排 (完成, shopid, 接单时间);

CREATE INDEX ix_project_due ON Zorvik_商务安排 (完成, 取消, shopid, 规定时间);

CREATE INDEX ix_project_unvisited ON Zorvik_商务安排 (完成, 跟进, shopid);

CREATE INDEX ix_project_branch_taken ON Zorvik_商务安排 (shopid, 接单时间);

CREATE INDEX ix_project_taker ON Zorvik_商务安排 (接单人员);

CREATE INDEX ix_project_assignee ON Zorvik_商务安排 (移交人员);

CREATE INDEX ix_project_closer ON Zorvik_商务安排 (销单人员);

CREATE INDEX ix_project_visitor ON Zorvik_商务安排 (跟进人员);

CREATE INDEX ix_project_department ON Zorvik_商务安排 (移交部门);

-- Follow-ups of a project (商务号 = its 单号), each with the day of the next one.
CREATE TABLE Zorvik_商务跟进 (
    编号 @IDENTITY@,
    商务号 VARCHAR(15) NOT NULL,
    跟进 VARCHAR(100) NOT NULL DEFAULT '',
    跟进人员 INTEGER NOT NULL DEFAULT 0,
    跟进日期 DATE,
    下次日期 DATE
);

CREATE INDEX ix_project_follow_up ON Zorvik_商务跟进 (商务号, 下次日期);

CREATE INDEX ix_project_follow_up_next ON Zorvik_商务跟进 (下次日期);

CREATE INDEX ix_project_follow_up_employee ON Zorvik_商务跟进 (跟进人员);

-- Software and website contracts (number 8…). The three passwords are the customer's, kept as
-- typed because the shop reads them back.
CREATE TABLE 互联项目 (
    单号 VARCHAR(15) NOT NULL PRIMARY KEY,
    输入日期 DATE,
    公司 VARCHAR(100) NOT NULL DEFAULT '',
    联系人 VARCHAR(30) NOT NULL DEFAULT '',
    电话 VARCHAR(30) NOT NULL DEFAULT '',
    地址 VARCHAR(100) NOT NULL DEFAULT '',
    邮编 VARCHAR(10) NOT NULL DEFAULT '',
    邮箱 VARCHAR(50) NOT NULL DEFAULT '',
    QQ VARCHAR(20) NOT NULL DEFAULT '',
    项目 VARCHAR(50) NOT NULL DEFAULT '',
    会员 VARCHAR(50) NOT NULL DEFAULT '',
    开始日期 DATE,
    到期日期 DATE,
    提醒日期 DATE,
    平台 VARCHAR(200) NOT NULL DEFAULT '',
    域名 VARCHAR(100) NOT NULL DEFAULT '',
    域密 VARCHAR(50) NOT NULL DEFAULT '',
    备案 VARCHAR(50) NOT NULL DEFAULT '',
    空IP VARCHAR(50) NOT NULL DEFAULT '',
    FTP VARCHAR(50) NOT NULL DEFAULT '',
    空密 VARCHAR(50) NOT NULL DEFAULT '',
    数IP VARCHAR(50) NOT NULL DEFAULT '',
    数名 VARCHAR(50) NOT NULL DEFAULT '',
    数密 VARCHAR(50) NOT NULL DEFAULT '',
    价格 VARCHAR(50) NOT NULL DEFAULT '',
    进度 VARCHAR(100) NOT NULL DEFAULT '',
    备注 VARCHAR(100) NOT NULL DEFAULT '',
    完成 INTEGER NOT NULL DEFAULT 0,
    取消 INTEGER NOT NULL DEFAULT 0,
    shopid INTEGER
);

CREATE INDEX ix_web_contract_day ON 互联项目 (输入日期, 单号);

-- The list by expiry, the open contracts, and the reminder and expiry quick queries.
CREATE INDEX ix_web_contract_branch_expiry ON 互联项目 (shopid, 到期日期);

CREATE INDEX ix_web_contract_open ON 互联项目 (完成, shopid);

CREATE INDEX ix_web_contract_reminder ON 互联项目 (取消, 提醒日期);

CREATE INDEX ix_web_contract_expiry ON 互联项目 (取消, 到期日期);
