#include "bench/bench_databases.h"
#include "common/routines/program_start.h"

#include <QApplication>

#include <benchmark/benchmark.h>

// The Qt SQL drivers, fonts and paint devices need an application object, so the benchmarks
// cannot use benchmark_main. They run offscreen unless a display is asked for.
int main(int argc, char **argv)
{
    ReadLocalTimeZoneOnce(); // as the programs start
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Connections must be closed before their databases are dropped and their files removed.
    runBenchCleanups();
    return 0;
}
