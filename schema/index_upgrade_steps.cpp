#include "schema/index_upgrade_steps.h"

#include "core/data/database.h"
#include "schema/schema_builder.h"

#include <QRegularExpression>

namespace {

// The statements that make the indexes named in `names`.
QRegularExpression indexStatements(const QStringList &names)
{
    return QRegularExpression(
        QStringLiteral("^CREATE INDEX (?:%1) ").arg(names.join(QLatin1Char('|'))));
}

// Drops the indexes named in `dropped` that the set has, then makes those named in `made` as the
// schema files define them (an index made again under its own name is named in both).
void replaceIndexes(Database &db, const QStringList &files, const QStringList &dropped,
                    const QStringList &made)
{
    for (const QString &name : dropped)
        db.execDirect(QStringLiteral("DROP INDEX IF EXISTS ") + name);
    const QRegularExpression wanted = indexStatements(made);
    QStringList statements;
    for (const QString &file : files)
        statements << SchemaBuilder::statementsOf(file).filter(wanted);
    SchemaBuilder::createMissing(db, statements, SchemaBuilder::Refused::Fails);
}

void addIndexes(Database &db, const QString &file, const QStringList &made)
{
    replaceIndexes(db, {file}, {}, made);
}

// Makes the indexes named in `made` that the engine's search file defines; none on the engine
// whose file has none of them.
void addSearchFileIndexes(Database &db, const QStringList &made)
{
    SchemaBuilder::createMissing(
        db, SchemaBuilder::searchIndexStatements(db.engine()).filter(indexStatements(made)),
        SchemaBuilder::Refused::Fails);
}

} // namespace

// Sets made before the goods-flow report: the flow rows' index by date.
void addGoodsFlowDayIndex(Database &db)
{
    addIndexes(db, QStringLiteral("stock.sql"), {QStringLiteral("ix_goods_flow_day")});
}

// Sets made before the trade reports' indexes: order and return dates, returned goods, till
// sale dates.
void addTradeReportIndexes(Database &db)
{
    addIndexes(
        db, QStringLiteral("trade.sql"),
        {QStringLiteral("ix_purchase_order_written"), QStringLiteral("ix_purchase_order_due"),
         QStringLiteral("ix_purchase_return_date"), QStringLiteral("ix_purchase_return_line_goods"),
         QStringLiteral("ix_sales_order_written"), QStringLiteral("ix_sales_order_due"),
         QStringLiteral("ix_sales_return_date"), QStringLiteral("ix_sales_return_line_goods"),
         QStringLiteral("ix_till_sale_date"), QStringLiteral("ix_till_sale_branch_date")});
}

// Sets made before the unsettled items' index of the receivable and payable reports and the
// settlement windows' index of the latest documents per kind and branch.
void addUnsettledItemsIndex(Database &db)
{
    addIndexes(
        db, QStringLiteral("finance.sql"),
        {QStringLiteral("ix_openitem_unsettled"), QStringLiteral("ix_settlement_side_branch")});
}

// Sets made with the cash journal's single-column index by account, which the index by account,
// status and entry date serves as well: it only cost the closing one more index entry per row.
void dropDuplicateCashFlowAccountIndex(Database &db)
{
    db.execDirect(QStringLiteral("drop index if exists ix_cashflow_account"));
}

// Sets made before the decision centre read its receivables, payables and till cost from
// indexes alone: the unsettled items' amounts and the till lines' cost.
void addBusinessOverviewIndexes(Database &db)
{
    replaceIndexes(
        db, {QStringLiteral("finance.sql"), QStringLiteral("trade.sql")}, {},
        {QStringLiteral("ix_openitem_unsettled_amounts"), QStringLiteral("ix_till_line_cost")});
}

// Sets made before the stock summaries read the holdings by key: the holdings' indexes by goods
// and by warehouse that carry the quantity (the latter replaces the one by warehouse alone).
void addStockHoldingIndexes(Database &db)
{
    replaceIndexes(
        db, {QStringLiteral("stock.sql")}, {QStringLiteral("ix_stock_warehouse")},
        {QStringLiteral("ix_stock_goods_held"), QStringLiteral("ix_stock_warehouse_held")});
}

// Sets made with the cash journal's index by account, status and entry date in both engines:
// each engine's own index instead (the search file's), and on PostgreSQL the free room on the
// cash-flow pages that lets a closing mark its rows without index entries. The rows already
// stored keep their pages until the server rewrites them; the rows written from now on get it.
void indexCashFlowForClosing(Database &db)
{
    db.execDirect(QStringLiteral("drop index if exists ix_cashflow_account_open"));
    static const QRegularExpression journal(
        QStringLiteral("^(?:CREATE INDEX \\S+ ON|ALTER TABLE) 财_现金流量表 "));
    const QStringList statements =
        SchemaBuilder::searchIndexStatements(db.engine()).filter(journal);
    SchemaBuilder::createMissing(db, statements, SchemaBuilder::Refused::Fails);
}

// Sets made before the per-warehouse stock list walked the warehouses by name: that index.
void addWarehouseNameIndex(Database &db)
{
    addIndexes(db, QStringLiteral("core.sql"), {QStringLiteral("ix_warehouse_name")});
}

// Sets made before the quote search was served from an index: the branch index gains the
// order's key and 型号, and the narrower one it replaces goes.
void indexQuoteSearch(Database &db)
{
    replaceIndexes(db, {QStringLiteral("service.sql")}, {QStringLiteral("ix_quote_branch_day")},
                   {QStringLiteral("ix_quote_branch_search")});
}

// Sets made before the supplier goods analysis and the goods flow of typed goods read their
// goods' rows by goods: the outgoing flow index and the daily totals' goods index.
void addGoodsFlowIndexes(Database &db)
{
    addIndexes(
        db, QStringLiteral("stock.sql"),
        {QStringLiteral("ix_goods_flow_outgoing"), QStringLiteral("ix_flow_day_summary_goods")});
}

// Sets whose daily flow totals' goods index held the key alone: the index carrying the sums, so
// that the goods-flow footers of typed goods read no table row.
void carryFlowDaySumsInGoodsIndex(Database &db)
{
    replaceIndexes(db, {QStringLiteral("stock.sql")}, {QStringLiteral("ix_flow_day_summary_goods")},
                   {QStringLiteral("ix_flow_day_summary_goods")});
}

// Sets whose sales lines were indexed by bill number alone: the index by number that carries the
// quantity, price and cost the detail lists' footers sum (it replaces the one by number alone).
void carrySaleLineAmountsInIndex(Database &db)
{
    replaceIndexes(db, {QStringLiteral("trade.sql")}, {QStringLiteral("ix_sale_line_no")},
                   {QStringLiteral("ix_sale_line_amounts")});
}

// Sets whose sales and till sales were indexed by date alone: the same indexes carrying the
// amounts summed over a range of days (made again, as their columns change).
void carrySaleAmountsInDateIndexes(Database &db)
{
    const QStringList names = {
        QStringLiteral("ix_sale_date"), QStringLiteral("ix_sale_branch_date"),
        QStringLiteral("ix_till_sale_date"), QStringLiteral("ix_till_sale_branch_date")};
    replaceIndexes(db, {QStringLiteral("trade.sql")}, names, names);
}

// Sets whose goods were indexed by category and name alone: the same index ending in the goods'
// key, so a list read page by page in that order walks it from the last row read.
void orderGoodsCategoryIndexByKey(Database &db)
{
    const QStringList names = {QStringLiteral("ix_goods_category")};
    replaceIndexes(db, {QStringLiteral("masterdata.sql")}, names, names);
}

// Sets made before the settlement windows read their parties and searched numbers from indexes:
// the customers' and suppliers' indexes in the party list's order, and the documents' index by
// kind and branch made again carrying the number.
void indexSettlementPartiesAndNumbers(Database &db)
{
    replaceIndexes(db, {QStringLiteral("masterdata.sql"), QStringLiteral("finance.sql")},
                   {QStringLiteral("ix_settlement_side_branch")},
                   {QStringLiteral("ix_customer_party_list"),
                    QStringLiteral("ix_supplier_party_list"),
                    QStringLiteral("ix_settlement_side_branch")});
}

// Sets made before the money reports read their figures from indexes: the income and expense,
// receipts and payments and credit of a range of days, and on PostgreSQL the branches' counts of
// goods, customers and suppliers (from the search file).
void addMoneyReportIndexes(Database &db)
{
    addIndexes(db, QStringLiteral("finance.sql"),
               {QStringLiteral("ix_income_expense_day"), QStringLiteral("ix_settlement_day"),
                QStringLiteral("ix_credit_day")});
    addSearchFileIndexes(db,
                         {QStringLiteral("ix_goods_branch"), QStringLiteral("ix_customer_branch"),
                          QStringLiteral("ix_supplier_branch")});
}

// Sets whose decision centre and finance total read tables a first request finds cold: the goods'
// unit and the customers' type indexes carrying the branch (SQLite counts from them), the
// purchase orders' and receipts' date indexes carrying the amounts summed over a range of days.
void carryBranchAndAmountsInMoneyReportIndexes(Database &db)
{
    const QStringList names = {QStringLiteral("ix_goods_unit"), QStringLiteral("ix_customer_type"),
                               QStringLiteral("ix_purchase_order_written"),
                               QStringLiteral("ix_receipt_date")};
    replaceIndexes(db, {QStringLiteral("masterdata.sql"), QStringLiteral("trade.sql")}, names,
                   names);
}

// Sets whose till goods sum counts its goods by reading a year of the till's daily totals: their
// index by day carries the goods.
void carryGoodsInTillDayIndex(Database &db)
{
    const QStringList names = {QStringLiteral("ix_till_day_totals_day")};
    replaceIndexes(db, {QStringLiteral("trade.sql")}, names, names);
}

// Sets made before the unsettled items' indexes by kind and party of the settlement windows' party
// list.
void addOpenItemPartyIndexes(Database &db)
{
    addIndexes(
        db, QStringLiteral("finance.sql"),
        {QStringLiteral("ix_openitem_open_customer"), QStringLiteral("ix_openitem_open_supplier")});
}

// Sets made before the settlement windows searched a number's start in the documents' index by
// kind, branch and number and a party's documents in its index carrying the branch, and before
// their party list's unsettled items were keyed by branch before party.
void indexSettlementSearchesAndOpenItemsByBranch(Database &db)
{
    const QStringList remade = {QStringLiteral("ix_openitem_open_customer"),
                                QStringLiteral("ix_openitem_open_supplier"),
                                QStringLiteral("ix_settlement_partner")};
    replaceIndexes(db, {QStringLiteral("finance.sql")}, remade,
                   remade + QStringList{QStringLiteral("ix_settlement_side_number")});
}

// Sets made before the goods' names were read by key from an index of their own (from the
// search file): the goods flow and its export hash (PostgreSQL) or look up (SQLite) every goods'
// name. Version 54 made it on PostgreSQL, 56 on SQLite.
void addGoodsNameByKeyIndex(Database &db)
{
    addSearchFileIndexes(db, {QStringLiteral("ix_goods_key_name")});
}

// Sets whose goods-flow index by date held the row's key alone after the date: the report's order
// by date and number sorted each moment's rows again.
void carryNumberInGoodsFlowDayIndex(Database &db)
{
    const QStringList names = {QStringLiteral("ix_goods_flow_day")};
    replaceIndexes(db, {QStringLiteral("stock.sql")}, names, names);
}
