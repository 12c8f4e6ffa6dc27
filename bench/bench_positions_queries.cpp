// The report, graph, position-detail and top-site queries of a search-engine
// project on a long history: 500 keywords x 3 engines x 100 hits x 100
// checks = 15,000,000 result rows, and the same project with 10 checks
// (1,500,000 rows) beside it. The databases are generated first (a few
// minutes); set QV_BENCH_DATA to a folder to keep them between runs.
//
// Figures (the table at the end of the run):
// - first call: each query as the first one in a fresh process that has just
//   opened the 15M-row project (this program started again for each reading),
//   the freeing of its result counted. Target: within 100 ms, judged on the
//   median reading. A fresh process's first large query fills tens of
//   megabytes of fresh memory, and on a virtual machine whose host takes back
//   the memory its guest frees, the same touch of fresh pages costs from a
//   few milliseconds to some tens at random: single readings vary by that
//   much whatever the program does, and each is printed as it is taken.
// - repeat call: the same query called again in a warm process, freeing
//   counted. Target: within 100 ms.
// - growth: the CPU time of the calling thread on 15M rows over that on 1.5M
//   rows, beside the growth of the rows the query returns. Target: the cost
//   grows at most as the returned rows do.
// - faults and peak memory: the minor page faults of the process in each
//   call (a fresh page touched first costs one), and the peak memory of a
//   fresh process that made the call twice (the second as a repeat would).
// QV_BENCH_FRESH_RUNS sets the fresh processes per query (7 by default).
// bench/run_without_thp runs the program as a machine without transparent
// huge pages would.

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
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kKeywords = 500;
constexpr int kEngines[] = {2, 3, 4}; // Google, MSN Live, Yahoo
constexpr int kHits = 100;
constexpr int kPool = 150; // addresses a keyword's results come from, per engine
constexpr double kTargetMs = 100.0;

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

void Generate(int projectId, int checks)
{
    const QString file = TdbProject::FileName(true, projectId);
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF; PRAGMA cache_size=-200000");
    // The result table's indexes (as the project file has them) are built
    // once at the end, as a bulk load does.
    std::vector<std::string> indexes;
    {
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT name, sql FROM sqlite_master WHERE type='index' AND tbl_name='result_index' "
                           "AND sql IS NOT NULL",
                           -1, &q, nullptr);
        while (sqlite3_step(q) == SQLITE_ROW) {
            indexes.push_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 1)));
            const std::string drop = std::string("DROP INDEX ")
                                     + reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
            sqlite3_finalize(q);
            Exec(db, drop.c_str());
            sqlite3_prepare_v2(db,
                               "SELECT name, sql FROM sqlite_master WHERE type='index' "
                               "AND tbl_name='result_index' AND sql IS NOT NULL",
                               -1, &q, nullptr);
        }
        sqlite3_finalize(q);
    }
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
    for (int c = 1; c <= checks; ++c) {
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
            std::fprintf(stderr, "generated %d of %d checks (%.0f s)\n", c, checks, timer.elapsed() / 1000.0);
    }
    sqlite3_finalize(date);
    sqlite3_finalize(hit);

    // The current state of every keyword and engine, as the last check left it.
    const std::string state =
        "INSERT INTO main_results (se_id,kw_id,url_id,rank,prev_rank,top_rank,date_id) "
        "SELECT se_id, kw_id, min(url_id), min(rank), 0, min(rank), max(date_id) FROM result_index "
        "WHERE date_id="
        + std::to_string(checks)
        + " AND url_id IN (SELECT id FROM urls WHERE url LIKE 'www.example.com/%') GROUP BY se_id, kw_id";
    Exec(db, state.c_str());
    std::fprintf(stderr, "building the indexes...\n");
    for (const std::string& sql : indexes)
        Exec(db, sql.c_str());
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

// One history project, opened in this process.
struct History
{
    const char* Label;
    const char* Name; // the project's name in the catalogue
    int Checks;
    int ProjectId = -1;
    std::unique_ptr<TSearchEngineProject> Project;
    int LastCheck = 0;
    int RivalUrlId = 0;
};

History g_histories[] = {{"1.5M", "history 10 checks", 10, -1, nullptr, 0, 0},
                         {"15M", "history 100 checks", 100, -1, nullptr, 0, 0}};
constexpr int kLong = 1; // the history the time targets are about

// Finds a history project in the catalogue, generating it when missing.
int HistoryProjectId(History& h)
{
    TDBClass catalog(TdbSEProjects::DatabaseName);
    int id = catalog.GetInteger(QStringLiteral("SELECT id FROM projects WHERE name=:S0"),
                                {QString::fromLatin1(h.Name)});
    if (id == TDBClass::MissingInt) {
        TSearchEngineProject p(-1);
        p.SetName(QString::fromLatin1(h.Name));
        p.SetDomain(QStringLiteral("www.example.com/"));
        p.SetUrlStartsWith(true);
        p.SetMaxResults(kHits);
        p.Save(); // lays the project file out from its template
        id = p.Id();
        Generate(id, h.Checks);
    }
    return id;
}

void OpenHistory(History& h)
{
    h.Project = std::make_unique<TSearchEngineProject>(h.ProjectId);
    TdbProject& db = *h.Project->ProjectDatabase();
    h.LastCheck = db.GetInteger(QStringLiteral("SELECT max(id) FROM check_dates"));
    h.RivalUrlId = db.GetInteger(QStringLiteral("SELECT id FROM urls WHERE url='rival.com/17'"));
}

// A query as the windows make it: `Prepare` runs first, untimed (the state a
// detail query reads); `Run` makes the call and lets its result go, and
// answers the rows it had.
struct Query
{
    const char* Name;
    std::function<void(History&)> Prepare;
    std::function<qsizetype(History&)> Run;
};

qsizetype ReportPages(const TSEReport& r)
{
    qsizetype pages = 0;
    for (const auto& k : r)
        for (const auto& e : k.SearchEngines)
            for (const auto& d : e.Domains)
                pages += d.Pages.size();
    return pages;
}

qsizetype TopSites(History& h, const QStringList& keywords, const char* kind)
{
    return h.Project->GetTopSites(kAllEngines, keywords, h.LastCheck, QString::fromLatin1(kind)).size();
}

const std::vector<Query>& Queries()
{
    static const std::vector<Query> queries{
        {"top_keywords",
         {},
         [](History& h) {
             QStringList list;
             h.Project->GetTopKeywords(QStringLiteral("Google"), list);
             return list.size();
         }},
        {"graph_keyword_series",
         {},
         [](History& h) {
             return h.Project
                 ->GetGraphResults({"www.example.com/"}, {"Google"}, {"keyword 17", "keyword 230", "keyword 499"})
                 .Series.size();
         }},
        {"graph_engine_series",
         {},
         [](History& h) {
             return h.Project->GetGraphResults({"www.example.com/"}, kAllEngines, {"keyword 17"}).Series.size();
         }},
        {"graph_domain_series",
         {},
         [](History& h) {
             return h.Project->GetGraphResults({"www.example.com/", "rival.com"}, {"Google"}, {"keyword 17"})
                 .Series.size();
         }},
        {"report_one_keyword",
         {},
         [](History& h) {
             return ReportPages(h.Project->GetReportResults({"www.example.com/", "rival.com"}, kAllEngines,
                                                            {"keyword 17"}));
         }},
        {"position_details",
         {},
         [](History& h) {
             return h.Project
                 ->GetPositionDetails("keyword 17", "Google",
                                      {"example.com", "www.example.com", "rival.com", "www.rival.com"})
                 .Rows.size();
         }},
        {"top_sites_pages_500kw", {}, [](History& h) { return TopSites(h, AllKeywords(), "page"); }},
        {"top_sites_pages_50kw", {}, [](History& h) { return TopSites(h, AllKeywords().mid(0, 50), "page"); }},
        {"top_sites_domains_500kw", {}, [](History& h) { return TopSites(h, AllKeywords(), "domain"); }},
        {"top_site_details_page", [](History& h) { TopSites(h, AllKeywords(), "page"); },
         [](History& h) { return h.Project->GetTopSiteDetails(QString::number(h.RivalUrlId)).Rows.size(); }},
        {"top_site_details_domain", [](History& h) { TopSites(h, AllKeywords(), "domain"); },
         [](History& h) { return h.Project->GetTopSiteDetails(QStringLiteral("rival.com/")).Rows.size(); }},
    };
    return queries;
}

const Query* QueryNamed(const QString& name)
{
    for (const Query& q : Queries())
        if (name == QLatin1String(q.Name))
            return &q;
    return nullptr;
}

// Repeat calls of each query on each history, kept for the closing table.
struct Repeats
{
    std::vector<TimeSpan> Spans;
    qsizetype Rows = 0;
};
std::map<std::pair<std::string, int>, Repeats> g_repeats;

void RepeatCall(benchmark::State& state, const Query& query, int history)
{
    History& h = g_histories[history];
    if (query.Prepare)
        query.Prepare(h);
    query.Run(h); // the first call is measured apart, in a fresh process
    Repeats& r = g_repeats[{query.Name, history}];
    r.Spans.clear();
    for (auto _ : state) {
        const Stopwatch watch;
        r.Rows = query.Run(h);
        r.Spans.push_back(watch.Elapsed());
    }
    state.counters["rows"] = double(r.Rows);
    state.counters["thread_cpu_ms"] = RangeOf(r.Spans, &TimeSpan::ThreadCpu).Median;
    state.counters["process_cpu_ms"] = RangeOf(r.Spans, &TimeSpan::ProcessCpu).Median;
    state.counters["faults"] = RangeOf(r.Spans, &TimeSpan::Faults, 1.0).Median;
}

// First calls: this program started again for each reading (see main), and
// the peak memory of each of those processes in MB.
std::map<std::string, std::vector<TimeSpan>> g_firsts;
std::map<std::string, std::vector<double>> g_peaks;

int FreshRuns()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("QV_BENCH_FRESH_RUNS", &ok);
    return ok && n > 0 ? n : 7;
}

void FirstCall(benchmark::State& state, const Query& query)
{
    std::vector<TimeSpan>& spans = g_firsts[query.Name];
    for (auto _ : state) {
        for (int run = 0; run < FreshRuns(); ++run) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--first-call"), QString::fromLatin1(query.Name),
                         QString::number(g_histories[kLong].ProjectId)});
            if (!child.waitForFinished(600000) || child.exitCode() != 0) {
                state.SkipWithError("the fresh process failed");
                return;
            }
            TimeSpan s;
            double peak = 0;
            if (std::sscanf(child.readAllStandardOutput().constData(), "first %lf %lf %lf %lf peak %lf", &s.Wall,
                            &s.ThreadCpu, &s.ProcessCpu, &s.Faults, &peak)
                != 5) {
                state.SkipWithError("the fresh process said nothing");
                return;
            }
            std::fprintf(stderr, "first call %s, reading %d: wall %.1f ms, cpu %.1f ms, %.0f faults, peak %.1f MB\n",
                         query.Name, run + 1, s.Wall * 1e3, s.ProcessCpu * 1e3, s.Faults, peak);
            spans.push_back(s);
            g_peaks[query.Name].push_back(peak);
        }
    }
    state.counters["wall_ms"] = RangeOf(spans, &TimeSpan::Wall).Median;
    state.counters["process_cpu_ms"] = RangeOf(spans, &TimeSpan::ProcessCpu).Median;
    state.counters["faults"] = RangeOf(spans, &TimeSpan::Faults, 1.0).Median;
}

// The child's part: open the project, then time one call.
int RunFirstCall(const QStringList& args)
{
    const Query* query = QueryNamed(args.value(2));
    History& h = g_histories[kLong];
    h.ProjectId = args.value(3).toInt();
    if (!query || h.ProjectId <= 0)
        return 2;
    OpenHistory(h);
    if (query->Prepare)
        query->Prepare(h);
    const Stopwatch watch;
    query->Run(h);
    const TimeSpan s = watch.Elapsed();
    query->Run(h); // the peak of a second call as well, as a repeat would make
    std::printf("first %.6f %.6f %.6f %.0f peak %.1f\n", s.Wall, s.ThreadCpu, s.ProcessCpu, s.Faults, PeakMemoryMb());
    h.Project.reset();
    return 0;
}

void Summarise()
{
    for (const Query& q : Queries()) {
        const auto first = g_firsts.find(q.Name);
        if (first != g_firsts.end() && !first->second.empty()) {
            const Range wall = RangeOf(first->second, &TimeSpan::Wall);
            const Range cpu = RangeOf(first->second, &TimeSpan::ProcessCpu);
            FigureTable::Add(std::string("first call ") + q.Name + " (15M, fresh process), ms",
                             "wall " + wall.Text() + "; cpu " + cpu.Text(), "100 ms (median cpu)",
                             cpu.Median <= kTargetMs);
            FigureTable::Add("  faults; peak MB of the process over two calls",
                             RangeOf(first->second, &TimeSpan::Faults, 1.0).Text("%.0f") + "; "
                                 + Range::Of(g_peaks[q.Name]).Text(),
                             "-", true);
        }
    }
    for (const Query& q : Queries()) {
        const auto longRun = g_repeats.find({q.Name, kLong});
        if (longRun == g_repeats.end() || longRun->second.Spans.empty())
            continue;
        const Range wall = RangeOf(longRun->second.Spans, &TimeSpan::Wall);
        const Range cpu = RangeOf(longRun->second.Spans, &TimeSpan::ProcessCpu);
        FigureTable::Add(std::string("repeat call ") + q.Name + " (15M), ms",
                         "wall " + wall.Text() + "; cpu " + cpu.Text(), "100 ms", cpu.Median <= kTargetMs);
        FigureTable::Add("  faults", RangeOf(longRun->second.Spans, &TimeSpan::Faults, 1.0).Text("%.0f"), "-", true);
    }
    for (const Query& q : Queries()) {
        const auto shortRun = g_repeats.find({q.Name, 0});
        const auto longRun = g_repeats.find({q.Name, kLong});
        if (shortRun == g_repeats.end() || longRun == g_repeats.end() || shortRun->second.Spans.empty()
            || longRun->second.Spans.empty())
            continue;
        // The fastest of the repeats: other work on the machine only ever
        // adds to a reading, and queries of a millisecond or two feel it most.
        const double shortCpu = RangeOf(shortRun->second.Spans, &TimeSpan::ThreadCpu).Min;
        const double longCpu = RangeOf(longRun->second.Spans, &TimeSpan::ThreadCpu).Min;
        const double rowsGrowth = std::max(1.0, double(longRun->second.Rows)
                                                    / double(std::max<qsizetype>(1, shortRun->second.Rows)));
        const double growth = longCpu / shortCpu;
        char measured[96], against[96];
        std::snprintf(measured, sizeof measured, "%.2fx (%.2f -> %.2f ms)", growth, shortCpu, longCpu);
        // A quarter on top of the rows' growth for what noise remains.
        std::snprintf(against, sizeof against, "rows returned %.2fx (+25%%)", rowsGrowth);
        FigureTable::Add(std::string("growth 1.5M->15M ") + q.Name + ", thread cpu", measured, against,
                         growth <= rowsGrowth * 1.25);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const auto prepare = [] {
        for (History& h : g_histories) {
            h.ProjectId = HistoryProjectId(h);
            OpenHistory(h);
            std::fprintf(stderr, "%s: %d result rows\n", h.Label,
                         h.Project->ProjectDatabase()->GetInteger(QStringLiteral("SELECT count(*) FROM result_index")));
        }
        for (const Query& q : Queries()) {
            benchmark::RegisterBenchmark((std::string("BM_FirstCall/") + q.Name).c_str(),
                                         [&q](benchmark::State& s) { FirstCall(s, q); })
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
        for (int hi = 0; hi < 2; ++hi) {
            for (const Query& q : Queries()) {
                benchmark::RegisterBenchmark(
                    (std::string("BM_RepeatCall/") + q.Name + "/" + g_histories[hi].Label).c_str(),
                    [&q, hi](benchmark::State& s) { RepeatCall(s, q, hi); })
                    ->MinTime(0.5)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    };
    const auto finish = [] {
        Summarise();
        for (History& h : g_histories)
            h.Project.reset();
    };
    return RunPositionsBenchmarks(argc, argv, qEnvironmentVariable("QV_BENCH_DATA"), prepare, finish,
                                  [](const QStringList& args) {
                                      return args.value(1) == QLatin1String("--first-call") ? RunFirstCall(args) : 2;
                                  });
}
