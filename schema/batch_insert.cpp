/*
 * Turns a list of rows into parameterised insert statements. The head with the table and column
 * names is built once, then the engine decides the path: SQLite gets a single-row statement with
 * one parameter set per row, any other engine gets statements of up to 100 rows each.
 */
#include "schema/batch_insert.h"

#include "core/data/sql_name.h"

void InsertRows(Database &db, const QString &table, const QStringList &columns,
                const QList<QVariantList> &rows, const QString &tail)
{
    constexpr int batchRows = 100;
    if (rows.isEmpty())
        return;
    QStringList names;
    for (const QString &column : columns)
        names << SqlName(column);
    const QString head =
        QStringLiteral("insert into %1(%2) values ").arg(SqlName(table), names.join(u','));
    // SQLite has no round trips to save, and parsing a statement of many rows costs more than
    // running one prepared row statement for each.
    if (db.engine() == Engine::SQLite) {
        QStringList keys, placeholders;
        for (int c = 0; c < columns.size(); ++c) {
            keys << QStringLiteral("c%1").arg(c);
            placeholders << u':' + keys.last();
        }
        QList<SqlParams> paramSets;
        paramSets.reserve(rows.size());
        for (const QVariantList &row : rows) {
            SqlParams params;
            // Values pair with columns by position, so a row must not be longer than `columns`:
            // `keys` has no entry past its end.
            for (int c = 0; c < row.size(); ++c)
                params.insert(keys.at(c), row.at(c));
            paramSets.append(params);
        }
        db.execEach(head + u'(' + placeholders.join(u',') + u')' + tail, paramSets);
        return;
    }
    for (int start = 0; start < rows.size(); start += batchRows) {
        // The last batch takes what is left: 250 rows go out as 100, 100 and 50.
        const int count = std::min(batchRows, int(rows.size()) - start);
        SqlParams params;
        QStringList tuples;
        for (int r = 0; r < count; ++r) {
            const QVariantList &row = rows.at(start + r);
            QStringList placeholders;
            for (int c = 0; c < row.size(); ++c) {
                // The name holds the row within the batch and the column, so the third row's first
                // value is :r2_0. Names can repeat in the next batch because `params` starts empty
                // there.
                const QString name = QStringLiteral("r%1_%2").arg(r).arg(c);
                placeholders << u':' + name;
                params.insert(name, row.at(c));
            }
            tuples << u'(' + placeholders.join(u',') + u')';
        }
        db.exec(head + tuples.join(u',') + tail, params);
    }
}
