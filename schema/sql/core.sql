-- Account set: application core (subsystem 1).

-- Operators and rights -------------------------------------------------------------

CREATE TABLE 操作员 (
    编号 @IDENTITY@,
    操作员 VARCHAR(10) NOT NULL UNIQUE,
    密码 VARCHAR(128) NOT NULL DEFAULT '',
    代码 VARCHAR(25),
    shopid INTEGER NOT NULL DEFAULT 1,
    停用 INTEGER NOT NULL DEFAULT 0,
    dmdl INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE gyqxmx (
    gyno INTEGER NOT NULL,
    qxno INTEGER NOT NULL,
    PRIMARY KEY (gyno, qxno)
);

CREATE TABLE 权限明细 (
    编号 INTEGER NOT NULL PRIMARY KEY,
    明细 VARCHAR(30) NOT NULL DEFAULT '',
    说明 VARCHAR(40) NOT NULL DEFAULT '',
    组别 INTEGER NOT NULL DEFAULT 0,
    排列 INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE 权限类别 (
    权限组别 INTEGER NOT NULL PRIMARY KEY,
    组别名称 VARCHAR(30) NOT NULL DEFAULT '',
    排列 INTEGER NOT NULL DEFAULT 0
);

-- Company, branches, machines, log -------------------------------------------------

CREATE TABLE 企业体系 (
    autoid @IDENTITY@,
    shop VARCHAR(50) NOT NULL DEFAULT '',
    address VARCHAR(100) NOT NULL DEFAULT '',
    phone VARCHAR(30) NOT NULL DEFAULT '',
    name VARCHAR(20) NOT NULL DEFAULT '',
    spgxint INTEGER NOT NULL DEFAULT 0,
    kfgxint INTEGER NOT NULL DEFAULT 0,
    gysgxint INTEGER NOT NULL DEFAULT 0,
    skqx INTEGER NOT NULL DEFAULT 0,
    fkqx INTEGER NOT NULL DEFAULT 0,
    wxqx INTEGER NOT NULL DEFAULT 0,
    fssellint INTEGER NOT NULL DEFAULT 0,
    gxbaostr INTEGER NOT NULL DEFAULT 0,
    spzjmint INTEGER NOT NULL DEFAULT 0,
    wareid INTEGER NOT NULL DEFAULT 0,
    bankid INTEGER NOT NULL DEFAULT 0,
    empid INTEGER NOT NULL DEFAULT 0,
    cusid INTEGER NOT NULL DEFAULT 0,
    provid INTEGER NOT NULL DEFAULT 0,
    deparid INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE 基本资料 (
    自动编号 @IDENTITY@,
    公司 VARCHAR(12) NOT NULL DEFAULT '',
    地址 VARCHAR(100) NOT NULL DEFAULT '',
    电话 VARCHAR(30) NOT NULL DEFAULT '',
    负责人 VARCHAR(20) NOT NULL DEFAULT '',
    dmdl INTEGER NOT NULL DEFAULT 0,
    系统初始 INTEGER NOT NULL DEFAULT 0,
    建账日期 DATE
);

-- The schema version of the account set (schema/schema_upgrade.*): one row, 编号 1, holding
-- the version of the last upgrade step the set has.
CREATE TABLE 账套版本 (
    编号 INTEGER NOT NULL PRIMARY KEY,
    版本 INTEGER NOT NULL
);

-- The last serial given in each number series (core/app/numbering.*): one row per table,
-- number column and stem (prefix, machine and, for bill numbers, the day). A saver locks its
-- series' row for the rest of its transaction, so savers of one series take their numbers one
-- after the other instead of colliding on the number's unique index.
CREATE TABLE 编号计数 (
    表名 VARCHAR(40) NOT NULL,
    字段名 VARCHAR(40) NOT NULL,
    编号前缀 VARCHAR(40) NOT NULL,
    流水号 BIGINT NOT NULL,
    PRIMARY KEY (表名, 字段名, 编号前缀)
);

-- One row per branch: its name here, its figures filled by the reports' side.
CREATE TABLE 企业状况 (
    shopid INTEGER NOT NULL PRIMARY KEY,
    名称 VARCHAR(50) NOT NULL DEFAULT ''
);

CREATE TABLE jywjh (
    jqname VARCHAR(100) NOT NULL PRIMARY KEY,
    autoid INTEGER NOT NULL UNIQUE
);

CREATE TABLE 操作流程 (
    自动编号 @IDENTITY@,
    操作员 VARCHAR(10) NOT NULL DEFAULT '',
    操作流程 VARCHAR(40) NOT NULL DEFAULT '',
    操作时间 TIMESTAMP
);

CREATE INDEX ix_operation_log_operator ON 操作流程 (操作员);

-- Common lookup lists ---------------------------------------------------------------

CREATE TABLE 公共数据表 (
    编号 @IDENTITY@,
    类别 INTEGER NOT NULL,
    类别名字 VARCHAR(50) NOT NULL DEFAULT '',
    排列编号 INTEGER NOT NULL DEFAULT 0,
    删除 INTEGER NOT NULL DEFAULT 1
);

CREATE INDEX ix_common_data_list ON 公共数据表 (类别, 排列编号);

-- Navigation dashboard work tables --------------------------------------------------

CREATE TABLE jdlsb (
    autoid @IDENTITY@,
    l1 INTEGER NOT NULL DEFAULT 0,
    l2 INTEGER NOT NULL DEFAULT 0,
    l3 INTEGER NOT NULL DEFAULT 0,
    l4 INTEGER NOT NULL DEFAULT 0,
    l5 INTEGER NOT NULL DEFAULT 0,
    l6 INTEGER NOT NULL DEFAULT 0,
    l7 INTEGER NOT NULL DEFAULT 0,
    l8 INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE showrunning (
    autoid @IDENTITY@,
    showid INTEGER NOT NULL DEFAULT 0,
    shopid INTEGER NOT NULL DEFAULT 0
);

-- Organisation, money accounts, chart of accounts, warehouses ------------------------

CREATE TABLE 部门资料 (
    编号 @IDENTITY@,
    所属部门 INTEGER NOT NULL DEFAULT 0,
    部门名称 VARCHAR(30) NOT NULL DEFAULT '',
    负责人 VARCHAR(20) NOT NULL DEFAULT '',
    部门电话 VARCHAR(30) NOT NULL DEFAULT '',
    shopid INTEGER NOT NULL DEFAULT 1,
    删除 INTEGER NOT NULL DEFAULT 1
);

CREATE INDEX ix_department_parent ON 部门资料 (所属部门);

CREATE TABLE 工作职务 (
    编号 @IDENTITY@,
    职务 VARCHAR(30) NOT NULL DEFAULT '',
    部门 INTEGER NOT NULL DEFAULT 0,
    删除 INTEGER NOT NULL DEFAULT 1
);

CREATE INDEX ix_position_department ON 工作职务 (部门);

CREATE TABLE 财_账户 (
    账户编号 INTEGER NOT NULL PRIMARY KEY,
    账户名称 VARCHAR(50) NOT NULL DEFAULT '',
    账户号码 VARCHAR(50) NOT NULL DEFAULT '',
    账户说明 VARCHAR(100) NOT NULL DEFAULT '',
    金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    shopid INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE 财_会计科目 (
    科目编号 INTEGER NOT NULL PRIMARY KEY,
    科目名称 VARCHAR(40) NOT NULL DEFAULT '',
    所属科目 INTEGER NOT NULL DEFAULT -1,
    说明 VARCHAR(50) NOT NULL DEFAULT '',
    余额方向 VARCHAR(2) NOT NULL DEFAULT '借',
    对应类别 INTEGER NOT NULL DEFAULT 0,
    对应业务 INTEGER NOT NULL DEFAULT 0,
    删除 INTEGER NOT NULL DEFAULT 1
);

CREATE INDEX ix_subject_parent ON 财_会计科目 (所属科目);

CREATE TABLE 仓库资料 (
    仓库编号 @IDENTITY@,
    仓库名字 VARCHAR(20) NOT NULL DEFAULT '',
    电话 VARCHAR(30) NOT NULL DEFAULT '',
    地址 VARCHAR(100) NOT NULL DEFAULT '',
    仓管员 VARCHAR(20) NOT NULL DEFAULT '',
    shopid INTEGER NOT NULL DEFAULT 1
);

-- The per-warehouse stock list walks the warehouses by name, each one's goods in list order.
CREATE INDEX ix_warehouse_name ON 仓库资料 (仓库名字);

-- Views of subsystem 1 ----------------------------------------------------------------

CREATE VIEW 操作权限明细视图 AS
SELECT m.编号, m.明细, m.说明, m.组别, COALESCE(c.组别名称, '') AS 组别名称, m.排列
FROM 权限明细 m
LEFT JOIN 权限类别 c ON c.权限组别 = m.组别;

CREATE VIEW ygqxfpst AS
SELECT g.gyno AS 雇员号, g.qxno AS 权限编号, m.明细 AS 权限明细, m.排列, m.组别, m.说明
FROM gyqxmx g
INNER JOIN 权限明细 m ON m.编号 = g.qxno;

CREATE VIEW 员工资料视图 AS
SELECT e.编号, e.名字, e.性别, COALESCE(d.部门名称, '') AS 入职部门, e.籍贯, e.部门代码,
       e.岗位代码, COALESCE(p.职务, '') AS 职位, e.工种代码, e.日薪, e.时薪, e.加班费, e.基本工资,
       e.工时, e.联系电话, e.入职时间, e.标志, e.离职, e.shopid
FROM 雇员资料 e
LEFT JOIN 部门资料 d ON d.编号 = e.部门代码
LEFT JOIN 工作职务 p ON p.编号 = e.岗位代码;

CREATE VIEW 审核业务视图 AS
SELECT a.自动编号, a.单号, a.业务时间, a.业务编号, COALESCE(k.科目名称, '') AS 科目名称, a.说明,
       a.金额, a.操作员, a.审核, a.审核人, COALESCE(o.操作员, '') AS 制单人员, a.shopid
FROM 财_审核 a
LEFT JOIN 财_会计科目 k ON k.科目编号 = a.业务编号 AND k.对应类别 = 9
LEFT JOIN 操作员 o ON o.编号 = a.操作员;
