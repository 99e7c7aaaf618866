#pragma once

#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "core/data/database.h"
#include "core/data/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class DataModule;
class DocumentWindows;

// One row of the approval register as the queue lists it (审核业务视图).
struct QueueRow {
    qint64 id = 0; // 自动编号
    QString number;
    QDate date;
    int code = 0;
    QString subject, note;
    Money amount;
    QString authorName;
    bool approved = false; // as ticked in the list
    int approver = 0;      // as ticked in the list
    QString approverName;
    bool storedApproved = false;
};

// The rules of "业务审核" (TMskfrm, right 44): the register's rows within the operator's
// branches, ticked in memory and written together by "审核单据" through the one writer of
// approvals (DocumentGuards::SetApproval), which stores 1 or 0 and the acting operator. Writing
// also needs the right that approves a single document (12).
class ApprovalQueue {
public:
    enum class State { All, Open, Approved };
    enum class Field { Number, Subject, Author };

    ApprovalQueue(Session &session, DataModule &dm, Messages &messages);

    QList<QueueRow> rows;

    // Opening: the open rows, newest first.
    void Open();
    // 执行查询: false after telling why when the dates are reversed. Texts match as typed.
    bool Query(State state, Field field, const QString &text, bool useDates, const QDate &from,
               const QDate &to);
    // The words the search box offers for the field chosen.
    QStringList SearchWords(Field field);

    // A tick in the list: the approver follows it (the operator, or 0).
    void Tick(int row, bool approved);
    // 批量选取: every listed row ticked.
    void TickAll();
    // 审核单据: the changed rows written in one transaction with one log row, then the list
    // read again. True when written.
    bool Send();
    // A double click: the document in its own window.
    void OpenDocument(int row, DocumentWindows &windows);

private:
    void load(const QString &conditions, const SqlParams &params);

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    QString m_lastConditions;
    SqlParams m_lastParams;
};
