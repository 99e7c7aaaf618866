#pragma once

#include "core/data/dataset.h"
#include "core/frame/document_frame.h"
#include "finance/transfers.h"

#include <QList>
#include <QString>

class DataModule;
class Messages;
struct Session;

// The rules of the transfer window (TMTurnbankfrm), no widgets: the latest transfers of the
// branch, browse, new and modify of one transfer, its save and delete, the accounts each side
// may take (head office: every branch's when asked).
class TransferWindowRules {
public:
    TransferWindowRules(Session &session, DataModule &dm, Messages &messages);

    Dataset &list() { return m_list; }
    EditState editState() const { return m_state; }
    bool isEditing() const { return m_state != EditState::Browse; }
    TransferDraft &draft() { return m_draft; }

    struct Account {
        int id = 0;
        QString name;
    };
    // Every branch's accounts (to name them) or the branch's (to choose from).
    QList<Account> accounts(bool everyBranch) const;
    // Head office (branch 1) may move money between every branch's accounts.
    bool mayUseEveryBranch() const;

    // The latest 30 transfers touching the branch's accounts or made by it.
    void Open();
    bool New();
    bool Modify();
    // True when saved; `focus` names the field of a failed check.
    bool Save(QString &focus);
    void Cancel();
    bool Delete();

private:
    // Modify and delete: the current transfer of the branch, the right, an open approval row
    // and no closed cash row.
    bool refusesChange(int right);

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    Dataset m_list;
    EditState m_state = EditState::Browse;
    TransferDraft m_draft;
};
