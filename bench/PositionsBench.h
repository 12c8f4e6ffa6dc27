#pragma once

// What the positions benchmarks share: the program's start-up memory setting,
// a data folder of their own (a temporary one, or `keep` when given so that a
// generated database survives the run) with the search-engine catalogue open,
// Google Benchmark's run and the closing table of figures.
//
// A benchmark that measures a fresh process starts this same program again
// with QV_BENCH_HOME naming the parent's folder; such a child runs `child`
// instead of the benchmarks.

#include "BenchFigures.h"

#include "storage/TdbSEProjects.h"
#include "util/ProcessMemory.h"
#include "util/UntGlobal.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <functional>
#include <memory>

inline int RunPositionsBenchmarks(int argc, char** argv, const QString& keep = QString(),
                                  const std::function<void()>& prepare = {},
                                  const std::function<void()>& finish = {},
                                  const std::function<int(const QStringList&)>& child = {})
{
    KeepFreedMemoryForReuse();
    QTemporaryDir temp;
    const QString parentHome = qEnvironmentVariable("QV_BENCH_HOME");
    const bool isChild = !parentHome.isEmpty() && child;
    const QString home = isChild ? parentHome : keep.isEmpty() ? temp.path() : keep;
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toLocal8Bit());
    QCoreApplication app(argc, argv);
    InitDataFolders();
    auto catalog = std::make_unique<TdbSEProjects>();
    if (isChild)
        return child(QCoreApplication::arguments());
    qputenv("QV_BENCH_HOME", home.toLocal8Bit());
    if (prepare)
        prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (finish)
        finish();
    FigureTable::Print("Figures");
    return 0;
}
