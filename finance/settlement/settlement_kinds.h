#pragma once

#include "finance/settlement/finance_codes.h"

#include <QString>

// The four kinds the settlement windows serve, by 收付: receipts from customers, payments to
// suppliers, refunds received from suppliers on purchase returns and refunds paid to customers
// on sales returns.
enum class SettlementKind { Receipt = 0, Payment = 1, SupplierRefund = 2, CustomerRefund = 3 };

// What a kind settles and says: its writer, its party's side of the open items, its rights and
// the texts of its checks, questions and log rows.
struct SettlementKindRules {
    SettlementKind kind;
    FinanceWriter writer;
    bool customerSide; // party in 单位编号 (customers), else 单位编号1 (suppliers)
    QString itemClass; // 类别 of the open items settled: 借, 贷 or 退
    bool methodNamed;  // the cash row's 款项类别 is the method's name before the code's text
    int newRight, deleteRight, printRight;
    QString noParty, noHandler, noMethod, noAccount, zeroAmount, noLines;
    QString askNew;  // %1 the party's name
    QString saved;   // %1 the party's name
    QString noItems; // %1 the branch's name
    QString remarkSuffix, approvalSuffix;
    QString logNew, logDelete;
    QString askDelete;                 // %1 the number
    QString numberSearch, partySearch; // the search choices besides "明细单号"
};

const SettlementKindRules &SettlementKindOf(SettlementKind kind);
