#pragma once

#include "core/data/money.h"
#include "masterdata/organisation/register_rules.h"

// The money accounts "账户管理" (TMBankfrm): the accounts of the branch with their balances
// (kept by the cash-flow writers) and the cash-flow rows of the current one. An account keeps
// its number once anything names it (cash flow, a branch default) and so do the system
// accounts 1 and 2; its branch is confirmed when it is added and fixed afterwards.
class AccountRules : public RegisterRules {
public:
    AccountRules(Session &session, DataModule &dm, Messages &messages);

    // Whether the current account's number may still change.
    bool NumberEditable();
    // The cash-flow rows of the current account, newest first.
    Dataset &cashFlow() { return m_cashFlow; }
    void LoadCashFlow();
    // The sum of the listed accounts' balances and the chart's title that shows it.
    Money Total();
    QString ChartTitle();

protected:
    void fillDefaults(Dataset &row) override;
    void startModify(Dataset &row) override;
    bool checkFirst(Dataset &row, QString &focus) override;
    bool checkRow(Dataset &row, QString &focus) override;
    bool mayDelete(Dataset &row) override;

private:
    bool numberEditable(int number);

    Dataset m_cashFlow;
    int m_oldNumber = 0;
};
