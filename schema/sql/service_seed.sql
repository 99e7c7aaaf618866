-- Fault types a new account set starts with (the shop may add its own).
INSERT INTO Zorvik_故障类型 (编号, 名称, 类别) SELECT 1, '系统故障', '软件' WHERE NOT EXISTS (SELECT 1 FROM Zorvik_故障类型 WHERE 编号 = 1);
INSERT INTO Zorvik_故障类型 (编号, 名称, 类别) SELECT 2, '病毒感染', '软件' WHERE NOT EXISTS (SELECT 1 FROM Zorvik_故障类型 WHERE 编号 = 2);
INSERT INTO Zorvik_故障类型 (编号, 名称, 类别) SELECT 3, '驱动程序', '软件' WHERE NOT EXISTS (SELECT 1 FROM Zorvik_故障类型 WHERE 编号 = 3);
INSERT INTO Zorvik_故障类型 (编号, 名称, 类别) SELECT 4, '不能开机', '硬件' WHERE NOT EXISTS (SELECT 1 FROM Zorvik_故障类型 WHERE 编号 = 4);
INSERT INTO Zorvik_故障类型 (编号, 名称, 类别) SELECT 5, '显示故障', '硬件' WHERE NOT EXISTS (SELECT 1 FROM Zorvik_故障类型 WHERE 编号 = 5);
INSERT INTO Zorvik_故障类型 (编号, 名称, 类别) SELECT 6, '硬盘故障', '硬件' WHERE NOT EXISTS (SELECT 1 FROM Zorvik_故障类型 WHERE 编号 = 6);
INSERT INTO Zorvik_故障类型 (编号, 名称, 类别) SELECT 7, '网络故障', '硬件' WHERE NOT EXISTS (SELECT 1 FROM Zorvik_故障类型 WHERE 编号 = 7);
INSERT INTO Zorvik_故障类型 (编号, 名称, 类别) SELECT 8, '打印机故障', '硬件' WHERE NOT EXISTS (SELECT 1 FROM Zorvik_故障类型 WHERE 编号 = 8);
