#pragma once

#include "core/data/column_rule.h"
#include "core/data/dialect.h"
#include "core/data/field_type.h"

#include <QString>
#include <QVector>

class QSqlQuery;

struct ResultColumn {
    QString name;
    FieldType type;
    ColumnRule rule; // what a value written to the source column must keep to
};

// The columns of an executed query with the types their source columns were declared with
// (SQLite: the declared type text; PostgreSQL: the type and its precision and scale or
// length), with the rule a value written back must keep to. An
// expression without a declared type is typed by the values the driver hands back; an
// undeclared decimal counts as money.
QVector<ResultColumn> DescribeResult(const QSqlQuery &query, Engine engine);

class Database;

// The rule of one column of a table, as the engine declares it (a window that writes with
// its own statements checks its values against it).
ColumnRule TableColumnRule(Database &db, const QString &table, const QString &column);

// The type a column declaration such as "NUMERIC(18,2)" or "VARCHAR(20)" stands for.
FieldType FieldTypeOfDeclaration(const QString &declaration);
