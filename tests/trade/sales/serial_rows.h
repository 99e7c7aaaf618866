#pragma once

#include "core/data/database.h"

#include <QStringList>

// Every row of 商品条码库 as "serial:in/out:done", in key order, separated by spaces.
inline QString SerialRows(Database &db)
{
    QStringList all;
    QSqlQuery query = db.exec(
        QStringLiteral("select 条形码,采购单号,销售单号,完成 from 商品条码库 order by autoid"));
    while (query.next())
        all << QStringLiteral("%1:%2/%3:%4")
                   .arg(query.value(0).toString(), query.value(1).toString(),
                        query.value(2).toString(), query.value(3).toString());
    return all.join(u' ');
}
