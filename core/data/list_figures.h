#pragma once

#include "core/data/database.h"
#include "core/data/money.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// A figure a list shows under a column or on a group row: the sum of an amount column, or the
// count of a column's values (as a Money of whole units, so that one mask formats both).
struct ListFigure {
    enum class Kind { Sum, Count };
    QString column;
    Kind kind = Kind::Sum;
};

// The figures over every row of `source`, a derived table named r ("(select …) r"), read in one
// aggregate; with `groupFields`, over the rows whose fields hold `groupValues` only (a null
// value matches null). Sums are exact to the fourth decimal place on both engines.
QList<Money> ReadListFigures(Database &db, const QString &source, const SqlParams &params,
                             const QList<ListFigure> &figures, const QStringList &groupFields = {},
                             const QVariantList &groupValues = {});
