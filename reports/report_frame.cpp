#include "reports/report_frame.h"
#include "reports/report_layout.h"

#include "common/login/rights.h"
#include "common/report/report_source.h"
#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "common/routines/standard_messages.h"
#include "core/data/dialect.h"
#include "core/data/display_mask.h"
#include "core/data/field_format.h"
#include "core/data/list_figures.h"
#include "core/data/read_snapshot.h"
#include "core/data/sql_name.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>

ReportRequest::ReportRequest(const ReportFilter &filter, int branchId, const Dialect &dialect,
                             const Session &session, DataModule *dm)
    : filter(filter)
    , branchId(branchId)
    , dialect(dialect)
    , session(session)
    , dm(dm)
{
}

QString ReportRequest::bind(const QVariant &value)
{
    const QString name = QStringLiteral("p%1").arg(params.size());
    params.insert(name, value);
    return u':' + name;
}

QString ReportRequest::contains(const QString &column, const QString &text, bool keepEmpty)
{
    if (text.isEmpty())
        return keepEmpty ? QStringLiteral(" and %1 is not null").arg(column) : QString();
    return QStringLiteral(" and %1 %2 %3%4")
        .arg(column, dialect.caseInsensitiveLike(text), bind(Dialect::likeContains(text)),
             Dialect::likeEscape());
}

QString ReportRequest::goodsNamed(const QString &key, const QString &text, bool rowTest)
{
    if (text.isEmpty())
        return {};
    const QString in = QStringLiteral("%1 in (%2)").arg(key, namedGoods(text));
    // Inside an expression the list is neither joined nor an index's: SQLite tests each row
    // against it made once, PostgreSQL against it hashed. The test is written "<>0" so that
    // PostgreSQL takes it to hold for most rows, as for a page's walk it does: read "=1", it
    // counted on a few rows of one branch's year and scanned every flow row to sort them.
    return rowTest ? QStringLiteral(" and case when %1 then 1 else 0 end<>0").arg(in)
                   : QStringLiteral(" and ") + in;
}

QString ReportRequest::namedGoods(const QString &text)
{
    if (!dm)
        return QStringLiteral("select 商品编号 from 商品资料 where 品名 %1 %2%3")
            .arg(dialect.caseInsensitiveLike(text), bind(Dialect::likeContains(text)),
                 Dialect::likeEscape());
    // The search's values are bound under this request's names.
    SqlParams found;
    QString select = dm->GoodsNamedSelect(text, found);
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        select.replace(QRegularExpression(QStringLiteral(":%1\\b").arg(it.key())),
                       bind(it.value()));
    return select;
}

bool ReportRequest::namesManyGoods(const QString &text)
{
    if (!dm || text.isEmpty())
        return false;
    SqlParams found;
    const QString named = dm->GoodsNamedSelect(text, found);
    return dm->Connection1()
               ->scalar(QStringLiteral("select count(*) from (%1 limit %2) s")
                            .arg(named)
                            .arg(ManyNamedGoods),
                        found)
               .toInt() >= ManyNamedGoods;
}

QString ReportRequest::equals(const QString &column, const QString &text, bool number)
{
    if (text.isEmpty())
        return {};
    if (!number)
        return QStringLiteral(" and %1=%2").arg(column, bind(text));
    const std::optional<Money> value = Money::fromValue(text.trimmed());
    if (!value)
        return QStringLiteral(" and 1=0");
    // A whole number binds as an integer, so that an integer column compares on both engines.
    const QVariant bound = value->units() % 10000 == 0 ? QVariant(qint64(value->units() / 10000))
                                                       : QVariant(value->toSqlText().toDouble());
    return QStringLiteral(" and %1=%2").arg(column, bind(bound));
}

QString ReportRequest::branch(const QString &column)
{
    if (branchId == 0)
        return {};
    return QStringLiteral(" and %1=%2").arg(column, bind(branchId));
}

QString ReportRequest::dates(const QString &column, bool always)
{
    if (!always && !filter.dated)
        return {};
    return QStringLiteral(" and ") + dayRange(column);
}

QString ReportRequest::dayRange(const QString &column)
{
    const QString param = QStringLiteral("p%1d").arg(params.size());
    params.insert(Dialect::dayRangeParams(filter.from, filter.to, param));
    return Dialect::dayRange(column, param);
}

QString PlainNumberText(Money amount)
{
    QString text = amount.toString(4);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

ReportFrame::ReportFrame(Session &session, DataModule &dm, Messages &messages,
                         const ReportMember &member)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_member(member)
    , m_branch(InitialReportBranch(session))
    , m_rows(dm.Connection1())
{
    m_rows.setKeepsRowsOnFailedRead(true);
    for (int i = 0; i < member.selectors.size(); ++i) {
        filter.choices << member.selectors[i].initialChoice;
        filter.texts << QString();
    }
    for (int i = 0; i < member.ticks.size(); ++i)
        filter.ticks << false;
    for (const ReportColumn &column : member.columns)
        if (column.type)
            m_rows.setFieldType(column.field, *column.type);
}

ReportFrame::~ReportFrame()
{
    if (m_run.isEmpty())
        return;
    // A window closes whatever the database says; a row left behind goes with a later run.
    try {
        removeRun(m_run);
    } catch (const std::exception &) {
    }
}

ReportRequest ReportFrame::request() const
{
    return ReportRequest(filter, m_branch.id, m_dm.Connection1()->dialect(), m_session, &m_dm);
}

void ReportFrame::Open()
{
    m_withheld.clear();
    for (const ReportColumn &column : m_member.columns)
        if (column.right != 0 && !HoldsRight(m_session, *m_dm.Connection1(), column.right))
            m_withheld << column.field;
    m_branch = InitialReportBranch(m_session);
    filter.from = m_member.dates == ReportDates::Always && !m_member.monthAtOpen
                      ? m_session.CurrentDate
                      : m_session.MonthStartDate;
    filter.to = m_session.CurrentDate;
    if (m_member.openStatement) {
        ReportRequest built = request();
        if (const std::optional<ReportQuery> query = m_member.openStatement(built)) {
            run(*query);
            m_lastFilter = filter;
            m_openingShown = true;
        }
    } else if (m_member.queryAtOpen) {
        Query();
    }
    m_lists.clear();
}

QStringList ReportFrame::list(int selector)
{
    if (selector < 0 || selector >= m_member.selectors.size())
        return {};
    if (const auto read = m_lists.constFind(selector); read != m_lists.cend())
        return *read;
    const ReportSelector &chosen = m_member.selectors[selector];
    const QStringList items = chosen.list + listOf(chosen.listSql);
    m_lists.insert(selector, items);
    return items;
}

QStringList ReportFrame::listOf(const QString &listSql) const
{
    QStringList items;
    if (listSql.isEmpty())
        return items;
    QString sql = listSql;
    sql.replace(QLatin1String("{branchWhere}"), m_session.BranchWhereFilter);
    QSqlQuery query = m_dm.Connection1()->exec(sql);
    while (m_dm.Connection1()->next(query))
        items << query.value(0).toString();
    return items;
}

QStringList ReportFrame::listFor(int selector, int choice) const
{
    return listOf(m_member.selectors.value(selector).choiceListSql.value(choice));
}

void ReportFrame::Rerun(int option)
{
    filter = m_lastFilter;
    filter.option = option;
    if (!m_openingShown) {
        Query();
        return;
    }
    ReportRequest built = request();
    if (const std::optional<ReportQuery> query = m_member.openStatement(built))
        run(*query);
    m_lastFilter = filter;
}

bool ReportFrame::Query()
{
    if (m_member.dates != ReportDates::None &&
        (m_member.dates == ReportDates::Always || filter.dated) && filter.from > filter.to) {
        m_messages.Inform(m_member.dateMessage, QStringLiteral("操作提示!"));
        return false;
    }
    if (const QString refused = m_member.refusal ? m_member.refusal(filter) : QString();
        !refused.isEmpty()) {
        m_messages.ShowInfo(refused);
        return false;
    }
    ReportRequest built = request();
    if (!m_member.workTable) {
        run(m_member.statement(built));
    } else {
        // The grid shows the previous run until the new one is read.
        built.run = fillRun();
        try {
            run(m_member.statement(built));
        } catch (...) {
            removeRun(built.run);
            throw;
        }
        removeRun(std::exchange(m_run, built.run));
    }
    // A query whose read failed leaves the rows shown and the filter they came from.
    m_lastFilter = filter;
    m_openingShown = false;
    return true;
}

namespace {

// On SQLite a run goes into a TEMP twin of the work table that only the filling connection
// sees. Its name hides the account set's table from that connection's statements, so the
// member's statements, paging and footers read it unchanged; and filling it takes no write lock
// on the file, so a till or any other saver on another connection never queues behind a
// report. The twin is made from the account set's own definition when the connection first
// fills a run, with an index on the run's key only: its rows go with their window or the
// connection, never a day later, so nothing looks for them by time. PostgreSQL keeps the shared
// table: its writers do not keep one another out.
bool useConnectionTwin(Database &db, const QString &table)
{
    if (db.engine() != Engine::SQLite)
        return false;
    const SqlParams named{{QStringLiteral("table"), table}};
    if (db.scalar(QStringLiteral("select count(*) from sqlite_temp_master where name=:table"),
                  named)
            .toInt() > 0)
        return true;
    // SQLite keeps the definition as "CREATE TABLE name (…)".
    const QString definition =
        db.scalar(QStringLiteral("select sql from main.sqlite_master where type='table' and "
                                 "name=:table"),
                  named)
            .toString();
    db.execDirect(QStringLiteral("CREATE TEMP TABLE ") +
                  definition.mid(QLatin1String("CREATE TABLE ").size()));
    db.execDirect(QStringLiteral("CREATE INDEX temp.%1运行号 ON %1 (运行号)").arg(table));
    return true;
}

} // namespace

QString ReportFrame::fillRun()
{
    const ReportWorkTable &work = *m_member.workTable;
    Database &db = *m_dm.Connection1();
    m_twin = useConnectionTwin(db, work.table);
    QStringList selected;
    for (const QString &column : work.columns)
        selected << QStringLiteral("f.") + SqlName(column);
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    ReportRequest built(filter, m_branch.id, db.dialect(), m_session, &m_dm);
    const ReportQuery fill = work.fill(built);
    SqlParams params = fill.params;
    params.insert(QStringLiteral("run"), key);
    params.insert(QStringLiteral("runAt"), QDateTime::currentDateTime());
    // One statement, all of it or nothing: a failing fill leaves no row.
    db.exec(QStringLiteral("insert into %1 (运行号,运行时间,%2) select :run,:runAt,%3 from (%4) f")
                .arg(work.table, work.columns.join(u','), selected.join(u','), fill.select),
            params);
    return key;
}

void ReportFrame::removeRun(const QString &key)
{
    const QString table = m_member.workTable->table;
    if (m_twin) {
        m_dm.Connection1()->exec(QStringLiteral("delete from %1 where 运行号=:run").arg(table),
                                 {{QStringLiteral("run"), key}});
        return;
    }
    m_dm.Connection1()->exec(
        QStringLiteral("delete from %1 where 运行号=:run or 运行时间<:dayAgo").arg(table),
        {{QStringLiteral("run"), key},
         {QStringLiteral("dayAgo"), QDateTime::currentDateTime().addDays(-1)}});
}

void ReportFrame::Show(const ReportQuery &query)
{
    run(query);
}

void ReportFrame::ShowBranch(int branchId, const QString &branchName)
{
    m_branch = {branchId, u'【' + branchName + u'】'};
    Query();
}

namespace {

// A footer's or group summary's figure over the rows r, in 1/10000 units: exact on SQLite too,
// whose decimals are floating.
ListFigure figureOf(ReportFooter kind, const QString &field)
{
    return {field, kind == ReportFooter::Count ? ListFigure::Kind::Count : ListFigure::Kind::Sum};
}

// The figures over rows that are all read already, as the aggregate would give them: a count of
// the values, or their sum exact to the fourth decimal place.
QList<Money> loadedFigures(const Dataset &rows, const QList<ListFigure> &figures)
{
    QList<Money> sums;
    for (const ListFigure &figure : figures) {
        Money sum;
        for (int row = 0; row < rows.recordCount(); ++row) {
            const QVariant value = rows.valueAt(row, figure.column);
            if (figure.kind == ListFigure::Kind::Count)
                sum += Money::fromInt(value.isNull() ? 0 : 1);
            else
                sum += Money::fromValue(value).value_or(Money());
        }
        sums << sum;
    }
    return sums;
}

// Whether a figure is a sum of money, shown with its two decimals whatever a member's mask
// leaves out.
bool isMoneySum(const Dataset &rows, const QString &field, ReportFooter kind)
{
    return kind == ReportFooter::Sum && rows.isMoneyField(field);
}

QString maskedFigure(const Dataset &rows, const QString &mask, const QString &field,
                     ReportFooter kind, Money value)
{
    return FormatMask(isMoneySum(rows, field, kind) ? MoneyMask(mask) : mask, value);
}

// The footer of the member's column that a total box shows.
ReportFooter footerKind(const ReportMember &member, const QString &column)
{
    for (const ReportColumn &c : member.columns)
        if (c.field == column)
            return c.footer;
    return ReportFooter::None;
}

} // namespace

void ReportFrame::run(const ReportQuery &query)
{
    // A read that fails keeps the rows shown (the dataset keeps them), and with them the query
    // their footers and group summaries are read by, until a query is read again.
    auto shown = qScopeGuard([this, previous = m_query] { m_query = previous; });
    m_query = query;
    // The first page and the footers from one state of the database, so that they agree.
    ReadSnapshot snapshot(*m_dm.Connection1());
    // The rows are read as an outer select over the member's, so that grouped statements page
    // and total the same way as plain ones.
    const QString inner = QStringLiteral("(%1) r").arg(query.select);
    QStringList keys;
    for (const QString &field : query.order)
        keys << QStringLiteral("r.") + SqlName(field);
    const QString order =
        keys.join(query.descending ? QStringLiteral(" desc,") : QStringLiteral(",")) +
        (query.descending ? QStringLiteral(" desc") : QString());
    // A capped list (the newest rows) is read at once and totals those rows only.
    const QString capped = QStringLiteral("select * from %1 order by %2 limit %3")
                               .arg(inner, order, QString::number(query.cap));
    if (query.cap > 0)
        m_dm.RunSql(
            m_rows,
            DataModule::WithPageColumns(capped, query.pageColumns, query.order, query.descending),
            query.params);
    else
        m_dm.OpenPagedList(m_rows, QStringLiteral("select * from %1 where 1=1").arg(inner),
                           query.params, keys, query.order, query.descending, query.heldKeys,
                           query.pageColumns);
    shown.dismiss();
    QList<ListFigure> figures;
    for (const ReportColumn &column : m_member.columns)
        if (column.footer != ReportFooter::None)
            figures << figureOf(column.footer, column.field);
    // A list whose first read holds every row (a capped list, a short or grouped one) is summed
    // from those rows: the aggregate would run its statement once more for the same figures.
    const QList<Money> sums =
        !m_rows.canFetchMore()
            ? loadedFigures(m_rows, figures)
            : (query.totals.isEmpty()
                   ? ReadListFigures(*m_dm.Connection1(), listedRows(), query.params, figures)
                   : ReadListFigures(*m_dm.Connection1(), totalsSource(), query.params,
                                     totalsFigures(figures)));
    m_footers.clear();
    for (int i = 0; i < figures.size(); ++i)
        m_footers.insert(figures[i].column, sums[i]);
    m_label = m_member.label ? m_member.label(*this) : defaultLabel();
}

QString ReportFrame::listedRows() const
{
    return QStringLiteral("(%1) r").arg(
        DataModule::WithPageColumns(m_query.select, m_query.pageColumns));
}

QString ReportFrame::defaultLabel() const
{
    QString label;
    for (int i = 0; i < m_member.selectors.size(); ++i)
        label += QStringLiteral("【%1=%2】")
                     .arg(m_member.selectors[i].choices.value(filter.choice(i)), filter.text(i));
    return label;
}

QString ReportFrame::bandCaption() const
{
    QString caption = m_member.band;
    return caption.replace(QLatin1String("{label}"), m_label)
        .replace(QLatin1String("{branch}"), m_branch.label);
}

QString ReportFrame::footerText(const QString &column) const
{
    for (const ReportColumn &c : m_member.columns)
        if (c.field == column)
            return maskedFigure(m_rows, c.footerMask, column, c.footer, footer(column));
    return {};
}

Money ReportFrame::total(int box) const
{
    return footer(m_member.totals.value(box).column);
}

QString ReportFrame::totalText(int box) const
{
    const ReportTotal shown = m_member.totals.value(box);
    if (withholds(shown.column))
        return QString();
    return maskedFigure(m_rows, shown.mask, shown.column, footerKind(m_member, shown.column),
                        total(box));
}

QString ReportFrame::totalNumberText(int box) const
{
    const QString column = m_member.totals.value(box).column;
    if (withholds(column))
        return QString();
    return isMoneySum(m_rows, column, footerKind(m_member, column)) ? MoneyText(total(box))
                                                                    : PlainNumberText(total(box));
}

QString ReportFrame::totalsSource() const
{
    return QStringLiteral("(%1) r").arg(m_query.totals);
}

QList<ListFigure> ReportFrame::totalsFigures(QList<ListFigure> figures) const
{
    if (m_query.totalsCounted)
        for (ListFigure &figure : figures)
            figure.kind = ListFigure::Kind::Sum;
    return figures;
}

QString ReportFrame::groupSummary(const QStringList &fields, const QVariantList &values)
{
    QList<ListFigure> figures;
    for (const ReportMember::Summary &summary : m_member.summaries)
        figures << figureOf(summary.kind, summary.column);
    const bool fromTotals =
        !m_query.totals.isEmpty() &&
        std::all_of(fields.cbegin(), fields.cend(),
                    [this](const QString &field) { return m_query.totalsGroups.contains(field); });
    const QList<Money> sums =
        fromTotals ? ReadListFigures(*m_dm.Connection1(), totalsSource(), m_query.params,
                                     totalsFigures(figures), fields, values)
                   : ReadListFigures(*m_dm.Connection1(), listedRows(), m_query.params, figures,
                                     fields, values);
    QStringList texts;
    for (int i = 0; i < sums.size(); ++i)
        texts << maskedFigure(m_rows, m_member.summaries[i].mask, m_member.summaries[i].column,
                              m_member.summaries[i].kind, sums[i]);
    return texts.join(QStringLiteral(", "));
}

bool ReportFrame::rowRed(int row) const
{
    return !m_member.redWhenPositive.isEmpty() &&
           Money::fromValue(m_rows.valueAt(row, m_member.redWhenPositive)).value_or(Money()) >
               Money();
}

std::optional<QString> ReportFrame::openNumber()
{
    if (m_member.openField.isEmpty() || !m_rows.isOpen() || IsEmptyData(m_messages, m_rows))
        return std::nullopt;
    return m_rows.asString(m_member.openField);
}

void ReportFrame::ReadAll()
{
    m_rows.fetchAll();
}

bool ReportFrame::mayPrint(int form)
{
    return !m_member.printForm(form).needsRows || !IsEmptyData(m_messages, m_rows);
}

PrintJob ReportFrame::printJob(int form)
{
    const ReportPrintForm &print = m_member.printForm(form);
    if (!m_session.ReportFolder.isEmpty())
        InstallMemberLayout(m_session.ReportFolder, m_member, form);
    // The dataset's report source reads the pages not read yet itself.
    PrintJob job;
    job.templateName = print.templateName;
    job.data = {{print.dataName, WithoutFields(DatasetSource(&m_rows), m_withheld)}};
    if (!m_withheld.isEmpty() && !m_session.ReportFolder.isEmpty())
        job.layout = MemberLayoutWithout(m_session.ReportFolder, m_member, form, m_withheld);
    job.mode = print.mode;
    if (print.design) {
        job.design = HoldsRight(m_session, *m_dm.Connection1(), ReportDesignRight);
        if (!job.design)
            job.mode = PrintMode::Preview;
    }
    if (m_member.printData)
        job.data += m_member.printData(*this, *m_dm.Connection1());
    if (m_member.printVariables)
        job.variables = m_member.printVariables(*this);
    return job;
}
