#pragma once

#include "finance/money/money_window_rules.h"
#include "finance/money/transfers.h"

#include <QList>
#include <QString>

// The rules of the transfer window (TMTurnbankfrm), no widgets: the latest transfers of the
// branch, one transfer's draft, the accounts each side may take (head office: every branch's
// when asked).
class TransferWindowRules : public MoneyWindowRules {
public:
    TransferWindowRules(Session &session, DataModule &dm, Messages &messages);

    TransferDraft &draft() { return m_draft; }

    struct Account {
        int id = 0;
        QString name;
    };
    // Every branch's accounts (to name them) or the branch's (to choose from).
    QList<Account> accounts(bool everyBranch) const;
    // Head office (branch 1) may move money between every branch's accounts.
    bool mayUseEveryBranch() const;

protected:
    // The latest 30 transfers touching the branch's accounts or made by it.
    void setListSql(Dataset &list) override;
    const MoneyDocumentKind &kind() const override { return TransferKind(); }
    void startNew(const QString &number) override;
    void startModify() override;
    std::optional<InputRefusal> check() override { return CheckTransfer(m_draft); }
    QString saveQuestion(bool isNew) const override;
    QString savedText(const QString &number, bool isNew) const override;
    QString saveDraft() override;
    void deleteDocument(const QString &number) override;
    PrintJob printJob() override;

private:
    TransferDraft m_draft;
};
