#pragma once

// The inside of a Dataset, shared by the files that implement it.

#include "core/data/dataset.h"
#include "core/data/dataset_filter.h"
#include "core/data/db_error.h"
#include "core/data/program_fault.h"
#include "core/data/result_columns.h"
#include "core/data/transaction.h"

#include <QSqlIndex>
#include <QSqlRecord>

#include <unordered_map>

struct Dataset::Private {
    // A calculated field (calculation set) or a lookup field.
    struct Extra {
        QString name;
        Calculation calculation;
        QString keyField;
        const LookupSource *lookup = nullptr;
        QString lookupKeyField;
        QString resultField;
    };

    explicit Private(Dataset &owner)
        : q(owner)
    {
    }

    Dataset &q;
    QVector<ResultColumn> columns;
    QVector<Extra> extras;
    std::vector<std::unique_ptr<Row>> rows; // every row read, in the query's order
    QVector<Row *> visible;
    QHash<QString, QString> labels;       // by lower-case field name
    QHash<QString, FieldType> typesGiven; // by lower-case field name
    std::vector<FilterCondition> conditions;

    Row original;          // the row as it was when edit() began
    QVector<bool> changed; // columns set since edit() or append()

    // The row a calculated field is computed for; value() reads it instead of the current row.
    mutable const Row *reading = nullptr;

    // The update table as the database describes it, read at the first open or write.
    QStringList keyFieldsGiven;
    QHash<QString, QString> tableColumns; // lower-case name → the table's spelling
    QStringList keys;
    QString identity;

    // Lookup indexes by key field; dropped whenever rows change.
    mutable QHash<int, QHash<QString, const Row *>> keyIndexes;

    std::unique_ptr<Journal> journal;

    int fieldCount() const { return columns.size() + extras.size(); }
    bool isColumn(int index) const { return index >= 0 && index < columns.size(); }

    const Extra *extra(int index) const
    {
        return index >= columns.size() && index < fieldCount() ? &extras[index - columns.size()]
                                                               : nullptr;
    }

    int requireField(const QString &name) const
    {
        const int index = q.fieldIndex(name);
        if (index < 0)
            throw ProgramFault(QStringLiteral("The field %1 does not exist.").arg(name));
        return index;
    }

    bool matches(const Row &row, const std::vector<FilterCondition> &filter) const
    {
        return std::all_of(filter.begin(), filter.end(), [&](const FilterCondition &c) {
            return c.holdsFor(q.fieldValue(row, requireField(c.field)));
        });
    }

    QVector<Row *> select(const std::vector<FilterCondition> &filter) const
    {
        QVector<Row *> result;
        result.reserve(int(rows.size()));
        for (const auto &row : rows) {
            if (matches(*row, filter))
                result.push_back(row.get());
        }
        return result;
    }

    QString identityColumn() const
    {
        Database &db = *q.m_db;
        const SqlParams table{{QStringLiteral("t"), q.m_updateTable}};
        if (db.engine() == Engine::PostgreSQL) {
            return db
                .scalar(QStringLiteral("SELECT column_name FROM information_schema.columns "
                                       "WHERE table_schema = current_schema() AND table_name = "
                                       "lower(:t) AND (is_identity = 'YES' OR column_default "
                                       "LIKE 'nextval(%')"),
                        table)
                .toString();
        }
        // Only a lone INTEGER primary key is SQLite's rowid, which the engine numbers itself.
        QSqlQuery query = db.exec(
            QStringLiteral("SELECT name, upper(type) FROM pragma_table_info(:t) WHERE pk > 0"),
            table);
        if (!db.next(query) || query.value(1).toString() != u"INTEGER")
            return {};
        const QString name = query.value(0).toString();
        return db.next(query) ? QString() : name;
    }

    void describeTable()
    {
        if (q.m_updateTable.isEmpty())
            throw ProgramFault(QStringLiteral("The dataset has no update table."));
        if (!tableColumns.isEmpty())
            return;
        const QSqlDatabase handle = q.m_db->handle();
        // PostgreSQL folds the unquoted names of the schema to lower case; its catalog knows
        // them only so.
        const QString catalogName =
            q.m_db->engine() == Engine::PostgreSQL ? q.m_updateTable.toLower() : q.m_updateTable;
        const QSqlRecord record = handle.record(catalogName);
        if (record.isEmpty())
            throw ProgramFault(QStringLiteral("The table %1 does not exist.").arg(q.m_updateTable));
        keys = keyFieldsGiven;
        if (keys.isEmpty()) {
            const QSqlIndex primary = handle.primaryIndex(catalogName);
            for (int i = 0; i < primary.count(); ++i)
                keys << primary.fieldName(i);
        }
        const QString numbered = identityColumn();
        identity = keys.size() == 1 && keys[0].compare(numbered, Qt::CaseInsensitive) == 0
                       ? numbered
                       : QString();
        for (int i = 0; i < record.count(); ++i)
            tableColumns.insert(record.fieldName(i).toLower(), record.fieldName(i));
    }

    // Writing needs a key: without one an UPDATE or DELETE could reach other rows.
    void describeTableForWriting()
    {
        describeTable();
        if (keys.isEmpty())
            throw ProgramFault(
                QStringLiteral("The table %1 has no primary key and the dataset names "
                               "no key fields: its rows cannot be written.")
                    .arg(q.m_updateTable));
    }

    QString tableColumn(int index) const
    {
        return tableColumns.value(columns[index].name.toLower());
    }

    QString keyCondition(const Row &row, SqlParams &params) const
    {
        QStringList parts;
        for (int k = 0; k < keys.size(); ++k) {
            const int index = q.fieldIndex(keys[k]);
            if (!isColumn(index))
                throw ProgramFault(
                    QStringLiteral("The key field %1 is not in the result.").arg(keys[k]));
            const QString name = QStringLiteral("k%1").arg(k);
            parts << keys[k] + QStringLiteral(" = :") + name;
            params.insert(name, row[index]);
        }
        return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    }

    // The columns set by the caller that the table has, as "column" and ":placeholder".
    QVector<std::pair<QString, QString>> assignments(const Row &row, SqlParams &params) const
    {
        QVector<std::pair<QString, QString>> result;
        for (int i = 0; i < columns.size(); ++i) {
            const QString column = tableColumn(i);
            if (!changed[i] || column.isEmpty())
                continue;
            const QString name = QStringLiteral("v%1").arg(i);
            params.insert(name, row[i]);
            result.push_back({column, u':' + name});
        }
        return result;
    }

    // Runs an UPDATE or DELETE by key in a transaction of its own (or the caller's), which
    // is undone unless exactly one row was touched.
    void writeOneRow(const QString &sql, const SqlParams &params)
    {
        Transaction transaction(*q.m_db);
        const int touched = q.m_db->exec(sql, params).numRowsAffected();
        if (touched == 0)
            throw DbError(QStringLiteral("这条资料已被其他用户修改或删除，本次操作没有完成。"
                                         "请重新查询后再试。"));
        if (touched != 1)
            throw ProgramFault(QStringLiteral("Writing one row of %1 would have changed %2 rows; "
                                              "nothing was changed.")
                                   .arg(q.m_updateTable)
                                   .arg(touched));
        transaction.commit();
    }

    // Returns the identity value the database gave the new row, when the caller set none.
    std::optional<QVariant> writeInsert(const Row &row)
    {
        SqlParams params;
        QStringList names, values;
        bool identitySet = false;
        for (const auto &[column, placeholder] : assignments(row, params)) {
            names << column;
            values << placeholder;
            identitySet = identitySet || column.compare(identity, Qt::CaseInsensitive) == 0;
        }
        QString sql =
            QStringLiteral("INSERT INTO ") + q.m_updateTable +
            (names.isEmpty()
                 ? QStringLiteral(" DEFAULT VALUES")
                 : QStringLiteral(" (%1) VALUES (%2)").arg(names.join(u", "), values.join(u", ")));
        const int identityIndex = identity.isEmpty() || identitySet ? -1 : q.fieldIndex(identity);
        const bool returning = q.m_db->engine() == Engine::PostgreSQL && isColumn(identityIndex);
        if (returning)
            sql += QStringLiteral(" RETURNING ") + identity;
        // The new key read back through scalar(), so the insert stays prepared for the next row.
        if (returning)
            return q.m_db->scalar(sql, params);
        QSqlQuery query = q.m_db->exec(sql, params);
        if (!isColumn(identityIndex))
            return std::nullopt;
        return query.lastInsertId();
    }

    void writeUpdate(const Row &row)
    {
        SqlParams params;
        QStringList sets;
        for (const auto &[column, placeholder] : assignments(row, params))
            sets << column + QStringLiteral(" = ") + placeholder;
        if (sets.isEmpty())
            return;
        writeOneRow(QStringLiteral("UPDATE ") + q.m_updateTable + QStringLiteral(" SET ") +
                        sets.join(u", ") + keyCondition(original, params),
                    params);
    }

    void writeDelete(const Row &row)
    {
        SqlParams params;
        const QString where = keyCondition(row, params);
        writeOneRow(QStringLiteral("DELETE FROM ") + q.m_updateTable + where, params);
    }

    const QHash<QString, const Row *> &keyIndex(int field) const
    {
        auto found = keyIndexes.constFind(field);
        if (found != keyIndexes.constEnd())
            return *found;
        QHash<QString, const Row *> index;
        index.reserve(int(rows.size()));
        // Walked backwards so that the first row of equal keys is the one kept.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            index.insert(FieldValueKey(q.fieldValue(**it, field)), it->get());
        return *keyIndexes.insert(field, std::move(index));
    }
};

// What a rollback returns the dataset to: its state from before the transaction's first
// change. Rows are shared with the dataset; only the values of rows changed in place are kept
// as they were, and rows taken out wait here until the transaction ends.
struct Dataset::Journal {
    State state;
    int current;
    bool bof;
    bool eof;
    Row original;
    QVector<bool> changed;
    QVector<ResultColumn> columns;
    std::vector<Row *> rows;
    QVector<Row *> visible;
    std::vector<FilterCondition> conditions;
    QString filter;
    bool filtered;
    std::unordered_map<const Row *, Row> valuesBefore;
    std::vector<std::unique_ptr<Row>> released;
    QVariantList pageAfter;
    bool morePages;
    int rowsRead;
};
