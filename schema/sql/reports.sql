-- Report tables -----------------------------------------------------------------------

-- The finance total's rows: number, name and display class (0 business, 1 profit, 2 assets).
-- The amounts stay 0 here: each run computes its own figures and shows them over these rows.
CREATE TABLE 财_业务总结 (
    类别 INTEGER NOT NULL PRIMARY KEY,
    业务名称 VARCHAR(15) NOT NULL DEFAULT '',
    借方金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    贷方金额 NUMERIC(19,4) NOT NULL DEFAULT 0,
    显示类别 INTEGER NOT NULL DEFAULT 0
);

-- A short log of the decision centre's requests: never read back, one row per request.
CREATE TABLE jytjb (
    autoid @IDENTITY@,
    begindate DATE,
    enddate DATE,
    shopid INTEGER NOT NULL DEFAULT 0,
    操作员 VARCHAR(10) NOT NULL DEFAULT '',
    请求时间 TIMESTAMP
);
