// A whole positions update end to end: keywords on all five engines, no
// search delay, every engine answered by the local result-page server with
// its saved page of ten hits. The server runs in a process of its own
// (started before anything else), so that its threads and memory are not
// counted with the program's.
//
//   PositionsUpdate/1000    1,000 keywords x 5 engines: keyword-engine checks
//                           per second (target 5,000 on a quiet machine)
//   PositionsUpdate/20000   20,000 keywords x 5 engines: the process's peak
//                           memory, the project and its work list included
//                           (target under 150 MB)

#include "../tests/engine/tasks/EngineHosts.h"
#include "FixtureServer.h"
#include "PositionsBench.h"

#include "model/TSearchEngineProject.h"
#include "storage/TDBClass.h"
#include "storage/TdbSEProject.h"
#include "tasks/TSearchEngineBoss.h"
#include "util/ServiceAddresses.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr double kTargetChecksPerSecond = 5000;
constexpr double kTargetPeakMb = 150;

QString g_serverUrl;

std::string Fixture(const char* relative)
{
    QFile f(QStringLiteral(QV_FIXTURES_DIR "/") + QLatin1String(relative));
    f.open(QIODevice::ReadOnly);
    return f.readAll().toStdString();
}

// A line of /proc/self/status in MB ("RssAnon", "RssFile"); 0 when absent.
double StatusMb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// The C library's heap, all arenas: what is handed out, and what it keeps free.
struct HeapUse
{
    double InUseMb, FreeMb;
};
HeapUse HeapNow()
{
    const struct mallinfo2 m = mallinfo2();
    return {double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0), double(m.fordblks) / (1024.0 * 1024.0)};
}

double PeakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// The server's process: serves the saved pages until the benchmark process
// closes its end of `hold`, and writes its address into `address` first.
[[noreturn]] void ServeUntilReleased(int address, int hold)
{
    const std::string google = Fixture("google/search-p1.html");
    const std::string bing = Fixture("bing/search-p1.html");
    const std::string yahoo = Fixture("yahoo/search-p1.html");
    const std::string altavista = Fixture("altavista/search-p1.html");
    const std::string ask = Fixture("ask/search-page.html");
    {
        FixtureServer server;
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
        const std::string url = server.baseUrl().toStdString() + "\n";
        if (write(address, url.data(), url.size()) != ssize_t(url.size()))
            _exit(1);
        close(address);
        char c;
        while (read(hold, &c, 1) > 0) {
        }
    }
    _exit(0);
}

// Starts the server's process; answers its address, or an empty text.
QString StartServerProcess(pid_t& pid, int& hold)
{
    int address[2], release[2];
    if (pipe(address) != 0 || pipe(release) != 0)
        return {};
    pid = fork();
    if (pid == 0) {
        close(address[0]);
        close(release[1]);
        ServeUntilReleased(address[1], release[0]);
    }
    close(address[1]);
    close(release[0]);
    hold = release[1];
    std::string url;
    char c;
    while (read(address[0], &c, 1) == 1 && c != '\n')
        url += c;
    close(address[0]);
    return QString::fromStdString(url);
}

void BM_PositionsUpdate(benchmark::State& state)
{
    const int keywords = int(state.range(0));
    PointEnginesAt(g_serverUrl);

    int projectId = -1;
    {
        TSearchEngineProject p(-1);
        p.SetName(QStringLiteral("e2e %1").arg(keywords));
        p.SetDomain(QStringLiteral("www.seo-handbook.example"));
        p.SetUrlStartsWith(true);
        p.SetMaxResults(10);
        for (int e = 0; e < SearchEngineSourceCount; ++e)
            p.IncludeSearchEngine(static_cast<TSearchEngineSource>(e));
        for (int k = 0; k < keywords; ++k)
            p.AddKeyword(QStringLiteral("keyword %1").arg(k));
        p.Save();
        projectId = p.Id();
    }

    int64_t checks = 0;
    int64_t found = 0;
    double seconds = 0;
    const double rssBefore = PeakRssMb();
    HeapUse loaded{}, ran{};
    double runPeakAnon = 0, runPeakHeap = 0;
    double loadedRss = 0;
    for (auto _ : state) {
        TSearchEngineProject project(projectId);
        loaded = HeapNow();
        loadedRss = StatusMb("VmRSS");
        TSearchEngineBoss::Input input = TSearchEngineBoss::InputFor(project, QDateTime::currentDateTime(), 0);
        TSearchEngineBoss boss(projectId, std::move(input));
        std::atomic_int64_t ranks{0}, ranked{0};
        QObject::connect(
            &boss, &TSearchEngineBoss::rankFound, &boss,
            [&](const TSEWResult& r) {
                ++ranks;
                if (r.Rank > 0)
                    ++ranked;
            },
            Qt::DirectConnection);
        // The highest resident heap seen while the run goes on, with what the
        // C library counted as handed out at that moment.
        std::atomic_bool running{true};
        std::thread sampler([&] {
            while (running) {
                const double anon = StatusMb("RssAnon");
                if (anon > runPeakAnon) {
                    runPeakAnon = anon;
                    runPeakHeap = HeapNow().InUseMb;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        const Stopwatch watch;
        boss.Start();
        boss.Wait();
        running = false;
        sampler.join();
        const double s = watch.Elapsed().Wall;
        ran = HeapNow();
        seconds += s;
        state.SetIterationTime(s);
        checks += ranks;
        found += ranked;
        if (ranks != int64_t(project.KeywordRankings().size()))
            state.SkipWithError("not every row was stored");
    }
    const double rate = double(checks) / seconds;
    const double peak = PeakRssMb();
    state.counters["checks_per_second"] = rate;
    state.counters["checks"] = double(checks);
    state.counters["site_found"] = double(found);
    state.counters["peak_rss_MB"] = peak;
    // What is resident at the end: the heap's part, and file pages (the
    // program's code and libraries, the shared journal index).
    state.counters["rss_anon_MB"] = StatusMb("RssAnon");
    state.counters["rss_file_MB"] = StatusMb("RssFile");
    // Where the memory is: after the project is loaded, when the run ends
    // (boss and project still alive), and after both are gone.
    const HeapUse after = HeapNow();
    state.counters["loaded_rss_MB"] = loadedRss;
    state.counters["run_peak_anon_MB"] = runPeakAnon;
    state.counters["run_peak_heap_in_use_MB"] = runPeakHeap;
    state.counters["loaded_heap_MB"] = loaded.InUseMb;
    state.counters["ran_heap_MB"] = ran.InUseMb;
    state.counters["ran_heap_free_MB"] = ran.FreeMb;
    state.counters["after_heap_MB"] = after.InUseMb;
    state.counters["after_heap_free_MB"] = after.FreeMb;
    ServiceAddresses::clearOverrides();

    const std::string size = std::to_string(keywords) + " keywords x 5 engines";
    char measured[256];
    std::snprintf(measured, sizeof measured, "%.0f", rate);
    FigureTable::Add("end to end " + size + ", checks per second", measured, ">= 5000 (quiet machine)",
                     rate >= kTargetChecksPerSecond);
    std::snprintf(measured, sizeof measured,
                  "%.1f (%.1f before, %.1f loaded; run's heap peak %.1f resident, %.1f handed out; at the end heap "
                  "%.1f, file %.1f)",
                  peak, rssBefore, loadedRss, runPeakAnon, runPeakHeap, StatusMb("RssAnon"), StatusMb("RssFile"));
    FigureTable::Add("end to end " + size + ", peak memory MB", measured, "< 150 MB at 20000 keywords",
                     peak < kTargetPeakMb);
}

} // namespace

BENCHMARK(BM_PositionsUpdate)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_PositionsUpdate)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv)
{
    // Before any thread of this process exists.
    pid_t server = -1;
    int hold = -1;
    g_serverUrl = StartServerProcess(server, hold);
    if (g_serverUrl.isEmpty()) {
        std::fprintf(stderr, "the page server did not start\n");
        return 1;
    }
    const int rc = RunPositionsBenchmarks(argc, argv);
    close(hold);
    waitpid(server, nullptr, 0);
    return rc;
}
