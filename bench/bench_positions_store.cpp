// How fast a positions run stores hits, side by side with a bare prepared
// SQLite insert loop into the same table of the same kind of file.
//
//   BareInsert      sqlite3 prepared INSERT into result_index, one
//                   transaction per 100 rows (one keyword's hits)
//   GatewayInsert   the same insert through the database gateway
//   StoreNewHits    a positions run whose every hit is a new address
//                   (address rows added, result row, current state)
//   StoreKnownHits  the same hits checked again (addresses found)
//   StoreAgainstBare  BareInsert and StoreKnownHits in turns; `ratio` is
//                   the store's rate over the bare loop's (at least 0.5)
//
// items_per_second is hits (rows of result_index) per second.

#include "PositionsBench.h"
#include "../tests/engine/tasks/ScriptedPositions.h"

#include "model/TSearchEngineProject.h"
#include "storage/TDBClass.h"
#include "storage/TDbTransaction.h"
#include "storage/TdbSEProject.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>


#include <QElapsedTimer>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// A project on all five engines: the boss keeps two searches per engine going,
// as a real run does, so the store rather than the hand-over sets the pace.
constexpr int kKeywords = 40;
constexpr int kSearches = kKeywords * 5; // rows of the work list
constexpr int kHitsPerSearch = 100;

int g_projectId = -1;
int g_checkCounter = 0;

int ProjectId()
{
    if (g_projectId < 0) {
        TSearchEngineProject p(-1);
        p.SetName(QStringLiteral("bench"));
        p.SetDomain(QStringLiteral("site7.com"));
        for (int e = 0; e < 5; ++e)
            p.IncludeSearchEngine(static_cast<TSearchEngineSource>(e));
        for (int k = 0; k < kKeywords; ++k)
            p.AddKeyword(QStringLiteral("keyword %1").arg(k));
        p.Save();
        g_projectId = p.Id();
    }
    return g_projectId;
}

// One full run of the project's work list; hits of row r are addresses of
// generation `generation`, so a new generation means new address rows.
// Only the run itself (start to end) is timed.
void RunStore(int generation, benchmark::State* state = nullptr)
{
    if (state)
        state->PauseTiming();
    // The hit lists are made before the run: the searches hand them over
    // as they are, so the run times the store and not the making of texts.
    std::vector<QList<TsearchResult>> lists(kSearches);
    for (int row = 0; row < kSearches; ++row) {
        lists[row].reserve(kHitsPerSearch);
        for (int i = 1; i <= kHitsPerSearch; ++i)
            lists[row].append(Hit(i, QStringLiteral("http://www.site%1.com/g%2/kw%3/page%4.html")
                                         .arg(i % 50)
                                         .arg(generation)
                                         .arg(row)
                                         .arg(i)));
    }
    ScriptedBoss::Script = [lists = std::move(lists)](int row, const TKeywordRank&) {
        return ScriptedSearch{lists[row], soHits};
    };
    ScriptedBoss boss(ProjectId());
    {
        TSearchEngineProject project(ProjectId());
        boss.CheckDate = QDateTime::currentDateTime();
        boss.CheckID = project.AddCheckDate(boss.CheckDate);
        boss.SetDomain(project.Domain());
        boss.Keywords = project.KeywordRankings();
        boss.MaxResults = kHitsPerSearch;
        boss.SearchDelay = 0;
        boss.Sources = project.SearchEngines();
    }
    if (state)
        state->ResumeTiming();
    boss.Start();
    boss.Wait();
}

// A connection of its own on the project file, with the settings every
// connection of the program runs with.
class BareConnection
{
public:
    BareConnection()
    {
        TdbSEProject file(ProjectId());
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

    // As many rows as a run of the project stores, one transaction per
    // keyword's hits; returns the rows written.
    int64_t Run(int check)
    {
        for (int kw = 1; kw <= kSearches; ++kw) {
            sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            for (int i = 1; i <= kHitsPerSearch; ++i) {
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
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        }
        return int64_t(kSearches) * kHitsPerSearch;
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
};

void BM_BareInsert(benchmark::State& state)
{
    BareConnection bare;
    int64_t rows = 0;
    const int check = 100000 + ++g_checkCounter;
    for (auto _ : state)
        rows += bare.Run(check);
    state.SetItemsProcessed(rows);
}

void BM_GatewayInsert(benchmark::State& state)
{
    TdbSEProject db(ProjectId());
    const QString sql = QStringLiteral(
        "INSERT into result_index (se_id,kw_id,url_domain_id,url_id,rank,rankweight,date_id) "
        "VALUES (:S0,:S1,:S2,:S3,:S4,:S5,:S6)");
    int64_t rows = 0;
    const int check = 100000 + ++g_checkCounter;
    for (auto _ : state) {
        for (int kw = 1; kw <= kSearches; ++kw) {
            TDbTransaction t(db);
            for (int i = 1; i <= kHitsPerSearch; ++i)
                db.Execute(sql, {2, kw, kw * 1000 + i, kw * 1000 + i, i, RankWeight(i), check});
            t.Commit();
            rows += kHitsPerSearch;
        }
    }
    state.SetItemsProcessed(rows);
}

void BM_StoreNewHits(benchmark::State& state)
{
    int64_t rows = 0;
    for (auto _ : state) {
        RunStore(++g_checkCounter, &state);
        rows += int64_t(kSearches) * kHitsPerSearch;
    }
    state.SetItemsProcessed(rows);
}

void BM_StoreKnownHits(benchmark::State& state)
{
    RunStore(0); // the addresses exist before the timed runs
    int64_t rows = 0;
    for (auto _ : state) {
        RunStore(0, &state);
        rows += int64_t(kSearches) * kHitsPerSearch;
    }
    state.SetItemsProcessed(rows);
}

// The store's rate against the bare loop's, measured in turns so that both
// see the same machine: each iteration is one bare pass and one positions run
// over known addresses. `ratio` is the median of the turns' rate ratios.
void BM_StoreAgainstBare(benchmark::State& state)
{
    RunStore(0);
    BareConnection bare;
    std::vector<double> ratios;
    double bareSeconds = 0, storeSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        bare.Run(100000 + ++g_checkCounter);
        const double b = timer.nsecsElapsed() / 1e9;
        timer.restart();
        RunStore(0);
        const double s = timer.nsecsElapsed() / 1e9;
        bareSeconds += b;
        storeSeconds += s;
        ratios.push_back(b / s);
    }
    std::sort(ratios.begin(), ratios.end());
    const double rows = double(kSearches) * kHitsPerSearch * double(ratios.size());
    state.counters["bare_rows_per_s"] = rows / bareSeconds;
    state.counters["store_rows_per_s"] = rows / storeSeconds;
    state.counters["ratio"] = ratios[ratios.size() / 2];
}

} // namespace

BENCHMARK(BM_BareInsert)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();
BENCHMARK(BM_GatewayInsert)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();
BENCHMARK(BM_StoreNewHits)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_StoreKnownHits)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();
BENCHMARK(BM_StoreAgainstBare)->Unit(benchmark::kMillisecond)->Iterations(9)->UseRealTime();

int main(int argc, char** argv)
{
    return RunPositionsBenchmarks(argc, argv);
}
