// How fast a positions run stores hits, side by side with a bare prepared
// SQLite insert loop into the same table of the same kind of file, at 10, 100
// and 1,000 hits per search (10 is what most keywords give when only the
// first page is read).
//
//   BareInsert/<hits>      sqlite3 prepared INSERT into result_index, the
//                          searches' hits committed in groups of as many
//                          searches as the run stores in one transaction
//   StoreNewHits/100       a positions run whose every hit is a new address
//                          (address rows added, result row, current state)
//   StoreAgainstBare/<hits>  a bare pass and a positions run over known
//                          addresses in turns, 20,000 hits each. The ratio is
//                          the store's rate over the bare loop's on CPU time:
//                          the boss thread's for the store (from its start to
//                          its end, its waits not counted), the benchmark
//                          thread's for the bare loop. Target: at least 0.5.
//                          The same ratio on the whole process's CPU time
//                          (the store's searches and hand-over counted) and
//                          on wall time is given beside it.
//
// items_per_second is hits (rows of result_index) per second.

#include "../tests/engine/tasks/ScriptedPositions.h"
#include "PositionsBench.h"

#include "model/TSearchEngineProject.h"
#include "storage/TDBClass.h"
#include "storage/TdbSEProject.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kEngines = 5;
constexpr int kRowsPerRun = 20000;
constexpr double kTargetRatio = 0.5;
// Searches the run stores in one transaction at most, when they come back
// faster than they are stored (as here): the bare loop commits alike.
constexpr int kSearchesPerCommit = 16;

int g_checkCounter = 0;

// A project on all five engines whose work list holds kRowsPerRun hits in
// searches of `hits` each: the boss keeps two searches per engine going, as a
// real run does, so the store rather than the hand-over sets the pace.
int ProjectId(int hits)
{
    static std::map<int, int> ids;
    auto known = ids.find(hits);
    if (known != ids.end())
        return known->second;
    TSearchEngineProject p(-1);
    p.SetName(QStringLiteral("bench %1").arg(hits));
    p.SetDomain(QStringLiteral("site7.com"));
    for (int e = 0; e < kEngines; ++e)
        p.IncludeSearchEngine(static_cast<TSearchEngineSource>(e));
    for (int k = 0; k < kRowsPerRun / hits / kEngines; ++k)
        p.AddKeyword(QStringLiteral("keyword %1").arg(k));
    p.Save();
    ids[hits] = p.Id();
    return p.Id();
}

int Searches(int hits)
{
    return kRowsPerRun / hits;
}

// What the boss thread and the whole process spent on one run.
struct RunTimes
{
    double BossCpu = 0, ProcessCpu = 0, Wall = 0;
};

// One full run of the project's work list; hits of row r are addresses of
// generation `generation`, so a new generation means new address rows.
// The hit lists are made before the run: the searches hand them over as they
// are, so the run times the store and not the making of texts.
RunTimes RunStore(int hits, int generation)
{
    // Shared, so that handing the script to each worker copies no lists.
    auto lists = std::make_shared<std::vector<QList<TsearchResult>>>(size_t(Searches(hits)));
    for (int row = 0; row < Searches(hits); ++row) {
        QList<TsearchResult>& list = (*lists)[size_t(row)];
        list.reserve(hits);
        for (int i = 1; i <= hits; ++i)
            list.append(Hit(i, QStringLiteral("http://www.site%1.com/g%2/kw%3/page%4.html")
                                   .arg(i % 50)
                                   .arg(generation)
                                   .arg(row)
                                   .arg(i)));
    }
    ScriptedBoss::Script = [lists](int row, const TKeywordRank&) {
        ScriptedSearch search;
        search.Hits = (*lists)[size_t(row)];
        search.Outcome = soHits;
        return search;
    };
    TSearchEngineBoss::Input input;
    {
        TSearchEngineProject project(ProjectId(hits));
        input.CheckDate = QDateTime::currentDateTime();
        input.CheckID = project.AddCheckDate(input.CheckDate);
        input.Domain = project.Domain();
        input.Keywords = project.KeywordRankings();
        input.MaxResults = hits;
        input.SearchDelay = 0;
        input.Sources = project.SearchEngines();
    }
    ScriptedBoss boss(ProjectId(hits), std::move(input));
    // Both readings are taken on the boss's own thread.
    double startCpu = -1, endCpu = 0;
    QObject::connect(
        &boss, &TBoss::statusReported, &boss,
        [&](const TBossStatus&) {
            if (startCpu < 0)
                startCpu = ThreadCpuSeconds();
        },
        Qt::DirectConnection);
    QObject::connect(
        &boss, &TBoss::finished, &boss, [&] { endCpu = ThreadCpuSeconds(); }, Qt::DirectConnection);
    const Stopwatch watch;
    boss.Start();
    boss.Wait();
    const TimeSpan run = watch.Elapsed();
    return {endCpu - startCpu, run.ProcessCpu, run.Wall};
}

// A connection of its own on the project file, with the settings every
// connection of the program runs with.
class BareConnection
{
public:
    explicit BareConnection(int hits)
        : m_hits(hits)
    {
        TdbSEProject file(ProjectId(hits));
        sqlite3_open_v2(file.Connection().FileName().toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(m_db, 10000);
        sqlite3_exec(m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-65536", nullptr,
                     nullptr, nullptr);
        sqlite3_prepare_v2(m_db,
                           "INSERT into result_index (se_id,kw_id,url_domain_id,url_id,rank,rankweight,date_id) "
                           "VALUES (?,?,?,?,?,?,?)",
                           -1, &m_insert, nullptr);
    }
    ~BareConnection()
    {
        sqlite3_finalize(m_insert);
        sqlite3_close(m_db);
    }

    // As many rows as a run of the project stores, committed in groups of
    // searches as the run commits them; returns the rows written.
    int64_t Run(int check)
    {
        for (int kw = 1; kw <= Searches(m_hits); ++kw) {
            if ((kw - 1) % kSearchesPerCommit == 0)
                sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            for (int i = 1; i <= m_hits; ++i) {
                sqlite3_bind_int(m_insert, 1, 2);
                sqlite3_bind_int(m_insert, 2, kw);
                sqlite3_bind_int(m_insert, 3, kw * 1000 + i);
                sqlite3_bind_int(m_insert, 4, kw * 1000 + i);
                sqlite3_bind_int(m_insert, 5, i);
                sqlite3_bind_double(m_insert, 6, RankWeight(i));
                sqlite3_bind_int(m_insert, 7, check);
                sqlite3_step(m_insert);
                sqlite3_reset(m_insert);
            }
            if (kw % kSearchesPerCommit == 0 || kw == Searches(m_hits))
                sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        }
        return int64_t(Searches(m_hits)) * m_hits;
    }

private:
    int m_hits;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
};

void BM_BareInsert(benchmark::State& state)
{
    BareConnection bare(int(state.range(0)));
    int64_t rows = 0;
    const int check = 100000 + ++g_checkCounter;
    for (auto _ : state)
        rows += bare.Run(check);
    state.SetItemsProcessed(rows);
}

void BM_StoreNewHits(benchmark::State& state)
{
    const int hits = int(state.range(0));
    int64_t rows = 0;
    for (auto _ : state) {
        const RunTimes t = RunStore(hits, ++g_checkCounter);
        state.SetIterationTime(t.Wall);
        rows += kRowsPerRun;
    }
    state.SetItemsProcessed(rows);
}

void BM_StoreAgainstBare(benchmark::State& state)
{
    const int hits = int(state.range(0));
    RunStore(hits, 0); // the addresses exist before the timed runs
    BareConnection bare(hits);
    std::vector<double> cpuRatios, processRatios, wallRatios, bareRates, storeRates;
    for (auto _ : state) {
        const Stopwatch watch;
        bare.Run(100000 + ++g_checkCounter);
        const TimeSpan b = watch.Elapsed();
        const RunTimes s = RunStore(hits, 0);
        cpuRatios.push_back(b.ThreadCpu / s.BossCpu);
        processRatios.push_back(b.ProcessCpu / s.ProcessCpu);
        wallRatios.push_back(b.Wall / s.Wall);
        bareRates.push_back(kRowsPerRun / b.ThreadCpu);
        storeRates.push_back(kRowsPerRun / s.BossCpu);
        state.SetIterationTime(b.Wall + s.Wall);
    }
    const Range cpu = Range::Of(cpuRatios);
    const Range process = Range::Of(processRatios);
    const Range wall = Range::Of(wallRatios);
    state.counters["ratio_cpu"] = cpu.Median;
    state.counters["ratio_process_cpu"] = process.Median;
    state.counters["ratio_wall"] = wall.Median;
    state.counters["bare_rows_per_cpu_s"] = Range::Of(bareRates).Median;
    state.counters["store_rows_per_cpu_s"] = Range::Of(storeRates).Median;
    FigureTable::Add("store/bare at " + std::to_string(hits) + " hits per search, cpu rate ratio",
                     cpu.Text("%.2f") + " (process " + process.Text("%.2f") + "; wall " + wall.Text("%.2f") + ")",
                     ">= 0.50", cpu.Median >= kTargetRatio);
    FigureTable::Add("  rows per cpu second at " + std::to_string(hits) + " hits, store vs bare",
                     Range::Of(storeRates).Text("%.0f") + " vs " + Range::Of(bareRates).Text("%.0f"), "-", true);
}

} // namespace

BENCHMARK(BM_BareInsert)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StoreNewHits)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_StoreAgainstBare)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9)
    ->UseManualTime();

int main(int argc, char** argv)
{
    return RunPositionsBenchmarks(argc, argv);
}
