/*
 * Holds the state behind the cash journal: the current search, the rows and totals it found, and
 * the accounts used for a cash count. Search and ShowEveryOpenRow change the search and then go
 * through openRows, which reads totals and rows together. Close hands those same search and totals
 * to CloseCashRows and reads the list again afterwards. caption and printJob describe the state as
 * it stands, so the search fields must stay true even where the query ignores them.
 */
#include "finance/journal/cash_journal_rules.h"

#include "common/login/rights.h"
#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "common/routines/standard_messages.h"
#include "core/data/field_format.h"
#include "finance/money/money_window_rules.h"
#include "finance/settlement/settlement.h"

namespace {

constexpr int CloseRight = 127, PrintRight = 128;

// Indexed by the number of CashJournalSearch::By, so the order must follow that enum; StatusTexts
// follows Status in the same way, as do the two arrays in caption.
const QString KindTexts[] = {QStringLiteral("按交易账户查询"), QStringLiteral("按交易款项类别查询"),
                             QStringLiteral("按操作员查询")};
const QString StatusTexts[] = {QStringLiteral("全部"), QStringLiteral("未结算"),
                               QStringLiteral("已结算")};

} // namespace

// Sets up a search for every open row, dated today, but reads nothing yet; m_searched stays false
// until a search runs, and printJob leaves the search descriptions blank until then.
CashJournalRules::CashJournalRules(Session &session, DataModule &dm, Messages &messages)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_rows(dm.Connection1())
    , m_accounts(dm.Connection1())
{
    m_search.from = m_search.to = session.CurrentDate;
    m_search.everyOpenRow = true;
}

// BranchWhereFilter stands where the statement has no "where" of its own, BranchAndFilter where
// one has already begun; swapping them would break the SQL. Kinds return early because CashKinds
// runs its own query.
QStringList CashJournalRules::choices(CashJournalSearch::By by) const
{
    QString sql;
    switch (by) {
    case CashJournalSearch::By::Account:
        sql = QStringLiteral("select 账户名称 from 财_账户 %1 order by shopid")
                  .arg(m_session.BranchWhereFilter);
        break;
    case CashJournalSearch::By::Kind:
        return CashKinds(*m_dm.Connection1());
    case CashJournalSearch::By::Operator:
        sql = QStringLiteral("select 操作员 from 操作员 where 停用=0 %1 order by shopid")
                  .arg(m_session.BranchAndFilter);
        break;
    }
    QSqlQuery rows = m_dm.Connection1()->exec(sql);
    QStringList names;
    while (m_dm.Connection1()->next(rows))
        names << rows.value(0).toString();
    return names;
}

// The totals must be read first, because their lastRow limits the list. A row entered between the
// two queries has a higher number and so appears in neither.
void CashJournalRules::openRows()
{
    m_totals = CashJournalSums(*m_dm.Connection1(), m_session, m_search);
    CashJournalFilter filter = CashJournalCondition(*m_dm.Connection1(), m_session, m_search);
    // Exactly the rows the totals counted, so the closing closes what is shown; newest entry
    // first, read page by page.
    filter.params.insert(QStringLiteral("last"), m_totals.lastRow);
    m_dm.OpenPagedList(
        m_rows,
        QStringLiteral("select f.*,(select 账户名称 from 财_账户 a where "
                       "a.账户编号=f.账户) as 收支账户 from 财_现金流量表 f where %1 "
                       "and 自动编号<=:last")
            .arg(filter.condition),
        filter.params, {QStringLiteral("自动编号")}, {QStringLiteral("自动编号")}, true);
}

// Expects the kind, status, machine and dates to have been set through search() beforehand; only
// the text comes in as an argument.
bool CashJournalRules::Search(const QString &text)
{
    // Leaves before any query runs, so the rows and totals of the last search stay in place.
    if (m_search.from > m_search.to) {
        m_messages.Inform(QStringLiteral("开始日期不能大于结束日期,请重新选择!"),
                          MoneyPromptCaption);
        return false;
    }
    m_text = text.trimmed();
    // Without this, a search made after ShowEveryOpenRow would still ignore the kind, text,
    // machine and dates.
    m_search.everyOpenRow = false;
    m_search.text = m_text;
    // The name must match in full, unlike kinds and operators, which are found by part of their
    // text.
    if (m_search.by == CashJournalSearch::By::Account)
        m_search.account =
            m_dm.Connection1()
                ->scalar(QStringLiteral("select 账户编号 from 财_账户 where 账户名称=:n %1")
                             .arg(m_session.BranchAndFilter),
                         {{"n", m_text}})
                .toInt();
    m_searched = true;
    openRows();
    return true;
}

void CashJournalRules::ShowEveryOpenRow()
{
    // This flag alone decides the rows. Status, machine and text are reset as well because caption
    // and printJob read them, and would otherwise describe the previous search.
    m_search.everyOpenRow = true;
    m_search.status = CashJournalSearch::Status::Open;
    m_search.machine.reset();
    m_text.clear();
    m_searched = true;
    openRows();
}

QString CashJournalRules::caption() const
{
    static const QString kinds[] = {QStringLiteral("按账户查询"), QStringLiteral("按款项类别查询"),
                                    QStringLiteral("按操作员编号查询")};
    static const QString states[] = {QStringLiteral("所有单据"), QStringLiteral("未结算单据"),
                                     QStringLiteral("已结算单据")};
    // All six values go in with a single arg call, so a %1 typed as search text is shown as it is
    // and not replaced by the next value.
    return QStringLiteral(
               "【%1】【状态=%2】【查询内容=%3】【查询机号=%4】【开始日期：%5-结束日期：%6】")
        .arg(m_search.everyOpenRow ? QStringLiteral("全部未结算款项") : kinds[int(m_search.by)],
             states[int(m_search.status)], m_text,
             m_search.machine ? QString::number(*m_search.machine) : QString(),
             m_search.from.toString(QStringLiteral("yyyy-MM-dd")),
             m_search.to.toString(QStringLiteral("yyyy-MM-dd")));
}

// The right is checked first, then that there are rows, and only then is the operator asked.
// Returns true only when a closing was made.
bool CashJournalRules::Close()
{
    if (!CheckRight(m_session, *m_dm.Connection1(), m_messages, CloseRight) ||
        IsEmptyData(m_messages, m_rows))
        return false;
    if (m_messages.Ask(QStringLiteral("是否结算收支款!"), QStringLiteral("询问!")) ==
        Messages::Answer::No)
        return false;
    try {
        // m_totals is what the last openRows found, so the closing is measured against the list on
        // screen and not against a fresh count.
        const CashClosing closing =
            CloseCashRows(*m_dm.Connection1(), m_session, m_search, m_totals);
        m_messages.Inform(QStringLiteral("结账单%1: %2笔资金流水已结算,收入%3,支出%4。")
                              .arg(closing.number)
                              .arg(closing.rows)
                              .arg(MoneyText(closing.income), MoneyText(closing.expense)),
                          MoneyPromptCaption);
    } catch (const SettlementRefused &refused) {
        m_messages.Inform(QString::fromUtf8(refused.what()), MoneyPromptCaption);
        // A refusal can mean that the list is out of date, so it is read again for the operator to
        // see the current rows; after other errors the list is left alone.
        openRows();
        return false;
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return false;
    }
    // Under an open-rows search the rows just closed now drop out of the list.
    openRows();
    return true;
}

void CashJournalRules::OpenAccounts()
{
    m_accounts.setSql(QStringLiteral("select * from 财_账户 %1 order by shopid")
                          .arg(m_session.BranchWhereFilter));
    m_accounts.open();
}

// Reads the account the dataset currently stands on, so the result changes with the row picked;
// without accounts it is zero.
Money CashJournalRules::bookAmount() const
{
    return m_accounts.isEmpty() ? Money() : m_accounts.asMoney(QStringLiteral("金额"));
}

// Gathers the same data and variables for all three reports; only the template depends on the
// report, whose enum order the template names must follow.
PrintJob CashJournalRules::printJob(Report report, const std::array<int, 10> &counts)
{
    static const QString templates[] = {QStringLiteral("现金流量常用报表"),
                                        QStringLiteral("现金结算报表"),
                                        QStringLiteral("账户点算报表")};
    // An empty SQL text means the accounts were never opened, as when printing without a cash
    // count. Accounts already open are not read again, which keeps the row the operator picked.
    if (m_accounts.sql().isEmpty())
        OpenAccounts();
    const Money counted = CountedCash(counts);
    const auto date = [](const QDate &day) { return day.toString(QStringLiteral("yyyy-MM-dd")); };
    PrintJob job;
    job.right = PrintRight;
    job.templateName = templates[int(report)];
    job.mode = PrintMode::Preview;
    job.data = {{QStringLiteral("现金流量资料"), DatasetSource(&m_rows)},
                {QStringLiteral("账户资料"), DatasetSource(&m_accounts)}};
    // The last value is counted minus book: 950 counted against 1000 in the books gives -50, so a
    // shortage is negative.
    job.variables = {
        {QStringLiteral("公司标题"), m_session.CompanyName + QStringLiteral("现金流量报表")},
        {QStringLiteral("公司标题1"), m_session.CompanyName + QStringLiteral("收款结算表")},
        {QStringLiteral("开单人员"), m_session.OperatorName},
        {QStringLiteral("报表查询方式"), !m_searched ? QString()
                                         : m_search.everyOpenRow
                                             ? QStringLiteral("按全部未结算款项查询")
                                             : KindTexts[int(m_search.by)]},
        {QStringLiteral("报表结算方式"),
         m_searched ? StatusTexts[int(m_search.status)] : QString()},
        {QStringLiteral("查询内容"), m_text},
        {QStringLiteral("查询机号"),
         m_search.machine ? QString::number(*m_search.machine) : QString()},
        {QStringLiteral("查询单数"), QString::number(m_totals.rows)},
        {QStringLiteral("总收入"), MoneyText(m_totals.income)},
        {QStringLiteral("总开支"), MoneyText(m_totals.expense)},
        {QStringLiteral("余额"), MoneyText(m_totals.balance())},
        {QStringLiteral("开始日期"), date(m_search.from)},
        {QStringLiteral("结束日期"), date(m_search.to)},
        {QStringLiteral("清点账户号码"), m_accounts.asString(QStringLiteral("账户号码"))},
        {QStringLiteral("清点账户名称"), m_accounts.asString(QStringLiteral("账户名称"))},
        {QStringLiteral("现有账户金额"), MoneyText(bookAmount())},
        {QStringLiteral("清点账户金额"), MoneyText(counted)},
        {QStringLiteral("清点误差金额"), MoneyText(counted - bookAmount())}};
    return job;
}
