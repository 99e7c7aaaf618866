#pragma once

#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "core/data/database.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

// What a filled goods table holds, so that searches can ask for something that exists.
struct GoodsSample {
    int count = 0;
    QString barcode;      // 条形码 of an enabled goods in the middle of the table
    QString mnemonicPart; // three characters of that goods' 条码助记 that few others share
};

// While alive, the generator fills an account set the fast way: SQLite with a large page cache
// (indexes of millions of rows otherwise go to the file for nearly every row), PostgreSQL without
// waiting for the log and, on tables still empty, without the trigram (GIN) indexes and with the
// short-gram triggers off: maintained row by row they cost most of the fill. Afterwards the gram
// tables are filled from those tables' rows at once and the indexes made again, so the connection
// and the account set are as the program has them and the benchmarks measure those.
class GeneratorFill {
public:
    explicit GeneratorFill(Database &db);
    ~GeneratorFill();
    GeneratorFill(const GeneratorFill &) = delete;
    GeneratorFill &operator=(const GeneratorFill &) = delete;

private:
    Database &m_db;
    QVariant m_cacheSize;          // SQLite's, restored afterwards
    QStringList m_searchIndexes;   // PostgreSQL: definitions of the indexes made again afterwards
    QStringList m_triggeredTables; // PostgreSQL: tables whose triggers are off meanwhile
};

// Fills 商品资料 of an account set with `count` goods that look like a computer and hardware
// shop's catalogue: names made of brand, model, goods word and size, pinyin-initial mnemonics,
// 13-digit barcodes, about 30 categories and 2% disabled. The same seed gives the same rows.
GoodsSample fillGoods(Database &db, int count, quint32 seed = 20240611);

// Where flow rows go. By default every row is in warehouse 0 or 1 over two years from 2024 and
// of four kinds; a chain spreads them over its warehouses and years with every flow type,
// transfers as out/in pairs between two warehouses.
struct FlowSpread {
    QList<int> warehouses; // empty: warehouse 1 for rows in, 0 for rows out
    QDate firstDay{2024, 1, 1};
    int days = 730;
};

// Fills 商品流通表 with `rows` goods-flow rows of documents of five lines, goods keys spread over
// 1..goodsCount, as `spread` says.
void fillGoodsFlow(Database &db, int rows, int goodsCount, quint32 seed = 20240611,
                   const FlowSpread &spread = {});

// Fills Zorvik_客户资料 with `count` customers (company names, their pinyin initials, contacts,
// phone numbers, card numbers from 100001 for every third one, salesmen 1..200 and branches 1
// and 2), and 财_借贷表 with `openItems` open items of customers spread over them. The same
// seed gives the same rows. A customer the search finds: "科技" is in about a tenth of names.
// `suppliers` suppliers go into 供货商资料 the same way (names, initials, contacts, branches 1
// to 5).
void fillPartners(Database &db, int count, int openItems, quint32 seed = 20240611,
                  int suppliers = 0);

// An account set (a file on SQLite, a database on PostgreSQL) with `count` goods, analysed,
// and a data module on it. Filling 100,000 goods takes seconds, so every benchmark of a
// process shares one per engine and size.
struct GoodsAccountSet {
    Session session;
    DatabasePtr business;
    DatabasePtr local;
    std::unique_ptr<DataModule> dm;
    GoodsSample sample;
    QString pgName;
};
GoodsAccountSet &goodsAccountSet(Engine engine, int count);
// An account set with `customers` customers and `openItems` open items (fillPartners), analysed,
// for the register searches and delete checks; shared per engine and number of customers.
GoodsAccountSet &partnerAccountSet(Engine engine, int customers, int openItems);
// The chain account set the report, stock and finance benchmarks share, one per engine and
// number of flow rows: 5 branches of three warehouses each, kChainGoods goods (2% disabled, every
// tenth with an upper limit of 50 and a lower one of 5), 100,000 customers (a third with cards),
// 20,000 suppliers, fillEmployees' staff, chainFlowRows() flow rows over the five years up to
// 2026-12-31 in the branches' warehouses with every flow type, 仓库库存 and 现有库存 equal to the
// flows' sums (some negative), the daily flow totals rebuilt from them, and the finance data
// (finance_data.h, at QOLN_BENCH_FINANCE_SCALE, 1 by default) and the trade (fillChainTrade, at
// chainTradeScale()). Its session is the administrator of
// branch 1, who sees every branch, on 2026-06-30. Benchmarks that need more add their fill to this
// set once. QOLN_BENCH_CHAIN_SQLITE (a file) or QOLN_BENCH_CHAIN_PG (a database) names a set an
// earlier run kept, used as it stands after its upgrade instead of a fill of 40 minutes.
constexpr int kChainGoods = 100000;
// QOLN_BENCH_CHAIN_FLOWS, 10 million by default.
int chainFlowRows();
// QOLN_BENCH_TRADE_SCALE, 1 by default.
double chainTradeScale();
GoodsAccountSet &chainAccountSet(Engine engine);

// A document header 基准单据 (identity 编号, UNIQUE 单号) and its lines 基准明细 (identity
// 编号, 单号, 商品编号, 数量, 单价, 金额), as the benchmarks' stand-in for a document kind.
void createBenchDocumentTables(Database &db);
// Adds `lines` lines to document `number`, with goods keys spread over 1..goodsCount.
void fillBenchLines(Database &db, const QString &number, int lines, int goodsCount,
                    quint32 seed = 20240611);

// The posting benchmarks' document kind: a goods receipt (header 基准进仓单, lines 基准进仓明细
// with their scratch twin in the local file) made once in an account set of goodsAccountSet,
// whose session is then logged in as the administrator of branch 1 on 2024-06-11.
inline const QString kBenchReceiptHeader = QStringLiteral("基准进仓单");
inline const QString kBenchReceiptLines = QStringLiteral("基准进仓明细");
GoodsAccountSet &receiptAccountSet(Engine engine, int goodsCount);

// The till's account set: goodsAccountSet with every goods' main-unit price row, `flowRows`
// goods-flow rows, a walk-in customer and member card 88, and a session of branch 1 selling
// from warehouse 1 into account 1. The basket's scratch table lives in a local file, as at a
// shop. Barcodes of enabled goods to scan are in `barcodes`.
struct TillAccountSet {
    GoodsAccountSet *goods = nullptr;
    Session session;
    DatabasePtr local;
    std::unique_ptr<DataModule> dm;
    QStringList barcodes;
};
TillAccountSet &tillAccountSet(Engine engine, int goodsCount, int flowRows);
// Rows written in multi-row batches in one transaction, as every fill of the generator writes
// them; `rowValues` gives the values of row `index` in the order of `columns`.
void insertGeneratedRows(Database &db, const QString &table, const QStringList &columns, int count,
                         const std::function<QVariantList(int index)> &rowValues);

// Runs one step of a large fill and, when it took a second or more, says how long on stderr, so
// that a slow step on an engine shows where the time goes.
void timedFillStep(const char *step, const std::function<void()> &fill);

// Where the trade fills put their documents. As constructed, each fill keeps its own spread of
// one shop: branch 1, warehouse 1, its own period, customers 1..1000 (made by fillSalesBills) or
// suppliers 1..50, and its own salesman and cashier. The chain spreads document i over branch
// 1 + i % branches and that branch's warehouses, numbered as the chain numbers them.
struct TradeSpread {
    int branches = 1;
    int warehousesPerBranch = 1; // branch b's warehouses are (b-1)·n+1 … b·n
    QDate firstDay;              // with `days` the period; invalid: the fill's own
    int days = 0;
    int partners = 0;          // customers or suppliers 1..partners, existing; 0: the fill's own
    int salesmenPerBranch = 0; // employees b + branches·k (k < n) serve branch b; 0: the fill's own
    int cashierBase = 0;       // with cashiersPerBranch: cashiers base + b + branches·k
    int cashiersPerBranch = 0;
    int absentCustomerEvery = 0; // every n-th till sale names a customer gone from the register
    int discountEvery = 0;       // every n-th sales bill has a 5% discount and 13% tax

    int branchOf(int index) const { return 1 + index % branches; }
    int warehouseOf(int index) const
    {
        return (branchOf(index) - 1) * warehousesPerBranch + 1 +
               index / branches % warehousesPerBranch;
    }
    // Staff member `index / branches % perBranch` of the document's branch.
    int staffOf(int base, int perBranch, int index) const
    {
        return base + branchOf(index) + branches * (index / branches % perBranch);
    }
    QDate dayOf(const QDate &ownFirst, int ownDays, qint64 index, qint64 count) const
    {
        return firstDay.isValid() ? firstDay.addDays(index * days / count)
                                  : ownFirst.addDays(index * ownDays / count);
    }
    int partnerCount(int own) const { return partners > 0 ? partners : own; }
};

// Sales bills (sales_data.cpp): `bills` bills of 销售主表 over two years for customers 1..1000
// (made here too), each with `linesPerBill` lines of goods spread over 1..goodsCount; the bills
// of the last month in the data are June 2026. A spread with partners names existing customers.
void fillSalesBills(Database &db, int bills, int linesPerBill, int goodsCount,
                    quint32 seed = 20240611, const TradeSpread &spread = {});
// An account set with `goodsCount` goods, `bills` sales bills of three lines and three flow rows
// per bill, analysed; shared per engine and size like the others.
GoodsAccountSet &salesAccountSet(Engine engine, int bills, int goodsCount);
// Fills the purchase tables: `orders` purchase orders of five lines of supplier 1..50 (every
// fourth one completed) and receipts of ten lines up to `receiptLines` lines over two years,
// half of them against an order, goods keys spread over 1..goodsCount.
void fillPurchases(Database &db, int orders, int receiptLines, int goodsCount,
                   quint32 seed = 20240611, const TradeSpread &spread = {});
// Sales orders (sales_order_data.cpp): `orders` orders of `linesPerOrder` lines over two years
// for customers 1..1000 (as fillSalesBills makes them), each with its own customer order number
// "PO" + index, every fourth one completed; goods spread over 1..goodsCount.
void fillSalesOrders(Database &db, int orders, int linesPerOrder, int goodsCount,
                     quint32 seed = 20240611, const TradeSpread &spread = {});
// Sales returns (return_data.cpp): one return of one line for every `every`-th sales line (by
// 自动编号), of that line's goods, unit and sale, for the sale's customer, into its warehouse
// and branch, numbered T01…, dated the sale's day; 金额 is the line's.
void fillSalesReturns(Database &db, int every);

// Staff (payroll_data.cpp): 20 departments 101..120 spread over branches 1..5, 500 current
// employees and 50 who left in them (each in his department's branch), and 4,450 who left long
// ago.
void fillEmployees(Database &db);
// Payroll (payroll_data.cpp): fillEmployees' staff, 2,000 operations, `pieceEntries` piece-work
// entries spread evenly over the twelve months July 2025 to June 2026, and per month 20,000
// time-work, 3,000 penalty and 3,000 bonus entries.
void fillPayroll(Database &db, int pieceEntries);
// An account set filled so, analysed, its session the administrator on 2026-06-30; shared per
// engine and number of entries.
GoodsAccountSet &payrollAccountSet(Engine engine, int pieceEntries);
// Till sales (till_data.cpp): `sales` sales of 销售pos主表 over the two years before July 2026
// for customers 1..1000 (as fillSalesBills makes them), each with `linesPerSale` lines of goods
// spread over 1..goodsCount; branch 1, warehouse 1, cashier 1.
void fillTillSales(Database &db, int sales, int linesPerSale, int goodsCount,
                   quint32 seed = 20240611, const TradeSpread &spread = {});
// The chain set's trade (trade_data.cpp), over its five branches and five years, `scale` times
// (QOLN_BENCH_TRADE_SCALE, 1 by default): cashiers per branch (operators), about 333,000 sales
// bills of three lines (a million lines, one bill in ten with discount and tax) by the branches'
// salesmen for the chain's customers, a return of every fiftieth sales line, a million till
// sales of three lines with times of day (one in fifty for a customer gone from the register),
// 60,000 sales orders of five lines, 40,000 purchase orders of five lines and 300,000 receipt
// lines from the chain's suppliers (supplier 1's from every 300th receipt, about a thousand
// goods), and a supplier return of one line for every twentieth receipt.
void fillChainTrade(Database &db, double scale);

// Production (production_data.cpp): `documents` production orders and as many material budgets
// of 20 lines, 10,000 formulas of 20 lines and formula PF0199999999 of 500 lines (its product
// is goods 1), every formula's 实际数量 = 数量, and open sales order lines of goods 1; goods
// keys spread over 1..goodsCount. Order projects are made of a few words ("装配" is in about a
// fifth of them, "镀金" in one order in a thousand).
void fillProduction(Database &db, int documents, int goodsCount, quint32 seed = 20240611);
// An account set with `goodsCount` goods and fillProduction's rows, analysed; its session is
// the administrator of branch 1 on machine 1 on 2026-06-30, with the production scratch tables.
GoodsAccountSet &productionAccountSet(Engine engine, int documents, int goodsCount);

// Stock documents (stock_data.cpp): `documents` documents over the transfer, loss and overflow,
// requisition and material return, and as many over stock-in, splitting and assembling, each of
// two lines with its flow rows (two a line for a transfer, and the header goods' row of a split
// or assembly), over the five years up to 2026-12-31 in the chain's five branches and their
// warehouses (branch b on machine b); goods spread over 1..goodsCount. Stock is left as it was.
void fillStockDocuments(Database &db, int documents, int goodsCount, quint32 seed = 20240611);
