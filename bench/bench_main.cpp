#include "bench/bench_databases.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

// The Qt SQL drivers need an application object, so the benchmarks cannot use benchmark_main.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Connections must be closed before their databases are dropped and their files removed.
    runBenchCleanups();
    return 0;
}
