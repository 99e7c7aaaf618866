#pragma once

#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "payroll/entry/entry_pages.h"

#include <optional>

// The lists under the four entry pages: one class for all four, driven by one row per list.
enum class SearchKind { Name, Number, Department, EntryNumber }; // 姓名, 工号, 部门, 录入单号
enum class DateKind { WorkDate, EntryDate };

struct EntryListColumns {
    QString view;
    QString table;
    QString numberColumn;     // 录入单号 or 录入号
    QString employeeColumn;   // the employee's number
    QString nameColumn;       // the employee's name in the view
    QString departmentColumn; // the department's name in the view
    QString workDateColumn;
    QString workDateAmountIndex; // (work date, name, amount)
    QString workDateText;        // "+工作日期查询" and the like
    QString whatColumn;          // named in the deletion question
    QString deleteLogText;       // followed by the name
    QString templateName;        // in the report folder, without ".apt"
    QString dataName;            // the name the templates bind the list under
};

const EntryListColumns &EntryListOf(EntryPage page);

// The condition and order of one search; every typed text is bound.
struct EntrySearch {
    QString where;
    SqlParams params;
    QStringList order; // the list's order keys, the last one the row key 编号
    // The paged select's condition when it differs from `where` (the total's): the same terms
    // written to walk the name index in order.
    QString pageWhere;
    // The condition names the department, which only the list's view has.
    bool namesDepartment = false;
    // Where set, the index the total reads: the one whose rows carry the names and amounts.
    QString totalIndex;
};

class EntryListRules {
public:
    EntryListRules(const Session &session, Database &db, Messages &messages);

    // The lists open on today's entries.
    static EntrySearch Today(const Session &session);
    // No value, with the message shown, for a reversed range; 录入单号 searches without dates.
    std::optional<EntrySearch> Search(EntryPage page, SearchKind kind, DateKind dates,
                                      const QString &text, const QDate &from, const QDate &to);
    // The list's select (up to and with its where clause) and its total over the same filter.
    static QString Select(EntryPage page, const EntrySearch &search);
    Money Total(EntryPage page, const EntrySearch &search);
    // 查询方式 as printed.
    static QString SearchCaption(EntryPage page, SearchKind kind, DateKind dates);
    // Deletes the entry with row key `key` after the question, with its log row in the same
    // transaction. False when nothing was deleted; an entry another clerk deleted meanwhile is
    // reported (the caller reloads the list either way).
    bool Delete(EntryPage page, int key, const QString &name, const QDate &day,
                const QString &what);

private:
    const Session &m_session;
    Database &m_db;
    Messages &m_messages;
};
