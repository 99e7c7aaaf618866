#include "bench/bench_databases.h"
#include "bench/goods_data.h"
#include "bench/process_memory.h"
#include "common/routines/account_set_backup.h"
#include "common/routines/postgres_account_sets.h"
#include "common/routines/sqlite_account_sets.h"
#include "schema/schema_builder.h"
#include "tests/support/test_databases.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <map>

#include <sys/resource.h>

// Backup and restore of a busy shop's account set (100,000 goods, 1 million goods-flow rows)
// through the module Tessel and the main window call, timed on the wall clock: pg_dump and
// pg_restore work in child processes. Goal: under 10 s on SQLite and 30 s on a local
// PostgreSQL, the program's memory flat whatever the size of the set.

namespace {

constexpr int GoodsCount = 100000;
constexpr int FlowRows = 1000000;
const QString Code = QStringLiteral("N2026121215");

// One filled account set per engine and process, on a server of its own (a data folder, or
// databases with a prefix of their own on the test cluster), with a backup of it.
struct BackupSet {
    QTemporaryDir folder;
    std::unique_ptr<AccountSetServer> server;
    QString backup;
};

BackupSet &backupSet(Engine engine)
{
    static std::map<Engine, std::unique_ptr<BackupSet>> sets;
    auto &slot = sets[engine];
    if (slot)
        return *slot;
    auto set = std::make_unique<BackupSet>();
    const Installation installation(set->folder.path());
    QString prefix;
    if (engine == Engine::SQLite) {
        set->server = std::make_unique<SqliteAccountSetServer>(installation);
    } else {
        prefix = u'b' + QUuid::createUuid().toString(QUuid::Id128).left(12) + u'_';
        set->server = std::make_unique<PostgresAccountSetServer>(
            testPgSpec(QStringLiteral("postgres")), prefix);
    }
    {
        const DatabasePtr db = set->server->createDatabase(Code);
        SchemaBuilder::createAccountSet(*db);
        fillGoods(*db, GoodsCount);
        fillGoodsFlow(*db, FlowRows, GoodsCount);
    }
    set->backup = set->folder.filePath(QStringLiteral("set.bak"));
    set->server->backUp(Code, set->backup, {});

    BackupSet *raw = set.get();
    atBenchExit([raw, engine] {
        raw->server->dropDatabase(Code);
        sets.erase(engine);
    });
    slot = std::move(set);
    return *slot;
}

// The growth of this process's memory over the run, and the largest child (pg_dump,
// pg_restore), in MB.
void reportMemory(benchmark::State &state, long residentBefore)
{
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    state.counters["rss_growth_MB"] = double(residentKilobytes() - residentBefore) / 1024;
    state.counters["child_peak_MB"] = double(children.ru_maxrss) / 1024;
}

void backUp(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        BackupSet &set = backupSet(engine);
        const QString file = set.folder.filePath(QStringLiteral("again.bak"));
        const long before = residentKilobytes();
        for (auto _ : state)
            set.server->backUp(Code, file, {});
        state.counters["file_MB"] = double(QFileInfo(file).size()) / (1 << 20);
        reportMemory(state, before);
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// The whole restore as the operator waits for it: the safety copy of the current set, the
// backup loaded beside it and checked, and the swap.
void restore(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        BackupSet &set = backupSet(engine);
        const QString safetyFolder = set.folder.filePath(QStringLiteral("Backup"));
        const long before = residentKilobytes();
        for (auto _ : state) {
            RestoreAccountSet(*set.server, Code, set.backup, safetyFolder,
                              QDateTime::currentDateTime());
            state.PauseTiming();
            QDir(safetyFolder).removeRecursively();
            state.ResumeTiming();
        }
        reportMemory(state, before);
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

void BM_BackUpAccountSet_SQLite(benchmark::State &state)
{
    backUp(state, Engine::SQLite);
}
void BM_RestoreAccountSet_SQLite(benchmark::State &state)
{
    restore(state, Engine::SQLite);
}
void BM_BackUpAccountSet_PostgreSQL(benchmark::State &state)
{
    backUp(state, Engine::PostgreSQL);
}
void BM_RestoreAccountSet_PostgreSQL(benchmark::State &state)
{
    restore(state, Engine::PostgreSQL);
}
BENCHMARK(BM_BackUpAccountSet_SQLite)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RestoreAccountSet_SQLite)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_BackUpAccountSet_PostgreSQL)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RestoreAccountSet_PostgreSQL)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

} // namespace
