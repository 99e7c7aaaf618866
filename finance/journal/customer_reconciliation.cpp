/*
 * Lists customers' business lines from a database view and turns them into a statement with a
 * running balance. Open() and Query() build a condition and hand it to read(), which fills m_lines
 * on the first connection; Reconcile() walks those rows, writes them to a scratch table on the
 * second connection and loads m_statement back from it. Both paths end in total(), so the totals
 * follow whichever dataset was filled last. Two flags record the stage, and a new query clears the
 * finished one.
 */
#include "finance/journal/customer_reconciliation.h"

#include "common/report/report_source.h"
#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "common/routines/standard_messages.h"
#include "core/data/dialect.h"
#include "core/data/display_mask.h"
#include "core/data/transaction.h"

#include <QSqlQuery>

namespace {

const QString kAmountMask = QStringLiteral("￥0.00");

QString dayText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

CustomerReconciliation::CustomerReconciliation(Session &session, DataModule &dm, Messages &messages)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_lines(dm.Connection1())
    , m_statement(dm.Connection2())
{
    for (Dataset *rows : {&m_lines, &m_statement}) {
        rows->setFieldType(QStringLiteral("借入金额"), FieldType::money());
        rows->setFieldType(QStringLiteral("借出金额"), FieldType::money());
        rows->setFieldType(QStringLiteral("业务日期"), {FieldType::Kind::Date, 0});
    }
    m_statement.setFieldType(QStringLiteral("结余金额"), FieldType::money());
}

void CustomerReconciliation::Open()
{
    from = m_session.MonthStartDate;
    to = m_session.CurrentDate;
    // The same day at both ends limits the first list to today, although from and to already hold
    // the month for the next query.
    SqlParams params = Dialect::dayRangeParams(m_session.CurrentDate, m_session.CurrentDate);
    read(QStringLiteral(" and ") + Dialect::dayRange(QStringLiteral("v.业务日期")), params);
    m_reconcilable = false;
}

bool CustomerReconciliation::Query()
{
    // Checked before any read, so a refused query leaves rows, totals and flags as they were.
    // Equal dates pass and give a single day.
    if (dated && from > to) {
        m_messages.Inform(QStringLiteral("开始日期不能大于结束日期,请重新输入!"),
                          QStringLiteral("操作提示!"));
        return false;
    }
    // Each filter adds its text and its parameter together, because every placeholder needs its
    // value. With no name and dated off, both stay empty and only the branch rule in read() limits
    // the list.
    QString where;
    SqlParams params;
    // The customers by name first, so that each part of the view reads its customer index.
    if (!customer.isEmpty()) {
        where += QStringLiteral(" and v.客户编号 in (select 编号 from Zorvik_客户资料 where "
                                "名称 %1 :name%2)")
                     .arg(m_dm.Connection1()->dialect().caseInsensitiveLike(customer),
                          Dialect::likeEscape());
        params.insert(QStringLiteral("name"), Dialect::likeContains(customer));
    }
    if (dated) {
        where += QStringLiteral(" and ") + Dialect::dayRange(QStringLiteral("v.业务日期"));
        params.insert(Dialect::dayRangeParams(from, to));
    }
    read(where, params);
    m_reconcilable = true;
    // Sends the window back to the query's lines; an older statement stays loaded but is no longer
    // shown.
    m_reconciled = false;
    return true;
}

void CustomerReconciliation::read(const QString &where, const SqlParams &params)
{
    // The constant 1=1 lets each added condition begin with "and", whether or not another stands
    // before it.
    QString sql = QStringLiteral("select v.* from 客户业务往来视图 v where 1=1") + where;
    SqlParams all = params;
    if (m_session.AllBranchesFlag != 1) {
        sql += QStringLiteral(" and v.shopid=:branch");
        all.insert(QStringLiteral("branch"), m_session.CurrentBranchId);
    }
    // Reconcile() depends on this order: it restarts the balance whenever the customer number
    // changes, so a customer's lines must lie together. 编号 settles the order within one day.
    m_dm.RunSql(m_lines, sql + QStringLiteral(" order by v.客户编号,v.业务日期,v.编号"), all);
    total(m_lines);
}

void CustomerReconciliation::total(const Dataset &rows)
{
    // Starts from zero on each call, so totals never carry over from an earlier read. A value that
    // gives no amount counts as zero.
    m_debit = m_credit = Money();
    for (int row = 0; row < rows.recordCount(); ++row) {
        m_debit +=
            Money::fromValue(rows.valueAt(row, QStringLiteral("借入金额"))).value_or(Money());
        m_credit +=
            Money::fromValue(rows.valueAt(row, QStringLiteral("借出金额"))).value_or(Money());
    }
}

bool CustomerReconciliation::Reconcile()
{
    if (IsEmptyData(m_messages, m_lines))
        return false;
    Database &local = *m_dm.Connection2();
    {
        // Clearing the table and refilling it share one transaction, committed once all rows are
        // in. The block closes it before the statement is read back.
        Transaction transaction(local);
        local.exec(QStringLiteral("delete from 客户业务往来"));
        QList<SqlParams> rows;
        Money balance;
        // Hides the member of the same name: this one holds the previous row's customer number,
        // not the typed name.
        QVariant customer;
        for (int row = 0; row < m_lines.recordCount(); ++row) {
            const auto value = [&](const char *field) {
                return m_lines.valueAt(row, QString::fromUtf8(field));
            };
            // Each customer's statement starts from nothing.
            if (value("客户编号") != customer) {
                customer = value("客户编号");
                balance = Money();
            }
            const Money in = Money::fromValue(value("借入金额")).value_or(Money());
            const Money out = Money::fromValue(value("借出金额")).value_or(Money());
            // Lines of 100 in, 30 out and 90 out give 100, 70 and -20; the next customer's first
            // line counts from zero again.
            balance += in - out;
            // The number runs 1, 2, 3 across all customers, so reading back by 编号 restores the
            // order in which the balances were worked out.
            rows.push_back({{"n", row + 1},
                            {"no", value("单号")},
                            {"c", value("客户编号")},
                            {"d", value("业务日期")},
                            {"k", value("业务编号")},
                            {"note", value("备注").toString()},
                            {"in", in.toSqlText()},
                            {"out", out.toSqlText()},
                            {"item", value("科目名称").toString()},
                            {"name", value("客户名称").toString()},
                            {"b", balance.toSqlText()}});
        }
        local.execEach(
            QStringLiteral(
                "insert into 客户业务往来(编号,单号,客户编号,业务日期,业务编号,备注,借入金额,"
                "借出金额,科目名称,客户名称,结余金额) values "
                "(:n,:no,:c,:d,:k,:note,:in,:out,:item,:name,:b)"),
            rows);
        transaction.commit();
    }
    m_dm.RunSql(m_statement, QStringLiteral("select * from 客户业务往来 order by 编号"));
    total(m_statement);
    // Reached only when all steps above succeeded; an exception earlier leaves both flags
    // unchanged, so 对账 can be tried again.
    m_reconcilable = false;
    m_reconciled = true;
    return true;
}

QString CustomerReconciliation::scope() const
{
    // All three values go into one arg() call, so a "%2" typed as customer is printed as it
    // stands; chained calls would replace it with a date.
    return QStringLiteral("【客户=%1】【开始日期：%2-结束日期：%3】")
        .arg(customer, dayText(from), dayText(to));
}

QString CustomerReconciliation::queryCaption() const
{
    return QStringLiteral("客户往来业务流水报表") + scope();
}

QString CustomerReconciliation::statementCaption() const
{
    return QStringLiteral("客户对账结算流水报表") + scope();
}

std::optional<PrintJob> CustomerReconciliation::statementPrint()
{
    // Query() raises this flag and Reconcile() lowers it, so an older statement is not printed
    // under a newer query's customer and dates.
    if (m_reconcilable) {
        m_messages.Inform(QStringLiteral("请先执行对账操作~!"), QStringLiteral("操作提示!"));
        return std::nullopt;
    }
    PrintJob job;
    job.right = 121;
    job.templateName = QStringLiteral("客户对账明细");
    job.data = {{QStringLiteral("客户对账明细"), DatasetSource(&m_statement)}};
    // An undated query covers all days, so both dates go out blank instead of naming a period that
    // was not applied.
    job.variables = {
        {QStringLiteral("客户名称"), customer},
        {QStringLiteral("借出金额"), FormatMask(kAmountMask, credit())},
        {QStringLiteral("借入金额"), FormatMask(kAmountMask, debit())},
        {QStringLiteral("结余金额"), FormatMask(kAmountMask, balance())},
        {QStringLiteral("开始日期"), dated ? dayText(from) : QString()},
        {QStringLiteral("结束日期"), dated ? dayText(to) : QString()},
        {QStringLiteral("标题"), m_session.CompanyName + QStringLiteral("客户对账明细报表")}};
    return job;
}
