#pragma once

#include "common/frame/document_frame.h"
#include "common/report/print_document.h"
#include "core/data/dataset.h"
#include "finance/money/money_documents.h"

#include <QString>

#include <optional>

class DataModule;
class Messages;
class Report;
struct Session;

// The caption of the money windows' information boxes.
inline const QString MoneyPromptCaption = QStringLiteral("操作提示!");

// What every money document window does, no widgets: its list, browse, new and modify of one
// document, the guards before a change (branch, right, approval, the kind's settlement and the
// cash closing, then the question), the save and delete through the kind's routines with one
// message after the commit, and the print. A window's rules say only what differs.
class MoneyWindowRules {
public:
    struct Rights {
        int add = 0;
        int modify = 0;
        int remove = 0;
        int print = 0;
    };
    MoneyWindowRules(Session &session, DataModule &dm, Messages &messages, Rights rights);
    virtual ~MoneyWindowRules() = default;
    MoneyWindowRules(const MoneyWindowRules &) = delete;
    MoneyWindowRules &operator=(const MoneyWindowRules &) = delete;

    Dataset &list() { return m_list; }
    EditState editState() const { return m_state; }
    bool isEditing() const { return m_state != EditState::Browse; }
    // The number of the document shown ("" for an empty list).
    QString currentNumber() const;

    void Open();
    // Opens the list again on the document shown.
    void Refresh();
    // Lists the one document of the number (opened by its number from another window).
    void ShowNumber(const QString &number);
    bool New();
    bool Modify();
    // True when saved; `focus` names the field of a failed check.
    bool Save(QString &focus);
    void Cancel();
    bool Delete();
    PrintOutcome Print(Report &report, bool design);

    // The shown name of a number ("" when there is none).
    enum class Named { Account, Employee, Customer };
    QString nameOf(Named what, int id) const;

protected:
    // The list's statement; the base opens it and moves to its last row.
    virtual void setListSql(Dataset &list) = 0;
    // The kind of the document shown or being edited.
    virtual const MoneyDocumentKind &kind() const = 0;
    virtual QString numberColumn() const { return kind().posting.numberColumn; }
    // The statement of the one document of the number :n, with the columns the list shows.
    virtual QString numberSelect() const;
    // The draft: a new one under `number` with the window's defaults, or the shown document's.
    virtual void startNew(const QString &number) = 0;
    virtual void startModify() = 0;
    virtual std::optional<InputRefusal> check() = 0;
    virtual QString saveQuestion(bool isNew) const = 0;
    virtual QString savedText(const QString &number, bool isNew) const = 0;
    // Saves the draft (throws SettlementRefused or DbError); the number saved.
    virtual QString saveDraft() = 0;
    virtual void deleteDocument(const QString &number) = 0;
    // A refusal of the shown row of the window's own, before every other guard.
    virtual std::optional<QString> ownRefusal() { return std::nullopt; }
    virtual PrintJob printJob() { return {}; }

    // The shown row's date column as text.
    QString dateText(const QString &column) const;

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;

private:
    bool refusesChange(int right);
    // Runs a save or delete: a refusal or failure is told and answers false.
    bool runs(const std::function<void()> &work);

    Rights m_rights;
    Dataset m_list;
    EditState m_state = EditState::Browse;
};
