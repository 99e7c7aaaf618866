#pragma once

#include "core/data/database.h"
#include "core/data/money.h"

#include <QDate>
#include <QList>

// A branch's standing (one row of the decision centre's branch grids). Payables and borrowings
// are negative, so that the funds total is assets less debts.
struct BranchStanding {
    int shopid = 0;
    QString name;
    Money accounts;   // 账户资金
    Money stockValue; // 库存金额: quantity × average cost over the branch's warehouses
    Money stockQuantity;
    int anomalies = 0;  // 仓库异常: goods with negative stock in the branch's warehouses
    Money anomalyValue; // 异常金额
    Money receivable;   // 应收
    Money payable;      // 应付, negative
    Money lent;         // 借出
    Money borrowed;     // 借入, negative
    int employees = 0, customers = 0, suppliers = 0, departments = 0, warehouses = 0, goods = 0,
        accountCount = 0;

    // 企业资金汇总: the plain sum of the six amounts as they stand.
    Money fundsTotal() const
    {
        return accounts + stockValue + receivable + payable + lent + borrowed;
    }
};

// A line of the period (销售出仓, POS销售, …): expenses and returned costs are negative.
struct PeriodLine {
    QString text; // 说明
    Money income, expense, cost;

    // 盈余 = 收入 + 支出 − 成本.
    Money surplus() const { return income + expense - cost; }
};

struct BusinessOverview {
    QList<BranchStanding> branches;
    QList<PeriodLine> lines;
};

// The decision centre asks for the figures of the days `from` through `to` of a branch (0:
// every branch): the request is recorded in jytjb in a short transaction of its own, then the
// figures are read from one state of the database, without the write lock, and handed to this
// caller alone; nothing shared is written. A figure whose table does not exist yet is 0.
BusinessOverview RequestBusinessOverview(Database &db, const QDate &from, const QDate &to,
                                         int shopid, const QString &operatorName);
