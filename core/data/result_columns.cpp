/*
 * Gives each column of an executed query a display type and a rule for values written back.
 * PostgreSQL columns are classified by type id and modifier; SQLite columns by their declaration
 * text, or by the driver's value type where there is none. DescribeResult chooses between these
 * paths, and TableColumnRule reuses it on a select that returns no rows.
 */
#include "core/data/result_columns.h"

#include "core/data/database.h"
#include "core/data/field_format.h"
#include "core/data/sql_name.h"
#include "core/data/sqlite_handles.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

namespace {

using Kind = FieldType::Kind;

// Negative precision, which stands for an undeclared one, and (19,4) both mean money. Others
// become quantities with at most four decimals: (18,2) keeps 2, (18,6) is cut to 4.
FieldType decimal(int precision, int scale)
{
    if (precision < 0 || (precision == 19 && scale == 4))
        return FieldType::money();
    return FieldType::quantity(std::clamp(scale, 0, 4));
}

// Typed by the value the driver gives: what an expression without a declared type holds.
// SQLite hands back such decimals as REAL: they are amounts.
FieldType typeOfValues(const QSqlField &field)
{
    const FieldType type = FieldTypeOfValues(field.metaType());
    // Only undeclared values pass here, so columns declared as floating point keep Ratio.
    return type.kind == Kind::Ratio ? FieldType::money() : type;
}

// PostgreSQL type ids (pg_type.oid) of the types the schema uses.
FieldType postgresType(const QSqlField &field)
{
    switch (field.typeID()) {
    case 1700: // numeric: the driver reports precision as length and scale as precision
        return decimal(field.length(), field.precision());
    case 20:
    case 21:
    case 23:
        return {Kind::Integer, 0};
    case 700:
    case 701:
        return {Kind::Ratio, 0};
    case 1082:
        return {Kind::Date, 0};
    case 1114:
    case 1184:
        return {Kind::DateTime, 0};
    case 17:
        return {Kind::Bytes, 0};
    default:
        return typeOfValues(field);
    }
}

// What a written value must keep to, from the PostgreSQL type and its modifier.
ColumnRule postgresRule(const QSqlField &field)
{
    switch (field.typeID()) {
    case 1700:
        // A numeric without a declared precision has no positive length and takes the money rule,
        // in step with the type chosen above.
        return field.length() > 0 ? ColumnRule::decimal(field.length(), field.precision())
                                  : ColumnRule::money();
    case 25:
    case 1042:
    case 1043:
        // A text type without a length limit can report a negative length, which becomes 0 here.
        return ColumnRule::text(std::max(field.length(), 0));
    case 20:
        return ColumnRule::integer(true);
    case 21:
    case 23:
        return ColumnRule::integer(false);
    default:
        return {};
    }
}

} // namespace

FieldType FieldTypeOfDeclaration(const QString &declaration)
{
    static const QRegularExpression decimalPattern(
        QStringLiteral("^(?:NUMERIC|DECIMAL)\\s*\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)$"));
    const QString type = declaration.trimmed().toUpper();
    // Without a scale the second capture is empty and reads as 0, so NUMERIC(10) becomes a
    // quantity without decimals.
    if (const QRegularExpressionMatch match = decimalPattern.match(type); match.hasMatch())
        return decimal(match.captured(1).toInt(), match.captured(2).toInt());
    if (type == u"NUMERIC" || type == u"DECIMAL")
        return FieldType::money();
    // A substring test, so that INTEGER, BIGINT and SMALLINT all match.
    if (type.contains(u"INT"))
        return {Kind::Integer, 0};
    if (type.startsWith(u"REAL") || type.startsWith(u"DOUBLE") || type.startsWith(u"FLOAT"))
        return {Kind::Ratio, 0};
    if (type == u"DATE")
        return {Kind::Date, 0};
    if (type.startsWith(u"TIMESTAMP") || type == u"DATETIME")
        return {Kind::DateTime, 0};
    if (type == u"BLOB" || type == u"BYTEA")
        return {Kind::Bytes, 0};
    // Whatever matched nothing above, such as VARCHAR(20), gets the default FieldType.
    return {};
}

QVector<ResultColumn> DescribeResult(const QSqlQuery &query, Engine engine)
{
    const QSqlRecord record = query.record();
    // Only SQLite needs the statement handle, to ask for declared types; a null handle sends its
    // columns to typing by value.
    sqlite3_stmt *statement = engine == Engine::SQLite ? SqliteStatementOf(query) : nullptr;
    QVector<ResultColumn> columns;
    columns.reserve(record.count());
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        FieldType type;
        ColumnRule rule;
        if (engine == Engine::PostgreSQL) {
            type = postgresType(field);
            rule = postgresRule(field);
        } else if (const char *declared =
                       statement ? sqlite3_column_decltype(statement, i) : nullptr) {
            type = FieldTypeOfDeclaration(QString::fromUtf8(declared));
            rule = ColumnRuleOfDeclaration(QString::fromUtf8(declared));
        } else {
            // SQLite reports no declared type for an expression such as a sum, so the rule stays
            // at its default.
            type = typeOfValues(field);
        }
        columns.push_back({field.name(), type, rule});
    }
    return columns;
}

ColumnRule TableColumnRule(Database &db, const QString &table, const QString &column)
{
    // The false condition fetches no data, yet the result still carries the column's description.
    QSqlQuery query =
        db.exec(QStringLiteral("select %1 from %2 where 1=0").arg(SqlName(column), SqlName(table)));
    // If no column was described, value(0) yields a default ResultColumn and so a default rule.
    return DescribeResult(query, db.engine()).value(0).rule;
}
