#include "schema/schema_upgrade.h"

#include "core/data/transaction.h"
#include "schema/flow_day_summary.h"
#include "schema/index_upgrade_steps.h"
#include "schema/line_day_summary.h"
#include "schema/payroll_entry_names.h"
#include "schema/schema_builder.h"
#include "schema/stock_value.h"

#include <QRegularExpression>
#include <QSqlRecord>

// The steps that bring an account set made by an older program up to this one, in version order.

namespace {

// Sets made before the short-gram tables, the customers' and the daily notes' trigram indexes and
// the goods' remark and 规格 indexes existed: whatever of them the set lacks, the gram tables
// filled from the rows they index. A search index the server refuses is left out, as at creation.
void addSearchObjects(Database &db)
{
    static const QRegularExpression plainIndexes(
        QStringLiteral("^CREATE INDEX (ix_goods_remark|ix_goods_spec|ix_customer_list) "));
    SchemaBuilder::createMissing(
        db, SchemaBuilder::statementsOf(QStringLiteral("masterdata.sql")).filter(plainIndexes),
        SchemaBuilder::Refused::Fails);
    SchemaBuilder::createMissing(db, SchemaBuilder::searchIndexStatements(db.engine()),
                                 SchemaBuilder::Refused::LeftOut);
}

// Sets made before number series kept a counter: the counter table. It starts empty; a
// series' first number then counts on from the numbers the set already holds.
void addNumberCounters(Database &db)
{
    SchemaBuilder::createMissing(
        db, {SchemaBuilder::accountSetTableDefinition(QStringLiteral("编号计数"))},
        SchemaBuilder::Refused::Fails);
}

// Sets made before payroll entry: the entry tables with their amount views, the wage items and
// the wage sheet, their indexes, the employees' job-type and the operations' department
// indexes; then the preset categories and items the set lacks (each seed row goes in only
// where its number is free).
void addPayroll(Database &db)
{
    static const QRegularExpression catalogueIndexes(
        QStringLiteral("^CREATE INDEX (ix_employee_job_type|ix_operation_department) "));
    SchemaBuilder::createMissing(
        db,
        SchemaBuilder::statementsOf(QStringLiteral("masterdata.sql")).filter(catalogueIndexes) +
            SchemaBuilder::statementsOf(QStringLiteral("payroll.sql")),
        SchemaBuilder::Refused::Fails);
    for (const QString &statement : SchemaBuilder::statementsOf(QStringLiteral("payroll_seed.sql")))
        db.execDirect(db.dialect().applyTokens(statement));
    SchemaBuilder::moveIdentitySequences(db);
}

// Sets made before the stock documents: the header and line tables of transfers, loss and
// overflow, material requisitions and returns with their indexes, and the headers the employee
// delete check reads.
void addStockDocuments(Database &db)
{
    static const QStringList tables = {
        QStringLiteral("仓库调拨主表"),   QStringLiteral("仓库调拨明细"),
        QStringLiteral("产品报损溢主表"), QStringLiteral("产品报损溢明细"),
        QStringLiteral("仓库领料主表"),   QStringLiteral("仓库领料明细"),
        QStringLiteral("仓库退料主表"),   QStringLiteral("仓库退料明细"),
        QStringLiteral("仓库领用主表"),   QStringLiteral("借货退还主表"),
        QStringLiteral("加工回收主表"),
    };
    static const QRegularExpression tableOf(
        QStringLiteral("^CREATE (?:TABLE|INDEX \\S+ ON) (\\S+) "));
    QStringList statements;
    for (const QString &statement : SchemaBuilder::statementsOf(QStringLiteral("stock.sql"))) {
        if (tables.contains(tableOf.match(statement).captured(1)))
            statements << statement;
    }
    SchemaBuilder::createMissing(db, statements, SchemaBuilder::Refused::Fails);
}

// Sets made before the views the sales, till, return, order and purchase reports read over the
// trade documents and the goods flow: those views, made in file order so that a view comes
// after the views it reads.
void addTradeReportViews(Database &db)
{
    static const QStringList views = {
        QStringLiteral("商品出仓视图"),         QStringLiteral("销售明细视图"),
        QStringLiteral("销售明细收款视图"),     QStringLiteral("销售POS明细视图"),
        QStringLiteral("退货主表视图"),         QStringLiteral("退货明细视图"),
        QStringLiteral("商品退货明细视图"),     QStringLiteral("销售订单明细视图"),
        QStringLiteral("进货订单明细分析视图"), QStringLiteral("供应商商品采购汇总视图"),
    };
    static const QRegularExpression viewOf(QStringLiteral("^CREATE VIEW (\\S+) "));
    QStringList statements;
    for (const char *file : {"trade.sql", "stock.sql"}) {
        for (const QString &statement : SchemaBuilder::statementsOf(QString::fromUtf8(file))) {
            if (views.contains(viewOf.match(statement).captured(1)))
                statements << statement;
        }
    }
    SchemaBuilder::createMissing(db, statements, SchemaBuilder::Refused::Fails);
}

// Sets made before the service desk: its tables, indexes and view, the fault types, the two
// rights of receiving and completing tickets, and the branch of every parts sale (the ticket's
// that names it, else the head office).
void addServiceDesk(Database &db)
{
    // Asked of the table itself: the PostgreSQL driver's catalogue lookup misses folded names.
    if (!db.exec(QStringLiteral("select * from Zorvik_销售主表 where 1=0"))
             .record()
             .contains(QStringLiteral("shopid")))
        db.execDirect(QStringLiteral("ALTER TABLE Zorvik_销售主表 ADD COLUMN shopid INTEGER"));
    SchemaBuilder::createMissing(db, SchemaBuilder::statementsOf(QStringLiteral("service.sql")),
                                 SchemaBuilder::Refused::Fails);
    db.exec(QStringLiteral(
        "update Zorvik_销售主表 set shopid=coalesce((select min(t.shopid) from Zorvik_维护资料 t "
        "where t.销售单号=Zorvik_销售主表.单号), 1) where shopid is null"));
    for (const QString &statement : SchemaBuilder::statementsOf(QStringLiteral("service_seed.sql")))
        db.execDirect(db.dialect().applyTokens(statement));
    static const QRegularExpression serviceRights(QStringLiteral("VALUES \\((143|144),"));
    for (const QString &statement :
         SchemaBuilder::statementsOf(QStringLiteral("rights_seed.sql"))) {
        const QRegularExpressionMatch right = serviceRights.match(statement);
        if (right.hasMatch() && !db.scalar(QStringLiteral("select 1 from 权限明细 where 编号=:n"),
                                           {{QStringLiteral("n"), right.captured(1).toInt()}})
                                     .isValid())
            db.execDirect(statement);
    }
}

// Sets made before settlement of credit, prepayments and loans: their four tables with indexes,
// the lines' view, the business items of the documents they hold, and the open-item indexes
// keyed by side and branch as the settlement windows read them.
void addSettlementTables(Database &db)
{
    static const QRegularExpression settlementObjects(
        QStringLiteral("^CREATE (?:TABLE|INDEX \\S+ ON|VIEW) "
                       "(?:财_客户挂账|财_客户预收|财_借贷业务|财_借贷结算表|结算明细视图) "));
    for (const char *index : {"ix_openitem_customer", "ix_openitem_supplier"})
        db.execDirect(QStringLiteral("DROP INDEX IF EXISTS ") + QString::fromUtf8(index));
    static const QRegularExpression openItemIndexes(
        QStringLiteral("^CREATE INDEX (?:ix_openitem_customer|ix_openitem_supplier) "));
    const QStringList finance = SchemaBuilder::statementsOf(QStringLiteral("finance.sql"));
    SchemaBuilder::createMissing(
        db, finance.filter(settlementObjects) + finance.filter(openItemIndexes),
        SchemaBuilder::Refused::Fails);
    static const QRegularExpression newItems(
        QStringLiteral("^INSERT INTO 财_会计科目 .* VALUES \\((?:90201|90202|90301|90305),"));
    for (const QString &statement :
         SchemaBuilder::statementsOf(QStringLiteral("core_seed.sql")).filter(newItems)) {
        const QString code = statement.section(u'(', 2).section(u',', 0, 0);
        if (!db.scalar(QStringLiteral("select 1 from 财_会计科目 where 科目编号=:c"),
                       {{"c", code.toInt()}})
                 .isValid())
            db.execDirect(db.dialect().applyTokens(statement));
    }
}

// Sets made before the receivable and payable reports: the views of open items, receipts,
// payments and customer statements they read, and the settlements' index by side and day.
void addDebtViews(Database &db)
{
    static const QRegularExpression debtObjects(QStringLiteral(
        "^CREATE (?:VIEW (?:客户结算视图|供应商结算视图|客户结账明细视图|供应商结账明细视图|"
        "客户业务往来视图)|INDEX ix_settlement_side_day) "));
    SchemaBuilder::createMissing(
        db, SchemaBuilder::statementsOf(QStringLiteral("finance.sql")).filter(debtObjects),
        SchemaBuilder::Refused::Fails);
}

// Sets made before stock-in from production, splitting and assembling: their six tables with
// their indexes.
void addProductionStockDocuments(Database &db)
{
    static const QRegularExpression productionObjects(
        QStringLiteral("^CREATE (?:TABLE|INDEX \\S+ ON) "
                       "(?:仓库进仓主表|仓库进仓明细|产品拆分主表|产品拆分明细|产品组装主表|"
                       "产品组装明细) "));
    SchemaBuilder::createMissing(
        db, SchemaBuilder::statementsOf(QStringLiteral("stock.sql")).filter(productionObjects),
        SchemaBuilder::Refused::Fails);
}

// Sets made before transfers, other income and expense and the cash closing: their tables with
// indexes, the loan settlements' and the income and expense lines' views, and the cash journal's
// indexes by account and by kind.
void addMoneyDocuments(Database &db)
{
    static const QRegularExpression moneyObjects(QStringLiteral(
        "^CREATE (?:TABLE|INDEX \\S+ ON|VIEW) "
        "(?:财_转账业务|财_收支主表|财_收支明细|财_结账记录主表|财_结账记录明细|借贷结算视图|"
        "收支明细视图) "));
    static const QRegularExpression journalIndexes(
        QStringLiteral("^CREATE INDEX (?:ix_cashflow_account_open|ix_cashflow_kind) "));
    const QStringList finance = SchemaBuilder::statementsOf(QStringLiteral("finance.sql"));
    SchemaBuilder::createMissing(db, finance.filter(moneyObjects) + finance.filter(journalIndexes),
                                 SchemaBuilder::Refused::Fails);
}

// Sets made before stocktaking and the stock anomaly trace: the count tables and the trace's
// request record, with their indexes.
void addStocktaking(Database &db)
{
    static const QRegularExpression countObjects(QStringLiteral(
        "^CREATE (?:TABLE|INDEX \\S+ ON) (?:仓库盘点主表|仓库盘点明细|prorunning) "));
    SchemaBuilder::createMissing(
        db, SchemaBuilder::statementsOf(QStringLiteral("stock.sql")).filter(countObjects),
        SchemaBuilder::Refused::Fails);
}

// Sets made before production: the formula, budget and production order tables with their
// indexes (empty), and the business item 90409 of production orders where its number is free.
void addProduction(Database &db)
{
    static const QRegularExpression productionObjects(QStringLiteral(
        "^CREATE (?:TABLE|INDEX \\S+ ON) "
        "(?:成品配方|成品配方明细|成品计算|成品计算明细|生产管理主表|生产管理明细) "));
    SchemaBuilder::createMissing(
        db, SchemaBuilder::statementsOf(QStringLiteral("stock.sql")).filter(productionObjects),
        SchemaBuilder::Refused::Fails);
    static const QRegularExpression productionItem(
        QStringLiteral("^INSERT INTO 财_会计科目 .* VALUES \\(90409,"));
    if (!db.scalar(QStringLiteral("select 1 from 财_会计科目 where 科目编号=90409")).isValid()) {
        for (const QString &statement :
             SchemaBuilder::statementsOf(QStringLiteral("core_seed.sql")).filter(productionItem))
            db.execDirect(db.dialect().applyTokens(statement));
    }
}

// Sets made before the office board, or before one of its indexes: the stored files, daily
// notes, notices and suggestions with the indexes they lack.
void addOfficeTables(Database &db)
{
    SchemaBuilder::createMissing(db, SchemaBuilder::statementsOf(QStringLiteral("office.sql")),
                                 SchemaBuilder::Refused::Fails);
}

// Sets made before the report runs' work tables: the supplier goods analysis and the combined
// sales and returns list, with their indexes.
void addReportWorkTables(Database &db)
{
    SchemaBuilder::createMissing(db, SchemaBuilder::statementsOf(QStringLiteral("reports.sql")),
                                 SchemaBuilder::Refused::Fails);
}

// Sets made before the finance total and the decision centre: the finance total's rows and the
// centre's request log.
void addFinanceTotalRows(Database &db)
{
    SchemaBuilder::createMissing(db, SchemaBuilder::statementsOf(QStringLiteral("reports.sql")),
                                 SchemaBuilder::Refused::Fails);
    for (const QString &statement : SchemaBuilder::statementsOf(QStringLiteral("reports_seed.sql")))
        db.execDirect(db.dialect().applyTokens(statement));
}

// Sets made before the service records: the technician's profit, the statistics view, quotes,
// returns for repair, projects with their follow-ups and web contracts, with their indexes and
// the follow-ups' list indexes (every object of the service desk the set lacks).
void addServiceRecords(Database &db)
{
    SchemaBuilder::createMissing(db, SchemaBuilder::statementsOf(QStringLiteral("service.sql")),
                                 SchemaBuilder::Refused::Fails);
}

// Sets made before payroll entries kept their employee's name: the name column (a set whose
// entry tables came with it already has it), the entry-day indexes that now carry the name, the
// name indexes, the views without the employee join, and every entry's name filled.
void keepPayrollEntryNames(Database &db)
{
    for (const PayrollEntryName &entry : PayrollEntryNames()) {
        const QString table = QString::fromUtf8(entry.table);
        const QString name = QString::fromUtf8(entry.nameColumn);
        if (db.exec(QStringLiteral("select * from %1 where 1=0").arg(table))
                .record()
                .contains(name))
            continue;
        db.execDirect(QStringLiteral("alter table %1 add column %2 VARCHAR(10) NOT NULL DEFAULT ''")
                          .arg(table, name));
    }
    for (const char *view :
         {"计件工资明细视图", "计工工资明细视图", "计罚工资明细视图", "计奖工资明细视图"})
        db.execDirect(QStringLiteral("drop view if exists %1").arg(QString::fromUtf8(view)));
    for (const char *index : {"ix_piecework_entry_day", "ix_timework_entry_day",
                              "ix_penalty_entry_day", "ix_bonus_entry_day"})
        db.execDirect(QStringLiteral("drop index if exists %1").arg(QString::fromUtf8(index)));
    SchemaBuilder::createMissing(db, SchemaBuilder::statementsOf(QStringLiteral("payroll.sql")),
                                 SchemaBuilder::Refused::Fails);
    FillPayrollEntryNames(db);
}

// Sets made before the daily goods-flow totals: the table, filled from the flow rows.
void addFlowDaySummary(Database &db)
{
    static const QRegularExpression summary(QStringLiteral("^CREATE TABLE 商品流通日汇总 "));
    SchemaBuilder::createMissing(
        db, SchemaBuilder::statementsOf(QStringLiteral("stock.sql")).filter(summary),
        SchemaBuilder::Refused::Fails);
    RebuildFlowDaySummary(db);
}

// The daily totals of trade.sql named: created, and filled from their documents.
void addTradeDayTotals(Database &db, const QStringList &tables)
{
    const QRegularExpression summaries(
        QStringLiteral("^CREATE TABLE (%1) ").arg(tables.join(u'|')));
    SchemaBuilder::createMissing(
        db, SchemaBuilder::statementsOf(QStringLiteral("trade.sql")).filter(summaries),
        SchemaBuilder::Refused::Fails);
    RebuildLineDaySummaries(db, tables);
}

// Sets made before the sales and till lines' daily totals.
void addTradeDaySummaries(Database &db)
{
    addTradeDayTotals(db, {QStringLiteral("销售日汇总"), QStringLiteral("销售pos日汇总")});
}

// A column of lines' daily totals that the set's table lacks: added, and the table made afresh
// from the lines so that it holds the column's sums (a set that got the table in this upgrade
// has the column already).
void addLineDayTotalColumn(Database &db, const QString &table, const QString &column,
                           const QString &definition)
{
    if (db.exec(QStringLiteral("select * from %1 where 1=0").arg(table)).record().contains(column))
        return;
    db.execDirect(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, definition));
    RebuildLineDaySummaries(db, {table});
}

// Sets whose sales and till lines' daily totals were read by goods only: the indexes by day,
// and the sales totals' profit column, filled by making those totals afresh (a set that got the
// totals in this upgrade has it already).
void addTradeDayProfitAndDayIndexes(Database &db)
{
    static const QRegularExpression byDay(
        QStringLiteral("^CREATE INDEX (?:ix_sale_day_totals_day|ix_till_day_totals_day) "));
    SchemaBuilder::createMissing(
        db, SchemaBuilder::statementsOf(QStringLiteral("trade.sql")).filter(byDay),
        SchemaBuilder::Refused::Fails);
    addLineDayTotalColumn(db, QStringLiteral("销售日汇总"), QStringLiteral("销售利润"),
                          QStringLiteral("NUMERIC(19,4) NOT NULL DEFAULT 0"));
}

// Sets whose sales, till and sales return lines had no daily totals per branch.
void addBranchDaySummaries(Database &db)
{
    addTradeDayTotals(db, {QStringLiteral("销售店日汇总"), QStringLiteral("销售pos店日汇总"),
                           QStringLiteral("销售退货店日汇总")});
}

// Sets whose sales bills and till sales had no daily totals per branch.
void addBillDaySummaries(Database &db)
{
    addTradeDayTotals(db, {QStringLiteral("销售单据日汇总"), QStringLiteral("销售pos单据日汇总")});
}

// Sets whose sales bills had no daily totals per customer: the table with its index by day,
// filled from the bills.
void addCustomerBillDaySummaries(Database &db)
{
    static const QRegularExpression byDay(
        QStringLiteral("^CREATE INDEX ix_sale_customer_day_sums "));
    addTradeDayTotals(db, {QStringLiteral("销售客户日汇总")});
    SchemaBuilder::createMissing(
        db, SchemaBuilder::statementsOf(QStringLiteral("trade.sql")).filter(byDay),
        SchemaBuilder::Refused::Fails);
}

// Sets whose till lines' daily totals per branch had no quantity: the column, filled from the
// lines.
void addTillBranchDayQuantity(Database &db)
{
    addLineDayTotalColumn(db, QStringLiteral("销售pos店日汇总"), QStringLiteral("数量"),
                          QStringLiteral("NUMERIC(18,4) NOT NULL DEFAULT 0"));
}

// Sets made before the entries' amounts in units: the amount views the lists total from, and
// the detail views built on them.
void addPayrollAmountViews(Database &db)
{
    for (const char *view :
         {"计件工资明细视图", "计工工资明细视图", "计罚工资明细视图", "计奖工资明细视图"})
        db.execDirect(QStringLiteral("drop view if exists %1").arg(QString::fromUtf8(view)));
    SchemaBuilder::createMissing(db, SchemaBuilder::statementsOf(QStringLiteral("payroll.sql")),
                                 SchemaBuilder::Refused::Fails);
}

// Sets whose goods pages were filled whole: the free room the postings' stock updates need
// (the search file's storage setting), the table rewritten so its pages have it at once.
void makeRoomForGoodsUpdates(Database &db)
{
    if (db.engine() != Engine::PostgreSQL)
        return;
    static const QRegularExpression storage(QStringLiteral("^ALTER TABLE 商品资料 SET "));
    for (const QString &statement :
         SchemaBuilder::searchIndexStatements(db.engine()).filter(storage))
        db.execDirect(statement);
    db.execDirect(QStringLiteral("cluster 商品资料 using 商品资料_pkey"));
}

// Sets whose payroll entries did not keep their amounts: the computed amount column of each entry
// table (filled for every entry the set has) and its indexes, which replace the ones carrying
// quantity and price; the views are made again so that they show the column, as a new set's do.
void keepPayrollEntryAmounts(Database &db)
{
    static const QRegularExpression addColumn(
        QStringLiteral("^ALTER TABLE (\\S+) ADD COLUMN (\\S+) "));
    QStringList indexes;
    for (const QString &statement :
         SchemaBuilder::statementsOf(QStringLiteral("payroll_amounts.sql"))) {
        const QRegularExpressionMatch column = addColumn.match(statement);
        if (!column.hasMatch()) {
            indexes << statement;
            continue;
        }
        if (!db.exec(QStringLiteral("select * from %1 where 1=0").arg(column.captured(1)))
                 .record()
                 .contains(column.captured(2)))
            db.execDirect(db.dialect().applyTokens(statement));
    }
    for (const char *prefix : {"piecework", "timework", "penalty", "bonus"}) {
        for (const char *index : {"_entry_day", "_day_name"})
            db.execDirect(QStringLiteral("drop index if exists ix_%1%2")
                              .arg(QString::fromUtf8(prefix), QString::fromUtf8(index)));
    }
    for (const char *view :
         {"计件工资明细视图", "计工工资明细视图", "计罚工资明细视图", "计奖工资明细视图",
          "计件金额视图", "计工金额视图", "计罚金额视图", "计奖金额视图"})
        db.execDirect(QStringLiteral("drop view if exists %1").arg(QString::fromUtf8(view)));
    SchemaBuilder::createMissing(
        db, SchemaBuilder::statementsOf(QStringLiteral("payroll.sql")) + indexes,
        SchemaBuilder::Refused::Fails);
}

// Sets made before the branches' stock standing was kept: the table, filled from the stock rows.
void addStockValue(Database &db)
{
    static const QRegularExpression kept(QStringLiteral("^CREATE TABLE 库存金额汇总 "));
    SchemaBuilder::createMissing(
        db, SchemaBuilder::statementsOf(QStringLiteral("stock.sql")).filter(kept),
        SchemaBuilder::Refused::Fails);
    RebuildStockValue(db);
}

// Sets whose service parts view had no line id: the view made again with it, so that a list of
// its lines can order them whole.
void addServicePartsLineId(Database &db)
{
    static const QRegularExpression view(QStringLiteral("^CREATE VIEW 维修配件详细视图 "));
    db.execDirect(QStringLiteral("drop view if exists 维修配件详细视图"));
    SchemaBuilder::createMissing(
        db, SchemaBuilder::statementsOf(QStringLiteral("service.sql")).filter(view),
        SchemaBuilder::Refused::Fails);
}

// Sets made before the goods flow's warehouse totals: the table, filled from the daily totals.
void addFlowWarehouseDays(Database &db)
{
    static const QRegularExpression table(QStringLiteral("^CREATE TABLE 商品流通仓日汇总 "));
    SchemaBuilder::createMissing(
        db, SchemaBuilder::statementsOf(QStringLiteral("stock.sql")).filter(table),
        SchemaBuilder::Refused::Fails);
    RebuildFlowWarehouseDays(db);
}

// Sets made before the warehouses' and goods' stock was kept: the tables, filled from the stock
// rows.
void addHeldStock(Database &db)
{
    static const QRegularExpression tables(QStringLiteral("^CREATE TABLE (分仓|商品)库存汇总 "));
    SchemaBuilder::createMissing(
        db, SchemaBuilder::statementsOf(QStringLiteral("stock.sql")).filter(tables),
        SchemaBuilder::Refused::Fails);
    RebuildHeldStock(db);
}

// Sets whose catalogue listed the returns' print under 采购管理, so that the group grant of
// 销售管理 left sales returns unprintable, and whose sales and till report rights did not say
// that those reports show purchase cost and profit: those rows as a new set has them.
void updateRightsCatalogue(Database &db)
{
    static const QRegularExpression rows(QStringLiteral("VALUES \\((30|60|170|172),"));
    for (const QString &statement :
         SchemaBuilder::statementsOf(QStringLiteral("rights_seed.sql")).filter(rows)) {
        db.exec(QStringLiteral("delete from 权限明细 where 编号=:n"),
                {{QStringLiteral("n"), rows.match(statement).captured(1).toInt()}});
        db.execDirect(statement);
    }
}

} // namespace

const SchemaUpgradeSteps &AccountSetUpgradeSteps()
{
    static const SchemaUpgradeSteps steps = {
        {1, QStringLiteral("建立商品和客户的查找索引"), true, addSearchObjects},
        {2, QStringLiteral("建立单据编号计数表"), false, addNumberCounters},
        {3, QStringLiteral("建立计件计时工资表"), false, addPayroll},
        {4, QStringLiteral("建立仓库调拨、报损溢、领料和退料单据表"), false, addStockDocuments},
        {5, QStringLiteral("建立销售、退货、订单和采购报表视图"), false, addTradeReportViews},
        {6, QStringLiteral("建立客户挂账、预收款和借贷结算表"), false, addSettlementTables},
        {7, QStringLiteral("建立报障维护单据表"), false, addServiceDesk},
        {8, QStringLiteral("建立商品流通日期索引"), true, addGoodsFlowDayIndex},
        {9, QStringLiteral("建立应收应付和客户对账视图"), false, addDebtViews},
        {10, QStringLiteral("建立销售、采购和POS报表索引"), true, addTradeReportIndexes},
        {11, QStringLiteral("建立产品进仓、拆分和组装单据表"), false, addProductionStockDocuments},
        {12, QStringLiteral("建立转账、其它收支和现金结账表"), false, addMoneyDocuments},
        {13, QStringLiteral("建立仓库盘点单据表和库存追踪请求表"), false, addStocktaking},
        {14, QStringLiteral("建立生产配方、用料预算和生产管理单据表"), false, addProduction},
        {15, QStringLiteral("建立文件资料库、日常事务、公告和建议表"), false, addOfficeTables},
        {16, QStringLiteral("建立报表运行工作表"), false, addReportWorkTables},
        {17, QStringLiteral("建立财务业务总结和经营统计请求表"), false, addFinanceTotalRows},
        {18, QStringLiteral("建立维护利润、组装报价、返修、工程和网站业务表"), false,
         addServiceRecords},
        {19, QStringLiteral("建立未结算往来款项和收付款单据索引"), true, addUnsettledItemsIndex},
        {20, QStringLiteral("计件计时工资记录保存雇员姓名"), false, keepPayrollEntryNames},
        {21, QStringLiteral("建立商品流通日汇总"), false, addFlowDaySummary},
        {22, QStringLiteral("删除资金流水的重复账户索引"), true, dropDuplicateCashFlowAccountIndex},
        {23, QStringLiteral("建立计件计时工资金额视图"), false, addPayrollAmountViews},
        {24, QStringLiteral("建立文件资料库列表索引"), true, addOfficeTables},
        {25, QStringLiteral("建立经营分析中心的往来款项和POS成本索引"), true,
         addBusinessOverviewIndexes},
        {26, QStringLiteral("建立仓库库存汇总索引"), true, addStockHoldingIndexes},
        {27, QStringLiteral("整理商品资料的存储空间"), true, makeRoomForGoodsUpdates},
        {28, QStringLiteral("建立各机构库存金额汇总"), false, addStockValue},
        {29, QStringLiteral("整理资金流水的账户索引和存储空间"), true, indexCashFlowForClosing},
        {30, QStringLiteral("建立仓库名称索引"), true, addWarehouseNameIndex},
        {31, QStringLiteral("计件计时工资记录保存金额"), false, keepPayrollEntryAmounts},
        {32, QStringLiteral("建立日常事务的查找索引"), true, addSearchObjects},
        {33, QStringLiteral("维修配件视图增加行号"), false, addServicePartsLineId},
        {34, QStringLiteral("建立电脑组装报价的查找索引"), true, indexQuoteSearch},
        {35, QStringLiteral("建立商品流通仓库日汇总"), false, addFlowWarehouseDays},
        {36, QStringLiteral("建立销售和POS商品日汇总"), false, addTradeDaySummaries},
        {37, QStringLiteral("建立商品流通的商品索引"), true, addGoodsFlowIndexes},
        {38, QStringLiteral("销售商品日汇总保存销售利润，建立日汇总日期索引"), false,
         addTradeDayProfitAndDayIndexes},
        {39, QStringLiteral("销售明细索引包含数量和价格"), true, carrySaleLineAmountsInIndex},
        {40, QStringLiteral("销售和POS单据日期索引包含金额"), true, carrySaleAmountsInDateIndexes},
        {41, QStringLiteral("建立销售、POS和销售退货的机构日汇总"), false, addBranchDaySummaries},
        {42, QStringLiteral("商品类别索引包含商品编号"), true, orderGoodsCategoryIndexByKey},
        {43, QStringLiteral("POS机构日汇总保存销售数量"), false, addTillBranchDayQuantity},
        {44, QStringLiteral("建立分仓和商品库存汇总"), false, addHeldStock},
        {45, QStringLiteral("商品流通日汇总的商品索引包含数量和金额"), true,
         carryFlowDaySumsInGoodsIndex},
        {46, QStringLiteral("建立结算往来单位列表和单号查询索引"), true,
         indexSettlementPartiesAndNumbers},
        {47, QStringLiteral("建立经营分析和财务汇总的机构和日期索引"), true, addMoneyReportIndexes},
        {48, QStringLiteral("商品单位、客户类别、进货订单和进货单据索引包含机构和金额"), true,
         carryBranchAndAmountsInMoneyReportIndexes},
        {49, QStringLiteral("POS商品日汇总日期索引包含商品编号"), true, carryGoodsInTillDayIndex},
        {50, QStringLiteral("建立结算窗口往来单位的未结往来索引"), true, addOpenItemPartyIndexes},
        {51, QStringLiteral("建立销售和POS单据的机构日汇总"), false, addBillDaySummaries},
        {52, QStringLiteral("建立销售单据的客户日汇总"), false, addCustomerBillDaySummaries},
        {53, QStringLiteral("建立结算窗口按机构查询单据和列出往来单位的索引"), true,
         indexSettlementSearchesAndOpenItemsByBranch},
        {54, QStringLiteral("建立按商品编号读取品名的索引"), true, addGoodsNameByKeyIndex},
        {55, QStringLiteral("商品流通日期索引包含单号"), true, carryNumberInGoodsFlowDayIndex},
        // The goods flow's statements name the index on SQLite: a set without it cannot list.
        {56, QStringLiteral("单机账套建立按商品编号读取品名的索引"), false, addGoodsNameByKeyIndex},
        {57, QStringLiteral("权限目录：打印退货单归入销售管理，报表权限注明显示成本和利润"), false,
         updateRightsCatalogue},
    };
    return steps;
}
