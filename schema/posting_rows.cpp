/*
 * Turns lists of values into bound SQL, so callers neither splice numbers into text nor loop over
 * updates themselves. One half names and binds a set for an "in" condition; the other writes
 * number columns of many rows by integer key, with a separate path for SQLite. Both work on what
 * the caller hands over and keep no state between calls.
 */
#include "schema/posting_rows.h"

#include "schema/batch_insert.h"

#include "core/data/db_error.h"
#include "core/data/sql_name.h"
#include "core/data/transaction.h"

#include <QMap>
#include <QSet>

#include <algorithm>

namespace PostingRows {

QString inList(const Dialect &dialect, const QList<int> &values, SqlParams &params)
{
    // The name comes from the number of parameters already bound, so a second set added to the
    // same `params` gets another name: in0, then in1.
    const QString name = QStringLiteral("in%1").arg(params.size());
    params.insert(name, Dialect::integerSetValue(values));
    return dialect.integerSet(name);
}

void updateRows(Database &db, const QString &table, const QString &key, const QStringList &columns,
                const QList<QVariantList> &rows)
{
    if (db.engine() == Engine::SQLite) {
        QStringList assignments, keys;
        for (qsizetype c = 0; c < columns.size(); ++c) {
            keys << QStringLiteral("c%1").arg(c);
            assignments
                << QStringLiteral("%1=cast(:%2 as numeric)").arg(SqlName(columns[c]), keys.last());
        }
        QList<SqlParams> paramSets;
        paramSets.reserve(rows.size());
        for (const QVariantList &row : rows) {
            // Row cell 0 is the key, so cell c belongs to column c-1. A row longer than the
            // columns would read past `keys`.
            SqlParams params{{QStringLiteral("key"), row[0]}};
            for (qsizetype c = 1; c < row.size(); ++c)
                params.insert(keys.at(c - 1), row[c]);
            paramSets.append(params);
        }
        db.execEach(QStringLiteral("update %1 set %2 where %3=:key")
                        .arg(SqlName(table), assignments.join(u','), SqlName(key)),
                    paramSets);
        return;
    }
    constexpr qsizetype rowsPerStatement = 500;
    QStringList assignments;
    // PostgreSQL names the columns of a values list column1, column2 and so on. The key takes
    // column1, so columns[0] reads column2.
    for (qsizetype c = 0; c < columns.size(); ++c)
        assignments
            << QStringLiteral("%1=cast(v.column%2 as numeric)").arg(SqlName(columns[c])).arg(c + 2);
    // 1200 rows make statements of 500, 500 and 200; no rows make none.
    for (qsizetype first = 0; first < rows.size(); first += rowsPerStatement) {
        SqlParams params;
        QStringList tuples;
        for (qsizetype r = first; r < std::min(rows.size(), first + rowsPerStatement); ++r) {
            QStringList names;
            for (qsizetype c = 0; c < rows[r].size(); ++c) {
                const QString name = QStringLiteral("r%1c%2").arg(r).arg(c);
                names << u':' + name;
                params.insert(name, rows[r][c]);
            }
            tuples << u'(' + names.join(u',') + u')';
        }
        db.exec(QStringLiteral("update %1 set %2 from (values %3) as v where "
                               "%1.%4=cast(v.column1 as integer)")
                    .arg(SqlName(table), assignments.join(u','), tuples.join(u','), SqlName(key)),
                params);
    }
}

} // namespace PostingRows
