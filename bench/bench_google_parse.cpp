// Parsing one Google result page of 100 hits, against a bare global match of
// the same hit pattern over the same page. The adapter's whole page step
// (total, hits with their inner link pattern, next-page mark, own-result
// filter) may cost at most 1.5 times the bare match, and must reach 5,000
// pages per second of one core's time. BM_ParseToBareRatio measures both in
// turns on this thread's CPU time; the table at the end gives the ranges.

#include "BenchFigures.h"

#include <benchmark/benchmark.h>

#include "engines/Google.h"
#include "regex/PatternCache.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdlib>
#include <vector>

namespace {

constexpr double kAllowedRatio = 1.5;
constexpr double kPagesPerSecond = 5000;

const QString& Page()
{
    static const QString page = [] {
        QFile file(QStringLiteral(QV_FIXTURES_DIR "/google/results-100.html"));
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        return QString::fromUtf8(file.readAll());
    }();
    return page;
}

// The hit pattern exactly as the adapter builds it, with the program's
// options, compiled once (the very compiled pattern the adapter uses).
const QRegularExpression& BareHitPattern()
{
    static const QRegularExpression re = CachedPattern(
        TGoogle::ResultPattern(), QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re;
}

int BareMatch(const QString& page)
{
    int n = 0;
    QRegularExpressionMatchIterator it = BareHitPattern().globalMatch(page);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        benchmark::DoNotOptimize(m.capturedView(5));
        ++n;
    }
    return n;
}

int AdapterParse(TGoogle& google, const QString& page)
{
    google.ClearResults(true);
    return google.ParsePage(page, 0, 10000).added;
}

void BM_GooglePage(benchmark::State& state)
{
    TGoogle google;
    google.SetMaxResults(100);
    google.SetPageSize(100);
    const QString& page = Page();
    if (AdapterParse(google, page) != 100)
        state.SkipWithError("the page did not give 100 hits");
    for (auto _ : state)
        benchmark::DoNotOptimize(AdapterParse(google, page));
    state.SetItemsProcessed(state.iterations());
    state.counters["hits"] = static_cast<double>(google.SearchResults().Results.size());
}
BENCHMARK(BM_GooglePage);

void BM_BareHitPattern(benchmark::State& state)
{
    const QString& page = Page();
    if (BareMatch(page) != 100)
        state.SkipWithError("the bare pattern did not find 100 hits");
    for (auto _ : state)
        benchmark::DoNotOptimize(BareMatch(page));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareHitPattern);

// Both in turns, in short batches, so that machine noise falls on both alike
// while each keeps its working set warm. Each round times one batch of each
// on this thread's CPU clock; the figures are ranges over the rounds.
void BM_ParseToBareRatio(benchmark::State& state)
{
    constexpr int kBatch = 32;
    TGoogle google;
    google.SetMaxResults(100);
    google.SetPageSize(100);
    const QString& page = Page();
    std::vector<double> ratios, adapterRates, bareRates;
    for (auto _ : state) {
        const double t0 = ThreadCpuSeconds();
        for (int i = 0; i < kBatch; ++i)
            benchmark::DoNotOptimize(AdapterParse(google, page));
        const double t1 = ThreadCpuSeconds();
        for (int i = 0; i < kBatch; ++i)
            benchmark::DoNotOptimize(BareMatch(page));
        const double t2 = ThreadCpuSeconds();
        ratios.push_back((t1 - t0) / (t2 - t1));
        adapterRates.push_back(kBatch / (t1 - t0));
        bareRates.push_back(kBatch / (t2 - t1));
    }
    const Range ratio = Range::Of(ratios);
    const Range adapter = Range::Of(adapterRates);
    const Range bare = Range::Of(bareRates);
    state.counters["ratio"] = ratio.Median;
    state.counters["adapter_pages_per_cpu_s"] = adapter.Median;
    state.counters["bare_pages_per_cpu_s"] = bare.Median;
    FigureTable::Add("parse cost over the bare hit pattern, cpu", ratio.Text("%.2f"), "<= 1.50",
                     ratio.Median <= kAllowedRatio);
    FigureTable::Add("100-hit pages per cpu second, adapter", adapter.Text("%.0f"), ">= 5000 (quiet machine)",
                     adapter.Median >= kPagesPerSecond);
    FigureTable::Add("100-hit pages per cpu second, bare pattern", bare.Text("%.0f"), "baseline", true);
}
BENCHMARK(BM_ParseToBareRatio)->Iterations(60);

} // namespace

int main(int argc, char** argv)
{
    // The adapter reads its addresses from the settings; keep a run away
    // from the user's own.
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FigureTable::Print("Figures");
    return 0;
}
