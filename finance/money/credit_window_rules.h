#pragma once

#include "core/data/dataset.h"
#include "finance/money/customer_credit.h"
#include "finance/money/money_window_rules.h"

// The rules of the customer credit window (TKfgzfrm), no widgets: the branch's open credit
// documents, one document's draft and its voucher print.
class CreditWindowRules : public MoneyWindowRules {
public:
    CreditWindowRules(Session &session, DataModule &dm, Messages &messages);

    CreditDraft &draft() { return m_draft; }
    // The draft's customer by number, with its name.
    void SetCustomer(int customer);

protected:
    void setListSql(Dataset &list) override;
    QString numberSelect() const override;
    const MoneyDocumentKind &kind() const override { return CustomerCreditKind(); }
    void startNew(const QString &number) override;
    void startModify() override;
    std::optional<InputRefusal> check() override { return CheckCredit(m_draft); }
    QString saveQuestion(bool isNew) const override;
    QString savedText(const QString &number, bool isNew) const override;
    QString saveDraft() override;
    void deleteDocument(const QString &number) override;
    PrintJob printJob() override;

private:
    CreditDraft m_draft;
};

// The credit window's statistics page, no widgets: the branch's credit documents by state and
// customer name, newest first, with their totals, print and export.
class CreditStatistics {
public:
    enum class State { Settled, Open, All };
    CreditStatistics(Session &session, DataModule &dm);

    Dataset &rows() { return m_rows; }
    void Search(State state, const QString &customerName);
    Money lent() const { return m_lent; }
    Money collected() const { return m_collected; }
    Money outstanding() const { return m_lent - m_collected; }
    PrintJob printJob();

private:
    Session &m_session;
    DataModule &m_dm;
    Dataset m_rows;
    State m_state = State::Open;
    QString m_name;
    Money m_lent, m_collected;
};
