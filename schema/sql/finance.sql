-- Account set: finance and settlement (subsystem 5): the shared tables that documents of every
-- subsystem write (open items, approval register, cash-flow journal) and the settlement lines
-- the guards read.

-- Open items: one row per owing document. '借' receivable from a customer (单位编号), '贷'
-- payable to a supplier (单位编号1), '退' return debt; the other party's column stays −1.
CREATE TABLE 财_借贷表 (
    自动编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL,
    项目 INTEGER NOT NULL DEFAULT 0,
    类别 VARCHAR(2) NOT NULL DEFAULT '',
    单位编号 INTEGER NOT NULL DEFAULT -1,
    单位编号1 INTEGER NOT NULL DEFAULT -1,
    借款 NUMERIC(19,4) NOT NULL DEFAULT 0,
    贷款 NUMERIC(19,4) NOT NULL DEFAULT 0,
    结算金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    结算 INTEGER NOT NULL DEFAULT 0,
    业务日期 DATE,
    期限日期 DATE,
    备注 VARCHAR(30) NOT NULL DEFAULT '',
    shopid INTEGER
);

CREATE INDEX ix_openitem_no ON 财_借贷表 (单号);

-- A party's open items of one side in one branch, as the settlement windows load them.
CREATE INDEX ix_openitem_customer ON 财_借贷表 (单位编号, 类别, 结算, shopid);

CREATE INDEX ix_openitem_supplier ON 财_借贷表 (单位编号1, 类别, 结算, shopid);

-- The unsettled items (about a tenth) of one side by kind, branch and party: the settlement
-- windows' party list tests each party in name order for an open item in the branch, and one
-- kind's keys of one branch lie on a few pages where the indexes above spread them over every
-- item's. 结算 is in the key, though always 0 here, so that SQLite weighs these indexes as
-- matching as many columns as the two above and takes them.
CREATE INDEX ix_openitem_open_customer ON 财_借贷表 (类别, shopid, 单位编号, 结算) WHERE 结算 = 0;

CREATE INDEX ix_openitem_open_supplier ON 财_借贷表 (类别, shopid, 单位编号1, 结算) WHERE 结算 = 0;

-- The unsettled items (about a tenth) in date order: the receivable and payable reports' first
-- page walks it and their totals read only these rows.
CREATE INDEX ix_openitem_unsettled ON 财_借贷表 (业务日期, 自动编号) WHERE 结算 = 0;

-- The unsettled items' amounts per branch: the decision centre sums every branch's receivables
-- and payables from the index alone, in branch order.
CREATE INDEX ix_openitem_unsettled_amounts ON 财_借贷表 (shopid, 单位编号, 单位编号1, 借款, 贷款, 结算金额)
    WHERE 结算 = 0;

-- Receipt and payment allocation lines: 单据号 is the settled document.
CREATE TABLE 财_结算明细 (
    自动编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL,
    单据号 VARCHAR(15) NOT NULL,
    总金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    结算金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    本次款项 NUMERIC(19,4) NOT NULL DEFAULT 0,
    备注 VARCHAR(50) NOT NULL DEFAULT ''
);

CREATE INDEX ix_settlement_line_no ON 财_结算明细 (单号);

CREATE INDEX ix_settlement_line_document ON 财_结算明细 (单据号);

-- Cash-flow journal: one row per money movement on an account. An account's balance
-- (财_账户.金额) follows these rows.
CREATE TABLE 财_现金流量表 (
    自动编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL,
    类别编号 INTEGER NOT NULL DEFAULT 0,
    款项类别 VARCHAR(50) NOT NULL DEFAULT '',
    款项说明 VARCHAR(30) NOT NULL DEFAULT '',
    机号 INTEGER NOT NULL DEFAULT 0,
    输入日期 DATE,
    业务日期 DATE,
    操作员编号 INTEGER NOT NULL DEFAULT 0,
    操作员 VARCHAR(10) NOT NULL DEFAULT '',
    收入金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    支出金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    账户 INTEGER NOT NULL DEFAULT 0,
    结算 INTEGER NOT NULL DEFAULT 0,
    -- 1 on the one row WriteCashFlow keeps and rewrites per document number; the rows of
    -- InsertCashFlow (several movements under one number) carry 0 and are never rewritten.
    覆写 INTEGER NOT NULL DEFAULT 0
);

CREATE INDEX ix_cashflow_no ON 财_现金流量表 (单号);

CREATE INDEX ix_cashflow_code ON 财_现金流量表 (类别编号);

CREATE INDEX ix_cashflow_operator ON 财_现金流量表 (操作员编号);

-- Approval register: one row per document (a receipt with a prepayment deduction has two).
-- 审核 0 open, 1 approved; 审核人 made the last approval or its withdrawal.
CREATE TABLE 财_审核 (
    自动编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL,
    业务编号 INTEGER NOT NULL DEFAULT 0,
    业务时间 DATE,
    说明 VARCHAR(50) NOT NULL DEFAULT '',
    金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    操作员 INTEGER NOT NULL DEFAULT 0,
    shopid INTEGER,
    审核 INTEGER NOT NULL DEFAULT 0,
    审核人 INTEGER NOT NULL DEFAULT 0
);

CREATE INDEX ix_audit_no ON 财_审核 (单号);

CREATE INDEX ix_audit_time ON 财_审核 (业务时间);

CREATE INDEX ix_audit_business ON 财_审核 (业务编号);

-- Customer statement: money charged to a customer (借出金额) under a business code; 借入金额,
-- money received, comes from the prepayments.
CREATE TABLE 财_客户对账表 (
    编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL,
    客户编号 INTEGER NOT NULL DEFAULT 0,
    业务日期 DATE,
    业务编号 INTEGER NOT NULL DEFAULT 0,
    备注 VARCHAR(40) NOT NULL DEFAULT '',
    借入金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    借出金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    shopid INTEGER
);

CREATE INDEX ix_statement_no ON 财_客户对账表 (单号);

CREATE INDEX ix_statement_customer ON 财_客户对账表 (客户编号);

-- Receipts and payments: one header per receipt (收付 0 from a customer, 2 a refund from a
-- supplier; numbers "S") or payment (收付 1 to a supplier, 3 a refund to a customer; "F"),
-- with one 财_结算明细 line per settled document. 单位 is the customer (收付 0 and 3) or the
-- supplier (1 and 2); 方式 a settlement method (公共数据表 类别 7); 经手人 the operator.
CREATE TABLE 财_结账主表 (
    流水号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL UNIQUE,
    日期 DATE,
    输入日期 DATE,
    单位 INTEGER NOT NULL DEFAULT 0,
    金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    方式 INTEGER NOT NULL DEFAULT 0,
    账户 INTEGER NOT NULL DEFAULT 0,
    备注 VARCHAR(50) NOT NULL DEFAULT '',
    经手人 INTEGER NOT NULL DEFAULT 0,
    开单人 VARCHAR(10) NOT NULL DEFAULT '',
    收付 INTEGER NOT NULL DEFAULT 0,
    预付 INTEGER NOT NULL DEFAULT 0,
    shopid INTEGER
);

CREATE INDEX ix_settlement_numbering ON 财_结账主表 (输入日期, 单号);

-- A party's documents of one kind; the branch and the entry number it carries hand the settlement
-- windows' search by party name the branch's documents from the index alone.
CREATE INDEX ix_settlement_partner ON 财_结账主表 (单位, 收付, shopid, 流水号);

CREATE INDEX ix_settlement_account ON 财_结账主表 (账户);

-- The latest documents of one kind in one branch, as the settlement windows open on them; the
-- number it carries answers their search by number from the index alone.
CREATE INDEX ix_settlement_side_branch ON 财_结账主表 (收付, shopid, 流水号, 单号);

-- The documents of one kind in one branch by number: a search by a number's start reads its
-- range alone (a month's numbers of the branch, not all of its documents).
CREATE INDEX ix_settlement_side_number ON 财_结账主表 (收付, shopid, 单号, 流水号);

-- The settlement reports' date range per side.
CREATE INDEX ix_settlement_side_day ON 财_结账主表 (收付, 日期);

-- A range of days' amounts by number (the finance total's receipts "S" and payments "F"), from
-- the index alone.
CREATE INDEX ix_settlement_day ON 财_结账主表 (日期, 单号, 金额);

-- Customer credit documents (number "4"): money lent to a customer on credit, with its open
-- item in 财_借贷表 (项目 90202); receipts raise 结算金额 and set 结算.
CREATE TABLE 财_客户挂账 (
    编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL UNIQUE,
    输入日期 DATE,
    业务日期 DATE,
    业务类别 INTEGER NOT NULL DEFAULT 0,
    单位编号 INTEGER NOT NULL DEFAULT 0,
    经手人员 INTEGER NOT NULL DEFAULT 0,
    业务账户 INTEGER NOT NULL DEFAULT 0,
    借出金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    开单人员 VARCHAR(10) NOT NULL DEFAULT '',
    备注 VARCHAR(50) NOT NULL DEFAULT '',
    结算 INTEGER NOT NULL DEFAULT 0,
    结算金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    收款期限 DATE,
    shopid INTEGER
);

CREATE INDEX ix_credit_numbering ON 财_客户挂账 (输入日期, 单号);

CREATE INDEX ix_credit_customer ON 财_客户挂账 (单位编号);

CREATE INDEX ix_credit_employee ON 财_客户挂账 (经手人员);

CREATE INDEX ix_credit_account ON 财_客户挂账 (业务账户);

CREATE INDEX ix_credit_subject ON 财_客户挂账 (业务类别);

-- A range of days' amounts lent (the finance total), from the index alone.
CREATE INDEX ix_credit_day ON 财_客户挂账 (业务日期, 借出金额);

-- Customer prepayments (> 0), their refunds and the deductions of receipts (< 0, 类别 1). The
-- customer's balance is kept in Zorvik_客户资料.预付款.
CREATE TABLE 财_客户预收 (
    编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL,
    客户编号 INTEGER NOT NULL DEFAULT 0,
    输入日期 DATE,
    预收日期 DATE,
    预收金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    经手人员 INTEGER NOT NULL DEFAULT 0,
    录入人员 INTEGER NOT NULL DEFAULT 0,
    转入账户 INTEGER NOT NULL DEFAULT 0,
    备注 VARCHAR(50) NOT NULL DEFAULT '',
    类别 INTEGER NOT NULL DEFAULT 0,
    shopid INTEGER
);

CREATE INDEX ix_prepayment_numbering ON 财_客户预收 (输入日期, 单号);

CREATE INDEX ix_prepayment_no ON 财_客户预收 (单号);

CREATE INDEX ix_prepayment_customer ON 财_客户预收 (客户编号);

CREATE INDEX ix_prepayment_employee ON 财_客户预收 (经手人员);

CREATE INDEX ix_prepayment_account ON 财_客户预收 (转入账户);

-- Loans: money lent (借贷类别 1, number "C") or borrowed (0, "R"); collections and repayments
-- raise 结算金额 and set 结算.
CREATE TABLE 财_借贷业务 (
    编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL UNIQUE,
    输入日期 DATE,
    业务日期 DATE,
    借贷类别 INTEGER NOT NULL DEFAULT 0,
    业务类别 INTEGER NOT NULL DEFAULT 0,
    经手人员 INTEGER NOT NULL DEFAULT 0,
    业务账户 INTEGER NOT NULL DEFAULT 0,
    借出金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    借入金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    备注 VARCHAR(40) NOT NULL DEFAULT '',
    开单人员 VARCHAR(10) NOT NULL DEFAULT '',
    单位名称 VARCHAR(40) NOT NULL DEFAULT '',
    单位编号 INTEGER NOT NULL DEFAULT 0,
    结算 INTEGER NOT NULL DEFAULT 0,
    结算金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    shopid INTEGER
);

CREATE INDEX ix_loan_numbering ON 财_借贷业务 (输入日期, 单号);

CREATE INDEX ix_loan_contact ON 财_借贷业务 (单位编号);

CREATE INDEX ix_loan_employee ON 财_借贷业务 (经手人员);

CREATE INDEX ix_loan_account ON 财_借贷业务 (业务账户);

CREATE INDEX ix_loan_subject ON 财_借贷业务 (业务类别);

-- One row per collection or repayment of a loan (结算方式 "收" or "付"); 结算人员 is the
-- operator.
CREATE TABLE 财_借贷结算表 (
    编号 @IDENTITY@,
    结算单号 VARCHAR(15) NOT NULL UNIQUE,
    借贷单号 VARCHAR(15) NOT NULL,
    输入日期 DATE,
    结算账户 INTEGER NOT NULL DEFAULT 0,
    结算金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    结算方式 VARCHAR(2) NOT NULL DEFAULT '',
    结算人员 INTEGER NOT NULL DEFAULT 0
);

CREATE INDEX ix_loan_settlement_numbering ON 财_借贷结算表 (输入日期, 结算单号);

CREATE INDEX ix_loan_settlement_loan ON 财_借贷结算表 (借贷单号);

CREATE INDEX ix_loan_settlement_account ON 财_借贷结算表 (结算账户);

-- The stored allocation lines with the settled item's date, branch and text, as the settlement
-- windows show them while browsing.
CREATE VIEW 结算明细视图 AS
SELECT d.自动编号, d.单号, d.单据号, d.总金额, d.结算金额, d.本次款项, b.业务日期, b.shopid,
       b.备注
FROM 财_结算明细 d
LEFT JOIN 财_借贷表 b ON b.单号 = d.单据号;

-- The customers' open items with the customer's name and contact, as the receivable report
-- and overview read them.
CREATE VIEW 客户结算视图 AS
SELECT b.自动编号, b.单号, b.项目, b.类别, b.单位编号, b.业务日期, b.期限日期, b.备注, b.借款,
       b.贷款, b.结算金额, b.结算, b.shopid, c.名称, c.联系人
FROM 财_借贷表 b
LEFT JOIN Zorvik_客户资料 c ON c.编号 = b.单位编号
WHERE b.单位编号 <> -1;

-- The suppliers' open items with the supplier's number, name and contact.
CREATE VIEW 供应商结算视图 AS
SELECT b.自动编号, b.单号, b.项目, b.类别, b.单位编号1, b.业务日期, b.期限日期, b.备注, b.借款,
       b.贷款, b.结算金额, b.结算, b.shopid, s.编号, s.名称, s.联系人
FROM 财_借贷表 b
LEFT JOIN 供货商资料 s ON s.编号 = b.单位编号1
WHERE b.单位编号1 <> -1;

-- Receipts from customers (收付 0) with the customer's name and the account's; the party is
-- taken by 收付, never by the number's letter.
CREATE VIEW 客户结账明细视图 AS
SELECT h.流水号, h.单号, h.日期, h.输入日期, h.单位, h.金额, h.方式, h.账户, h.备注, h.经手人,
       h.开单人, h.预付, h.收付, h.shopid, a.账户名称 AS 结算账户, c.名称 AS 客户名称
FROM 财_结账主表 h
LEFT JOIN Zorvik_客户资料 c ON c.编号 = h.单位
LEFT JOIN 财_账户 a ON a.账户编号 = h.账户
WHERE h.收付 = 0;

-- Payments to suppliers (收付 1) with the supplier's name and contact, the settlement method's
-- name and the account's.
CREATE VIEW 供应商结账明细视图 AS
SELECT h.流水号, h.单号, h.日期, h.输入日期, h.单位, h.金额, h.方式, h.账户, h.备注, h.经手人,
       h.开单人, h.预付, h.收付, h.shopid, s.名称 AS 供货商名称, s.联系人 AS 联系姓名,
       p.类别名字 AS 付款方式, a.账户名称 AS 付款账户
FROM 财_结账主表 h
LEFT JOIN 供货商资料 s ON s.编号 = h.单位
LEFT JOIN 公共数据表 p ON p.类别 = 7 AND p.排列编号 = h.方式
LEFT JOIN 财_账户 a ON a.账户编号 = h.账户
WHERE h.收付 = 1;

-- One row per movement of a customer's account: 借出金额 charged to him, 借入金额 received
-- from him, so that Σ借入 − Σ借出 is what he has in hand less what he owes. 编号 is unique over
-- the parts and orders the rows of one day. Service tickets are 财_客户对账表 rows already, so
-- their open items are left out; a receipt paid from a prepayment nets to 0 against its
-- deduction.
CREATE VIEW 客户业务往来视图 AS
SELECT u.编号, u.单号, u.客户编号, COALESCE(c.名称, '') AS 客户名称, u.业务日期, u.业务编号,
       COALESCE(k.科目名称, '') AS 科目名称, u.备注,
       u.借入金额, u.借出金额, u.shopid
FROM (SELECT s.编号 * 8 AS 编号, s.单号, s.客户编号, s.业务日期, s.业务编号, s.备注, s.借入金额,
             s.借出金额, s.shopid
      FROM 财_客户对账表 s
      UNION ALL
      SELECT b.自动编号 * 8 + 1, b.单号, b.单位编号, b.业务日期, b.项目, b.备注, 0, b.借款, b.shopid
      FROM 财_借贷表 b
      WHERE b.类别 = '借' AND b.单位编号 <> -1 AND b.项目 <> 10902
      UNION ALL
      SELECT b.自动编号 * 8 + 2, b.单号, b.单位编号, b.业务日期, b.项目, b.备注, b.贷款, 0, b.shopid
      FROM 财_借贷表 b
      WHERE b.类别 = '退' AND b.单位编号 <> -1
      UNION ALL
      SELECT h.流水号 * 8 + 3, h.单号, h.单位, h.日期,
             CASE WHEN h.收付 = 0 THEN 90502 ELSE 90503 END, h.备注,
             CASE WHEN h.收付 = 0 THEN h.金额 ELSE 0 END,
             CASE WHEN h.收付 = 3 THEN h.金额 ELSE 0 END, h.shopid
      FROM 财_结账主表 h
      WHERE h.收付 IN (0, 3)
      UNION ALL
      SELECT p.编号 * 8 + 4, p.单号, p.客户编号, p.预收日期, 204, p.备注,
             CASE WHEN p.预收金额 > 0 THEN p.预收金额 ELSE 0 END,
             CASE WHEN p.预收金额 < 0 THEN -p.预收金额 ELSE 0 END, p.shopid
      FROM 财_客户预收 p
      WHERE p.类别 = 0) u
LEFT JOIN 财_会计科目 k ON k.科目编号 = u.业务编号
LEFT JOIN Zorvik_客户资料 c ON c.编号 = u.客户编号;
-- The cash journal's index by account is each engine's own (sqlite_search.sql,
-- postgres_search.sql): a closing marks 结算 on every row it closes, which PostgreSQL does
-- without new index entries only while no index names 结算.

-- The kinds of movement the cash journal offers to search by.
CREATE INDEX ix_cashflow_kind ON 财_现金流量表 (款项类别);

-- Transfers between money accounts (number "Z"): two cash rows of code 104, out of 转出账户 and
-- into 转入账户.
CREATE TABLE 财_转账业务 (
    流水号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL UNIQUE,
    转账日期 DATE,
    输入日期 DATE,
    转出账户 INTEGER NOT NULL DEFAULT 0,
    转入账户 INTEGER NOT NULL DEFAULT 0,
    金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    经手人 INTEGER NOT NULL DEFAULT 0,
    备注 VARCHAR(50) NOT NULL DEFAULT '',
    开单人员 VARCHAR(10) NOT NULL DEFAULT '',
    shopid INTEGER
);

CREATE INDEX ix_account_transfer_from ON 财_转账业务 (转出账户);

CREATE INDEX ix_account_transfer_to ON 财_转账业务 (转入账户);

CREATE INDEX ix_account_transfer_employee ON 财_转账业务 (经手人);

-- Other expenses (收支 0, number "N") and other income (收支 1, "O"), paid from or into the
-- account 来源, with their lines of items in 财_收支明细.
CREATE TABLE 财_收支主表 (
    流水号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL UNIQUE,
    收支 INTEGER NOT NULL DEFAULT 0,
    日期 DATE,
    方式 INTEGER NOT NULL DEFAULT 0,
    来源 INTEGER NOT NULL DEFAULT 0,
    经手人 INTEGER NOT NULL DEFAULT 0,
    票号 VARCHAR(30) NOT NULL DEFAULT '',
    金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    开单员 VARCHAR(10) NOT NULL DEFAULT '',
    输入日期 DATE,
    shopid INTEGER
);

CREATE INDEX ix_income_expense_kind ON 财_收支主表 (收支, 流水号);

CREATE INDEX ix_income_expense_account ON 财_收支主表 (来源);

CREATE INDEX ix_income_expense_employee ON 财_收支主表 (经手人);

-- A range of days' income and expense per branch (the finance total, the decision centre), from
-- the index alone.
CREATE INDEX ix_income_expense_day ON 财_收支主表 (日期, 收支, shopid, 金额);

-- 类别 is an item of the chart (508… expense, 502… income), 部门 a department.
CREATE TABLE 财_收支明细 (
    编号 @IDENTITY@,
    单号 VARCHAR(15) NOT NULL,
    类别 INTEGER NOT NULL DEFAULT 0,
    部门 INTEGER NOT NULL DEFAULT 0,
    说明 VARCHAR(40) NOT NULL DEFAULT '',
    金额 NUMERIC(19,4) NOT NULL DEFAULT 0
);

CREATE INDEX ix_income_expense_line_no ON 财_收支明细 (单号);

CREATE INDEX ix_income_expense_line_item ON 财_收支明细 (类别);

CREATE INDEX ix_income_expense_line_department ON 财_收支明细 (部门);

-- Cash closings (number "U"): the totals of the cash rows closed, one detail row per closed row
-- (结算单号 = the row's 单号).
CREATE TABLE 财_结账记录主表 (
    编号 @IDENTITY@,
    结账单号 VARCHAR(15) NOT NULL UNIQUE,
    输入日期 DATE,
    结算人员 INTEGER NOT NULL DEFAULT 0,
    收入 NUMERIC(19,4) NOT NULL DEFAULT 0,
    支出 NUMERIC(19,4) NOT NULL DEFAULT 0
);

CREATE INDEX ix_cash_closing_operator ON 财_结账记录主表 (结算人员);

CREATE TABLE 财_结账记录明细 (
    编号 @IDENTITY@,
    结账单号 VARCHAR(15) NOT NULL,
    结算单号 VARCHAR(15) NOT NULL
);

CREATE INDEX ix_cash_closing_line_no ON 财_结账记录明细 (结账单号);

-- One row per loan settlement with the loan's party and branch, the account's name and the
-- operator's name.
CREATE VIEW 借贷结算视图 AS
SELECT s.编号 AS 流水号, s.结算单号, s.借贷单号, l.单位名称 AS 借贷单位, s.输入日期 AS 结算日期,
       s.结算账户, a.账户名称, s.结算金额, s.结算方式, o.操作员 AS 结算员工, l.shopid
FROM 财_借贷结算表 s
LEFT JOIN 财_借贷业务 l ON l.单号 = s.借贷单号
LEFT JOIN 财_账户 a ON a.账户编号 = s.结算账户
LEFT JOIN 操作员 o ON o.编号 = s.结算人员;

-- One row per line of an other-income or other-expense document, with its header's date, kind
-- and branch and the names of its item and department.
CREATE VIEW 收支明细视图 AS
SELECT d.编号, d.单号, h.日期 AS 收支日期, h.收支, d.类别, k.科目名称, d.部门, p.部门名称,
       d.说明, d.金额, h.shopid
FROM 财_收支明细 d
JOIN 财_收支主表 h ON h.单号 = d.单号
LEFT JOIN 财_会计科目 k ON k.科目编号 = d.类别
LEFT JOIN 部门资料 p ON p.编号 = d.部门;
