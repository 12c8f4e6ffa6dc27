// Parsing one Google result page of 100 hits, against a bare global match of
// the same hit pattern over the same page. The adapter's whole page step
// (total, hits with their inner link pattern, next-page mark, own-result
// filter) may cost at most 1.5 times the bare match; BM_ParseToBareRatio
// measures both in turns and fails when the ratio is above that.
//
// Pages per second on one core: the items_per_second of BM_GooglePage.

#include <benchmark/benchmark.h>

#include "engines/Google.h"
#include "regex/PatternCache.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

constexpr double kAllowedRatio = 1.5;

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

// Both in turns within one measurement, in short batches, so that machine
// noise falls on both alike while each keeps its working set warm.
void BM_ParseToBareRatio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    constexpr int kBatch = 16;
    TGoogle google;
    google.SetMaxResults(100);
    google.SetPageSize(100);
    const QString& page = Page();
    Clock::duration adapter{}, bare{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i)
            benchmark::DoNotOptimize(AdapterParse(google, page));
        const auto t1 = Clock::now();
        for (int i = 0; i < kBatch; ++i)
            benchmark::DoNotOptimize(BareMatch(page));
        const auto t2 = Clock::now();
        adapter += t1 - t0;
        bare += t2 - t1;
    }
    const double ratio = std::chrono::duration<double>(adapter).count() / std::chrono::duration<double>(bare).count();
    state.counters["ratio"] = ratio;
    state.counters["adapter_pages_per_s"] =
        state.iterations() * kBatch / std::chrono::duration<double>(adapter).count();
    if (ratio > kAllowedRatio) {
        static std::string message;
        message = "parsing costs " + std::to_string(ratio) + " times the bare match (at most 1.5 allowed)";
        state.SkipWithError(message.c_str());
    }
}
BENCHMARK(BM_ParseToBareRatio)->MinTime(2.0);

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
    return 0;
}
