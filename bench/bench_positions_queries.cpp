// The report, graph, position-detail and top-site queries of a search-engine
// project on a long history: 500 keywords x 3 engines x 100 hits x 100
// checks = 15,000,000 result rows. The database is generated first (a minute
// or two); set QV_BENCH_DATA to a folder to keep it between runs.
//
// Each query should answer within 100 ms.

#include "PositionsBench.h"

#include "model/TSearchEngineProject.h"
#include "storage/TDBClass.h"
#include "storage/TdbSEProject.h"
#include "storage/TdbSEProjects.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <memory>
#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kKeywords = 500;
constexpr int kEngines[] = {2, 3, 4}; // Google, MSN Live, Yahoo
constexpr int kHits = 100;
constexpr int kChecks = 100;
constexpr int kPool = 150; // addresses a keyword's results come from, per engine

std::unique_ptr<TSearchEngineProject> g_project;
int g_lastCheck = 0;
int g_urlId = 0;

void Exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error);
        sqlite3_free(error);
        std::exit(1);
    }
}

// Address n of the pool of keyword k on engine e; the project's own site and
// a competitor take part in every pool.
std::string Address(int k, int e, int n)
{
    if (n == 0)
        return "www.example.com/page" + std::to_string(k);
    if (n == 1)
        return "rival.com/" + std::to_string(k % 40);
    return "www.site" + std::to_string((k * 7 + n * 13 + e) % 2000) + ".com/kw" + std::to_string(k) + "/e"
           + std::to_string(e) + "/p" + std::to_string(n);
}

void Generate(int projectId)
{
    const QString file = TdbProject::FileName(true, projectId);
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF; PRAGMA cache_size=-200000");
    // Indexes are built once at the end, as a bulk load does.
    Exec(db, "DROP INDEX IF EXISTS result_kw_se_index; DROP INDEX IF EXISTS result_date_index");
    Exec(db, "BEGIN");

    sqlite3_stmt* kw = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO keywords (id, keyword) VALUES (?, ?)", -1, &kw, nullptr);
    for (int k = 1; k <= kKeywords; ++k) {
        const std::string text = "keyword " + std::to_string(k);
        sqlite3_bind_int(kw, 1, k);
        sqlite3_bind_text(kw, 2, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(kw);
        sqlite3_reset(kw);
    }
    sqlite3_finalize(kw);
    Exec(db, "DELETE FROM project_searchengines");
    for (int e : kEngines) {
        const std::string sql = "INSERT INTO project_searchengines (se_id) VALUES (" + std::to_string(e) + ")";
        Exec(db, sql.c_str());
    }

    // Address rows: the pool of every keyword and engine (the shared ones once).
    sqlite3_stmt* addUrl = nullptr;
    sqlite3_stmt* addDomain = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO urls (id, url) VALUES (?, ?)", -1, &addUrl, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO url_domains (id, url_domain) VALUES (?, ?)", -1, &addDomain, nullptr);
    std::vector<int> poolIds(size_t(kKeywords + 1) * 3 * kPool);
    std::unordered_map<std::string, int> ids;
    int next = 1;
    for (int k = 1; k <= kKeywords; ++k) {
        for (int ei = 0; ei < 3; ++ei) {
            for (int n = 0; n < kPool; ++n) {
                const std::string a = Address(k, kEngines[ei], n);
                auto [it, added] = ids.emplace(a, next);
                if (added) {
                    for (sqlite3_stmt* s : {addUrl, addDomain}) {
                        sqlite3_bind_int(s, 1, next);
                        sqlite3_bind_text(s, 2, a.c_str(), -1, SQLITE_TRANSIENT);
                        sqlite3_step(s);
                        sqlite3_reset(s);
                    }
                    ++next;
                }
                poolIds[(size_t(k) * 3 + ei) * kPool + n] = it->second;
            }
        }
    }
    sqlite3_finalize(addUrl);
    sqlite3_finalize(addDomain);
    Exec(db, "COMMIT");

    sqlite3_stmt* date = nullptr;
    sqlite3_stmt* hit = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO check_dates (id, datetime) VALUES (?, ?)", -1, &date, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO result_index (se_id,kw_id,url_domain_id,url_id,rank,rankweight,date_id) "
                       "VALUES (?,?,?,?,?,?,?)",
                       -1, &hit, nullptr);
    std::mt19937 random(42);
    std::vector<double> weight(kHits + 1);
    for (int r = 0; r <= kHits; ++r)
        weight[r] = RankWeight(r);
    QElapsedTimer timer;
    timer.start();
    for (int c = 1; c <= kChecks; ++c) {
        Exec(db, "BEGIN");
        const QDateTime when = QDateTime(QDate(2025, 1, 1), QTime(9, 0)).addDays(c);
        const std::string text = when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
        sqlite3_bind_int(date, 1, c);
        sqlite3_bind_text(date, 2, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(date);
        sqlite3_reset(date);
        for (int k = 1; k <= kKeywords; ++k) {
            for (int ei = 0; ei < 3; ++ei) {
                // 100 of the pool's 150 addresses, in an order that drifts from check to check.
                std::vector<int> order(kPool);
                for (int n = 0; n < kPool; ++n)
                    order[n] = n;
                std::shuffle(order.begin() + 2, order.end(), random);
                const int siteAt = int(random() % 120); // the site and the rival move about
                std::swap(order[std::min(siteAt, kPool - 1)], order[0]);
                for (int r = 1; r <= kHits; ++r) {
                    const int id = poolIds[(size_t(k) * 3 + ei) * kPool + order[r - 1]];
                    sqlite3_bind_int(hit, 1, kEngines[ei]);
                    sqlite3_bind_int(hit, 2, k);
                    sqlite3_bind_int(hit, 3, id);
                    sqlite3_bind_int(hit, 4, id);
                    sqlite3_bind_int(hit, 5, r);
                    sqlite3_bind_double(hit, 6, weight[r]);
                    sqlite3_bind_int(hit, 7, c);
                    sqlite3_step(hit);
                    sqlite3_reset(hit);
                }
            }
        }
        Exec(db, "COMMIT");
        if (c % 10 == 0)
            std::fprintf(stderr, "generated %d of %d checks (%.0f s)\n", c, kChecks, timer.elapsed() / 1000.0);
    }
    sqlite3_finalize(date);
    sqlite3_finalize(hit);

    // The current state of every keyword and engine, as the last check left it.
    Exec(db, "INSERT INTO main_results (se_id,kw_id,url_id,rank,prev_rank,top_rank,date_id) "
             "SELECT se_id, kw_id, min(url_id), min(rank), 0, min(rank), max(date_id) FROM result_index "
             "WHERE date_id=100 AND url_id IN (SELECT id FROM urls WHERE url LIKE 'www.example.com/%') "
             "GROUP BY se_id, kw_id");
    std::fprintf(stderr, "building the indexes...\n");
    Exec(db, "CREATE INDEX result_kw_se_index ON result_index (kw_id, se_id, url_id, date_id)");
    Exec(db, "CREATE INDEX result_date_index ON result_index (date_id, kw_id, se_id)");
    Exec(db, "ANALYZE");
    Exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_close(db);
    std::fprintf(stderr, "generated in %.0f s\n", timer.elapsed() / 1000.0);
}

QStringList AllKeywords()
{
    QStringList k;
    for (int i = 1; i <= kKeywords; ++i)
        k << QStringLiteral("keyword %1").arg(i);
    return k;
}

const QStringList kAllEngines{"Google", "MSN Live", "Yahoo"};

void BM_TopKeywords(benchmark::State& state)
{
    QStringList list;
    for (auto _ : state)
        g_project->GetTopKeywords(QStringLiteral("Google"), list);
    state.counters["keywords"] = list.size();
}

void BM_GraphKeywordSeries(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            g_project->GetGraphResults({"www.example.com/"}, {"Google"}, {"keyword 17", "keyword 230", "keyword 499"}));
}

void BM_GraphEngineSeries(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_project->GetGraphResults({"www.example.com/"}, kAllEngines, {"keyword 17"}));
}

void BM_GraphDomainSeries(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_project->GetGraphResults({"www.example.com/", "rival.com"}, {"Google"},
                                                            {"keyword 17"}));
}

void BM_ReportOneKeyword(benchmark::State& state)
{
    int pages = 0;
    for (auto _ : state) {
        const TSEReport r = g_project->GetReportResults({"www.example.com/", "rival.com"}, kAllEngines, {"keyword 17"});
        pages = 0;
        for (const auto& e : r[0].SearchEngines)
            for (const auto& d : e.Domains)
                pages += d.Pages.size();
    }
    state.counters["pages"] = pages;
}

void BM_PositionDetails(benchmark::State& state)
{
    int rows = 0;
    for (auto _ : state)
        rows = g_project
                   ->GetPositionDetails("keyword 17", "Google",
                                        {"example.com", "www.example.com", "rival.com", "www.rival.com"})
                   .Rows.size();
    state.counters["rows"] = rows;
}

void RunTopSites(benchmark::State& state, const QStringList& keywords, const char* kind)
{
    int rows = 0;
    for (auto _ : state) {
        TTopSites sites = g_project->GetTopSites(kAllEngines, keywords, g_lastCheck, kind);
        // Letting 150,000 texts go is the caller's business, not the query's.
        state.PauseTiming();
        rows = sites.size();
        sites = {};
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

void BM_TopSitesPages(benchmark::State& state)
{
    RunTopSites(state, AllKeywords(), "page");
}

// The same over the first 50 keywords (15,000 hits).
void BM_TopSitesPages50(benchmark::State& state)
{
    RunTopSites(state, AllKeywords().mid(0, 50), "page");
}

void BM_TopSitesDomains(benchmark::State& state)
{
    RunTopSites(state, AllKeywords(), "domain");
}

void BM_TopSiteDetailsPage(benchmark::State& state)
{
    g_project->GetTopSites(kAllEngines, AllKeywords(), g_lastCheck, "page");
    const QString item = QString::number(g_urlId);
    int rows = 0;
    for (auto _ : state)
        rows = g_project->GetTopSiteDetails(item).Rows.size();
    state.counters["rows"] = rows;
}

void BM_TopSiteDetailsDomain(benchmark::State& state)
{
    g_project->GetTopSites(kAllEngines, AllKeywords(), g_lastCheck, "domain");
    int rows = 0;
    for (auto _ : state)
        rows = g_project->GetTopSiteDetails(QStringLiteral("rival.com/")).Rows.size();
    state.counters["rows"] = rows;
}

} // namespace

BENCHMARK(BM_TopKeywords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphKeywordSeries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphEngineSeries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphDomainSeries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportOneKeyword)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PositionDetails)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TopSitesPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TopSitesPages50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TopSitesDomains)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TopSiteDetailsPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TopSiteDetailsDomain)->Unit(benchmark::kMillisecond);

namespace {

// Opens the history project, generating it first when the data folder has none.
void OpenHistory()
{
    TDBClass catalog(TdbSEProjects::DatabaseName);
    int id = catalog.GetInteger(QStringLiteral("SELECT id FROM projects WHERE name='history'"));
    if (id == TDBClass::MissingInt) {
        TSearchEngineProject p(-1);
        p.SetName(QStringLiteral("history"));
        p.SetDomain(QStringLiteral("www.example.com/"));
        p.SetUrlStartsWith(true);
        p.SetMaxResults(kHits);
        p.Save(); // lays the project file out from its template
        id = p.Id();
        Generate(id);
    }
    g_project = std::make_unique<TSearchEngineProject>(id);
    g_lastCheck = g_project->ProjectDatabase()->GetInteger(QStringLiteral("SELECT max(id) FROM check_dates"));
    g_urlId = g_project->ProjectDatabase()->GetInteger(QStringLiteral("SELECT id FROM urls WHERE url='rival.com/17'"));
    std::fprintf(stderr, "%d result rows\n",
                 g_project->ProjectDatabase()->GetInteger(QStringLiteral("SELECT max(ID) FROM result_index")));
}

} // namespace

int main(int argc, char** argv)
{
    return RunPositionsBenchmarks(argc, argv, qEnvironmentVariable("QV_BENCH_DATA"), OpenHistory,
                                  [] { g_project.reset(); });
}
