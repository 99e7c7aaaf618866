#pragma once

#include "common/frame/document_frame.h"
#include "common/frame/finder.h"
#include "common/report/print_document.h"
#include "core/data/database.h"
#include "core/data/dataset.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DataModule;
class Messages;
class Report;
struct Session;

// One check of a record's save: the row is refused when `refuses` holds; `message` is told and
// the focus goes to the control of `focus`. A window keeps its checks as one ordered table, so a
// check such as "sent needs the sender" can sit between required fields.
struct RecordCheck {
    std::function<bool(const Dataset &row)> refuses;
    QString message;
    QString focus;
};

// The first check of the table that refuses the row; nullptr when every check passes.
const RecordCheck *FirstRefusal(const QList<RecordCheck> &checks, const Dataset &row);
// Check helpers for the common cases: a text or date field left empty, an employee picker
// showing nobody (0).
bool IsBlank(const Dataset &row, const QString &field);
bool HasNoDate(const Dataset &row, const QString &field);
bool NoEmployee(const Dataset &row, const QString &field);
// The checks of a required text, date or employee, focusing the field's own box.
RecordCheck RequireText(const QString &field, const QString &message);
RecordCheck RequireDate(const QString &field, const QString &message);
RecordCheck RequireEmployee(const QString &field, const QString &message);

// A list statement with its bound values. With `keys` the list is read page by page in their
// order (the last key unique; `sql` is a select up to the end of its where clause); without
// them `sql` is the whole statement, read at once.
struct RecordQuery {
    RecordQuery() = default;
    RecordQuery(QString sql, SqlParams params = {}, QStringList keys = {},
                QStringList orderFields = {}, bool descending = false)
        : sql(std::move(sql))
        , params(std::move(params))
        , keys(std::move(keys))
        , orderFields(std::move(orderFields))
        , descending(descending)
    {
    }
    QString sql;
    SqlParams params;
    QStringList keys;
    QStringList orderFields; // the list's fields holding the keys' values
    bool descending = false;
    bool operator==(const RecordQuery &) const = default;
};

// A print of a record window: its template, the data names it binds the list under (every
// row of the list's statement, not only the pages loaded) and its right (0 checks none).
struct RecordPrint {
    QString caption;
    QString templateName;
    QString dataName;
    int right = 0;
};

// What a record window is: its table, its number and the texts the base shows for it.
struct RecordKind {
    QString table;
    QString key;                                   // the key its updates go by
    QString numberColumn = QStringLiteral("单号"); // empty: records without a number
    QString numberPrefix;
    QString entryDateColumn = QStringLiteral("输入日期"); // today on a new record
    // "保修单": questions "是否新增保修单-" + number, log rows "新增保修单-" + number.
    QString documentName;
    // The closing refusal's name ("业务正在进行,请先保存或取消-<name>!"); empty: the window
    // closes in every state and an unsaved entry is dropped.
    QString busyName;
    QList<RecordCheck> checks;
    QList<RecordPrint> prints;
};

// The rules of a record window, no widgets: a list of one table's records and the edit of the
// current one in the states browse, new and modify. New takes a number (NewBillNo), the save
// runs the checks in order, asks, and in one transaction confirms the number (ConfirmBillNo),
// writes the row and its log row; messages come after the commit. Modify and delete pass the
// branch guard first; a delete meets the window's own refusal, then the question. Searches and
// prints are refused while editing. A window states its differences through the kind and the
// hooks below, never with its own copy of these steps.
class RecordRules {
public:
    RecordRules(Session &session, DataModule &dm, Messages &messages, RecordKind kind);
    virtual ~RecordRules() = default;
    RecordRules(const RecordRules &) = delete;
    RecordRules &operator=(const RecordRules &) = delete;

    const RecordKind &kind() const { return m_kind; }
    Dataset &list() { return m_list; }
    const Dataset &list() const { return m_list; }
    DataModule &dm() const { return m_dm; }
    EditState editState() const { return m_state; }
    bool isEditing() const { return m_state != EditState::Browse; }

    // The opening list.
    void Open();
    // Replaces the list with the statement; refused while editing (MsgInProgress): the window
    // empties its search text then.
    bool Search(const RecordQuery &query);
    bool New();
    bool Modify();
    // True when saved; `focus` names the field of a failed check.
    bool Save(QString &focus);
    void Cancel();
    bool Delete();
    // The closing refusal while editing, or nothing when the window may close.
    QString closingRefusal() const;
    // Print `index` of the kind: nothing, after telling the operator, while editing or on an
    // empty list; the design switch opens the designer.
    PrintOutcome Print(Report &report, int index, bool design);
    // The job of print `index`, for the window and the tests; the whole list is read first.
    PrintJob printJob(int index);
    // Sets the fields to 0 (clear buttons); only while editing.
    bool Clear(const QStringList &fields);
    // A finder's pick, only while editing: its values for the fields of `datasetName`, then
    // its box values into the fields they stand for (box name, field).
    bool TakePick(const FinderPick &pick, const QString &datasetName,
                  const QList<QPair<QString, QString>> &boxFields = {});

protected:
    // The opening list's statement.
    virtual RecordQuery openingQuery() const = 0;
    // Defaults of a new row beside the number, entry day and branch.
    virtual void fillNew(Dataset &) {}
    // Inside the save's transaction, after the number and before the row is written.
    virtual void beforeWrite(Dataset &) {}
    // The save question; empty asks none.
    virtual QString saveQuestion(bool isNew) const;
    // The log row of a save, written after the row in its transaction (so that a number the
    // database gives can be read); empty writes none.
    virtual QString saveLog(bool isNew) const;
    // The window's own refusal of deleting the current row, told before the question.
    virtual std::optional<QString> deleteRefusal() const { return std::nullopt; }
    // Inside the delete's transaction, before the row goes: rows that belong to it.
    virtual void deleteDependents(Database &) {}
    // The log row of a delete; empty writes none.
    virtual QString deleteLog() const { return {}; }
    // After a delete's commit: what the window tells then.
    virtual void deleted() {}
    // Variables of a print beside the common ones.
    virtual QList<QPair<QString, QVariant>> printVariables(int) { return {}; }
    // Data a print binds beside the list (a detail list of the current record).
    virtual QList<ReportData::Item> morePrintData(int) { return {}; }

    QString number() const;

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;

private:
    // Modify and delete: not while editing; the branch guard (which refuses an empty list too).
    bool refusesChange();
    // Runs a write; a failure is told, the state kept, and the answer is false.
    bool runs(const std::function<void()> &work);

    RecordKind m_kind;
    Dataset m_list;
    EditState m_state = EditState::Browse;
};
