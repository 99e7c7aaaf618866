#include "bench/bench_databases.h"
#include "bench/goods_data.h"

#include "core/app/local_settings.h"
#include "core/data/db_error.h"
#include "stock/material_documents.h"
#include "stock/stock_loss.h"
#include "stock/stock_transfer.h"
#include "tests/support/recorded_messages.h"

#include <benchmark/benchmark.h>

// Saving a stock document of 20 or 200 lines as its window does, through its rules and the
// document frame: header, lines copied from the scratch table, goods flows (two a line for a
// transfer), stock, approval row and log in one transaction; then the same document modified
// and saved again (its flows taken back and posted afresh).

namespace {

constexpr int kGoods = 10000;

enum class Kind { Transfer, Loss, Requisition, Return };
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
    }
    return nullptr;
}

void fillHeader(Kind kind, Dataset &header)
{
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
    return set;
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
        const auto enter = [&] {
            if (!frame.New())
                throw DbError(QStringLiteral("the frame refused a new document"));
            fillHeader(kind, frame.header());
            Dataset &entered = frame.lines();
            for (int i = 0; i < lines; ++i) {
                entered.append();
                entered.setValue(QStringLiteral("单号"), frame.number());
                entered.setValue(QStringLiteral("商品编号"), goodsOf(i));
                entered.setValue(QStringLiteral("数量"), QVariant::fromValue(Money::fromInt(2)));
                entered.setValue(QStringLiteral("单位编号"), 0);
                entered.setValue(QStringLiteral("商品价格"),
                                 QVariant::fromValue(Money::fromInt(3)));
                entered.post();
            }
        };
        const auto save = [&] {
            if (!frame.Save())
                throw DbError(messages.shown.join(u'|'));
        };
        for (auto _ : state) {
            state.PauseTiming();
            enter();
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
        ->Unit(benchmark::kMillisecond)

#define QOLN_STOCK_BENCHES(engineName, engine)                                                     \
    QOLN_STOCK_BENCH(engineName, engine, transfer, Kind::Transfer);                                \
    QOLN_STOCK_BENCH(engineName, engine, loss, Kind::Loss);                                        \
    QOLN_STOCK_BENCH(engineName, engine, requisition, Kind::Requisition);                          \
    QOLN_STOCK_BENCH(engineName, engine, return, Kind::Return)

QOLN_STOCK_BENCHES(SQLite, Engine::SQLite);
QOLN_STOCK_BENCHES(PostgreSQL, Engine::PostgreSQL);

} // namespace
