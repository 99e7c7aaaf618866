#include "bench/bench_databases.h"
#include "bench/goods_data.h"
#include "bench/process_memory.h"

#include "common/routines/passwords.h"
#include "core/data/db_error.h"
#include "tests/common/login/login_fixture.h"

#include <benchmark/benchmark.h>

#include <functional>

// A shop's whole catalogue in the account set must neither slow down the login nor make the
// program bigger: the goods are read when a window asks for them, not at login.

namespace {

constexpr int kGoods = 100000;

// Runs `step` on a new data module in each iteration and times only the step (start-up builds
// the data module before the login). Reports the largest growth of resident memory while the
// data module still holds what the step read.
void timeOnNewDataModule(benchmark::State &state, Session &session, const DatabasePtr &business,
                         const DatabasePtr &local, const std::function<void(DataModule &)> &step)
{
    long growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            DataModule dm(session, business, local);
            const long before = residentKilobytes();
            state.ResumeTiming();
            step(dm);
            state.PauseTiming();
            growth = std::max(growth, residentKilobytes() - before);
        }
        state.ResumeTiming();
    }
    state.counters["rss_growth_MB"] = double(growth) / 1024;
}

// The login dialog's rules from show() to a successful logIn() of the system operator on a
// stand-alone installation: catalog, account sets, operators, password check (Argon2id),
// machine number and the data module's look-ups.
void BM_Login(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = goodsAccountSet(engine, kGoods);
        LoginFixture f(engine);
        f.sets[QStringLiteral("qoln")] = set.business;
        const Session start = f.session;
        const auto logIn = [&](DataModule &dm) {
            LoginLogic logic(*f.installation, f.session, dm, f.messages, {}, f.env);
            if (logic.show() != LoginLogic::Prepared::Ready ||
                logic.logIn(QStringLiteral("系统管理员"), {}) != LoginLogic::Result::LoggedIn)
                throw DbError(QStringLiteral("login refused: ") + f.messages.shown.join(u' '));
        };
        // The first login stores the operator's password hash; the timed ones check it.
        {
            DataModule dm(f.session, set.business, f.local);
            logIn(dm);
        }
        timeOnNewDataModule(state, f.session, set.business, f.local, [&](DataModule &dm) {
            f.session = start;
            logIn(dm);
        });
    } catch (const DbError &error) {
        state.SkipWithError(error.what());
    }
}

// Only what the login does with the account set's data: the data module's look-ups.
void BM_OpenAllLookups(benchmark::State &state, Engine engine)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = goodsAccountSet(engine, kGoods);
        timeOnNewDataModule(state, set.session, set.business, set.local,
                            [](DataModule &dm) { dm.OpenAllLookups(); });
    } catch (const DbError &error) {
        state.SkipWithError(error.what());
    }
}

// The password check alone: Argon2id with libsodium's interactive limits is slow on purpose,
// and it is most of what a login costs.
void BM_VerifyPassword(benchmark::State &state)
{
    const QString stored = HashPassword(QStringLiteral("pw"));
    for (auto _ : state)
        benchmark::DoNotOptimize(VerifyPassword(stored, QStringLiteral("pw"), {}));
}
// A second or so each: a few iterations even out a busy machine.
BENCHMARK(BM_VerifyPassword)->Unit(benchmark::kMillisecond)->Iterations(5);

#define QOLN_LOGIN_BENCHES(engineName, engine)                                                     \
    BENCHMARK_CAPTURE(BM_Login, engineName, engine)->Unit(benchmark::kMillisecond)->Iterations(5); \
    BENCHMARK_CAPTURE(BM_OpenAllLookups, engineName, engine)->Unit(benchmark::kMillisecond)

QOLN_LOGIN_BENCHES(SQLite, Engine::SQLite);
QOLN_LOGIN_BENCHES(PostgreSQL, Engine::PostgreSQL);

} // namespace
