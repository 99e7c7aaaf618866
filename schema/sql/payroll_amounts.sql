-- Each payroll entry keeps its amount in 1/10000 units (金额万分), computed by the database from
-- the entry's own quantity and price with the amount views' rounding, so that no writer can store
-- another figure. The lists total a day range or a month from these indexes alone, without
-- working the product out for every entry. Kept apart from payroll.sql because sets made before
-- it gain the column through an upgrade step; SQLite computes the column on reading (its index
-- keeps the value), PostgreSQL stores it.
ALTER TABLE 计件数据表 ADD COLUMN 金额万分 BIGINT GENERATED ALWAYS AS (
    (CAST(ROUND(数量 * 10000) AS BIGINT) * CAST(ROUND(单件工价 * 10000) AS BIGINT)
     + CASE WHEN 数量 * 单件工价 < 0 THEN -5000 ELSE 5000 END) / 10000) @GENERATED_KIND@;

ALTER TABLE 计工数据表 ADD COLUMN 金额万分 BIGINT GENERATED ALWAYS AS (
    (CAST(ROUND(数量 * 10000) AS BIGINT) * CAST(ROUND(工资 * 10000) AS BIGINT)
     + CASE WHEN 数量 * 工资 < 0 THEN -5000 ELSE 5000 END) / 10000) @GENERATED_KIND@;

ALTER TABLE 计罚数据表 ADD COLUMN 金额万分 BIGINT GENERATED ALWAYS AS (
    (CAST(ROUND(数量 * 10000) AS BIGINT) * CAST(ROUND(扣罚 * 10000) AS BIGINT)
     + CASE WHEN 数量 * 扣罚 < 0 THEN -5000 ELSE 5000 END) / 10000) @GENERATED_KIND@;

ALTER TABLE 计奖数据表 ADD COLUMN 金额万分 BIGINT GENERATED ALWAYS AS (
    (CAST(ROUND(数量 * 10000) AS BIGINT) * CAST(ROUND(奖励 * 10000) AS BIGINT)
     + CASE WHEN 数量 * 奖励 < 0 THEN -5000 ELSE 5000 END) / 10000) @GENERATED_KIND@;

-- By entry day (the lists open on today) and by work day, each with the name the lists search
-- and the amount they total.
CREATE INDEX ix_piecework_entry_amount ON 计件数据表 (输入日期, 员工姓名, 金额万分);

CREATE INDEX ix_piecework_day_amount ON 计件数据表 (日期, 员工姓名, 金额万分);

CREATE INDEX ix_timework_entry_amount ON 计工数据表 (输入日期, 雇员姓名, 金额万分);

CREATE INDEX ix_timework_day_amount ON 计工数据表 (工作日期, 雇员姓名, 金额万分);

CREATE INDEX ix_penalty_entry_amount ON 计罚数据表 (输入日期, 雇员名字, 金额万分);

CREATE INDEX ix_penalty_day_amount ON 计罚数据表 (扣罚日期, 雇员名字, 金额万分);

CREATE INDEX ix_bonus_entry_amount ON 计奖数据表 (输入日期, 雇员名字, 金额万分);

CREATE INDEX ix_bonus_day_amount ON 计奖数据表 (奖励日期, 雇员名字, 金额万分);
