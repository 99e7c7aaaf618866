-- Payroll presets. Each row goes in only where its number is free, so an older account set
-- gets the rows it lacks and keeps those it has.

-- Categories of penalty items (奖罚 0) and bonus items (奖罚 1). Penalties of categories 3
-- and 4 are counted in days, all others in times.
INSERT INTO 工资分类表 (编号, 类别, 奖罚) SELECT 1, '迟到', 0 WHERE NOT EXISTS (SELECT 1 FROM 工资分类表 WHERE 编号 = 1);
INSERT INTO 工资分类表 (编号, 类别, 奖罚) SELECT 2, '早退', 0 WHERE NOT EXISTS (SELECT 1 FROM 工资分类表 WHERE 编号 = 2);
INSERT INTO 工资分类表 (编号, 类别, 奖罚) SELECT 3, '事假', 0 WHERE NOT EXISTS (SELECT 1 FROM 工资分类表 WHERE 编号 = 3);
INSERT INTO 工资分类表 (编号, 类别, 奖罚) SELECT 4, '病假', 0 WHERE NOT EXISTS (SELECT 1 FROM 工资分类表 WHERE 编号 = 4);
INSERT INTO 工资分类表 (编号, 类别, 奖罚) SELECT 5, '旷工', 0 WHERE NOT EXISTS (SELECT 1 FROM 工资分类表 WHERE 编号 = 5);
INSERT INTO 工资分类表 (编号, 类别, 奖罚) SELECT 6, '违纪', 0 WHERE NOT EXISTS (SELECT 1 FROM 工资分类表 WHERE 编号 = 6);
INSERT INTO 工资分类表 (编号, 类别, 奖罚) SELECT 7, '全勤', 1 WHERE NOT EXISTS (SELECT 1 FROM 工资分类表 WHERE 编号 = 7);
INSERT INTO 工资分类表 (编号, 类别, 奖罚) SELECT 8, '表彰', 1 WHERE NOT EXISTS (SELECT 1 FROM 工资分类表 WHERE 编号 = 8);
INSERT INTO 工资分类表 (编号, 类别, 奖罚) SELECT 9, '其它奖励', 1 WHERE NOT EXISTS (SELECT 1 FROM 工资分类表 WHERE 编号 = 9);

-- Preset items (删除 0). Penalty item 3 is priced at entry from the employee's base pay (one
-- day's pay), so its own amount stays 0.
INSERT INTO 工资项目表 (编号, 类别, 项目, 金额, 备注, 奖罚, 停用, 删除) SELECT 1, 1, '迟到', 10, '每次迟到', 0, 0, 0 WHERE NOT EXISTS (SELECT 1 FROM 工资项目表 WHERE 编号 = 1);
INSERT INTO 工资项目表 (编号, 类别, 项目, 金额, 备注, 奖罚, 停用, 删除) SELECT 2, 2, '早退', 10, '每次早退', 0, 0, 0 WHERE NOT EXISTS (SELECT 1 FROM 工资项目表 WHERE 编号 = 2);
INSERT INTO 工资项目表 (编号, 类别, 项目, 金额, 备注, 奖罚, 停用, 删除) SELECT 3, 3, '事假', 0, '按日基本工资扣罚', 0, 0, 0 WHERE NOT EXISTS (SELECT 1 FROM 工资项目表 WHERE 编号 = 3);
INSERT INTO 工资项目表 (编号, 类别, 项目, 金额, 备注, 奖罚, 停用, 删除) SELECT 4, 4, '病假', 20, '每天病假', 0, 0, 0 WHERE NOT EXISTS (SELECT 1 FROM 工资项目表 WHERE 编号 = 4);
INSERT INTO 工资项目表 (编号, 类别, 项目, 金额, 备注, 奖罚, 停用, 删除) SELECT 5, 5, '旷工', 100, '每次旷工', 0, 0, 0 WHERE NOT EXISTS (SELECT 1 FROM 工资项目表 WHERE 编号 = 5);
INSERT INTO 工资项目表 (编号, 类别, 项目, 金额, 备注, 奖罚, 停用, 删除) SELECT 6, 6, '违反纪律', 50, '每次违纪', 0, 0, 0 WHERE NOT EXISTS (SELECT 1 FROM 工资项目表 WHERE 编号 = 6);
INSERT INTO 工资项目表 (编号, 类别, 项目, 金额, 备注, 奖罚, 停用, 删除) SELECT 7, 7, '全勤奖', 100, '当月全勤', 1, 0, 0 WHERE NOT EXISTS (SELECT 1 FROM 工资项目表 WHERE 编号 = 7);
INSERT INTO 工资项目表 (编号, 类别, 项目, 金额, 备注, 奖罚, 停用, 删除) SELECT 8, 8, '表彰奖励', 50, '每次表彰', 1, 0, 0 WHERE NOT EXISTS (SELECT 1 FROM 工资项目表 WHERE 编号 = 8);
