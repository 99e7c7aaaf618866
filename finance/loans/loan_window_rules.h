#pragma once

#include "common/routines/quick_settlement.h"
#include "core/data/dataset.h"
#include "finance/loans/loans.h"
#include "finance/money/money_window_rules.h"

// Which loans a search lists.
enum class LoanState { Open, Settled, All };

// The rules of one entry page of the loan window (TMLoanworkfrm), no widgets: money lent ("C")
// or borrowed ("R"), each page a frame of its own, so both may edit at once; the page's
// search, one loan's draft, the voucher print and the settlement it hands to the quick
// settlement (collect or repay).
class LoanWindowRules : public MoneyWindowRules {
public:
    LoanWindowRules(Session &session, DataModule &dm, Messages &messages, bool lent);

    bool lent() const { return m_lent; }
    LoanDraft &draft() { return m_draft; }
    // The draft's party: a contact record by number.
    void SetParty(int contact);
    // Lists the page's loans by state and party name (a name is needed for every loan).
    bool Search(LoanState state, const QString &name);
    // The current loan for the quick settlement (mode 8 collects, 9 repays); none, told, while
    // the page edits, on an empty list or without the right.
    std::optional<SettleRequest> settleRequest();

protected:
    void setListSql(Dataset &list) override;
    const MoneyDocumentKind &kind() const override;
    void startNew(const QString &number) override;
    void startModify() override;
    std::optional<InputRefusal> check() override { return CheckLoan(m_draft); }
    QString saveQuestion(bool isNew) const override;
    QString savedText(const QString &number, bool isNew) const override;
    QString saveDraft() override;
    void deleteDocument(const QString &number) override;
    PrintJob printJob() override;

private:
    bool m_lent;
    LoanDraft m_draft;
    LoanState m_state = LoanState::Open;
    QString m_name;
};

// The loan window's statistics page, no widgets: loans of both kinds by state and party, what
// is still to collect and to repay.
class LoanStatistics {
public:
    LoanStatistics(Session &session, DataModule &dm, Messages &messages);

    Dataset &rows() { return m_rows; }
    bool Search(LoanState state, const QString &name);
    Money lentOpen() const { return m_lentOpen; }
    Money borrowedOpen() const { return m_borrowedOpen; }
    Money difference() const { return m_balance; }
    PrintJob printJob();

private:
    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    Dataset m_rows;
    LoanState m_state = LoanState::Open;
    QString m_name;
    Money m_lentOpen, m_borrowedOpen, m_balance;
};

// The loan window's settlements page, no widgets: the settlements of the branch (the latest
// 500 without a name), their delete and their approval.
class LoanSettlementList {
public:
    LoanSettlementList(Session &session, DataModule &dm, Messages &messages);

    Dataset &rows() { return m_rows; }
    void Search(const QString &name);
    // Deletes the shown settlement with its cash and approval rows, the loan reopened.
    bool Delete();
    // Approves the shown settlement, or withdraws its approval.
    void Approve();

private:
    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    Dataset m_rows;
    QString m_name;
};
