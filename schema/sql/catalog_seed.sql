-- Catalog system rows: 编号 1 is the main account set QOLN (never deleted), 编号 2 is the
-- hidden row "网上提交" (never listed). Inserted in this order so that the identity gives 1 and 2.
INSERT INTO SJKNAME (账套代码, 账套名称, 建账日期, 类别, IP地址) VALUES ('QOLN', '正式账套', @TODAY@, '', '');
INSERT INTO SJKNAME (账套代码, 账套名称, 建账日期, 类别, IP地址) VALUES ('网上提交', '网上提交', @TODAY@, '', '');
