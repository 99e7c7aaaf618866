#include "bench/goods_data.h"

#include "core/data/db_error.h"
#include "core/data/transaction.h"
#include "schema/schema_builder.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

// How the generator writes its rows fast: many rows per statement, and on a fill of empty
// tables the search triggers and indexes set aside until the rows are in.

// Inserts `count` rows of `columns` into `table`, the values of each row from `rowValues` (called
// in order), in one transaction. Many rows per statement: one round trip per batch instead of
// per row matters on PostgreSQL, and stays well under SQLite's limit of bound values. The
// statement is prepared once per batch size with positional values: preparing it again for
// each batch, or mapping thousands of named values, costs more than the insert.
void insertGeneratedRows(Database &db, const QString &table, const QStringList &columns, int count,
                         const std::function<QVariantList(int index)> &rowValues)
{
    const int batch = 2200 / int(columns.size());
    Transaction transaction(db);
    QSqlQuery query(db.handle());
    int batchSize = 0;
    for (int start = 0; start < count; start += batch) {
        const int rows = std::min(batch, count - start);
        if (rows != batchSize) {
            const QString row =
                u'(' + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
            const QString sql = QStringLiteral("insert into ") + table + u'(' + columns.join(u',') +
                                QStringLiteral(") values ") + QStringList(rows, row).join(u',');
            if (!query.prepare(sql))
                throw DbError(query.lastError().text());
            batchSize = rows;
        }
        int at = 0;
        for (int r = 0; r < rows; ++r) {
            for (const QVariant &value : rowValues(start + r))
                query.bindValue(at++, toSqlValue(value));
        }
        if (!query.exec())
            throw DbError(query.lastError().text());
    }
    transaction.commit();
}

GeneratorFill::GeneratorFill(Database &db)
    : m_db(db)
{
    if (db.engine() == Engine::SQLite) {
        m_cacheSize = db.scalar(QStringLiteral("PRAGMA cache_size"));
        db.execDirect(QStringLiteral("PRAGMA cache_size=-524288"));
        return;
    }
    // Nothing waits for the log on a throwaway bench database.
    db.execDirect(QStringLiteral("SET synchronous_commit = off"));
    // Only tables still empty: a fill that adds to a filled set leaves those as they are.
    const auto empty = [&db](const QString &table) {
        return !db.scalar(QStringLiteral("select 1 from ") + table + QStringLiteral(" limit 1"))
                    .isValid();
    };
    QSqlQuery indexes = db.exec(
        QStringLiteral("select tablename, indexname, indexdef from pg_indexes where schemaname = "
                       "current_schema() and indexdef like '% USING gin %' order by indexname"));
    QList<std::pair<QString, QStringList>> searchIndexes;
    while (indexes.next())
        searchIndexes.append({indexes.value(0).toString(),
                              {indexes.value(1).toString(), indexes.value(2).toString()}});
    indexes.finish();
    QStringList dropped;
    for (const auto &[table, index] : std::as_const(searchIndexes)) {
        if (empty(table)) {
            dropped << index[0];
            m_searchIndexes << index[1];
        }
    }
    QSqlQuery triggered = db.exec(QStringLiteral(
        "select distinct c.relname from pg_trigger t join pg_class c on c.oid = t.tgrelid "
        "where not t.tgisinternal order by c.relname"));
    QStringList tables;
    while (triggered.next())
        tables << triggered.value(0).toString();
    triggered.finish();
    for (const QString &table : std::as_const(tables)) {
        if (empty(table))
            m_triggeredTables << table;
    }
    for (const QString &index : dropped)
        db.execDirect(QStringLiteral("DROP INDEX ") + index);
    for (const QString &table : m_triggeredTables)
        db.execDirect(QStringLiteral("ALTER TABLE ") + table +
                      QStringLiteral(" DISABLE TRIGGER USER"));
}

GeneratorFill::~GeneratorFill()
{
    try {
        if (m_db.engine() == Engine::SQLite) {
            m_db.execDirect(QStringLiteral("PRAGMA cache_size=") + m_cacheSize.toString());
            // Back into the file, as long before anyone works with a file this size.
            m_db.execDirect(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            return;
        }
        for (const QString &table : m_triggeredTables)
            m_db.execDirect(QStringLiteral("ALTER TABLE ") + table +
                            QStringLiteral(" ENABLE TRIGGER USER"));
        // The short-gram tables filled from all rows at once, by the schema's own statements
        // for an account set that has rows already.
        Transaction transaction(m_db);
        for (const QString &statement : SchemaBuilder::searchIndexStatements(Engine::PostgreSQL)) {
            const bool ofFilledTable =
                std::any_of(m_triggeredTables.cbegin(), m_triggeredTables.cend(),
                            [&statement](const QString &table) {
                                // pg_class names are folded to lower case ("zorvik_客户资料").
                                return statement.contains(QStringLiteral(" FROM ") + table + u' ',
                                                          Qt::CaseInsensitive);
                            });
            if (ofFilledTable &&
                statement.startsWith(QLatin1String("INSERT INTO"), Qt::CaseInsensitive))
                m_db.execDirect(m_db.dialect().applyTokens(statement));
        }
        transaction.commit();
        for (const QString &definition : std::as_const(m_searchIndexes))
            m_db.execDirect(definition);
        m_db.execDirect(QStringLiteral("RESET synchronous_commit"));
    } catch (const std::exception &error) {
        qWarning("bench data: %s", error.what());
    }
}

void timedFillStep(const char *step, const std::function<void()> &fill)
{
    QElapsedTimer timer;
    timer.start();
    fill();
    if (timer.elapsed() >= 1000)
        qInfo("fill step %s: %.1f s", step, timer.elapsed() / 1000.0);
}
