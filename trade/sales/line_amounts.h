#pragma once

#include "core/data/dataset.h"
#include "core/data/money.h"

class DataModule;

// The computed amounts of sales and purchase lines, the same in every window that lists them:
// 小计 = 数量 × 商品价格 and 利润 = (商品价格 − 进价) × 数量, in money.
inline void AddLineAmountField(Dataset &lines)
{
    lines.addCalculatedField(QStringLiteral("小计"), [](const Dataset &line) {
        return QVariant(line.asMoney(QStringLiteral("数量"))
                            .times(line.asMoney(QStringLiteral("商品价格")))
                            .toSqlText());
    });
    lines.setFieldType(QStringLiteral("小计"), FieldType::money());
}

inline void AddLineProfitField(Dataset &lines)
{
    lines.addCalculatedField(QStringLiteral("利润"), [](const Dataset &line) {
        const Money margin =
            line.asMoney(QStringLiteral("商品价格")) - line.asMoney(QStringLiteral("进价"));
        return QVariant(margin.times(line.asMoney(QStringLiteral("数量"))).toSqlText());
    });
    lines.setFieldType(QStringLiteral("利润"), FieldType::money());
}

// A trade line's lookups (品名 by 商品编号, 单位 by 单位编号) and 小计, with 利润 when asked; the
// goods are read a page of lines at a time.
void AddTradeLineFields(Dataset &lines, DataModule &dm, bool profit);

// The sum of a money field over the rows shown; 0 for a closed dataset.
inline Money SumOfField(const Dataset &rows, const QString &field)
{
    Money sum;
    if (!rows.isOpen())
        return sum;
    for (int row = 0; row < rows.recordCount(); ++row)
        sum += Money::fromSql(rows.valueAt(row, field));
    return sum;
}
