#pragma once

#include "common/report/print_document.h"
#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "core/data/dataset.h"
#include "masterdata/organisation/usage_table.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// A required field and the text told when it is empty.
struct RequiredField {
    QString field;
    QString message;
};

// One search kind of a register's search box: the columns that may contain the typed text
// (integer columns are compared as text), whether the branch-sharing filter applies, and the
// order of the result.
struct RegisterSearch {
    QStringList textColumns;
    QStringList numberColumns;
    bool shared = true;
    QString orderBy;
};

// Whether row `self` of a tree table is `parent` or one of the rows above it: put under that
// parent, the row would sit under itself and drop out of the tree.
bool IsUnderItself(Database &db, const QString &table, const QString &key,
                   const QString &parentColumn, qint64 self, qint64 parent);

// An item of a register's 打印 drop-down: a print of the list through a template (the list
// bound under `dataName`, `titleVariable` = company name + `title`), or, without a template,
// the spreadsheet export of the list named `title`. Right 0 checks none.
struct RegisterPrint {
    QString caption;
    int right = 0;
    QString templateName;
    QString dataName;
    QString titleVariable;
    QString title;
};

// The web search page for a partner's name: `site` with "{}" replaced by the name (encoded as
// a query value; the site's own page without a name). Empty unless it is an http or https
// address.
QUrl PartnerWebSearchUrl(const QString &site, const QString &name);

// What a partner register is: its table, the checks of its save, the texts of its log rows and
// the look-ups of the data module that show its rows elsewhere.
struct RegisterKind {
    QString table;
    QString key = QStringLiteral("编号");
    UsageKind usage = UsageKind::Customer;
    QString pictureKind;
    QList<RequiredField> required;
    QString requiredCaption = QStringLiteral("操作提示!");
    QString logNew, logModify, logDelete; // empty: not logged
    QString deleteQuestion;      // asked with the caption "询问!"; empty: the standard question
    QString busyName;            // the name the closing refusal gives the window
    bool systemRows = false;     // rows with 删除=0 can be neither modified nor deleted
    bool pinyinInitials = false; // 拼音助记 follows 名称 while editing
    QString shareFilter;         // " and shopid=N" while the branch does not share these rows
    QString openingFilter;       // further branch condition of the opening list only
    QString openingSql;          // the whole opening list, where it is not the newest 100 enabled
    QList<RegisterSearch> searches;
    // The rows a search reads ("select m.* from … m left join …"; columns may then be "m.名字")
    // and the condition that leaves disabled rows out; the default is the table and 停用=0.
    QString searchFrom;
    QString enabledCondition = QStringLiteral("停用=0");
    // Where set, searches are read page by page in this order (columns of the table, the last
    // one unique) instead of the search kinds' orderBy, and texts of three characters or more
    // are answered by the trigram index over the searched columns (on SQLite the full-text
    // table `searchIndex`; PostgreSQL's GIN index serves the LIKE itself).
    QStringList searchOrder;
    QString searchIndex;
    // Where set (with searchOrder), texts of one or two characters walk these short grams of
    // the searched columns in the list's order (the gram's kind column is the search kind).
    ShortGramIndex shortGrams;
    QString savedText, deletedText; // told after the commit; empty: nothing / MsgDeleted
    QList<RegisterPrint> prints;
    QList<Dataset DataModule::*> lookups;
};

// The rules of a register window (customers, suppliers, contacts): browse, new and modify
// states over one list, the save with its log row and the delete with its usage checks, each in
// one transaction, and the searches. The window binds its controls to list(). While editing, the
// pinyin initials follow the name (where the kind keeps them) and an empty address takes the
// region.
class RegisterRules {
public:
    enum class State { Browse, New, Modify };

    RegisterRules(Session &session, DataModule &dm, Messages &messages, RegisterKind kind);
    virtual ~RegisterRules() = default;

    const RegisterKind &kind() const { return m_kind; }
    Dataset &list() { return m_list; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state != State::Browse; }

    // The newest 100 rows that are not disabled.
    void Open();
    // Reloads the list with the search kind's condition on the typed text; refused while editing.
    bool Search(int searchKind, const QString &text, bool includeDisabled);
    bool New();
    bool Modify();
    // True when saved. `focus` names the field whose check failed.
    bool Save(QString &focus);
    void Cancel();
    bool Delete();
    // The closing refusal while editing, or nothing when the window may close.
    QString closingRefusal() const;
    // The regions in use, for the region list.
    QStringList Regions();
    // The branches a row may be put in (autoid, shop): only the own one for an operator who
    // does not see every branch.
    Dataset &branches();
    // The current row's picture (registers with a picture kind); empty when it has none.
    QByteArray Picture();
    // Sets or replaces the current row's picture after the question; refused while editing (a
    // row not saved yet has no number to own it) and for data that does not read as a picture.
    bool StorePicture(const QByteArray &data);
    // Deletes the current row's picture after the question.
    bool DeletePicture();
    // Print item `index` of the kind: nothing, after telling the operator, without its right
    // or on an empty list; an export gives a job without a template.
    std::optional<PrintJob> Print(int index);

protected:
    // Variables a print sets beside the title, from the current row.
    virtual QList<QPair<QString, QVariant>> printVariables();
    virtual void fillDefaults(Dataset &row);
    // When the current row is about to be modified.
    virtual void startModify(Dataset &row);
    // Checks before the required fields; false refuses.
    virtual bool checkFirst(Dataset &row, QString &focus);
    // Checks and questions after the required fields; false refuses.
    virtual bool checkRow(Dataset &row, QString &focus);
    // Inside the save's transaction, before the row is written: numbers taken as max + 1.
    virtual void numberRow(Dataset &row);
    // Inside the save's transaction, after the row is written: rows kept with it.
    virtual void keepWithRow(Dataset &row);
    // The register's own refusals of a modify; false refuses.
    virtual bool mayModify(Dataset &row);
    // The register's own refusals of a delete before the usage table; false refuses.
    virtual bool mayDelete(Dataset &row);

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;

private:
    // While editing: the initials follow the name; an empty address takes the region.
    void fieldChanged(const QString &field);
    // Modify and delete: not while editing, not on an empty list, never a system row.
    bool mayChangeCurrent();
    // The number owning the current row's picture, while browsing a register with pictures.
    bool pictureOwner(int &owner);
    void reopenLookups();

    RegisterKind m_kind;
    Dataset m_list;
    Dataset m_branches;
    State m_state = State::Browse;
};

// A short list edited in place beside a register (customer types, positions): append or edit
// the current row, post or cancel it.
class ListRules {
public:
    ListRules(Session &session, DataModule &dm, Messages &messages, Dataset &list);
    virtual ~ListRules() = default;

    Dataset &list() { return m_list; }
    bool isEditing() const { return m_list.isEditing(); }
    bool Modify();
    void Cancel();

protected:
    // Appends a row and enters the edit state.
    void append();
    // Posts the row; the log row, when given, is written in the same transaction.
    void post(const QString &log = {});

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;

private:
    Dataset &m_list;
};
