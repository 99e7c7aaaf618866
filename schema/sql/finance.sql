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

CREATE INDEX ix_openitem_customer ON 财_借贷表 (单位编号, 结算);

CREATE INDEX ix_openitem_supplier ON 财_借贷表 (单位编号1, 结算);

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

CREATE INDEX ix_cashflow_account ON 财_现金流量表 (账户);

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

CREATE INDEX ix_settlement_partner ON 财_结账主表 (单位, 收付);

CREATE INDEX ix_settlement_account ON 财_结账主表 (账户);
