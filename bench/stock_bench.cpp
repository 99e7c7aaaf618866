#include "bench/bench_databases.h"
#include "bench/goods_data.h"

#include "common/routines/local_settings.h"
#include "common/routines/numbering.h"
#include "core/data/db_error.h"
#include "core/data/transaction.h"
#include "schema/batch_insert.h"
#include "stock/header_goods_documents.h"
#include "stock/material_documents.h"
#include "stock/stock_in.h"
#include "stock/stock_loss.h"
#include "stock/stock_transfer.h"
#include "tests/support/recorded_messages.h"
#include "trade/sales/serial_numbers.h"

#include <benchmark/benchmark.h>

#include <set>

// Saving a stock document of 20 or 200 lines as its window does, through its rules and the
// document frame: header, lines copied from the scratch table, goods flows (two a line for a
// transfer, one more for the header goods of a split or an assembly), stock, approval row and
// log in one transaction; then the same document modified and saved again (its flows taken
// back and posted afresh). Beside it the bare statements of such a save, the yardstick. And
// drawing a saved 200-line stock-in or assembly of goods kept by serial number.
//
// Then the windows over the chain account set (QOLN_BENCH_CHAIN_FLOWS flow rows, default
// 10,000,000; 100,000 goods; 5 branches) with QOLN_BENCH_STOCK_DOCUMENTS documents (default
// 1,000,000) over the transfer, loss, requisition and return, and as many over stock-in,
// splitting and assembling: opening each window (the last 30 of branch 1, whose operator sees
// only it), its bill search by a month and by a warehouse name, and one keystroke in the goods
// box and in the header goods box.

namespace {

constexpr int kGoods = 10000;

enum class Kind { Transfer, Loss, Requisition, Return, StockIn, Split, Assembly };
enum class Step { SaveNew, SaveModified };

int goodsOf(int line)
{
    return 1 + (line * 97) % kGoods; // distinct goods, spread over the table
}

std::unique_ptr<StockDocumentRules> rulesFor(Kind kind, GoodsAccountSet &set, Messages &messages)
{
    switch (kind) {
    case Kind::Transfer:
        return std::make_unique<StockTransferRules>(set.session, *set.dm, messages);
    case Kind::Loss:
        return std::make_unique<StockLossRules>(set.session, *set.dm, messages);
    case Kind::Requisition:
        return std::make_unique<MaterialRules>(set.session, *set.dm, messages, RequisitionSide(),
                                               MaterialRequisitionKind());
    case Kind::Return:
        return std::make_unique<MaterialRules>(set.session, *set.dm, messages, ReturnSide(),
                                               MaterialReturnKind());
    case Kind::StockIn:
        return std::make_unique<StockInRules>(set.session, *set.dm, messages);
    case Kind::Split:
        return std::make_unique<SplitRules>(set.session, *set.dm, messages);
    case Kind::Assembly:
        return std::make_unique<AssemblyRules>(set.session, *set.dm, messages);
    }
    return nullptr;
}

void fillHeader(Kind kind, StockDocumentRules &rules)
{
    Dataset &header = rules.frame().header();
    const auto set = [&header](const char *column, const QVariant &value) {
        header.setValue(QString::fromUtf8(column), value);
    };
    switch (kind) {
    case Kind::Transfer:
        set("调出仓", 1);
        set("调入仓", 2);
        set("经手人", 1);
        break;
    case Kind::Loss:
        set("损溢类型", QStringLiteral("报损"));
        set("所属部门", 1);
        set("经办员工", 1);
        break;
    case Kind::Requisition:
    case Kind::Return:
        set(kind == Kind::Requisition ? "领料部门" : "退料部门", 1);
        set(kind == Kind::Requisition ? "领料人" : "退料人", 2);
        set("经手人", 1);
        break;
    case Kind::StockIn:
        set("进仓部门", 1);
        set("送料员", 2);
        set("仓管员", 1);
        break;
    case Kind::Split:
    case Kind::Assembly:
        set("所属部门", 1);
        set("经办员工", 1);
        // A goods none of the lines holds.
        static_cast<HeaderGoodsRules &>(rules).ChooseHeaderGoods(kGoods);
        set(kind == Kind::Split ? "拆分数量" : "组装数量", 2);
        set("成本价格", 3);
        break;
    }
}

// The account set of the frame benchmarks with a second warehouse and the stock scratch tables.
GoodsAccountSet &stockAccountSet(Engine engine)
{
    GoodsAccountSet &set = receiptAccountSet(engine, kGoods);
    Database &db = *set.business;
    if (!db.scalar(QStringLiteral("select 1 from 仓库资料 where 仓库编号=2")).isValid())
        db.exec(QStringLiteral("insert into 仓库资料(仓库编号,仓库名字,电话,地址,仓管员,shopid) "
                               "values (2,'分仓','-','-','-',1)"));
    QStringList scratch;
    for (const DocumentDescriptor *kind : StockDocumentKinds())
        scratch << kind->posting.lineTable;
    LocalSettingsFile::createScratchTables(*set.local, scratch);
    set.session.DefaultWarehouseId = 1;
    // Every goods has stock rows in both warehouses, as in a shop that has traded a while.
    for (int warehouse : {1, 2})
        db.exec(QStringLiteral("insert into 仓库库存(商品编号,仓库编号,数量) select 商品编号,:w,0 "
                               "from 商品资料 g where not exists (select 1 from 仓库库存 s where "
                               "s.商品编号=g.商品编号 and s.仓库编号=:w)"),
                {{"w", warehouse}});
    return set;
}

// A new document of `lines` lines of distinct goods, entered as the window enters it.
void enterDocument(Kind kind, StockDocumentRules &rules, int lines)
{
    DocumentFrame &frame = rules.frame();
    if (!frame.New())
        throw DbError(QStringLiteral("the frame refused a new document"));
    fillHeader(kind, rules);
    Dataset &entered = frame.lines();
    for (int i = 0; i < lines; ++i) {
        entered.append();
        entered.setValue(QStringLiteral("单号"), frame.number());
        entered.setValue(QStringLiteral("商品编号"), goodsOf(i));
        entered.setValue(QStringLiteral("数量"), QVariant::fromValue(Money::fromInt(2)));
        entered.setValue(QStringLiteral("单位编号"), 0);
        entered.setValue(QStringLiteral("商品价格"), QVariant::fromValue(Money::fromInt(3)));
        if (kind == Kind::StockIn)
            entered.setValue(QStringLiteral("件单位"), QString());
        entered.post();
    }
}

void BM_SaveStockDocument(benchmark::State &state, Engine engine, Kind kind, Step step)
{
    if (!benchEngineAvailable(state, engine))
        return;
    const int lines = int(state.range(0));
    try {
        GoodsAccountSet &set = stockAccountSet(engine);
        RecordedMessages messages;
        std::unique_ptr<StockDocumentRules> rules = rulesFor(kind, set, messages);
        DocumentFrame &frame = rules->frame();
        frame.Open();
        const auto save = [&] {
            if (!frame.Save())
                throw DbError(messages.shown.join(u'|'));
        };
        for (auto _ : state) {
            state.PauseTiming();
            enterDocument(kind, *rules, lines);
            if (step == Step::SaveModified) {
                save();
                if (!frame.Modify())
                    throw DbError(messages.shown.join(u'|'));
            }
            state.ResumeTiming();
            save();
        }
        state.counters["lines"] = lines;
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// Drawing a saved 200-line stock-in or assembly of goods kept by serial number, half of whose
// lines have their serials booked: the one read of the document's serials, then the mark of
// every line as the grid asks for it, which reads nothing.
void BM_DrawSerialDocument(benchmark::State &state, Engine engine, Kind kind, int serialMode)
{
    if (!benchEngineAvailable(state, engine))
        return;
    constexpr int kLines = 200;
    try {
        GoodsAccountSet &set = stockAccountSet(engine);
        Database &db = *set.business;
        RecordedMessages messages;
        std::unique_ptr<StockDocumentRules> rules = rulesFor(kind, set, messages);
        DocumentFrame &frame = rules->frame();
        frame.Open();
        enterDocument(kind, *rules, kLines);
        if (!frame.Save())
            throw DbError(messages.shown.join(u'|'));
        const QString number = frame.number();
        QList<QVariantList> serials;
        for (int line = 0; line < kLines; ++line) {
            db.exec(QStringLiteral("update 商品资料 set 条码库存=1 where 商品编号=:g"),
                    {{"g", goodsOf(line)}});
            for (int item = 0; line % 2 == 0 && item < 2; ++item)
                serials.append({number + QStringLiteral("-%1-%2").arg(line).arg(item),
                                goodsOf(line), number, 1});
        }
        InsertRows(db, QStringLiteral("商品条码库"),
                   {QStringLiteral("条形码"), QStringLiteral("商品编号"),
                    serialMode == 8 ? QStringLiteral("采购单号") : QStringLiteral("销售单号"),
                    QStringLiteral("完成")},
                   serials);
        if (engine == Engine::PostgreSQL)
            db.execDirect(QStringLiteral("ANALYZE 商品条码库"));
        DocumentSerialCounts counts;
        int marked = 0;
        for (auto _ : state) {
            counts.Count(set.session, frame, serialMode);
            marked = 0;
            for (int row = 0; row < frame.lines().recordCount(); ++row)
                marked += counts.differs(frame.lines(), row) ? 1 : 0;
        }
        state.counters["lines"] = frame.lines().recordCount();
        state.counters["marked"] = marked;
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// The statements a save of `lines` lines issues, bare, in one transaction: the header, the
// lines, a flow row a line (`legs` a line), the stock and 现有库存 of each goods moved, the
// approval row and the log row.
void BM_BareStatements(benchmark::State &state, Engine engine, int legs)
{
    if (!benchEngineAvailable(state, engine))
        return;
    const int lines = int(state.range(0));
    try {
        GoodsAccountSet &set = stockAccountSet(engine);
        Database &db = *set.business;
        static int serial = 0; // numbers of the bare path, apart from the window's
        for (auto _ : state) {
            const QString number = QStringLiteral("M99%1").arg(++serial, 12, 10, QLatin1Char('0'));
            Transaction transaction(db);
            db.exec(QStringLiteral("insert into 产品报损溢主表(单号,损溢类型,所属仓库,业务日期,"
                                   "输入日期,成本金额,shopid) values (:n,'报损',1,'2024-06-11',"
                                   "'2024-06-11',120,1)"),
                    {{"n", number}});
            QList<QVariantList> lineRows, flowRows;
            for (int line = 0; line < lines; ++line) {
                lineRows.append({number, goodsOf(line), QStringLiteral("2"), QStringLiteral("3")});
                for (int leg = 0; leg < legs; ++leg)
                    flowRows.append({number, QStringLiteral("2024-06-11 10:00:00"),
                                     QStringLiteral("产品报损"), 1 + leg, goodsOf(line),
                                     QStringLiteral("0"), QStringLiteral("2"),
                                     QStringLiteral("3")});
            }
            InsertRows(db, QStringLiteral("产品报损溢明细"),
                       {QStringLiteral("单号"), QStringLiteral("商品编号"), QStringLiteral("数量"),
                        QStringLiteral("商品价格")},
                       lineRows);
            InsertRows(db, QStringLiteral("商品流通表"),
                       {QStringLiteral("单号"), QStringLiteral("日期"), QStringLiteral("类型"),
                        QStringLiteral("进出仓"), QStringLiteral("商品编号"),
                        QStringLiteral("进数量"), QStringLiteral("出数量"), QStringLiteral("价格")},
                       flowRows);
            for (int line = 0; line < lines; ++line) {
                for (int leg = 0; leg < legs; ++leg)
                    db.exec(QStringLiteral("update 仓库库存 set 数量=数量-2 where 商品编号=:g and "
                                           "仓库编号=:w"),
                            {{"g", goodsOf(line)}, {"w", 1 + leg}});
                db.exec(QStringLiteral("update 商品资料 set 现有库存=现有库存-2 where 商品编号=:g"),
                        {{"g", goodsOf(line)}});
            }
            db.exec(QStringLiteral("insert into 财_审核(单号,业务编号,说明,金额,shopid) values "
                                   "(:n,90408,'产品报损',120,1)"),
                    {{"n", number}});
            LogOperation(db, set.session, QStringLiteral("新增报损单-") + number);
            transaction.commit();
        }
        state.counters["lines"] = lines;
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// ---- The windows over the chain account set ---------------------------------------------

int stockDocuments()
{
    const int wanted = qEnvironmentVariableIntValue("QOLN_BENCH_STOCK_DOCUMENTS");
    return wanted > 0 ? wanted : 1000000;
}

// The chain account set with the stock documents, its session an operator of branch 1 who sees
// only that branch (the transfer then lists its own and those into its warehouses).
GoodsAccountSet &stockChainSet(Engine engine)
{
    static std::set<Engine> filled;
    GoodsAccountSet &set = chainAccountSet(engine);
    if (filled.insert(engine).second) {
        Database &db = *set.business;
        {
            GeneratorFill fast(db);
            fillStockDocuments(db, stockDocuments(), kChainGoods);
        }
        if (engine == Engine::PostgreSQL)
            db.execDirect(QStringLiteral("ANALYZE"));
        QStringList scratch;
        for (const DocumentDescriptor *kind : StockDocumentKinds())
            scratch << kind->posting.lineTable;
        LocalSettingsFile::createScratchTables(*set.local, scratch);
    }
    set.session.AllBranchesFlag = 0;
    set.session.CurrentBranchId = 1;
    set.session.MachineNo = 1;
    set.session.DefaultWarehouseId = 1;
    set.session.DeploymentType = QStringLiteral("单机");
    return set;
}

// Three characters of a goods' mnemonic in the middle of the table, as the operator types them.
QString typedMnemonic(Database &db)
{
    return db
        .scalar(QStringLiteral("select 条码助记 from 商品资料 where 商品编号=:g"),
                {{"g", kChainGoods / 2}})
        .toString()
        .left(3);
}

void BM_OpenWindow(benchmark::State &state, Engine engine, Kind kind)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = stockChainSet(engine);
        RecordedMessages messages;
        std::unique_ptr<StockDocumentRules> rules = rulesFor(kind, set, messages);
        for (auto _ : state)
            rules->frame().Open();
        state.counters["shown"] = rules->frame().header().recordCount();
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

void BM_SearchBills(benchmark::State &state, Engine engine, Kind kind, const char *text)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = stockChainSet(engine);
        RecordedMessages messages;
        std::unique_ptr<StockDocumentRules> rules = rulesFor(kind, set, messages);
        rules->frame().Open();
        for (auto _ : state)
            rules->frame().Search(QString::fromUtf8(text));
        state.counters["found"] = rules->frame().header().recordCount();
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// One keystroke in the goods box of a new requisition, or in the header goods box of a new
// split: the goods search of what is typed so far.
void BM_GoodsKeystroke(benchmark::State &state, Engine engine, Kind kind)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = stockChainSet(engine);
        RecordedMessages messages;
        std::unique_ptr<StockDocumentRules> rules = rulesFor(kind, set, messages);
        DocumentFrame &frame = rules->frame();
        frame.Open();
        if (!frame.New())
            throw DbError(messages.shown.join(u'|'));
        const QString typed = typedMnemonic(*set.business);
        auto *headerGoods = dynamic_cast<HeaderGoodsRules *>(rules.get());
        for (auto _ : state) {
            if (headerGoods)
                headerGoods->SearchHeaderGoods(typed);
            else
                frame.GoodsTyped(typed);
        }
        frame.Cancel();
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

#define QOLN_STOCK_BENCH(engineName, engine, kindName, kind)                                       \
    BENCHMARK_CAPTURE(BM_SaveStockDocument, engineName##_##kindName##_new, engine, kind,           \
                      Step::SaveNew)                                                               \
        ->Arg(20)                                                                                  \
        ->Arg(200)                                                                                 \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_SaveStockDocument, engineName##_##kindName##_modified, engine, kind,      \
                      Step::SaveModified)                                                          \
        ->Arg(20)                                                                                  \
        ->Arg(200)                                                                                 \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_OpenWindow, engineName##_##kindName, engine, kind)                        \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_SearchBills, engineName##_##kindName##_month, engine, kind, "202612")     \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_SearchBills, engineName##_##kindName##_warehouse, engine, kind, "仓库2")  \
        ->Unit(benchmark::kMillisecond)

#define QOLN_STOCK_BENCHES(engineName, engine)                                                     \
    QOLN_STOCK_BENCH(engineName, engine, transfer, Kind::Transfer);                                \
    QOLN_STOCK_BENCH(engineName, engine, loss, Kind::Loss);                                        \
    QOLN_STOCK_BENCH(engineName, engine, requisition, Kind::Requisition);                          \
    QOLN_STOCK_BENCH(engineName, engine, return, Kind::Return);                                    \
    QOLN_STOCK_BENCH(engineName, engine, stockin, Kind::StockIn);                                  \
    QOLN_STOCK_BENCH(engineName, engine, split, Kind::Split);                                      \
    QOLN_STOCK_BENCH(engineName, engine, assembly, Kind::Assembly);                                \
    BENCHMARK_CAPTURE(BM_BareStatements, engineName##_one_leg, engine, 1)                          \
        ->Arg(20)                                                                                  \
        ->Arg(200)                                                                                 \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_BareStatements, engineName##_two_legs, engine, 2)                         \
        ->Arg(20)                                                                                  \
        ->Arg(200)                                                                                 \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_DrawSerialDocument, engineName##_stockin, engine, Kind::StockIn, 8)       \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_DrawSerialDocument, engineName##_assembly, engine, Kind::Assembly, 9)     \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_GoodsKeystroke, engineName##_goods_box, engine, Kind::Requisition)        \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_GoodsKeystroke, engineName##_header_goods_box, engine, Kind::Split)       \
        ->Unit(benchmark::kMillisecond)

QOLN_STOCK_BENCHES(SQLite, Engine::SQLite);
QOLN_STOCK_BENCHES(PostgreSQL, Engine::PostgreSQL);

} // namespace
