/*
 * Describes what the production formula, material budget and production order post, and does the
 * quantity arithmetic they share. production() fills the table and column names, and the formula
 * and the order then add a step that stores each line's quantity including loss. That step reads
 * the lines, works the amounts out through QuantityWithLoss and writes them back in one update.
 */
#include "schema/production_postings.h"

#include "core/data/database.h"
#include "core/data/db_error.h"

#include <functional>

namespace {

// Rounds numerator ÷ denominator half away from zero (denominator > 0).
int64_t roundedQuotient(__int128 numerator, __int128 denominator)
{
    // Division truncates toward zero, so half the denominator is added on the numerator's own
    // side: 5 ÷ 2 becomes 6 ÷ 2 = 3, and -5 ÷ 2 becomes -3.
    const __int128 half = denominator / 2;
    const __int128 quotient =
        numerator >= 0 ? (numerator + half) / denominator : (numerator - half) / denominator;
    // Checked while still 128 bits wide, since the cast below could not report an overflow.
    if (quotient > INT64_MAX || quotient < INT64_MIN)
        throw DbError(QStringLiteral("数量超出范围"));
    return int64_t(quotient);
}

// All six arguments are plain strings, so the compiler will not notice two swapped. The header and
// its lines may name the number column differently.
PostingKind production(const char *title, const char *header, const char *number, const char *lines,
                       const char *lineNumber, const char *date)
{
    PostingKind kind;
    kind.title = QString::fromUtf8(title);
    kind.headerTable = QString::fromUtf8(header);
    kind.numberColumn = QString::fromUtf8(number);
    kind.lineTable = QString::fromUtf8(lines);
    kind.lineNumberColumn = QString::fromUtf8(lineNumber);
    kind.dateColumn = QString::fromUtf8(date);
    return kind;
}

// Writes `column` = 数量 with its 损耗 of every line of the saved document: the lines read once
// and written by one statement, whatever their number.
std::function<void(Database &, const QString &)> writeQuantitiesWithLoss(const PostingKind &kind,
                                                                         const char *column)
{
    // Both statements are finished here and captured by value, so the returned function does not
    // depend on `kind` staying alive.
    const QString select = QStringLiteral("select 自动编号,数量,损耗 from %1 where %2=:n")
                               .arg(kind.lineTable, kind.lineNumberColumn);
    // The arguments are filled in one pass, so the "%1" put in place of %3 survives as the slot
    // for the case list.
    const QString update = QStringLiteral("update %1 set %2=case 自动编号 %3 end where %4=:n")
                               .arg(kind.lineTable, QString::fromUtf8(column), QStringLiteral("%1"),
                                    kind.lineNumberColumn);
    return [select, update](Database &db, const QString &number) {
        QSqlQuery rows = db.exec(select, {{"n", number}});
        QStringList cases;
        SqlParams params{{"n", number}};
        while (db.next(rows)) {
            const int line = int(cases.size());
            // The first line gives "when :l0 then cast(:q0 as numeric(18,4))"; the cast turns the
            // bound text into a number.
            cases << QStringLiteral("when :l%1 then cast(:q%1 as numeric(18,4))").arg(line);
            params.insert(QStringLiteral("l%1").arg(line), rows.value(0));
            params.insert(
                QStringLiteral("q%1").arg(line),
                QuantityWithLoss(Money::fromSql(rows.value(1)), Money::fromSql(rows.value(2)))
                    .toSqlText());
        }
        rows.finish();
        // A case without branches is not valid SQL. It also has no else, so the update's condition
        // must match the select's or a line left out would become null.
        if (!cases.isEmpty())
            db.exec(update.arg(cases.join(u' ')), params);
    };
}

} // namespace

Money ScaledQuantity(Money quantity, Money times, Money over)
{
    // In units of 1/10000: q·t ÷ o keeps the scale, exact until the one rounding.
    __int128 numerator = __int128(quantity.units()) * times.units();
    __int128 denominator = over.units();
    // roundedQuotient needs a positive denominator, so the sign moves to the numerator: 6 ÷ -4 is
    // worked as -6 ÷ 4.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return Money::fromUnits(roundedQuotient(numerator, denominator));
}

// Loss enters as one factor, so only the result is rounded: 12.3456 with 5 percent is 12.96288,
// stored as 12.9629.
Money QuantityWithLoss(Money quantity, Money lossPercent)
{
    const Money hundred = Money::fromInt(100);
    return ScaledQuantity(quantity, hundred + lossPercent, hundred);
}

const PostingKind &ProductionFormulaPosting()
{
    static const PostingKind kind = [] {
        PostingKind formula =
            production("成品配方", "成品配方", "配方编号", "成品配方明细", "配方编号", "输入日期");
        // Set after production() because the writer reads the table and column names from the
        // kind.
        formula.extraPosting = writeQuantitiesWithLoss(formula, "实际数量");
        return formula;
    }();
    return kind;
}

const PostingKind &MaterialBudgetPosting()
{
    static const PostingKind kind =
        production("生产用料预算", "成品计算", "编号", "成品计算明细", "单号", "输入日期");
    return kind;
}

const PostingKind &ProductionOrderPosting()
{
    static const PostingKind kind = [] {
        PostingKind order = production("生产业务", "生产管理主表", "生产单号", "生产管理明细",
                                       "生产单号", "生产日期");
        order.approvalCode = 90409;
        order.approvalAmountColumn = QStringLiteral("成本总计");
        order.extraPosting = writeQuantitiesWithLoss(order, "总数量");
        return order;
    }();
    return kind;
}
