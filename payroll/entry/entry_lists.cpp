/*
 * Searches, totals and deletes the entries listed under the four payroll entry pages. A table with
 * one row per page supplies the view, table and column names, so the same code serves them all.
 * Search turns the user's input into an EntrySearch, from which Select and Total each build their
 * statement, so that the rows and the sum cover the same entries. Delete works on a single entry
 * by its row key and writes a log row with it.
 */
#include "payroll/entry/entry_lists.h"

#include "common/routines/numbering.h"
#include "common/routines/standard_messages.h"
#include "core/data/dialect_planner.h"
#include "core/data/transaction.h"

namespace {

// Bonus and penalty lists differ only in their names, so one function fills both rows. The values
// are matched to EntryListColumns by position: a field added or moved there needs the same change
// here and in EntryListOf.
EntryListColumns ItemList(bool penalty)
{
    const QString word = penalty ? QStringLiteral("扣罚") : QStringLiteral("奖励");
    return {
        penalty ? QStringLiteral("计罚工资明细视图") : QStringLiteral("计奖工资明细视图"),
        penalty ? QStringLiteral("计罚数据表") : QStringLiteral("计奖数据表"),
        QStringLiteral("录入号"),
        QStringLiteral("工号"),
        QStringLiteral("雇员名字"),
        QStringLiteral("所属部门"),
        word + QStringLiteral("日期"),
        penalty ? QStringLiteral("ix_penalty_day_amount") : QStringLiteral("ix_bonus_day_amount"),
        QStringLiteral("+%1日期查询").arg(word),
        word + QStringLiteral("项目"),
        QStringLiteral("删除%1工资-").arg(word),
        QStringLiteral("员工计%1工资明细")
            .arg(penalty ? QStringLiteral("罚") : QStringLiteral("奖")),
        QStringLiteral("计%1工资明细").arg(penalty ? QStringLiteral("罚") : QStringLiteral("奖"))};
}

} // namespace

const EntryListColumns &EntryListOf(EntryPage page)
{
    // The page's enum value is the index into this array, so the rows must stand in the order of
    // EntryPage. Being static, they are built once, and the references handed out stay valid.
    static const EntryListColumns lists[] = {
        {QStringLiteral("计工工资明细视图"), QStringLiteral("计工数据表"),
         QStringLiteral("录入单号"), QStringLiteral("雇员编号"), QStringLiteral("雇员姓名"),
         QStringLiteral("工作部门"), QStringLiteral("工作日期"),
         QStringLiteral("ix_timework_day_amount"), QStringLiteral("+工作日期查询"),
         QStringLiteral("计工类别"), QStringLiteral("删除计工工资-"),
         QStringLiteral("员工计工工资明细"), QStringLiteral("计工工资明细")},
        {QStringLiteral("计件工资明细视图"), QStringLiteral("计件数据表"),
         QStringLiteral("录入单号"), QStringLiteral("工号"), QStringLiteral("员工姓名"),
         QStringLiteral("所属部门"), QStringLiteral("日期"),
         QStringLiteral("ix_piecework_day_amount"), QStringLiteral("+工作日期查询"),
         QStringLiteral("工序名称"), QStringLiteral("删除计件工资-"),
         QStringLiteral("员工计件工资明细"), QStringLiteral("计件工资明细")},
        ItemList(false),
        ItemList(true),
    };
    return lists[static_cast<int>(page)];
}

EntryListRules::EntryListRules(const Session &session, Database &db, Messages &messages)
    : m_session(session)
    , m_db(db)
    , m_messages(messages)
{
}

EntrySearch EntryListRules::Today(const Session &session)
{
    // Select runs this condition on the view and Total runs it on the entry table, so 输入日期 has to
    // exist in both. The members not named here stay empty: no separate page condition and no
    // index for the total.
    return {QStringLiteral("输入日期=:today"),
            {{"today", session.CurrentDate}},
            {QStringLiteral("编号")}};
}

std::optional<EntrySearch> EntryListRules::Search(EntryPage page, SearchKind kind, DateKind dates,
                                                  const QString &text, const QDate &from,
                                                  const QDate &to)
{
    // Checked before the kind is looked at, so it applies to a search by entry number too. Equal
    // dates pass and mean a single day.
    if (to < from) {
        m_messages.ShowInfo(QStringLiteral("开始日期不能大于结束日期,请重新输入!"));
        return std::nullopt;
    }
    const EntryListColumns &list = EntryListOf(page);
    EntrySearch search;
    // Starts with a space so that it can be joined directly to a column name.
    const QString like = QStringLiteral(" %1 :text%2")
                             .arg(m_db.dialect().caseInsensitiveLike(text), Dialect::likeEscape());
    bool isNumber = false;
    const int number = text.trimmed().toInt(&isNumber);
    switch (kind) {
    // "1=1" keeps the condition non-empty, so the date terms can still be put before it with
    // "and". It contains no :text, so no text is bound for it.
    case SearchKind::Name:
        // Every name holds an empty text: then the range's rows are read in name order from
        // the name index, a page at a time, rather than all sorted.
        search.where = text.isEmpty() ? QStringLiteral("1=1") : list.nameColumn + like;
        search.order = {list.nameColumn};
        break;
    case SearchKind::Number:
        search.where = list.employeeColumn + QStringLiteral(" = :number");
        break;
    case SearchKind::Department:
        search.where = list.departmentColumn + like;
        search.namesDepartment = true;
        search.order = {list.departmentColumn, list.nameColumn};
        break;
    case SearchKind::EntryNumber:
        search.where = list.numberColumn + QStringLiteral(" = :number");
        break;
    }
    // Names and departments repeat; the unique row key at the end makes the order definite, so
    // rows with equal names keep their places from one page to the next.
    search.order << QStringLiteral("编号");
    // The condition itself tells which value to bind: each kind writes at most one of the two
    // placeholders, and the dates are not in it yet.
    if (search.where.contains(QStringLiteral(":text")))
        search.params.insert(QStringLiteral("text"), Dialect::likeContains(text));
    else if (search.where.contains(QStringLiteral(":number")))
        // numbers are numbers: a text that is none finds nothing (no entry has -1)
        search.params.insert(QStringLiteral("number"), isNumber ? number : -1);
    // A search by entry number gets no date terms, so :from and :to are not bound for it either.
    if (kind != SearchKind::EntryNumber) {
        const QString column =
            dates == DateKind::WorkDate ? list.workDateColumn : QStringLiteral("输入日期");
        // Reads search.where at the moment it is called, so pageWhere has to be built before
        // `where` is overwritten below; the other way round it would hold the date terms twice.
        // For the work date of piece work and an empty name the result is "日期 >= :from and 日期 <=
        // :to and 1=1".
        const auto inRange = [&search](const QString &dated) {
            return QStringLiteral("%1 >= :from and %1 <= :to and ").arg(dated) + search.where;
        };
        // Only a name search without text gets a condition of its own for the pages; for the
        // others pageWhere stays empty and Select falls back on `where`.
        if (kind == SearchKind::Name && text.isEmpty())
            search.pageWhere = inRange(NotIndexed(m_db.dialect(), column));
        // The (work date, employee) index would serve the range too, and then every entry's row
        // be read for its amount.
        if (kind == SearchKind::Name && dates == DateKind::WorkDate)
            search.totalIndex = list.workDateAmountIndex;
        search.where = inRange(column);
        search.params.insert(QStringLiteral("from"), from);
        search.params.insert(QStringLiteral("to"), to);
    }
    return search;
}

// Either condition uses the same placeholders, so search.params fits both. The order is not
// included: the caller has to add it from search.order.
QString EntryListRules::Select(EntryPage page, const EntrySearch &search)
{
    return QStringLiteral("select * from %1 where %2")
        .arg(EntryListOf(page).view, search.pageWhere.isEmpty() ? search.where : search.pageWhere);
}

Money EntryListRules::Total(EntryPage page, const EntrySearch &search)
{
    // Summed in 1/10000 units: exact on SQLite too, whose decimals are floating. Unless the
    // department's name is asked, the amounts each entry keeps are summed from the entry table's
    // (day, name, amount) indexes alone.
    const EntryListColumns &list = EntryListOf(page);
    // The view and the entry table keep the units under different column names, 金额单位 and 金额万分. An
    // amount of 12.50 counts as 125000 in the sum.
    const QString sum = search.namesDepartment
                            ? QStringLiteral("select sum(金额单位) from ") + list.view
                            : QStringLiteral("select sum(金额万分) from ") + list.table +
                                  IndexedBy(m_db.dialect(), search.totalIndex);
    // The sum over no rows is null in SQL, which toLongLong turns into 0, so an empty list totals
    // zero.
    return Money::fromUnits(
        m_db.scalar(sum + QStringLiteral(" where ") + search.where, search.params).toLongLong());
}

QString EntryListRules::SearchCaption(EntryPage page, SearchKind kind, DateKind dates)
{
    // Indexed by SearchKind, so the words must keep that enum's order. A name search by entry date
    // reads "查询方式:按姓名+录入日期查询".
    static const char *const kinds[] = {"姓名", "工号", "部门", "录入单号"};
    return QStringLiteral("查询方式:按") + QString::fromUtf8(kinds[static_cast<int>(kind)]) +
           (dates == DateKind::WorkDate ? EntryListOf(page).workDateText
                                        : QStringLiteral("+录入日期查询"));
}

bool EntryListRules::Delete(EntryPage page, int key, const QString &name, const QDate &day,
                            const QString &what)
{
    const EntryListColumns &list = EntryListOf(page);
    // True means the user declined. The question comes before the transaction is opened, so no
    // lock is held while it waits for an answer.
    if (m_messages.AskYesNoIsNo(QStringLiteral("是否删除雇员-") + name +
                                day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 的") +
                                what + QStringLiteral("工资数据吗?")))
        return false;
    try {
        Transaction transaction(m_db);
        // Looks the row up again inside the transaction, because another user may have deleted it
        // while the question was open. The dialect's forUpdate text is there to hold the row until
        // the delete.
        const QVariant found = m_db.scalar(QStringLiteral("select 编号 from %1 where 编号=:key%2")
                                               .arg(list.table, m_db.dialect().forUpdate()),
                                           {{"key", key}});
        if (!found.isValid()) {
            m_messages.ShowInfo(QStringLiteral("该工资数据已被其他用户删除!"));
            return false;
        }
        // The log row and the delete share one commit, so an entry does not vanish without its log
        // row, nor is a deletion logged that did not happen.
        LogOperation(m_db, m_session, list.deleteLogText + name);
        m_db.exec(QStringLiteral("delete from %1 where 编号=:key").arg(list.table), {{"key", key}});
        transaction.commit();
    } catch (const std::exception &error) {
        // A failure returns false just as a declined question does; the message shown is what
        // tells them apart.
        m_messages.ShowError(error);
        return false;
    }
    // Stands after the try block, so success is reported only once the commit has gone through.
    MsgDeleted(m_messages);
    return true;
}
