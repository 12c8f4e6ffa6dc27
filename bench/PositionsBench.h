#pragma once

// What the positions benchmarks share: the program's start-up memory setting,
// a data folder of their own (a temporary one, or `keep` when given so that a
// generated database survives the run) with the search-engine catalogue open,
// and Google Benchmark's run.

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
                                  const std::function<void()>& finish = {})
{
    KeepFreedMemoryForReuse();
    QTemporaryDir temp;
    const QString home = keep.isEmpty() ? temp.path() : keep;
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toLocal8Bit());
    QCoreApplication app(argc, argv);
    InitDataFolders();
    auto catalog = std::make_unique<TdbSEProjects>();
    if (prepare)
        prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (finish)
        finish();
    return 0;
}
