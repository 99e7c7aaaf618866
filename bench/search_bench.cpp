#include "bench/bench_databases.h"
#include "bench/goods_data.h"

#include "core/data/db_error.h"
#include "core/data/dialect.h"
#include "masterdata/goods/goods_rules.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

// The goods search runs on every keystroke of every goods box, so each key has to stay well
// under what a typist notices at a shop's full catalogue, however many goods the text matches:
// each case is one keystroke of a word typed key by key, showing the first page or scrolled
// to the end. The plain scan beside it is the same select without index or pages.

namespace {

constexpr int Goods = 100000;

// Words typed key by key: many matches at the first keys, then fewer (a mnemonic, a name, a
// barcode), a mnemonic part few goods share, one that matches nothing.
enum class Word { Mnemonic, Name, One, Barcode, Few, None };

QString wordText(const GoodsSample &sample, Word word)
{
    switch (word) {
    case Word::Mnemonic:
        return QStringLiteral("JSLS");
    case Word::Name:
        return QStringLiteral("螺丝刀");
    case Word::One:
        return QStringLiteral("1");
    case Word::Barcode:
        return sample.barcode;
    case Word::Few:
        return sample.mnemonicPart;
    case Word::None:
        return QStringLiteral("QXZW");
    }
    return {};
}

// The first `keys` characters (code points) of a text.
QString prefixOf(const QString &text, int keys)
{
    const QList<uint> points = text.toUcs4().mid(0, keys);
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.data()), points.size());
}

void run(benchmark::State &state, Engine engine, const std::function<int(GoodsAccountSet &)> &step)
{
    if (!benchEngineAvailable(state, engine))
        return;
    try {
        GoodsAccountSet &set = goodsAccountSet(engine, Goods);
        int rows = 0;
        for (auto _ : state)
            benchmark::DoNotOptimize(rows = step(set));
        state.counters["rows"] = rows;
    } catch (const DbError &error) {
        state.SkipWithError(error.what());
    }
}

// One keystroke: the search for the first `keys` characters of the word (code points).
void BM_Keystroke(benchmark::State &state, Engine engine, Word word, int keys, bool scroll)
{
    QString typed;
    run(state, engine, [&](GoodsAccountSet &set) {
        if (typed.isEmpty())
            typed = prefixOf(wordText(set.sample, word), keys);
        set.dm->SearchProducts(typed);
        if (scroll)
            set.dm->Q_foundpro.fetchAll();
        return set.dm->Q_foundpro.recordCount();
    });
    state.SetLabel(typed.toStdString());
}

// The search's select as a plain scan of every goods row, every match read.
void BM_PlainScan(benchmark::State &state, Engine engine, Word word)
{
    QString text;
    run(state, engine, [&](GoodsAccountSet &set) {
        text = wordText(set.sample, word);
        const QString like = set.business->dialect().caseInsensitiveLike();
        Dataset scan(set.business);
        scan.setSql(
            QStringLiteral("select 商品编号,条码助记,品名,类别,规格,产地,停用,进价,平均价,"
                           "报价,贵宾价,一级价,单位,散单位,散比例,现有库存,保修备注,"
                           "关联商品,条形码 from 商品资料 where 停用=0 and (条形码||''=:code "
                           "or 条码助记||'' %1 :part%2 or 品名||'' %1 :part%2) order by "
                           "类别,品名,商品编号")
                .arg(like, Dialect::likeEscape()),
            {{"code", text}, {"part", Dialect::likeContains(text)}});
        scan.open();
        return scan.recordCount();
    });
    state.SetLabel(text.toStdString());
}

// The similar-goods list under the name box of the goods windows, for a name being typed.
void BM_SimilarGoods(benchmark::State &state, Engine engine, const char *name)
{
    run(state, engine, [name](GoodsAccountSet &set) {
        Dataset similar(set.business);
        FillSimilarGoods(*set.dm, similar, QString::fromUtf8(name));
        return similar.recordCount();
    });
    state.SetLabel(name);
}

int registerCases()
{
    const std::pair<const char *, Engine> engines[] = {{"SQLite", Engine::SQLite},
                                                       {"PostgreSQL", Engine::PostgreSQL}};
    const std::pair<const char *, Word> words[] = {
        {"mnemonic", Word::Mnemonic}, {"name", Word::Name}, {"one", Word::One},
        {"barcode", Word::Barcode},   {"few", Word::Few},   {"none", Word::None}};
    for (const auto &[engineName, engine] : engines) {
        const std::string prefix = std::string(engineName) + "_" + std::to_string(Goods) + "_";
        for (const auto &[wordName, word] : words) {
            const int length = word == Word::Barcode ? 13 : word == Word::Name ? 3 : 4;
            for (int keys = 1; keys <= length; ++keys) {
                if (word == Word::One && keys > 1)
                    break;
                if (word == Word::Few && keys < 3)
                    continue;
                for (const bool scroll : {false, true}) {
                    const std::string name = prefix + wordName + "_key" + std::to_string(keys) +
                                             (scroll ? "_scrolled" : "_first_page");
                    benchmark::RegisterBenchmark(name.c_str(), [engine, word, keys,
                                                                scroll](benchmark::State &state) {
                        BM_Keystroke(state, engine, word, keys, scroll);
                    })->Unit(benchmark::kMillisecond);
                }
            }
        }
        for (const auto &[wordName, word] : words) {
            benchmark::RegisterBenchmark(
                (prefix + "plain_scan_" + wordName).c_str(),
                [engine, word](benchmark::State &state) { BM_PlainScan(state, engine, word); })
                ->Unit(benchmark::kMillisecond);
        }
        for (const char *name : {"螺", "螺丝", "金顺 螺丝刀"}) {
            benchmark::RegisterBenchmark(
                (prefix + "similar_goods_" + name).c_str(),
                [engine, name](benchmark::State &state) { BM_SimilarGoods(state, engine, name); })
                ->Unit(benchmark::kMillisecond);
        }
    }
    return 0;
}

[[maybe_unused]] const int registered = registerCases();

} // namespace
