#pragma once

#include "common/routines/quick_settlement.h"
#include "finance/settlement/settlement.h"

#include <QList>

class DataModule;
class Messages;
struct Session;

// The rules of the quick-settlement dialog (TPayfrm) for one document: what it shows, the
// branch's money accounts, and the confirmation with its checks. No widget is known here.
class QuickSettlementRules {
public:
    QuickSettlementRules(Session &session, DataModule &dm, Messages &messages,
                         const SettleRequest &document);

    // A mode this dialog does not settle (service tickets and loans come with their windows)
    // is refused with a message; true when refused.
    static bool Refuses(Messages &messages, int mode);

    struct Captions {
        QString title;         // l4
        QString full;          // r1, before e1
        QString settled;       // before e2
        QString due;           // before e3
        QString amount;        // before e4
        QString account;       // before e0
        QString operatorLabel; // before l3
        QString number;        // before l2
    };
    const Captions &captions() const { return m_captions; }
    QString documentNumber() const { return m_document.number; } // l0
    QString lineText() const;                                    // l1
    QString proposedNumber() const { return m_proposed; }        // l2
    QString operatorName() const;                                // l3
    static QString statusText() { return QStringLiteral("请注意假币和正确选择结算账户"); }

    Money full() const { return m_document.full; }
    Money settled() const { return m_document.settled; }
    Money due() const { return m_document.full - m_document.settled; }

    struct Account {
        int id = 0;
        QString name;
    };
    // The money accounts of the operator's branch, by number.
    const QList<Account> &accounts() const { return m_accounts; }
    // The position of the branch's default account in that list; -1 when it is not there.
    int presetAccount() const;

    // The settle button (or Enter in the amount box): the checks in order, the question, the
    // settlement, "已成功结算！" (after the number it was saved under, when another settlement
    // took the one shown). Settled and SettledInFull close the dialog; otherwise it
    // stays open with focus() on the box to correct. A refusal from inside the transaction
    // (another settlement came first) shows the amounts as they are now.
    SettleOutcome Confirm(int accountIndex, const QString &amountText);
    QString focus() const { return m_focus; }

private:
    void reload();

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    SettleRequest m_document;
    const SettleMode &m_mode;
    Captions m_captions;
    QString m_proposed;
    QList<Account> m_accounts;
    QString m_focus;
};
