// A whole positions update end to end: 1,000 keywords on all five engines
// (5,000 searches), no search delay, every engine answered by the local
// result-page server with its saved page of ten hits. Reports the keyword-
// engine checks per second and the process's peak memory (the in-process
// server included).

#include "FixtureServer.h"
#include "PositionsBench.h"
#include "../tests/engine/tasks/EngineHosts.h"

#include "model/TSearchEngineProject.h"
#include "storage/TDBClass.h"
#include "storage/TdbSEProject.h"
#include "tasks/TSearchEngineBoss.h"
#include "util/ServiceAddresses.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <sys/resource.h>

#include <atomic>
#include <memory>

namespace {

constexpr int kKeywords = 1000;

std::string Fixture(const char* relative)
{
    QFile f(QStringLiteral(QV_FIXTURES_DIR "/") + QLatin1String(relative));
    f.open(QIODevice::ReadOnly);
    return f.readAll().toStdString();
}

double PeakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

void BM_PositionsUpdate(benchmark::State& state)
{
    FixtureServer server;
    const std::string google = Fixture("google/search-p1.html");
    const std::string bing = Fixture("bing/search-p1.html");
    const std::string yahoo = Fixture("yahoo/search-p1.html");
    const std::string altavista = Fixture("altavista/search-p1.html");
    const std::string ask = Fixture("ask/search-page.html");
    server.setFallback([&](const RecordedRequest& r) {
        if (r.path.rfind("/yhs/", 0) == 0)
            return Reply::bytes(altavista, "text/html");
        if (r.path.rfind("/search;", 0) == 0)
            return Reply::bytes(yahoo, "text/html");
        if (r.path == "/web")
            return Reply::bytes(ask, "text/html");
        if (r.param("form") == "QBRE")
            return Reply::bytes(bing, "text/html");
        return Reply::bytes(google, "text/html");
    });
    PointEnginesAt(server.baseUrl());

    int projectId = -1;
    {
        TSearchEngineProject p(-1);
        p.SetName(QStringLiteral("e2e"));
        p.SetDomain(QStringLiteral("www.seo-handbook.example"));
        p.SetUrlStartsWith(true);
        p.SetMaxResults(10);
        for (int e = 0; e < SearchEngineSourceCount; ++e)
            p.IncludeSearchEngine(static_cast<TSearchEngineSource>(e));
        for (int k = 0; k < kKeywords; ++k)
            p.AddKeyword(QStringLiteral("keyword %1").arg(k));
        p.Save();
        projectId = p.Id();
    }

    int64_t checks = 0;
    int64_t found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TSearchEngineProject project(projectId);
        TSearchEngineBoss boss(projectId);
        boss.CheckDate = QDateTime::currentDateTime();
        boss.CheckID = project.AddCheckDate(boss.CheckDate);
        boss.SetDomain(project.Domain());
        boss.GoogleLocation = project.GoogleLocation();
        boss.Keywords = project.KeywordRankings();
        boss.MaxResults = project.MaxResults();
        boss.SearchDelay = 0;
        boss.Sources = project.SearchEngines();
        boss.UrlStartsWith = project.UrlStartsWith();
        std::atomic_int64_t ranks{0}, ranked{0};
        QObject::connect(&boss, &TSearchEngineBoss::rankFound, &boss,
                         [&](const TSEWResult& r) {
                             ++ranks;
                             if (r.Rank > 0)
                                 ++ranked;
                         },
                         Qt::DirectConnection);
        state.ResumeTiming();
        boss.Start();
        boss.Wait();
        state.PauseTiming();
        checks += ranks;
        found += ranked;
        if (ranks != int64_t(project.KeywordRankings().size()))
            state.SkipWithError("not every row was stored");
        state.ResumeTiming();
    }
    state.counters["checks_per_second"] = benchmark::Counter(double(checks), benchmark::Counter::kIsRate);
    state.counters["checks"] = double(checks);
    state.counters["site_found"] = double(found);
    state.counters["peak_rss_MB"] = PeakRssMb();
    ServiceAddresses::clearOverrides();
}

} // namespace

BENCHMARK(BM_PositionsUpdate)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

int main(int argc, char** argv)
{
    return RunPositionsBenchmarks(argc, argv);
}
