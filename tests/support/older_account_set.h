#pragma once

#include "core/data/database.h"

#include <QStringList>

// Drops the tables of the stock documents (transfers, loss and overflow, material requisitions
// and returns) and the headers only the employee delete check reads, with their indexes: a set
// as builds before them made it.
inline void DropStockDocumentTables(Database &db)
{
    for (const char *table : {"仓库调拨主表", "仓库调拨明细", "产品报损溢主表", "产品报损溢明细",
                              "仓库领料主表", "仓库领料明细", "仓库退料主表", "仓库退料明细",
                              "仓库领用主表", "借货退还主表", "加工回收主表"})
        db.execDirect(QStringLiteral("DROP TABLE ") + QString::fromUtf8(table));
}

// Drops the views the reports read over the trade documents and the goods flow (those reading
// another of them first): a set as builds before them made it.
inline void DropTradeReportViews(Database &db)
{
    for (const char *view : {"商品退货明细视图", "退货明细视图", "退货主表视图", "商品出仓视图",
                             "销售明细视图", "销售明细收款视图", "销售POS明细视图",
                             "销售订单明细视图", "进货订单明细分析视图", "供应商商品采购汇总视图"})
        db.execDirect(QStringLiteral("DROP VIEW ") + QString::fromUtf8(view));
}

// Drops the service desk's tickets, fault types, follow-ups, brand computers and parts view,
// the parts sales' branch and the rights of receiving and completing tickets: a set as builds
// before the service desk made it.
// Drops the service records with the statistics view and the follow-ups' list indexes: a set
// as builds before them made it.
inline void DropServiceRecords(Database &db)
{
    db.execDirect(QStringLiteral("DROP VIEW 维护资料视图"));
    for (const char *table : {"Zorvik_维护利润", "Zorvik_配置", "Zorvik_返修管理",
                              "Zorvik_商务安排", "Zorvik_商务跟进", "互联项目"})
        db.execDirect(QStringLiteral("DROP TABLE ") + QString::fromUtf8(table));
    for (const char *index : {"ix_follow_up_branch_day", "ix_follow_up_done"})
        db.execDirect(QStringLiteral("DROP INDEX ") + QString::fromUtf8(index));
}

inline void DropServiceDesk(Database &db)
{
    DropServiceRecords(db);
    db.execDirect(QStringLiteral("DROP VIEW 维修配件详细视图"));
    for (const char *table :
         {"Zorvik_维护资料", "Zorvik_故障类型", "Zorvik_业务跟进", "Zorvik_新机记录"})
        db.execDirect(QStringLiteral("DROP TABLE ") + QString::fromUtf8(table));
    db.execDirect(QStringLiteral("DROP INDEX ix_parts_sale_branch"));
    db.execDirect(QStringLiteral("ALTER TABLE Zorvik_销售主表 DROP COLUMN shopid"));
    db.execDirect(QStringLiteral("DELETE FROM 权限明细 WHERE 编号 IN (143,144)"));
}

// Drops the views of open items, receipts, payments and customer statements the receivable and
// payable reports read, and the settlements' index by side and day: a set as builds before them
// made it.
inline void DropDebtViews(Database &db)
{
    for (const char *view : {"客户结算视图", "供应商结算视图", "客户结账明细视图",
                             "供应商结账明细视图", "客户业务往来视图"})
        db.execDirect(QStringLiteral("DROP VIEW ") + QString::fromUtf8(view));
    db.execDirect(QStringLiteral("DROP INDEX ix_settlement_side_day"));
}

// Drops customer credit, prepayments, loans and their settlements with the lines' view, the
// business items of those documents, and keys the open items as before by party and flag: a
// set as builds before them made it.
inline void DropSettlementTables(Database &db)
{
    DropDebtViews(db); // the customer statement view reads the prepayments
    db.execDirect(QStringLiteral("DROP VIEW 结算明细视图"));
    // The loan settlements' view reads the loans.
    db.execDirect(QStringLiteral("DROP VIEW IF EXISTS 借贷结算视图"));
    for (const char *table : {"财_客户挂账", "财_客户预收", "财_借贷业务", "财_借贷结算表"})
        db.execDirect(QStringLiteral("DROP TABLE ") + QString::fromUtf8(table));
    db.execDirect(
        QStringLiteral("DELETE FROM 财_会计科目 WHERE 科目编号 IN (90201,90202,90301,90305)"));
    db.execDirect(QStringLiteral("DROP INDEX ix_openitem_customer"));
    db.execDirect(QStringLiteral("DROP INDEX ix_openitem_supplier"));
    db.execDirect(
        QStringLiteral("CREATE INDEX ix_openitem_customer ON 财_借贷表 (单位编号, 结算)"));
    db.execDirect(
        QStringLiteral("CREATE INDEX ix_openitem_supplier ON 财_借贷表 (单位编号1, 结算)"));
}

// Drops transfers, other income and expense, cash closings, the loan settlements' and the
// income and expense lines' views and the cash journal's indexes by account and by kind.
inline void DropMoneyDocuments(Database &db)
{
    for (const char *view : {"借贷结算视图", "收支明细视图"})
        db.execDirect(QStringLiteral("DROP VIEW IF EXISTS ") + QString::fromUtf8(view));
    for (const char *table :
         {"财_转账业务", "财_收支主表", "财_收支明细", "财_结账记录主表", "财_结账记录明细"})
        db.execDirect(QStringLiteral("DROP TABLE ") + QString::fromUtf8(table));
    // The index by account is each engine's own.
    for (const char *index :
         {"ix_cashflow_open_totals", "ix_cashflow_account_day", "ix_cashflow_kind"})
        db.execDirect(QStringLiteral("DROP INDEX IF EXISTS ") + QString::fromUtf8(index));
}

// Drops the formula, budget and production order tables with their indexes and the business
// item 90409: a set as builds before production made it.
inline void DropProduction(Database &db)
{
    for (const char *table :
         {"成品配方", "成品配方明细", "成品计算", "成品计算明细", "生产管理主表", "生产管理明细"})
        db.execDirect(QStringLiteral("DROP TABLE ") + QString::fromUtf8(table));
    db.execDirect(QStringLiteral("DELETE FROM 财_会计科目 WHERE 科目编号=90409"));
}

// Drops the daily notes' trigram index and short grams with their triggers: a set as builds
// before the notes' search indexes made it.
inline void DropNoteSearchObjects(Database &db)
{
    const QStringList sqlite = {
        QStringLiteral("DROP TRIGGER 日常搜索_新增"), QStringLiteral("DROP TRIGGER 日常搜索_删除"),
        QStringLiteral("DROP TRIGGER 日常搜索_修改"), QStringLiteral("DROP TABLE 日常搜索"),
        QStringLiteral("DROP TRIGGER 日常短词_新增"), QStringLiteral("DROP TRIGGER 日常短词_删除"),
        QStringLiteral("DROP TRIGGER 日常短词_修改"), QStringLiteral("DROP TABLE 日常短词")};
    const QStringList postgres = {QStringLiteral("DROP TRIGGER 日常短词_跟随 ON 日常记录"),
                                  QStringLiteral("DROP FUNCTION 日常短词_跟随()"),
                                  QStringLiteral("DROP TABLE 日常短词"),
                                  QStringLiteral("DROP INDEX ix_note_search_trgm")};
    for (const QString &statement : db.engine() == Engine::SQLite ? sqlite : postgres)
        db.execDirect(statement);
}

// Turns a new account set into one as a build before kept versions made it: without the
// short-gram tables (names, remarks, 规格 and notes) and their triggers, the customers' and the
// notes' search indexes, the goods' remark and 规格 indexes and the customer list's index,
// without the number series' counters (编号计数), without the payroll tables, views and the
// job-type and operation department indexes, with no wage categories, without the stock
// documents' tables, without the trade report views, without the settlement tables of
// DropSettlementTables, without the service desk and without 账套版本.
// The goods' own search index stays, as such sets have it.
inline void MakeLikeAnOlderAccountSet(Database &db)
{
    DropNoteSearchObjects(db);
    const QStringList sqlite = {
        QStringLiteral("DROP TRIGGER 商品短词_新增"),
        QStringLiteral("DROP TRIGGER 商品短词_删除"),
        QStringLiteral("DROP TRIGGER 商品短词_修改"),
        QStringLiteral("DROP TRIGGER 客户短词_新增"),
        QStringLiteral("DROP TRIGGER 客户短词_删除"),
        QStringLiteral("DROP TRIGGER 客户短词_修改"),
        QStringLiteral("DROP TRIGGER 客户搜索_新增"),
        QStringLiteral("DROP TRIGGER 客户搜索_删除"),
        QStringLiteral("DROP TRIGGER 客户搜索_修改"),
        QStringLiteral("DROP TRIGGER 商品备注短词_新增"),
        QStringLiteral("DROP TRIGGER 商品备注短词_删除"),
        QStringLiteral("DROP TRIGGER 商品备注短词_修改"),
        QStringLiteral("DROP TABLE 商品备注短词"),
        QStringLiteral("DROP TABLE 商品短词"),
        QStringLiteral("DROP TABLE 客户短词"),
        QStringLiteral("DROP TABLE 短词位置"),
        QStringLiteral("DROP TABLE 客户搜索"),
    };
    const QStringList postgres = {
        QStringLiteral("DROP TRIGGER 商品短词_跟随 ON 商品资料"),
        QStringLiteral("DROP TRIGGER 客户短词_跟随 ON Zorvik_客户资料"),
        QStringLiteral("DROP FUNCTION 商品短词_跟随()"),
        QStringLiteral("DROP FUNCTION 客户短词_跟随()"),
        QStringLiteral("DROP TRIGGER 商品备注短词_跟随 ON 商品资料"),
        QStringLiteral("DROP FUNCTION 商品备注短词_跟随()"),
        QStringLiteral("DROP TABLE 商品备注短词"),
        QStringLiteral("DROP TABLE 商品短词"),
        QStringLiteral("DROP TABLE 客户短词"),
        QStringLiteral("DROP FUNCTION 短词片段(text)"),
        QStringLiteral("DROP INDEX ix_customer_search_trgm"),
        QStringLiteral("DROP INDEX ix_goods_remark_trgm"),
    };
    for (const QString &statement : db.engine() == Engine::SQLite ? sqlite : postgres)
        db.execDirect(statement);
    for (const char *index : {"ix_goods_remark", "ix_goods_spec", "ix_customer_list"})
        db.execDirect(QStringLiteral("DROP INDEX ") + QString::fromUtf8(index));
    db.execDirect(QStringLiteral("DROP TABLE 编号计数"));
    for (const char *view :
         {"计件工资明细视图", "计工工资明细视图", "计罚工资明细视图", "计奖工资明细视图",
          "计件金额视图", "计工金额视图", "计罚金额视图", "计奖金额视图"})
        db.execDirect(QStringLiteral("DROP VIEW ") + QString::fromUtf8(view));
    for (const char *table : {"计件数据表", "计工数据表", "计罚数据表", "计奖数据表", "工资项目表",
                              "工资表", "员工考勤表", "计件工资明细表"})
        db.execDirect(QStringLiteral("DROP TABLE ") + QString::fromUtf8(table));
    db.execDirect(QStringLiteral("DROP INDEX ix_employee_job_type"));
    db.execDirect(QStringLiteral("DROP INDEX ix_operation_department"));
    db.execDirect(QStringLiteral("DELETE FROM 工资分类表"));
    DropStockDocumentTables(db);
    DropTradeReportViews(db);
    DropServiceDesk(db);
    DropMoneyDocuments(db);
    DropSettlementTables(db);
    db.execDirect(QStringLiteral("DROP TABLE 账套版本"));
}
