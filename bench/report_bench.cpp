#include "core/report/grid_print.h"

#include "core/data/money.h"
#include "tests/support/recorded_messages.h"

#include <QStandardItemModel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A busy day's sales list as a grid shows it: texts, quantities and money.
std::unique_ptr<QStandardItemModel> salesGrid(int rows)
{
    auto model = std::make_unique<QStandardItemModel>(rows, 8);
    model->setHorizontalHeaderLabels(
        {"单号", "日期", "客户名称", "商品名称", "规格", "数量", "单价", "金额"});
    for (int row = 0; row < rows; ++row) {
        const auto set = [&](int column, const QVariant &value) {
            model->setData(model->index(row, column), value);
        };
        set(0, QStringLiteral("XS2024%1").arg(row, 6, 10, QLatin1Char('0')));
        set(1, QStringLiteral("2024-1-%1").arg(row % 28 + 1));
        set(2, QStringLiteral("客户%1贸易公司").arg(row % 300));
        set(3, QStringLiteral("商品%1号").arg(row % 2000));
        set(4, QStringLiteral("规格%1").arg(row % 7));
        set(5, row % 50 + 1);
        set(6, QVariant::fromValue(Money::fromUnits(1000 + row * 37)));
        set(7, QVariant::fromValue(Money::fromUnits((1000 + row * 37) * (row % 50 + 1))));
    }
    return model;
}

void GridToPdf(benchmark::State &state)
{
    const auto model = salesGrid(int(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.pdf"));
    RecordedMessages messages;
    for (auto _ : state) {
        Report report(messages);
        GridPrintOptions options;
        options.title = QStringLiteral("销售明细 %[Today]");
        options.todayText = QStringLiteral("2024-1-15");
        PrepareGridReport(report, model.get(), options);
        if (!report.writePdf(path))
            state.SkipWithError("PDF not written");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(GridToPdf)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
