-- Account set: master data that the data module's lookups and routines read. These tables are
-- completed by their own subsystem later (goods, customers, suppliers, contacts, employees,
-- payroll): add columns here, do not redefine them.

-- Goods -------------------------------------------------------------------------------

CREATE TABLE 商品资料 (
    商品编号 @IDENTITY@,
    品名 VARCHAR(50) NOT NULL DEFAULT '',
    条码助记 VARCHAR(50) NOT NULL DEFAULT '',
    条形码 VARCHAR(25) NOT NULL DEFAULT '0',
    类别 VARCHAR(20) NOT NULL DEFAULT '',
    规格 VARCHAR(30) NOT NULL DEFAULT '',
    产地 VARCHAR(40) NOT NULL DEFAULT '-',
    单位 VARCHAR(8) NOT NULL DEFAULT '',
    散单位 VARCHAR(8) NOT NULL DEFAULT '-',
    散比例 NUMERIC(9,2) NOT NULL DEFAULT 1,
    件数量 NUMERIC(18,0) NOT NULL DEFAULT 1,
    进价 NUMERIC(19,4) NOT NULL DEFAULT 0,
    平均价 NUMERIC(19,4) NOT NULL DEFAULT 0,
    报价 NUMERIC(19,4) NOT NULL DEFAULT 0,
    一级价 NUMERIC(19,4) NOT NULL DEFAULT 0,
    二级价 NUMERIC(19,4) NOT NULL DEFAULT 0,
    贵宾价 NUMERIC(19,4) NOT NULL DEFAULT 0,
    报价类别 INTEGER NOT NULL DEFAULT 0,
    报价是否 INTEGER NOT NULL DEFAULT 0,
    打折 INTEGER NOT NULL DEFAULT 0,
    条码库存 INTEGER NOT NULL DEFAULT 0,
    停用 INTEGER NOT NULL DEFAULT 0,
    关联商品 INTEGER NOT NULL DEFAULT 0,
    上限 NUMERIC(18,2) NOT NULL DEFAULT 0,
    下限 NUMERIC(18,2) NOT NULL DEFAULT 0,
    现有库存 NUMERIC(18,4) NOT NULL DEFAULT 0,
    保修备注 VARCHAR(20) NOT NULL DEFAULT '',
    备注 VARCHAR(100) NOT NULL DEFAULT '',
    shopid INTEGER NOT NULL DEFAULT 1,
    删除 INTEGER NOT NULL DEFAULT 1,
    TypeID INTEGER NOT NULL DEFAULT 0,
    打折量 VARCHAR(8) NOT NULL DEFAULT '',
    默认折扣 VARCHAR(8) NOT NULL DEFAULT '',
    颜色 VARCHAR(10) NOT NULL DEFAULT '',
    码数 VARCHAR(5) NOT NULL DEFAULT '',
    wid VARCHAR(10) NOT NULL DEFAULT ''
);

-- The goods search compares 条形码 for equality first.
CREATE INDEX ix_goods_barcode ON 商品资料 (条形码);

-- The goods lists and the stocktaking count sheet read page by page in this order, walking the
-- index from the row after the last one read.
CREATE INDEX ix_goods_category ON 商品资料 (类别, 品名, 商品编号);

-- The delete guard and the "关联散数" list look goods up by the pack goods they name.
CREATE INDEX ix_goods_link ON 商品资料 (关联商品);

-- The register's duplicate-name question and the batch mnemonics find goods by name.
CREATE INDEX ix_goods_name ON 商品资料 (品名);

-- The goods windows' drop-down lists read the distinct units and notes in use from these. The
-- unit index carries the branch too: SQLite counts each branch's goods from it alone, and an
-- index led by the branch would take the plans of the branch-filtered lists there.
CREATE INDEX ix_goods_unit ON 商品资料 (单位, shopid);

CREATE INDEX ix_goods_loose_unit ON 商品资料 (散单位);

CREATE INDEX ix_goods_note ON 商品资料 (保修备注);

-- The register's remark and 规格 searches read these instead of every goods row.
CREATE INDEX ix_goods_remark ON 商品资料 (备注);

CREATE INDEX ix_goods_spec ON 商品资料 (规格);

CREATE TABLE 商品价格 (
    编号 @IDENTITY@,
    商品编号 INTEGER NOT NULL,
    单位 VARCHAR(8) NOT NULL DEFAULT '',
    比例 NUMERIC(18,4) NOT NULL DEFAULT 1,
    销售价 NUMERIC(19,4) NOT NULL DEFAULT 0,
    默认单位 INTEGER NOT NULL DEFAULT 0
);

CREATE INDEX ix_goods_price_goods ON 商品价格 (商品编号, 默认单位);

-- One row per single item of a goods kept by serial number; 采购单号 is the document that
-- brought it in, 销售单号 the one that took it out.
CREATE TABLE 商品条码库 (
    autoid @IDENTITY@,
    条形码 VARCHAR(50) NOT NULL DEFAULT '',
    商品编号 INTEGER NOT NULL,
    采购单号 VARCHAR(15),
    销售单号 VARCHAR(15),
    完成 INTEGER NOT NULL DEFAULT 0
);

CREATE INDEX ix_serial_goods ON 商品条码库 (商品编号, 条形码);

CREATE INDEX ix_serial_in ON 商品条码库 (采购单号);

CREATE INDEX ix_serial_out ON 商品条码库 (销售单号);

CREATE TABLE 图片库 (
    编号 @IDENTITY@,
    id INTEGER NOT NULL DEFAULT 0,
    类别 VARCHAR(10) NOT NULL DEFAULT '',
    图片编号 INTEGER NOT NULL DEFAULT 0,
    pic @BLOB@
);

CREATE INDEX ix_picture_owner ON 图片库 (类别, 图片编号);

-- The goods of the picture catalogue: every goods in use (not disabled; goods 0 left out),
-- with or without a picture, which the catalogue looks up in 图片库 itself.
CREATE VIEW 商品图片视图 AS
SELECT 商品编号, 类别 AS 商品类别, 品名 AS 商品名称, 单位, 条形码, 条码助记, 一级价, 报价, 进价, 备注
FROM 商品资料
WHERE 停用 = 0 AND 商品编号 <> 0;

-- Partners ----------------------------------------------------------------------------

CREATE TABLE Zorvik_客户资料 (
    编号 @IDENTITY@,
    名称 VARCHAR(100) NOT NULL DEFAULT '',
    拼音助记 VARCHAR(50) NOT NULL DEFAULT '',
    联系人 VARCHAR(30) NOT NULL DEFAULT '',
    电话 VARCHAR(30) NOT NULL DEFAULT '',
    传真 VARCHAR(30) NOT NULL DEFAULT '',
    地区 VARCHAR(30) NOT NULL DEFAULT '',
    地址 VARCHAR(100) NOT NULL DEFAULT '',
    邮政编号 VARCHAR(10) NOT NULL DEFAULT '',
    电邮 VARCHAR(50) NOT NULL DEFAULT '',
    QQ号码 VARCHAR(20) NOT NULL DEFAULT '',
    身份证号 VARCHAR(30) NOT NULL DEFAULT '',
    备注 TEXT,
    类别 INTEGER NOT NULL DEFAULT 0,
    卡号 INTEGER NOT NULL DEFAULT 0,
    卡类 INTEGER NOT NULL DEFAULT 0,
    公私 INTEGER NOT NULL DEFAULT 0,
    停用 INTEGER NOT NULL DEFAULT 0,
    付款 VARCHAR(10) NOT NULL DEFAULT '现金',
    所属业务员 INTEGER NOT NULL DEFAULT 0,
    预付款 NUMERIC(19,4) NOT NULL DEFAULT 0,
    积分 NUMERIC(18,4) NOT NULL DEFAULT 0,
    渠道 INTEGER NOT NULL DEFAULT 0,
    shopid INTEGER NOT NULL DEFAULT 1
);

-- A member card number other than 0 belongs to one customer: the till finds the member by it.
-- A lookup by a bound card repeats the condition (卡号=:c and 卡号<>0), or neither engine can
-- use the index.
CREATE UNIQUE INDEX ix_customer_card ON Zorvik_客户资料 (卡号) WHERE 卡号<>0;

-- Columns the delete checks of the usage table probe. The type index carries the branch, from
-- which SQLite counts each branch's customers (see ix_goods_unit).
CREATE INDEX ix_customer_type ON Zorvik_客户资料 (类别, shopid);

CREATE INDEX ix_customer_salesman ON Zorvik_客户资料 (所属业务员);

-- The customer search reads its list page by page in this order.
CREATE INDEX ix_customer_list ON Zorvik_客户资料 (类别, 公私, 编号);

-- The settlement windows list the customers owing in this order, a page at a time: walking it
-- reads the first page without sorting every name under the server's collation.
CREATE INDEX ix_customer_party_list ON Zorvik_客户资料 (公私 DESC, 名称, 编号);

-- Members' birthdays: one row per member (编号 = the member's Zorvik_客户资料.编号).
CREATE TABLE 会员资料 (
    编号 INTEGER NOT NULL PRIMARY KEY,
    月 VARCHAR(2) NOT NULL DEFAULT '',
    日 VARCHAR(2) NOT NULL DEFAULT '',
    提示 VARCHAR(2) NOT NULL DEFAULT '是',
    家庭 VARCHAR(50) NOT NULL DEFAULT ''
);

CREATE INDEX ix_member_birthday ON 会员资料 (月, 日);

CREATE TABLE 供货商资料 (
    编号 @IDENTITY@,
    名称 VARCHAR(100) NOT NULL DEFAULT '',
    拼音助记 VARCHAR(50) NOT NULL DEFAULT '',
    联系人 VARCHAR(30) NOT NULL DEFAULT '',
    性别 VARCHAR(2) NOT NULL DEFAULT '男',
    部门 VARCHAR(30) NOT NULL DEFAULT '',
    职位 VARCHAR(30) NOT NULL DEFAULT '',
    电话 VARCHAR(30) NOT NULL DEFAULT '',
    传真 VARCHAR(30) NOT NULL DEFAULT '',
    电子联系 VARCHAR(50) NOT NULL DEFAULT '',
    地区 VARCHAR(30) NOT NULL DEFAULT '',
    地址 VARCHAR(100) NOT NULL DEFAULT '',
    账号 TEXT,
    简介 TEXT,
    停用 INTEGER NOT NULL DEFAULT 0,
    删除 INTEGER NOT NULL DEFAULT 1,
    shopid INTEGER NOT NULL DEFAULT 1
);

-- The settlement windows' list of the suppliers owed, by name (see ix_customer_party_list).
CREATE INDEX ix_supplier_party_list ON 供货商资料 (名称, 编号);

CREATE TABLE 联系记录 (
    编号 @IDENTITY@,
    类别 VARCHAR(30) NOT NULL DEFAULT '',
    公司 VARCHAR(100) NOT NULL DEFAULT '',
    名字 VARCHAR(30) NOT NULL DEFAULT '',
    公私 INTEGER NOT NULL DEFAULT 0,
    地区 VARCHAR(30) NOT NULL DEFAULT '',
    地址 VARCHAR(100) NOT NULL DEFAULT '',
    部门 VARCHAR(30) NOT NULL DEFAULT '',
    职位 VARCHAR(30) NOT NULL DEFAULT '',
    性别 VARCHAR(2) NOT NULL DEFAULT '男',
    婚否 VARCHAR(4) NOT NULL DEFAULT '未婚',
    电话 VARCHAR(30) NOT NULL DEFAULT '',
    家庭电话 VARCHAR(30) NOT NULL DEFAULT '',
    传真 VARCHAR(30) NOT NULL DEFAULT '',
    电子联系 VARCHAR(50) NOT NULL DEFAULT '',
    邮政编码 VARCHAR(10) NOT NULL DEFAULT '',
    身份证号码 VARCHAR(30) NOT NULL DEFAULT '',
    学历 VARCHAR(10) NOT NULL DEFAULT '',
    毕业学院 VARCHAR(50) NOT NULL DEFAULT '',
    简介 TEXT,
    入职日期 DATE,
    出生日期 DATE,
    工资 NUMERIC(19,4) NOT NULL DEFAULT 0,
    专长 VARCHAR(50) NOT NULL DEFAULT '',
    工作档案 TEXT,
    业务员标志 INTEGER NOT NULL DEFAULT 0,
    停用 INTEGER NOT NULL DEFAULT 0,
    删除 INTEGER NOT NULL DEFAULT 1,
    shopid INTEGER NOT NULL DEFAULT 1
);

-- Employees and payroll catalogue -------------------------------------------------------

CREATE TABLE 雇员资料 (
    编号 INTEGER NOT NULL PRIMARY KEY,
    名字 VARCHAR(10) NOT NULL DEFAULT '',
    性别 VARCHAR(2) NOT NULL DEFAULT '-',
    婚姻状况 VARCHAR(4) NOT NULL DEFAULT '未婚',
    出生日期 DATE,
    身份证号 VARCHAR(30) NOT NULL DEFAULT '',
    籍贯 VARCHAR(40) NOT NULL DEFAULT '',
    工作时间 DATE,
    入职时间 DATE,
    联系电话 VARCHAR(30) NOT NULL DEFAULT '',
    家庭地址 VARCHAR(50) NOT NULL DEFAULT '',
    部门代码 INTEGER NOT NULL DEFAULT 0,
    岗位代码 INTEGER NOT NULL DEFAULT 0,
    工种代码 INTEGER NOT NULL DEFAULT 0,
    学历 VARCHAR(4) NOT NULL DEFAULT '',
    离职 INTEGER NOT NULL DEFAULT 0,
    离开时间 DATE,
    离开原因 VARCHAR(50) NOT NULL DEFAULT '',
    标志 INTEGER NOT NULL DEFAULT 1,
    外来 INTEGER NOT NULL DEFAULT 0,
    基本工资 NUMERIC(19,4) NOT NULL DEFAULT 0,
    特岗补贴 NUMERIC(19,4) NOT NULL DEFAULT 0,
    养老补贴 NUMERIC(19,4) NOT NULL DEFAULT 0,
    交通补贴 NUMERIC(19,4) NOT NULL DEFAULT 0,
    医疗补贴 NUMERIC(19,4) NOT NULL DEFAULT 0,
    其它补贴 NUMERIC(19,4) NOT NULL DEFAULT 0,
    日薪 NUMERIC(19,4) NOT NULL DEFAULT 0,
    时薪 NUMERIC(19,4) NOT NULL DEFAULT 0,
    加班费 NUMERIC(19,4) NOT NULL DEFAULT 0,
    休息天数 INTEGER NOT NULL DEFAULT 0,
    工时 INTEGER NOT NULL DEFAULT 0,
    银行账户 VARCHAR(50) NOT NULL DEFAULT '',
    开户人 VARCHAR(10) NOT NULL DEFAULT '',
    工作密码 VARCHAR(10) NOT NULL DEFAULT '',
    shopid INTEGER NOT NULL DEFAULT 1
);

CREATE INDEX ix_employee_department ON 雇员资料 (部门代码);

CREATE INDEX ix_employee_position ON 雇员资料 (岗位代码);

CREATE INDEX ix_employee_job_type ON 雇员资料 (工种代码);

CREATE TABLE 工作种类 (
    编号 @IDENTITY@,
    工种 VARCHAR(30) NOT NULL DEFAULT '',
    部门 INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE 工序价格 (
    编号 @IDENTITY@,
    工种代码 INTEGER NOT NULL DEFAULT 0,
    工序名称 VARCHAR(40) NOT NULL DEFAULT '',
    计件价格 NUMERIC(19,4) NOT NULL DEFAULT 0,
    助记码 VARCHAR(30) NOT NULL DEFAULT '',
    停用 INTEGER NOT NULL DEFAULT 0
);

CREATE INDEX ix_operation_department ON 工序价格 (工种代码);

CREATE TABLE 工资分类表 (
    编号 INTEGER NOT NULL PRIMARY KEY,
    类别 VARCHAR(30) NOT NULL DEFAULT '',
    奖罚 INTEGER NOT NULL DEFAULT 0
);
