#pragma once

#include "finance/money/money_window_rules.h"
#include "finance/money/prepayments.h"

// The rules of the customer prepayment window (TKfyfkfrm), no widgets: the branch's latest
// prepayments and refunds, the search by customer name (deductions of receipts shown, never
// changed here), one prepayment's draft and its voucher print.
class PrepaymentWindowRules : public MoneyWindowRules {
public:
    PrepaymentWindowRules(Session &session, DataModule &dm, Messages &messages);

    PrepaymentDraft &draft() { return m_draft; }
    // Lists every row of the customers whose name holds `text`; empty: the latest 30.
    void Search(const QString &text);
    // The draft's customer by number, with its name; false when there is no such customer.
    bool SetCustomer(int customer);

protected:
    void setListSql(Dataset &list) override;
    const MoneyDocumentKind &kind() const override { return PrepaymentKind(); }
    void startNew(const QString &number) override;
    void startModify() override;
    std::optional<InputRefusal> check() override;
    QString saveQuestion(bool isNew) const override;
    QString savedText(const QString &number, bool isNew) const override;
    QString saveDraft() override;
    void deleteDocument(const QString &number) override;
    std::optional<QString> ownRefusal() override;
    PrintJob printJob() override;

private:
    PrepaymentDraft m_draft;
    QString m_search;
};
