// How fast a positions run stores hits, side by side with a bare prepared
// SQLite insert loop into the same table of the same kind of file.
//
//   BareInsert      sqlite3 prepared INSERT into result_index, one
//                   transaction per 100 rows (one keyword's hits)
//   GatewayInsert   the same insert through the database gateway
//   StoreNewHits    a positions run whose every hit is a new address
//                   (address rows added, result row, current state)
//   StoreKnownHits  the same hits checked again (addresses found)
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


#include <cstdlib>
#include <memory>

namespace {

constexpr int kKeywords = 200;
constexpr int kHitsPerSearch = 100;

int g_projectId = -1;
int g_checkCounter = 0;

int ProjectId()
{
    if (g_projectId < 0) {
        TSearchEngineProject p(-1);
        p.SetName(QStringLiteral("bench"));
        p.SetDomain(QStringLiteral("site7.com"));
        p.IncludeSearchEngine(seGoogle);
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
    ScriptedBoss::Script = [generation](int row, const TKeywordRank&) {
        ScriptedSearch s;
        s.Hits.reserve(kHitsPerSearch);
        for (int i = 1; i <= kHitsPerSearch; ++i)
            s.Hits.append(Hit(i, QStringLiteral("http://www.site%1.com/g%2/kw%3/page%4.html")
                                     .arg(i % 50)
                                     .arg(generation)
                                     .arg(row)
                                     .arg(i)));
        return s;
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

void BM_BareInsert(benchmark::State& state)
{
    TdbSEProject file(ProjectId());
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.Connection().FileName().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 10000);
    // The settings every connection of the program runs with.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT into result_index (se_id,kw_id,url_domain_id,url_id,rank,rankweight,date_id) "
                       "VALUES (?,?,?,?,?,?,?)",
                       -1, &insert, nullptr);
    int64_t rows = 0;
    const int check = 100000 + ++g_checkCounter;
    for (auto _ : state) {
        for (int kw = 1; kw <= kKeywords; ++kw) {
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            for (int i = 1; i <= kHitsPerSearch; ++i) {
                sqlite3_bind_int(insert, 1, 2);
                sqlite3_bind_int(insert, 2, kw);
                sqlite3_bind_int(insert, 3, kw * 1000 + i);
                sqlite3_bind_int(insert, 4, kw * 1000 + i);
                sqlite3_bind_int(insert, 5, i);
                sqlite3_bind_double(insert, 6, RankWeight(i));
                sqlite3_bind_int(insert, 7, check);
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            rows += kHitsPerSearch;
        }
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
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
        for (int kw = 1; kw <= kKeywords; ++kw) {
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
        rows += int64_t(kKeywords) * kHitsPerSearch;
    }
    state.SetItemsProcessed(rows);
}

void BM_StoreKnownHits(benchmark::State& state)
{
    RunStore(0); // the addresses exist before the timed runs
    int64_t rows = 0;
    for (auto _ : state) {
        RunStore(0, &state);
        rows += int64_t(kKeywords) * kHitsPerSearch;
    }
    state.SetItemsProcessed(rows);
}

} // namespace

BENCHMARK(BM_BareInsert)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();
BENCHMARK(BM_GatewayInsert)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();
BENCHMARK(BM_StoreNewHits)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_StoreKnownHits)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

int main(int argc, char** argv)
{
    return RunPositionsBenchmarks(argc, argv);
}
