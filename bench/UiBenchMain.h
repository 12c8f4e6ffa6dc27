#pragma once

// main() of a window benchmark: the pages run offscreen.

#include "util/UntGlobal.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <functional>
#include <tuple>

inline int RunUiBenchmarks(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// main() of a window benchmark that stores projects: in a data folder of its
// own, removed at the end, with the project catalogues `Catalogues` open
// while the benchmarks run; `afterwards` runs once they are over (a figure
// table, say).
template <class... Catalogues>
int RunUiBenchmarksWithData(int argc, char** argv, const std::function<void()>& afterwards = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    QApplication app(argc, argv);
    InitDataFolders();
    [[maybe_unused]] std::tuple<Catalogues...> open;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (afterwards)
        afterwards();
    return 0;
}
