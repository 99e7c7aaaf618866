/*
 * Measures writing a spreadsheet of 10,000 and of 100,000 rows, together with the growth of the
 * process's peak memory and the size of the file. SalesRows computes each cell from its row number
 * when the exporter asks for it, so the model itself takes no memory per row. BM_ExportSpreadsheet
 * sets the column types, exports to the same path in each iteration and reports the counters after
 * the loop.
 */
#include "common/grid/grid_export.h"

#include <QAbstractTableModel>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

// A long sales list generated on the fly: text, integer and money columns, so the benchmark
// measures the writer and not a database.
class SalesRows : public QAbstractTableModel {
public:
    explicit SalesRows(int rows)
        : m_rows(rows)
    {
    }
    int rowCount(const QModelIndex & = {}) const override { return m_rows; }
    int columnCount(const QModelIndex & = {}) const override { return 6; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Display and edit roles get the same value; the others get an empty variant.
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        const int row = index.row();
        switch (index.column()) {
        case 0:
            return QStringLiteral("XS%1").arg(row, 8, 10, QLatin1Char('0'));
        case 1:
            return QStringLiteral("货品%1").arg(row % 5000);
        case 2:
            return row % 97 + 1;
        case 3:
            // The fraction is padded to two digits, so row 1205 gives 205.05 and not 205.5.
            return QStringLiteral("%1.%2").arg(row % 1000).arg(row % 100, 2, 10, QLatin1Char('0'));
        case 4:
            return QStringLiteral("%1.50").arg(row % 10000);
        default:
            return QStringLiteral("门店%1").arg(row % 40);
        }
    }
    QVariant headerData(int section, Qt::Orientation, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("列%1").arg(section)) : QVariant();
    }

private:
    int m_rows;
};

// The high-water mark of the whole process, in kilobytes on Linux. It never falls, so a run that
// stays below an earlier peak shows a growth of 0.
long PeakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_ExportSpreadsheet(benchmark::State &state)
{
    const SalesRows model(int(state.range(0)));
    QList<ExportColumn> columns = ExportColumnsOf(model);
    // The money columns deliver their values as text, so their types are set here by position;
    // these indexes must follow the cases in SalesRows::data.
    columns[2].type = {FieldType::Kind::Integer, 0};
    columns[3].type = FieldType::money();
    columns[4].type = FieldType::money();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sales.xlsx"));
    const long before = PeakResidentKb();
    for (auto _ : state) {
        const ExportOutcome outcome =
            ExportModelToFile(model, columns, ExportKind::Spreadsheet, path);
        if (outcome.status != ExportStatus::Done)
            state.SkipWithError(outcome.error.toStdString().c_str());
    }
    state.counters["rows"] = double(state.range(0));
    // Constant-memory mode: the peak should not grow with the row count.
    state.counters["peak_rss_growth_kb"] = double(PeakResidentKb() - before);
    // Read while the temporary folder still exists; it is the size of the last export, rounded
    // down to whole kilobytes.
    state.counters["file_kb"] = double(QFileInfo(path).size() / 1024);
}
BENCHMARK(BM_ExportSpreadsheet)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime(); // the sheet's thread too

} // namespace
