-- Payroll: the four entry tables with their amount views, wage items, the monthly wage sheet.
-- The catalogue of job types (工作种类), operations (工序价格) and item categories
-- (工资分类表) is in masterdata.sql.

-- Entries are inserted and deleted, never modified; 编号 is the row key, the entry number is
-- what the lists show and search.
CREATE TABLE 计件数据表 (
    编号 @IDENTITY@,
    录入单号 INTEGER NOT NULL UNIQUE,
    输入日期 DATE,
    日期 DATE,
    工号 INTEGER NOT NULL DEFAULT 0,
    部门 INTEGER NOT NULL DEFAULT 0,
    工序 INTEGER NOT NULL DEFAULT 0,
    数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    单件工价 NUMERIC(19,4) NOT NULL DEFAULT 0,
    操作人员 INTEGER NOT NULL DEFAULT 0,
    单位1 NUMERIC(18,4) NOT NULL DEFAULT 1,
    单位2 NUMERIC(18,4) NOT NULL DEFAULT 0,
    员工姓名 VARCHAR(10) NOT NULL DEFAULT ''
);

CREATE INDEX ix_piecework_name ON 计件数据表 (员工姓名, 编号);

CREATE INDEX ix_piecework_day_employee ON 计件数据表 (日期, 工号);

CREATE INDEX ix_piecework_employee ON 计件数据表 (工号);

CREATE INDEX ix_piecework_department ON 计件数据表 (部门);

CREATE INDEX ix_piecework_operation ON 计件数据表 (工序);

CREATE TABLE 计工数据表 (
    编号 @IDENTITY@,
    录入单号 INTEGER NOT NULL UNIQUE,
    输入日期 DATE,
    工作日期 DATE,
    雇员编号 INTEGER NOT NULL DEFAULT 0,
    部门 INTEGER NOT NULL DEFAULT 0,
    岗位 INTEGER NOT NULL DEFAULT 0,
    类别 INTEGER NOT NULL DEFAULT 1,
    数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    单位 VARCHAR(10) NOT NULL DEFAULT '',
    工资 NUMERIC(19,4) NOT NULL DEFAULT 0,
    操作人员 INTEGER NOT NULL DEFAULT 0,
    雇员姓名 VARCHAR(10) NOT NULL DEFAULT ''
);

CREATE INDEX ix_timework_name ON 计工数据表 (雇员姓名, 编号);

CREATE INDEX ix_timework_day_employee ON 计工数据表 (工作日期, 雇员编号);

CREATE INDEX ix_timework_employee ON 计工数据表 (雇员编号);

CREATE INDEX ix_timework_department ON 计工数据表 (部门);

CREATE TABLE 计罚数据表 (
    编号 @IDENTITY@,
    录入号 INTEGER NOT NULL UNIQUE,
    工号 INTEGER NOT NULL DEFAULT 0,
    部门 INTEGER NOT NULL DEFAULT 0,
    类别 INTEGER NOT NULL DEFAULT 0,
    项目 INTEGER NOT NULL DEFAULT 0,
    备注 VARCHAR(100) NOT NULL DEFAULT '',
    数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    单位 VARCHAR(10) NOT NULL DEFAULT '',
    扣罚 NUMERIC(19,4) NOT NULL DEFAULT 0,
    操作人员 INTEGER NOT NULL DEFAULT 0,
    输入日期 DATE,
    扣罚日期 DATE,
    雇员名字 VARCHAR(10) NOT NULL DEFAULT ''
);

CREATE INDEX ix_penalty_name ON 计罚数据表 (雇员名字, 编号);

CREATE INDEX ix_penalty_day_employee ON 计罚数据表 (扣罚日期, 工号);

CREATE INDEX ix_penalty_employee ON 计罚数据表 (工号);

CREATE INDEX ix_penalty_department ON 计罚数据表 (部门);

CREATE INDEX ix_penalty_item ON 计罚数据表 (项目);

CREATE TABLE 计奖数据表 (
    编号 @IDENTITY@,
    录入号 INTEGER NOT NULL UNIQUE,
    工号 INTEGER NOT NULL DEFAULT 0,
    部门 INTEGER NOT NULL DEFAULT 0,
    类别 INTEGER NOT NULL DEFAULT 0,
    项目 INTEGER NOT NULL DEFAULT 0,
    备注 VARCHAR(100) NOT NULL DEFAULT '',
    数量 NUMERIC(18,4) NOT NULL DEFAULT 0,
    单位 VARCHAR(10) NOT NULL DEFAULT '',
    奖励 NUMERIC(19,4) NOT NULL DEFAULT 0,
    操作人员 INTEGER NOT NULL DEFAULT 0,
    输入日期 DATE,
    奖励日期 DATE,
    雇员名字 VARCHAR(10) NOT NULL DEFAULT ''
);

CREATE INDEX ix_bonus_name ON 计奖数据表 (雇员名字, 编号);

CREATE INDEX ix_bonus_day_employee ON 计奖数据表 (奖励日期, 工号);

CREATE INDEX ix_bonus_employee ON 计奖数据表 (工号);

CREATE INDEX ix_bonus_department ON 计奖数据表 (部门);

CREATE INDEX ix_bonus_item ON 计奖数据表 (项目);

-- Penalty items (奖罚 0) and bonus items (奖罚 1). 删除 0 marks a preset row, which stays.
CREATE TABLE 工资项目表 (
    编号 @IDENTITY@,
    类别 INTEGER NOT NULL DEFAULT 0,
    项目 VARCHAR(30) NOT NULL DEFAULT '',
    金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    备注 VARCHAR(50) NOT NULL DEFAULT '',
    奖罚 INTEGER NOT NULL DEFAULT 0,
    停用 INTEGER NOT NULL DEFAULT 0,
    删除 INTEGER NOT NULL DEFAULT 1
);

-- One row per employee and computed month.
CREATE TABLE 工资表 (
    编号 @IDENTITY@,
    员工编号 INTEGER NOT NULL DEFAULT 0,
    年份 INTEGER NOT NULL DEFAULT 0,
    月份 INTEGER NOT NULL DEFAULT 0,
    基本工资 NUMERIC(19,4) NOT NULL DEFAULT 0,
    特岗补贴 NUMERIC(19,4) NOT NULL DEFAULT 0,
    养老补贴 NUMERIC(19,4) NOT NULL DEFAULT 0,
    交通补贴 NUMERIC(19,4) NOT NULL DEFAULT 0,
    医疗补贴 NUMERIC(19,4) NOT NULL DEFAULT 0,
    其它补贴 NUMERIC(19,4) NOT NULL DEFAULT 0,
    加班工资 NUMERIC(19,4) NOT NULL DEFAULT 0,
    计件工资 NUMERIC(19,4) NOT NULL DEFAULT 0,
    扣发金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    奖金 NUMERIC(19,4) NOT NULL DEFAULT 0,
    领取 INTEGER NOT NULL DEFAULT 0,
    领取金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    领取人员 VARCHAR(10) NOT NULL DEFAULT '',
    UNIQUE (年份, 月份, 员工编号)
);

CREATE INDEX ix_wage_sheet_employee ON 工资表 (员工编号);

-- Attendance tables the employee delete checks ask; nothing writes them.
CREATE TABLE 员工考勤表 (
    编号 @IDENTITY@,
    工号 INTEGER NOT NULL DEFAULT 0
);

CREATE INDEX ix_attendance_employee ON 员工考勤表 (工号);

CREATE TABLE 计件工资明细表 (
    编号 @IDENTITY@,
    工号 INTEGER NOT NULL DEFAULT 0
);

CREATE INDEX ix_piecework_detail_employee ON 计件工资明细表 (工号);

-- The amount views. Each entry's amount in 1/10000 units (金额单位) is the product rounded half
-- away from zero to four decimals, worked in whole units so that both engines give the amount
-- Money gives (SQLite keeps decimals as floats); payroll_amounts.sql stores the same product with
-- each entry (金额万分) for the lists' totals. The detail views add the names and 金额. Each
-- entry keeps its employee's name (renamed with him): the lists search and order by it from the
-- entry's own indexes. Outer joins: an entry whose department, operation or item is gone keeps
-- its row and amount, with an empty name.
CREATE VIEW 计件金额视图 AS
SELECT t.*,
       (CAST(ROUND(t.数量 * 10000) AS BIGINT) * CAST(ROUND(t.单件工价 * 10000) AS BIGINT)
        + CASE WHEN t.数量 * t.单件工价 < 0 THEN -5000 ELSE 5000 END) / 10000 AS 金额单位
FROM 计件数据表 t;

CREATE VIEW 计工金额视图 AS
SELECT t.*,
       (CAST(ROUND(t.数量 * 10000) AS BIGINT) * CAST(ROUND(t.工资 * 10000) AS BIGINT)
        + CASE WHEN t.数量 * t.工资 < 0 THEN -5000 ELSE 5000 END) / 10000 AS 金额单位
FROM 计工数据表 t;

CREATE VIEW 计罚金额视图 AS
SELECT t.*,
       (CAST(ROUND(t.数量 * 10000) AS BIGINT) * CAST(ROUND(t.扣罚 * 10000) AS BIGINT)
        + CASE WHEN t.数量 * t.扣罚 < 0 THEN -5000 ELSE 5000 END) / 10000 AS 金额单位
FROM 计罚数据表 t;

CREATE VIEW 计奖金额视图 AS
SELECT t.*,
       (CAST(ROUND(t.数量 * 10000) AS BIGINT) * CAST(ROUND(t.奖励 * 10000) AS BIGINT)
        + CASE WHEN t.数量 * t.奖励 < 0 THEN -5000 ELSE 5000 END) / 10000 AS 金额单位
FROM 计奖数据表 t;

CREATE VIEW 计件工资明细视图 AS
SELECT t.*, COALESCE(d.部门名称, '') AS 所属部门, COALESCE(o.工序名称, '') AS 工序名称,
       CAST(t.金额单位 / 10000.0 AS NUMERIC(19,4)) AS 金额
FROM 计件金额视图 t
LEFT JOIN 部门资料 d ON d.编号 = t.部门
LEFT JOIN 工序价格 o ON o.编号 = t.工序;

CREATE VIEW 计工工资明细视图 AS
SELECT t.*, COALESCE(d.部门名称, '') AS 工作部门,
       CASE t.类别 WHEN 1 THEN '计日' WHEN 2 THEN '计时' WHEN 3 THEN '加班' ELSE '' END AS 计工类别,
       CAST(t.金额单位 / 10000.0 AS NUMERIC(19,4)) AS 金额
FROM 计工金额视图 t
LEFT JOIN 部门资料 d ON d.编号 = t.部门;

CREATE VIEW 计罚工资明细视图 AS
SELECT t.*, COALESCE(d.部门名称, '') AS 所属部门, COALESCE(i.项目, '') AS 扣罚项目,
       CAST(t.金额单位 / 10000.0 AS NUMERIC(19,4)) AS 金额
FROM 计罚金额视图 t
LEFT JOIN 部门资料 d ON d.编号 = t.部门
LEFT JOIN 工资项目表 i ON i.编号 = t.项目;

CREATE VIEW 计奖工资明细视图 AS
SELECT t.*, COALESCE(d.部门名称, '') AS 所属部门, COALESCE(i.项目, '') AS 奖励项目,
       CAST(t.金额单位 / 10000.0 AS NUMERIC(19,4)) AS 金额
FROM 计奖金额视图 t
LEFT JOIN 部门资料 d ON d.编号 = t.部门
LEFT JOIN 工资项目表 i ON i.编号 = t.项目;
