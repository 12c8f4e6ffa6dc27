#pragma once

// main() of a window benchmark: the pages run offscreen.

#include <benchmark/benchmark.h>

#include <QApplication>

inline int RunUiBenchmarks(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
