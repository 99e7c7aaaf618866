/*
 * Builds and runs one aggregate select over the derived table r. Each figure becomes one selected
 * expression scaled to Money's 1/10000 units, the group fields become a where clause, and the
 * single result row is read back in the order of the figures.
 */
#include "core/data/list_figures.h"

#include "core/data/sql_name.h"

#include <QSqlQuery>

namespace {

QString figureOf(const ListFigure &figure)
{
    const QString column = QStringLiteral("r.") + SqlName(figure.column);
    // A count of 3 gives 30000 units, Money's 3. For sums each row is rounded to an integer before
    // adding, so 0.1 and 0.2 add exactly as 1000 and 2000.
    return figure.kind == ListFigure::Kind::Count
               ? QStringLiteral("count(%1)*10000").arg(column)
               : QStringLiteral("cast(sum(cast(round(%1*10000) as bigint)) as bigint)").arg(column);
}

} // namespace

QList<Money> ReadListFigures(Database &db, const QString &source, const SqlParams &params,
                             const QList<ListFigure> &figures, const QStringList &groupFields,
                             const QVariantList &groupValues)
{
    if (figures.isEmpty())
        return {};
    QStringList selected;
    for (const ListFigure &figure : figures)
        selected << figureOf(figure);
    QString where;
    SqlParams bound = params;
    for (int i = 0; i < groupFields.size(); ++i) {
        const QString field = QStringLiteral("r.") + SqlName(groupFields[i]);
        where += where.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and ");
        // "= null" would match no row, so a null group needs its own test and binds nothing.
        if (groupValues.value(i).isNull()) {
            where += field + QStringLiteral(" is null");
            continue;
        }
        where += QStringLiteral("%1=:g%2").arg(field, QString::number(i));
        bound.insert(QStringLiteral("g%1").arg(i), groupValues.value(i));
    }
    QSqlQuery sums = db.exec(
        QStringLiteral("select %1 from %2%3").arg(selected.join(u','), source, where), bound);
    db.next(sums);
    QList<Money> values;
    // A sum over no rows is null, which toLongLong turns into 0.
    for (int i = 0; i < figures.size(); ++i)
        values << Money::fromUnits(sums.value(i).toLongLong());
    return values;
}
