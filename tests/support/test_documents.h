#pragma once

#include "core/data/database.h"
#include "schema/posting_kind.h"

#include <QString>

// Document tables that tests create for a test document kind: a header with the usual
// columns and lines as every document window has them, and an order's lines to fill.
inline void createTestDocumentTables(Database &db, const QString &header, const QString &lines)
{
    const QString statements[] = {
        QStringLiteral("CREATE TABLE %1 (流水号 @IDENTITY@, 单号 VARCHAR(15) NOT NULL UNIQUE, 日期 "
                       "DATE, 输入日期 DATE, 仓库编号 INTEGER NOT NULL DEFAULT 1, 客户编号 INTEGER "
                       "NOT NULL DEFAULT 0, 金额 NUMERIC(19,4) NOT NULL DEFAULT 0, 开单人员 "
                       "VARCHAR(10) NOT NULL DEFAULT '', 备注 VARCHAR(40) NOT NULL DEFAULT '', "
                       "shopid INTEGER NOT NULL DEFAULT 1)")
            .arg(header),
        QStringLiteral("CREATE INDEX ix_%1_day ON %1 (输入日期, 单号)").arg(header),
        QStringLiteral("CREATE TABLE %1 (自动编号 @IDENTITY@, 单号 VARCHAR(15) NOT NULL, 商品编号 "
                       "INTEGER NOT NULL, 数量 NUMERIC(8,2) NOT NULL DEFAULT 0, 单位编号 INTEGER "
                       "NOT NULL DEFAULT 0, 商品价格 NUMERIC(19,4) NOT NULL DEFAULT 0, 订单号 "
                       "VARCHAR(15) NOT NULL DEFAULT '-')")
            .arg(lines),
        QStringLiteral("CREATE INDEX ix_%1_no ON %1 (单号)").arg(lines),
    };
    for (const QString &sql : statements)
        db.execDirect(db.dialect().applyTokens(sql));
}

inline void createTestOrderLines(Database &db, const QString &table)
{
    db.execDirect(db.dialect().applyTokens(
        QStringLiteral("CREATE TABLE %1 (自动编号 @IDENTITY@, 单号 VARCHAR(15) NOT NULL, 商品编号 "
                       "INTEGER NOT NULL, 数量 NUMERIC(8,2) NOT NULL DEFAULT 0, 单位编号 INTEGER "
                       "NOT NULL DEFAULT 0, 完成数量 NUMERIC(8,2) NOT NULL DEFAULT 0, 完成 INTEGER "
                       "NOT NULL DEFAULT 0)")
            .arg(table)));
}

// A kind on tables made by createTestDocumentTables: lines of `flowType` into or out of the
// header's warehouse, its total in 金额, an approval row with `approvalCode` and an open item
// of `category` against the customer in 客户编号 (none when empty).
inline PostingKind testPostingKind(const QString &header, const QString &lines,
                                   const QString &flowType, int approvalCode = 90102,
                                   const QString &category = QStringLiteral("贷"))
{
    PostingKind kind;
    kind.title = flowType.isEmpty() ? QStringLiteral("测试单据") : flowType;
    kind.headerTable = header;
    kind.numberColumn = QStringLiteral("单号");
    kind.lineTable = lines;
    kind.dateColumn = QStringLiteral("日期");
    kind.flowType = flowType;
    kind.warehouseColumn = QStringLiteral("仓库编号");
    kind.totalColumn = QStringLiteral("金额");
    kind.approvalCode = approvalCode;
    kind.approvalAmountColumn = QStringLiteral("金额");
    if (!category.isEmpty())
        kind.openItem = OpenItemRule{category,
                                     category == QStringLiteral("借") ? OpenItemRule::Side::Debit
                                                                      : OpenItemRule::Side::Credit,
                                     OpenItemRule::Partner::Customer,
                                     QStringLiteral("客户编号"),
                                     QStringLiteral("金额"),
                                     approvalCode,
                                     QString(),
                                     QString()};
    return kind;
}

// Goods 1..count, each sold by the piece (个) and by the box of twelve (unit 100 + goods).
inline void addBoxedGoods(Database &db, int count)
{
    for (int goods = 1; goods <= count; ++goods) {
        db.exec(QStringLiteral("insert into 商品资料(商品编号,品名,单位) values (:g,:n,'个')"),
                {{"g", goods}, {"n", QStringLiteral("商品%1").arg(goods)}});
        db.exec(QStringLiteral("insert into 商品价格(编号,商品编号,单位,比例,默认单位) values "
                               "(:u,:g,'箱',12,0)"),
                {{"u", 100 + goods}, {"g", goods}});
    }
}
