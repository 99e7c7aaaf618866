#include "finance/journal/debt_overview.h"

#include "common/report/report_source.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/routines/standard_messages.h"
#include "core/data/dialect.h"
#include "core/data/display_mask.h"
#include "core/data/list_figures.h"
#include "core/data/read_snapshot.h"

namespace {

constexpr FieldType kMoney = FieldType::money();

// The open items with both parties' names and the calculated amounts: an item still to be
// received (借款 ≠ 0) gives 借, one still to be paid gives 贷 (negative); an item of neither
// party has none.
const QString kItems = QStringLiteral(
    "select b.自动编号,b.单号,b.单位编号,b.单位编号1,b.备注,b.借款,b.贷款,b.结算金额,b.类别,"
    "b.结算,b.项目,b.业务日期,b.期限日期,c.名称 as 未收款单位,s.名称 as 未付款单位,"
    "case when b.借款<>0 and (b.单位编号<>-1 or b.单位编号1<>-1) then b.借款-b.结算金额 end as 借,"
    "case when b.借款=0 and (b.单位编号<>-1 or b.单位编号1<>-1) then b.结算金额-b.贷款 end as 贷,"
    "case when b.单位编号<>-1 or b.单位编号1<>-1 then case when b.借款<>0 then "
    "b.借款-b.结算金额 else b.结算金额-b.贷款 end end as 结余金额 "
    "from 财_借贷表 b left join Zorvik_客户资料 c on c.编号=b.单位编号 "
    "left join 供货商资料 s on s.编号=b.单位编号1 where ");

// The whole result's figures: the footers under the party columns (the count of items) and
// the amounts, and the totals 借 and 贷 of the boxes.
const QList<ListFigure> kFigures{{QStringLiteral("自动编号"), ListFigure::Kind::Count},
                                 {QStringLiteral("借款")},
                                 {QStringLiteral("贷款")},
                                 {QStringLiteral("结算金额")},
                                 {QStringLiteral("结余金额")},
                                 {QStringLiteral("借")},
                                 {QStringLiteral("贷")}};

// The footers: the column, the figure shown under it and its mask.
struct Footer {
    QString column, figure, mask;
};
const QList<Footer> kFooters{
    {QStringLiteral("未收款单位"), QStringLiteral("自动编号"), QStringLiteral("结算明细=0笔")},
    {QStringLiteral("未付款单位"), QStringLiteral("自动编号"), QStringLiteral("结算明细=0笔")},
    {QStringLiteral("借款"), QStringLiteral("借款"), QStringLiteral("￥0.00")},
    {QStringLiteral("贷款"), QStringLiteral("贷款"), QStringLiteral("￥0.00")},
    {QStringLiteral("结算金额"), QStringLiteral("结算金额"), QStringLiteral("￥0.00")},
    {QStringLiteral("结余金额"), QStringLiteral("结余金额"), QStringLiteral("￥0.00")}};

// A group row's sums.
const QList<QPair<QString, QString>> kSummaries{
    {QStringLiteral("借款"), QStringLiteral("（借出金额总计=￥0.00）")},
    {QStringLiteral("贷款"), QStringLiteral("（借入金额总计=￥0.00）")},
    {QStringLiteral("结余金额"), QStringLiteral("（结余金额总计=￥0.00）")}};

} // namespace

DebtOverview::DebtOverview(Session &session, DataModule &dm, Messages &messages)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_rows(dm.Connection1())
{
    for (const char *field : {"借款", "贷款", "结算金额", "借", "贷", "结余金额"})
        m_rows.setFieldType(QString::fromUtf8(field), kMoney);
    m_rows.setFieldType(QStringLiteral("业务日期"), {FieldType::Kind::Date, 0});
    m_rows.setFieldType(QStringLiteral("期限日期"), {FieldType::Kind::Date, 0});
}

void DebtOverview::Open(int formMode)
{
    filter.from = m_session.MonthStartDate;
    filter.to = m_session.CurrentDate;
    filter.side =
        formMode == 2 ? DebtOverviewFilter::Side::Suppliers : DebtOverviewFilter::Side::Customers;
    LoadSide();
}

void DebtOverview::LoadSide()
{
    filter.settled = DebtOverviewFilter::Settled::Open;
    run(false);
}

void DebtOverview::Search()
{
    run(true);
}

// The parties whose name holds the typed text are found first, then their items by the party's
// index: a keystroke never walks every item.
QString DebtOverview::partyNameCondition(SqlParams &params)
{
    return QStringLiteral(" and %1 in (%2)")
        .arg(customers() ? QStringLiteral("b.单位编号") : QStringLiteral("b.单位编号1"),
             m_dm.PartiesNamedSelect(customers(), filter.text, params));
}

void DebtOverview::run(bool searching)
{
    SqlParams params;
    // The side's condition is kept off the other party's index (the unary plus): most items
    // have -1 there, which SQLite's statistics cannot tell, and walking that index reads every
    // item of the side instead of the unsettled ones or the found parties' ones.
    QString where =
        customers() ? QStringLiteral("+b.单位编号1=-1") : QStringLiteral("+b.单位编号=-1");
    if (m_session.AllBranchesFlag != 1) {
        where += QStringLiteral(" and b.shopid=:branch");
        params.insert(QStringLiteral("branch"), m_session.CurrentBranchId);
    }
    // Written out, not bound: the unsettled items' index serves only a condition it can see.
    if (filter.settled != DebtOverviewFilter::Settled::All)
        where += filter.settled == DebtOverviewFilter::Settled::Done
                     ? QStringLiteral(" and b.结算=1")
                     : QStringLiteral(" and b.结算=0");
    if (filter.dated) {
        where += QStringLiteral(" and ") + Dialect::dayRange(QStringLiteral("b.业务日期"));
        params.insert(Dialect::dayRangeParams(filter.from, filter.to));
    }
    if (searching && !filter.text.isEmpty()) {
        if (filter.field == DebtOverviewFilter::Field::Party) {
            where += partyNameCondition(params);
        } else {
            params.insert(QStringLiteral("text"), Dialect::likeContains(filter.text));
            where += QStringLiteral(" and %1 %2 :text%3")
                         .arg(filter.field == DebtOverviewFilter::Field::Number
                                  ? QStringLiteral("b.单号")
                                  : QStringLiteral("b.备注"),
                              m_dm.Connection1()->dialect().caseInsensitiveLike(filter.text),
                              Dialect::likeEscape());
        }
    }
    const QString inner = QStringLiteral("(%1%2) r").arg(kItems, where);
    // The first page and the totals from one state of the database, so that they agree.
    ReadSnapshot snapshot(*m_dm.Connection1());
    m_dm.OpenPagedList(m_rows, QStringLiteral("select * from %1 where 1=1").arg(inner), params,
                       {QStringLiteral("r.业务日期"), QStringLiteral("r.自动编号")},
                       {QStringLiteral("业务日期"), QStringLiteral("自动编号")}, true);
    m_source = inner;
    m_params = params;
    const QList<Money> figures = ReadListFigures(*m_dm.Connection1(), inner, params, kFigures);
    m_figures.clear();
    for (int i = 0; i < kFigures.size(); ++i)
        m_figures.insert(kFigures[i].column, figures[i]);
    m_unreceived = m_figures.value(QStringLiteral("借"));
    m_unpaid = m_figures.value(QStringLiteral("贷"));
}

QString DebtOverview::footerText(const QString &column) const
{
    for (const Footer &footer : kFooters)
        if (footer.column == column)
            return FormatMask(footer.mask, m_figures.value(footer.figure));
    return {};
}

QString DebtOverview::groupSummary(const QStringList &fields, const QVariantList &values)
{
    if (m_source.isEmpty())
        return {};
    QList<ListFigure> figures;
    for (const auto &summary : kSummaries)
        figures << ListFigure{summary.first};
    const QList<Money> sums =
        ReadListFigures(*m_dm.Connection1(), m_source, m_params, figures, fields, values);
    QStringList texts;
    for (int i = 0; i < sums.size(); ++i)
        texts << FormatMask(kSummaries[i].second, sums[i]);
    return texts.join(QStringLiteral(", "));
}

bool DebtOverview::overdue(int row) const
{
    const QDate due = m_rows.valueAt(row, QStringLiteral("期限日期")).toDate();
    return due.isValid() && due < m_session.CurrentDate &&
           m_rows.valueAt(row, QStringLiteral("结算")).toInt() == 0;
}

bool DebtOverview::creditBalance(int row) const
{
    return m_rows.valueAt(row, QStringLiteral("单位编号")).toInt() != -1 &&
           Money::fromValue(m_rows.valueAt(row, QStringLiteral("结余金额"))).value_or(Money()) <
               Money();
}

std::optional<QString> DebtOverview::openNumber()
{
    if (!m_rows.isOpen() || IsEmptyData(m_messages, m_rows))
        return std::nullopt;
    return m_rows.asString(QStringLiteral("单号"));
}

void DebtOverview::ReadAll()
{
    while (m_rows.canFetchMore())
        m_rows.fetchMore();
}

PrintJob DebtOverview::printJob()
{
    static const char *settled[] = {"所有单据", "未结算单据", "已结算单据"};
    PrintJob job;
    job.right = 88;
    job.templateName =
        customers() ? QStringLiteral("欠付款汇总表-客户") : QStringLiteral("欠付款汇总表-供应商");
    job.data = {{QStringLiteral("欠付款结算明细"), DatasetSource(&m_rows)}};
    job.mode = PrintMode::Preview;
    // The boxes' texts, as the window shows them; "已结算金额" carries the unpaid total.
    job.variables = {
        {QStringLiteral("标题"),
         (customers() ? QStringLiteral("客户结算报表-") : QStringLiteral("供货商结算报表-")) +
             QString::fromUtf8(settled[int(filter.settled)])},
        {QStringLiteral("结算总金额"), FormatMask(QStringLiteral("￥0.00"), unreceived())},
        {QStringLiteral("已结算金额"), FormatMask(QStringLiteral("￥0.00"), unpaid())},
        {QStringLiteral("结算余额"), FormatMask(QStringLiteral("￥0.00"), difference())}};
    return job;
}

QString DebtOverview::exportTitle() const
{
    return customers() ? QStringLiteral("客户来往账款查询") : QStringLiteral("供应商来往账款查询");
}

QString DebtOverview::detailCaption() const
{
    return u'【' + filter.text + u'】' +
           (customers() ? QStringLiteral("客商未收款") : QStringLiteral("供应商未付款")) +
           QStringLiteral("明细报表");
}

QString DebtOverview::dueCaption() const
{
    return customers() ? QStringLiteral("收款期限") : QStringLiteral("付款期限");
}
