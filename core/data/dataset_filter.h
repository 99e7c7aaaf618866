#pragma once

#include "core/data/money.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

// The client filter of a dataset: simple comparisons joined by "and" (field=value,
// field<>value, <, <=, >, >=), with numbers or quoted texts ("shopid=2 and 名称='现金'").
struct FilterCondition {
    enum class Op { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };
    QString field;
    Op op = Op::Equal;
    QString text;
    std::optional<Money> number; // set for an unquoted literal

    bool holdsFor(const QVariant &value) const;
};

// Throws DbError for a filter that cannot be read.
std::vector<FilterCondition> ParseFilter(const QString &expression);

// Whether two field values are the same the way filters and lookups compare them: as exact
// numbers when both are numbers, else as texts.
bool SameFieldValue(const QVariant &a, const QVariant &b);

// A text that is equal for exactly the values SameFieldValue() takes for equal, for hashing.
QString FieldValueKey(const QVariant &value);
