#pragma once

#include "core/data/database.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

// The rows a query returns, each as its values joined by "|", in the query's order.
inline QStringList QueryRows(Database &db, const QString &sql, const SqlParams &params = {})
{
    QSqlQuery query = db.exec(sql, params);
    QStringList result;
    while (query.next()) {
        QStringList values;
        for (int column = 0; column < query.record().count(); ++column)
            values << query.value(column).toString();
        result << values.join(u'|');
    }
    return result;
}
