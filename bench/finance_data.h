#pragma once

#include "bench/goods_data.h"

// The finance data of the chain account set (finance_data.cpp), five years of a chain of five
// branches, at `scale` of its full size (1: 100,000 customers and 20,000 suppliers, 1,000,000
// open items of which about 10 % open, 500,000 receipts, payments and refunds with 1,000,000
// allocation lines, 2,000,000 cash-flow rows, 100,000 prepayment rows, 1,000,000 statement rows
// of which 10,000 are customer 1's over the five years). Customer 1 of branch 1
// owes 200 open items of 10.00 and holds a prepayment balance of 1,000,000.00; sales bill
// X01202606300001 of customer 1 has an open item of 1,000,000.00.
struct FinanceScale {
    double scale = 1;
    int count(int full) const { return std::max(1, int(full * scale)); }
};
void fillFinanceData(Database &db, const FinanceScale &scale);
// The money documents of the chain set at `scale` (1: 200,000 other income and expense
// documents, a third income, with 600,000 lines over fillEmployees' departments, 50,000 loans
// lent or borrowed and 50,000 credit documents, a fifth of each open), spread evenly over the
// five years up to 2026-12-31 and the five branches.
void fillMoneyDocuments(Database &db, const FinanceScale &scale);

inline const QString kChainBill = QStringLiteral("X01202606300001");
