#pragma once

#include "core/data/dialect.h"
#include "core/data/field_type.h"

#include <QString>
#include <QVector>

class QSqlQuery;

struct ResultColumn {
    QString name;
    FieldType type;
};

// The columns of an executed query with the types their source columns were declared with
// (SQLite: the declared type text; PostgreSQL: the type and its precision and scale). An
// expression without a declared type is typed by the values the driver hands back; an
// undeclared decimal counts as money.
QVector<ResultColumn> DescribeResult(const QSqlQuery &query, Engine engine);

// The type a column declaration such as "NUMERIC(18,2)" or "VARCHAR(20)" stands for.
FieldType FieldTypeOfDeclaration(const QString &declaration);
