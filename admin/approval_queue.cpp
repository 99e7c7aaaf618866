/*
 * Loads rows of the approval view into memory, lets them be ticked there, and writes the changed
 * ones back in one transaction. Open and Query build a condition and hand it to load, which adds
 * the branch limit and fills the rows. Tick alters only the copy in memory, and Send finds the
 * changes by comparing each tick with the stored state read by load. After writing, Send repeats
 * the last load, so the list keeps the filter the operator had set.
 */
#include "admin/approval_queue.h"

#include "common/frame/open_by_number.h"
#include "common/login/rights.h"
#include "common/routines/data_module.h"
#include "common/routines/document_guards.h"
#include "common/routines/numbering.h"
#include "core/data/dialect.h"
#include "core/data/transaction.h"

#include <QSqlQuery>

#include <set>

ApprovalQueue::ApprovalQueue(Session &session, DataModule &dm, Messages &messages)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
{
}

void ApprovalQueue::Open()
{
    load(QStringLiteral("审核=0"), {});
}

bool ApprovalQueue::Query(State state, Field field, const QString &text, bool useDates,
                          const QDate &from, const QDate &to)
{
    // The dates are compared only when they take part in the search; a refused search leaves the
    // listed rows and the remembered condition as they were.
    if (useDates && to < from) {
        m_messages.Inform(QStringLiteral("开始日期不能大于结束日期,请重新输入!"),
                          QStringLiteral("操作提示!"));
        return false;
    }
    QStringList conditions;
    SqlParams params;
    // State::All adds no condition here. The text condition below is added in any case, so the
    // joined string is never empty, which load relies on.
    if (state == State::Open)
        conditions << QStringLiteral("审核=0");
    else if (state == State::Approved)
        conditions << QStringLiteral("审核<>0");
    // Indexed by Field, so the order must stay Number, Subject, Author: Field::Author is 2 and
    // picks 制单人员.
    static const char *const columns[] = {"单号", "科目名称", "制单人员"};
    conditions << QStringLiteral("%1 %2 :part%3")
                      .arg(QString::fromUtf8(columns[int(field)]),
                           m_dm.Connection1()->dialect().caseInsensitiveLike(text),
                           Dialect::likeEscape());
    params.insert(QStringLiteral("part"), Dialect::likeContains(text));
    if (useDates) {
        conditions << QStringLiteral("业务时间>=:from and 业务时间<=:to");
        params.insert(QStringLiteral("from"), from);
        params.insert(QStringLiteral("to"), to);
    }
    load(conditions.join(QStringLiteral(" and ")), params);
    return true;
}

QStringList ApprovalQueue::SearchWords(Field field)
{
    QString sql;
    SqlParams params;
    if (field == Field::Subject) {
        sql = QStringLiteral("select 科目名称 from 财_会计科目 where 对应类别=9 order by 科目编号");
    } else if (field == Field::Author) {
        sql = QStringLiteral("select 操作员 from 操作员 where 停用=0");
        // An operator without the all-branches flag is offered only the operators of the current
        // branch, in line with the rows load lets him see.
        if (m_session.AllBranchesFlag == 0) {
            sql += QStringLiteral(" and shopid=:shop");
            params.insert(QStringLiteral("shop"), m_session.CurrentBranchId);
        }
        sql += QStringLiteral(" order by 编号");
    } else {
        // Document numbers get no suggestions.
        return {};
    }
    QSqlQuery query = m_dm.Connection1()->exec(sql, params);
    QStringList words;
    while (m_dm.Connection1()->next(query))
        words << query.value(0).toString().trimmed();
    return words;
}

void ApprovalQueue::load(const QString &conditions, const SqlParams &params)
{
    // Remembered without the branch limit, because load adds that itself on each call. For "审核=0"
    // the query runs with "审核=0 and shopid=:shop", while the plain "审核=0" is kept for the reload
    // in Send.
    m_lastConditions = conditions;
    m_lastParams = params;
    QString where = conditions;
    SqlParams bound = params;
    // The limit is appended with "and", so the conditions passed in must not be empty.
    if (m_session.AllBranchesFlag == 0) {
        where += QStringLiteral(" and shopid=:shop");
        bound.insert(QStringLiteral("shop"), m_session.CurrentBranchId);
    }
    QSqlQuery query = m_dm.Connection1()->exec(
        QStringLiteral(
            "select 自动编号,单号,业务时间,业务编号,科目名称,说明,金额,制单人员,审核,审核人,"
            "COALESCE((select p.操作员 from 操作员 p where p.编号=审核业务视图.审核人),'') "
            "from 审核业务视图 where ") +
            where + QStringLiteral(" order by 业务时间 desc, 自动编号 desc"),
        bound);
    rows.clear();
    while (m_dm.Connection1()->next(query)) {
        QueueRow row;
        row.id = query.value(0).toLongLong();
        row.number = query.value(1).toString().trimmed();
        row.date = query.value(2).toDate();
        row.code = query.value(3).toInt();
        row.subject = query.value(4).toString().trimmed();
        row.note = query.value(5).toString().trimmed();
        // An amount that cannot be converted becomes the default Money instead of stopping the
        // load.
        row.amount = Money::fromValue(query.value(6)).value_or(Money());
        row.authorName = query.value(7).toString().trimmed();
        // Both flags start equal; a later difference between them is what marks the row as changed
        // for Send.
        row.approved = row.storedApproved = query.value(8).toInt() != 0;
        row.approver = query.value(9).toInt();
        row.approverName = query.value(10).toString().trimmed();
        rows.append(row);
    }
}

void ApprovalQueue::Tick(int row, bool approved)
{
    // The index is not checked, so the caller must pass a row that exists. storedApproved stays
    // untouched, so ticking and unticking again leaves nothing to write.
    QueueRow &target = rows[row];
    target.approved = approved;
    target.approver = approved ? m_session.CurrentOperatorId : 0;
    target.approverName = approved ? m_session.OperatorName : QString();
}

void ApprovalQueue::TickAll()
{
    for (int row = 0; row < rows.size(); ++row)
        Tick(row, true);
}

bool ApprovalQueue::Send()
{
    if (rows.isEmpty()) {
        m_messages.ShowInfo(QStringLiteral("没有数据可操作，操作取消！"));
        return false;
    }
    // The question returns true for the answer No.
    if (m_messages.AskYesNoIsNo(QStringLiteral("是否执行审核业务?")))
        return false;
    Database &db = *m_dm.Connection1();
    if (!CheckRight(m_session, db, m_messages, ApproveDocumentRight))
        return false;
    Transaction transaction(db);
    LogOperation(db, m_session, QStringLiteral("审核单据"));
    // A document with two register rows is approved as a whole, once.
    std::set<QString> written;
    // The number enters the set only when a row has changed, and insert reports true only the
    // first time. If two rows of one document are both ticked, the first calls SetApproval and the
    // second is skipped; an unchanged first row does not block a changed second one.
    for (const QueueRow &row : std::as_const(rows)) {
        if (row.approved != row.storedApproved && written.insert(row.number).second)
            m_dm.Guards().SetApproval(row.number, row.approved);
    }
    transaction.commit();
    // Read again only after the commit, so that storedApproved matches what was written. Under the
    // filter for open rows, the documents just approved drop out of the list.
    load(m_lastConditions, m_lastParams);
    return true;
}

void ApprovalQueue::OpenDocument(int row, DocumentWindows &windows)
{
    // Also catches the row -1 of an index that maps to no source row.
    if (row < 0 || row >= rows.size())
        return;
    OpenBillByNumber(m_dm, m_messages, windows, m_session.EditionName, rows[row].number);
}
