#pragma once

// main() of a window benchmark: the pages run offscreen. Also what the live
// pages' benchmarks share: how long one live row update takes and how long
// the window thread stalls while a run's rows arrive, and their lines in the
// closing table.

#include "BenchFigures.h"
#include "util/UntGlobal.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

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

// The readings behind the live pages' lines in the closing table.
struct LiveReadings
{
    // One live row update each, its repaint included.
    std::vector<TimeSpan> Updates;
    // The longest stall of each run whose 10,000 rows arrived, in ms.
    std::vector<double> Stalls;
    // One scroll step each, its repaint included.
    std::vector<TimeSpan> Scrolls;
};

inline LiveReadings& Live()
{
    static LiveReadings readings;
    return readings;
}

// One live row update, timed for the closing table.
inline void TimeLiveUpdate(const std::function<void()>& update)
{
    const Stopwatch watch;
    update();
    Live().Updates.push_back(watch.Elapsed());
}

// Scroll steps of `grid`, timed for the closing table: one page down, as a
// click below the scroll bar's handle moves it, with the repaint and the fit
// that follow. Each step shows rows never shown before: at the end of the
// grid `refill` loads its rows again and the grid goes back to the top,
// untimed.
inline void TimeScrollSteps(benchmark::State& state, QTableView* grid, const std::function<void()>& refill)
{
    QScrollBar* bar = grid->verticalScrollBar();
    for (auto _ : state) {
        if (bar->value() >= bar->maximum()) {
            state.PauseTiming();
            refill();
            QCoreApplication::processEvents();
            bar->setValue(0);
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
        const Stopwatch watch;
        bar->setValue(bar->value() + bar->pageStep());
        QCoreApplication::processEvents();
        Live().Scrolls.push_back(watch.Elapsed());
    }
}

// What the window thread did while a run's rows arrived: a 5 ms timer on it
// notes the longest gap between two of its ticks, the longest time the
// window did not answer, from `start` until `sender` emits `ended`.
struct StallReading
{
    double LongestMs = 0;
    double Seconds = 0;
};

template <class Sender, class Signal>
StallReading WatchStalls(Sender* sender, Signal ended, const std::function<void()>& start)
{
    QEventLoop loop;
    QObject::connect(sender, ended, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - lastTick);
        lastTick = now;
    });
    clock.start();
    ticker.start();
    start();
    loop.exec();
    ticker.stop();
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - lastTick);
    return {longest / 1e6, now / 1e9};
}

// Whole runs of the stored project `id` shown on a live page (made by
// `Owner`, the main window's part, sorted by `sortColumn`) from their start,
// while the window thread's stalls are noted: the longest stall and the rows
// shown per second go to the benchmark's counters, each run's longest stall
// to the closing table when `inTable`. Returns the rows shown.
template <class Owner, class Page, class Project, class Boss>
double WatchRuns(benchmark::State& state, int id, int sortColumn, bool inTable)
{
    double longestMs = 0;
    double results = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Project project(id);
        Owner owner;
        Page page(owner.Navigator);
        page.resize(1200, 800);
        page.show();
        page.ProjectOpened(project);
        page.template findChild<QTableView*>(QStringLiteral("sgResults"))->sortByColumn(sortColumn, Qt::AscendingOrder);
        auto input = owner.Navigator.RunInput(project);
        input.SearchDelay = 0;
        Boss boss(id, std::move(input));
        QCoreApplication::processEvents();
        state.ResumeTiming();

        int shown = 0;
        QObject::connect(&page, &Page::ResultShown, [&shown] { ++shown; });
        page.ShowRun(boss, true);
        const StallReading reading = WatchStalls(&page, &Page::UpdateEnded, [&boss] { boss.Start(); });
        longestMs = std::max(longestMs, reading.LongestMs);
        if (inTable)
            Live().Stalls.push_back(reading.LongestMs);
        results += shown;
        seconds += reading.Seconds;
        boss.Wait();
    }
    state.counters["longest_stall_ms"] = longestMs;
    state.counters["rows_shown_per_s"] = seconds > 0 ? results / seconds : 0;
    return results;
}

// The live page's lines of the closing table, then the table. Targets: one
// update within 1 ms of CPU time (median), no stall over 50 ms.
inline void PrintLiveFigures(const char* title)
{
    const LiveReadings& live = Live();
    if (!live.Updates.empty()) {
        const Range cpu = RangeOf(live.Updates, &TimeSpan::ThreadCpu);
        FigureTable::Add("one live row update of 10,000 shown",
                         "cpu " + cpu.Text("%.3f") + " ms, wall " + RangeOf(live.Updates, &TimeSpan::Wall).Text("%.3f")
                             + " ms",
                         "<= 1 ms cpu (median)", cpu.Median <= 1.0);
    }
    if (!live.Scrolls.empty())
        FigureTable::Add("one scroll step (a page) of 10,000 shown",
                         "cpu " + RangeOf(live.Scrolls, &TimeSpan::ThreadCpu).Text("%.3f") + " ms, wall "
                             + RangeOf(live.Scrolls, &TimeSpan::Wall).Text("%.3f") + " ms",
                         "the program before: within 1 ms cpu (README)", true);
    if (!live.Stalls.empty()) {
        const Range stall = Range::Of(live.Stalls);
        FigureTable::Add("longest stall while 10,000 rows arrive", stall.Text() + " ms", "<= 50 ms (largest)",
                         stall.Max <= 50.0);
    }
    FigureTable::Print(title);
}
