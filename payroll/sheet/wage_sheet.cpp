/*
 * Computes a month's wage sheet and reads it back. Compute and Recompute share one path:
 * CheckedPeriod turns the chosen texts into a period, Ask confirms, and inside a transaction
 * LockMonth comes before InsertMonth, which writes a row per employee still in service. LoadSheet
 * fills m_sheet, where 实发金额 is not stored but calculated by NetPay, and Totals uses the same
 * function over the loaded rows. LoadPieceWorkDetail fills the separate m_detail. The column lists
 * FixedPay and Earned drive both the insert and the net pay, so the two stay in step.
 */
#include "payroll/sheet/wage_sheet.h"

#include "core/data/transaction.h"

#include <functional>

namespace {

// The 类别 value under which 公共数据表 keeps the year names that WageYears reads and adds to.
constexpr int WageYearList = 16;
// Advisory lock keys of the months being computed: one key per month.
constexpr qint64 MonthLockBase = 0x5741474500000LL;

const QString AlreadyComputed = QStringLiteral("所选月份工资数据已统计!-操作取消");

// Takes the unit character out and reads the rest as a whole number: "2024年" gives 2024, while "年"
// alone or other text gives nullopt.
std::optional<int> NumberWithout(QString text, QChar unit)
{
    text.remove(unit);
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The month's sum of one amount view per employee, in 1/10000 units.
QString MonthSum(const QString &view, const QString &employee, const QString &day)
{
    // Each amount is turned into whole units before summing, so 12.34 counts as 123400 and no
    // fractions pile up. The day range is half open: it takes in the first day and stops before
    // :next, so entries with a time on the last day still count.
    return QStringLiteral("(select %2 as k, sum(cast(round(金额*10000) as bigint)) as units "
                          "from %1 where %3 >= :first and %3 < :next group by %2)")
        .arg(view, employee, day);
}

// These names must exist both in 雇员资料 and in 工资表: InsertMonth copies each column from one to the
// other, and NetPay adds them all.
const QString FixedPay[] = {QStringLiteral("基本工资"), QStringLiteral("特岗补贴"),
                            QStringLiteral("养老补贴"), QStringLiteral("交通补贴"),
                            QStringLiteral("医疗补贴"), QStringLiteral("其它补贴")};
// InsertMonth picks these by index to pair each with its view, so the order is fixed: overtime,
// piece work, bonus.
const QString Earned[] = {QStringLiteral("加班工资"), QStringLiteral("计件工资"),
                          QStringLiteral("奖金")};

} // namespace

std::optional<int> WageYear(const QString &yearText)
{
    // Zero and negative years are refused like unreadable text.
    const std::optional<int> year = NumberWithout(yearText, u'年');
    return year && *year > 0 ? year : std::nullopt;
}

std::optional<int> WageMonth(const QString &monthText)
{
    // "13月" reads as a number but falls outside 1 to 12, so it too gives nullopt.
    const std::optional<int> month = NumberWithout(monthText, u'月');
    return month && *month >= 1 && *month <= 12 ? month : std::nullopt;
}

QString PeriodRefusal(const WagePeriod &period, const QDate &current, const QDate &start,
                      bool refuseCurrentMonth)
{
    // Counting in months makes periods comparable across a year's end: December 2023 is 2023 * 12
    // + 12 = 24288 and January 2024 is 2024 * 12 + 1 = 24289.
    const int chosen = period.year * 12 + period.month;
    const int now = current.year() * 12 + current.month();
    if (chosen > now || (refuseCurrentMonth && chosen == now))
        return QStringLiteral("所选月份不正确,还未到结算月份!-操作取消");
    // The starting month itself is allowed. Without a valid start date this check is skipped.
    if (start.isValid() && chosen < start.year() * 12 + start.month())
        return QStringLiteral("所选月份不能小于建账日期!-操作取消");
    // An empty text means the period is accepted; CheckedPeriod relies on that.
    return {};
}

// 实发金额 of one row, read through `value`.
static Money NetPay(const std::function<QVariant(const QString &)> &value)
{
    // Fixed and earned pay are added and the deduction taken off once at the end: 3000 fixed, 500
    // earned and 120 deducted give 3380.
    Money net;
    for (const QString &column : FixedPay)
        net += Money::fromSql(value(column));
    for (const QString &column : Earned)
        net += Money::fromSql(value(column));
    return net - Money::fromSql(value(QStringLiteral("扣发金额")));
}

WageSheetRules::WageSheetRules(const Session &session, DatabasePtr db, Messages &messages)
    : m_session(session)
    , m_db(*db)
    , m_messages(messages)
    , m_sheet(db)
    , m_detail(db)
{
    // The row is read through a lambda, so the same NetPay serves this field and the loop in
    // Totals, and the sum agrees with the rows.
    m_sheet.addCalculatedField(QStringLiteral("实发金额"), [](const Dataset &row) {
        return QVariant::fromValue(NetPay([&](const QString &field) { return row.value(field); }));
    });
}

QStringList WageSheetRules::WageYears()
{
    const QString current = QString::number(m_session.CurrentDate.year()) + u'年';
    const SqlParams list{{"list", WageYearList}};
    const QString select =
        QStringLiteral("select 类别名字 from 公共数据表 where 类别=:list order by 类别名字");
    QStringList years;
    // m_db.next moves to the next row as the loop's condition, so an empty list simply skips the
    // body.
    for (QSqlQuery rows = m_db.exec(select, list); m_db.next(rows);)
        years << rows.value(0).toString();
    if (years.contains(current))
        return years;
    // The list grows by itself: the first call in a new year stores that year, and later calls
    // find it above.
    m_db.exec(QStringLiteral("insert into 公共数据表(删除,类别,类别名字) values (1,:list,:name)"),
              {{"list", WageYearList}, {"name", current}});
    years << current;
    // This is a text sort, which matches the order of the years as long as they have four digits.
    years.sort();
    return years;
}

QDate WageSheetRules::StartDate()
{
    // An empty date comes back as an invalid QDate, which makes PeriodRefusal skip its lower
    // limit.
    return m_db.scalar(QStringLiteral("select 建账日期 from 基本资料")).toDate();
}

std::optional<WagePeriod> WageSheetRules::CheckedPeriod(const QString &yearText,
                                                        const QString &monthText, QString &focus,
                                                        bool refuseCurrentMonth)
{
    // `focus` receives the name of the box to return to, f1 for the year or f2 for the month. A
    // refused period leaves it untouched, since neither box alone is at fault.
    const std::optional<int> year = WageYear(yearText);
    if (!year) {
        m_messages.ShowInfo(QStringLiteral("请选择年份!"));
        focus = QStringLiteral("f1");
        return std::nullopt;
    }
    const std::optional<int> month = WageMonth(monthText);
    if (!month) {
        m_messages.ShowInfo(QStringLiteral("请选择月份!"));
        focus = QStringLiteral("f2");
        return std::nullopt;
    }
    const WagePeriod period{*year, *month};
    const QString refusal =
        PeriodRefusal(period, m_session.CurrentDate, StartDate(), refuseCurrentMonth);
    if (!refusal.isEmpty()) {
        m_messages.ShowInfo(refusal);
        return std::nullopt;
    }
    return period;
}

bool WageSheetRules::IsComputed(const WagePeriod &period)
{
    // One row is enough to count the month as computed, whoever the employee is.
    return m_db
        .scalar(QStringLiteral("select 员工编号 from 工资表 where 年份=:year and 月份=:month"),
                {{"year", period.year}, {"month", period.month}})
        .isValid();
}

bool WageSheetRules::Ask(const QString &start, const QString &yearText, const QString &monthText)
{
    // AskYesNoIsNo is true when the answer is No, hence the negation: Ask returns true to go on.
    // The texts are joined as chosen, as in 是否统计2024年3月所有雇员工资？
    return !m_messages.AskYesNoIsNo(start + yearText + monthText +
                                    QStringLiteral("所有雇员工资？"));
}

void WageSheetRules::LockMonth(const WagePeriod &period)
{
    // Year * 100 + month gives each month its own key: March 2024 adds 202403 to the base. Both
    // callers do this inside their transaction, before they read or write the month's rows.
    const QString lock =
        m_db.dialect().transactionLock(MonthLockBase + period.year * 100 + period.month);
    // A dialect may have no such lock and return an empty text; then nothing is executed.
    if (!lock.isEmpty())
        m_db.exec(lock);
}

void WageSheetRules::InsertMonth(const WagePeriod &period)
{
    // columns and values grow in pairs, and the insert matches them by position, so an entry added
    // to one needs its partner in the other.
    QStringList columns{QStringLiteral("员工编号"), QStringLiteral("年份"), QStringLiteral("月份")};
    QStringList values{QStringLiteral("e.编号"), QStringLiteral(":year"), QStringLiteral(":month")};
    for (const QString &column : FixedPay) {
        columns << column;
        values << QStringLiteral("e.") + column;
    }
    const QString joins[][2] = {
        {Earned[0], MonthSum(QStringLiteral("计工工资明细视图"), QStringLiteral("雇员编号"),
                             QStringLiteral("工作日期"))},
        {Earned[1], MonthSum(QStringLiteral("计件工资明细视图"), QStringLiteral("工号"),
                             QStringLiteral("日期"))},
        {Earned[2], MonthSum(QStringLiteral("计奖工资明细视图"), QStringLiteral("工号"),
                             QStringLiteral("奖励日期"))},
        {QStringLiteral("扣发金额"), MonthSum(QStringLiteral("计罚工资明细视图"),
                                              QStringLiteral("工号"), QStringLiteral("扣罚日期"))},
    };
    QString from = QStringLiteral("雇员资料 e");
    // Each view is summed per employee before it is joined, so it adds at most one row per
    // employee. Joined directly, 20 overtime and 30 piece-work entries would multiply to 600 rows
    // and inflate the sums.
    for (int i = 0; i < 4; ++i) {
        const QString alias = QStringLiteral("s%1").arg(i);
        columns << joins[i][0];
        // An employee without entries in a view has no joined row, and coalesce turns that into 0.
        // Units become money again here: 123400 / 10000.0 is 12.34.
        values << QStringLiteral("cast(coalesce(%1.units,0)/10000.0 as numeric(19,4))").arg(alias);
        from += QStringLiteral(" left join %1 %2 on %2.k=e.编号").arg(joins[i][1], alias);
    }
    // The four sums share the bound :first and :next. Employees with 离职 other than 0 get no row,
    // even if they have entries in the month.
    m_db.exec(QStringLiteral("insert into 工资表(%1) select %2 from %3 where e.离职=0")
                  .arg(columns.join(u','), values.join(u','), from),
              {{"year", period.year},
               {"month", period.month},
               {"first", period.first()},
               {"next", period.next()}});
}

bool WageSheetRules::Compute(const QString &yearText, const QString &monthText, QString &focus)
{
    const std::optional<WagePeriod> period = CheckedPeriod(yearText, monthText, focus);
    if (!period)
        return false;
    // An early check that spares the operator the question; the one that decides comes again under
    // the lock.
    if (IsComputed(*period)) {
        m_messages.ShowInfo(AlreadyComputed);
        return false;
    }
    if (!Ask(QStringLiteral("是否统计"), yearText, monthText))
        return false;
    try {
        Transaction transaction(m_db);
        LockMonth(*period);
        // Another operator may have computed the month since the question.
        if (IsComputed(*period)) {
            // Returns without a commit; nothing has been written at this point.
            m_messages.ShowInfo(AlreadyComputed);
            return false;
        }
        InsertMonth(*period);
        transaction.commit();
    } catch (const DbError &error) {
        // The unique key (年份, 月份, 员工编号) refuses a second computation that got past the
        // lock.
        if (error.kind() == DbError::Kind::UniqueViolation)
            m_messages.ShowInfo(AlreadyComputed);
        else
            m_messages.ShowError(error);
        return false;
    }
    return true;
}

// Does not ask whether the month was computed before: for a new month the delete finds nothing and
// the rest works like Compute.
bool WageSheetRules::Recompute(const QString &yearText, const QString &monthText, QString &focus)
{
    const std::optional<WagePeriod> period = CheckedPeriod(yearText, monthText, focus);
    if (!period)
        return false;
    // Both questions before anything is written: No leaves the month as it was.
    if (!Ask(QStringLiteral("是否重新统计"), yearText, monthText) ||
        !Ask(QStringLiteral("是否统计"), yearText, monthText))
        return false;
    try {
        Transaction transaction(m_db);
        LockMonth(*period);
        // Delete and insert share one transaction, so the month is replaced as a whole or not at
        // all. InsertMonth does not fill 领取金额, so amounts recorded there go with the deleted rows.
        m_db.exec(QStringLiteral("delete from 工资表 where 年份=:year and 月份=:month"),
                  {{"year", period->year}, {"month", period->month}});
        InsertMonth(*period);
        transaction.commit();
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return false;
    }
    return true;
}

void WageSheetRules::LoadSheet(const WagePeriod &period, std::optional<int> department)
{
    SqlParams params{{"year", period.year}, {"month", period.month}};
    QString where = QStringLiteral("m.年份=:year and m.月份=:month");
    // The department is the one now in the employee's record, not one kept with the month. Without
    // a department the whole month is listed, including rows whose employee record is gone; with
    // one, those rows drop out.
    if (department) {
        where += QStringLiteral(" and n.部门代码=:department");
        params.insert(QStringLiteral("department"), *department);
    }
    // Names can repeat within a department, so the number at the end of the order by keeps the row
    // order fixed.
    m_sheet.close();
    m_sheet.setSql(
        QStringLiteral("select m.*, coalesce(n.名字,'') as 名字, "
                       "coalesce(t.部门名称,'') as 部门名称, coalesce(n.银行账户,'') as 银行账户, "
                       "coalesce(n.开户人,'') as 开户人 from 工资表 m "
                       "left join 雇员资料 n on n.编号=m.员工编号 "
                       "left join 部门资料 t on t.编号=n.部门代码 where %1 "
                       "order by coalesce(t.部门名称,''), coalesce(n.名字,''), m.员工编号")
            .arg(where),
        params);
    m_sheet.open();
}

std::pair<Money, Money> WageSheetRules::Totals() const
{
    // Covers the rows now loaded, so after LoadSheet with a department these are that department's
    // sums. The pair is net pay first, then 领取金额.
    Money net, paid;
    for (int row = 0; row < m_sheet.recordCount(); ++row) {
        net += NetPay([&](const QString &field) { return m_sheet.valueAt(row, field); });
        paid += Money::fromSql(m_sheet.valueAt(row, QStringLiteral("领取金额")));
    }
    return {net, paid};
}

void WageSheetRules::LoadPieceWorkDetail(const WagePeriod &period, int employee)
{
    // Uses the same view, day range and employee number as the piece-work sum in InsertMonth, so
    // the rows show what 计件工资 is made of. Entries changed after the month was computed appear here
    // while the stored sum stays as it was.
    m_detail.close();
    m_detail.setSql(QStringLiteral("select * from 计件工资明细视图 where 日期 >= :first and "
                                   "日期 < :next and 工号=:employee order by 日期, 编号"),
                    {{"first", period.first()}, {"next", period.next()}, {"employee", employee}});
    m_detail.open();
}
