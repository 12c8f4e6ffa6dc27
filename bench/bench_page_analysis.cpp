// The text steps of one page analysis (everything after the fetch: word
// text, meta tags, title and headings, links, words, first fifty words) on
// pages of about 5 MB. A page must not hold the analysis for more than a
// second of processing: each benchmark fails when one run takes longer on
// the CPU clock of the thread that analyses it (wall time is given beside it;
// on a busy machine it counts the others' work too).
//
// The pages: an ordinary large page, one without any markup, and pages
// built to make careless pattern use slow (tags that open and never close,
// anchors without targets, one enormous word next to an "@").

#include "BenchFigures.h"

#include <benchmark/benchmark.h>

#include "analysis/TPageAnalysis.h"

#include <QString>

#include <functional>
#include <map>
#include <string>

namespace {

// Counted in QChar, two bytes each, so a page takes about 10 MiB in memory.
constexpr qsizetype kPageChars = 5 * 1024 * 1024;
constexpr double kAllowedSeconds = 1.0;

// Appends whole blocks until the length is reached, so the result can run over by up to one block
// less a character: "a < b " (6 characters) is added 873,814 times and gives 5,242,884. The block
// must not be empty, or the loop never ends.
QString Repeat(const QString& block, qsizetype chars)
{
    QString page;
    // The extra block leaves room for that overrun, so the page is never reallocated while it
    // grows.
    page.reserve(chars + block.size());
    while (page.size() < chars)
        page += block;
    return page;
}

QString OrdinaryPage()
{
    QString body;
    int n = 0;
    while (body.size() < kPageChars) {
        // The first arg() fills every %1 with n, the second fills %2. Entry 100 links to
        // /item100.html and to other3.example, so item addresses keep growing in number while the
        // outside hosts repeat after 97.
        body += QStringLiteral("<div class=\"post\"><h2>Entry %1 about blue widgets</h2>\n"
                               "<p>Word%1 lorem ipsum dolor sit amet, consectetur adipiscing elit; blue widgets "
                               "are sold at <a href=\"/item%1.html\">item %1</a> and "
                               "<a href=\"http://other%2.example/page\">elsewhere</a>. Write to "
                               "team%1@example.com &amp; ask.</p>\n"
                               "<script>var x%1 = \"<b>%1</b>\";</script><style>.c%1{color:red}</style></div>\n")
                    .arg(n)
                    .arg(n % 97);
        ++n;
    }
    return QStringLiteral("<html><head><title>Blue widgets, the big page</title>"
                          "<meta name=\"keywords\" content=\"blue widgets, big\">"
                          "<meta name=\"description\" content=\"A very large page\"></head><body>"
                          "<h1>Blue widgets</h1>")
           + body + QStringLiteral("</body></html>");
}

QString PlainPage()
{
    QString text;
    int n = 0;
    while (text.size() < kPageChars)
        text += QStringLiteral("plain%1 words without markup, line after line.\n").arg(n++);
    return text;
}

const struct
{
    const char* name;
    // A function rather than a finished text, so that building this table costs nothing; the pages
    // are made during registration.
    std::function<QString()> make;
} kPages[] = {
    {"ordinary", OrdinaryPage},
    {"plain_text", PlainPage},
    {"anchors_without_targets", [] { return QStringLiteral("<a href=\"/x.html\">x</a>") + Repeat(QStringLiteral("<abbr>a</abbr> <area> "), kPageChars); }},
    {"unclosed_headings", [] { return Repeat(QStringLiteral("<h1>heading without end <h2>nor this "), kPageChars); }},
    {"unclosed_scripts", [] { return Repeat(QStringLiteral("<script>open <style>open "), kPageChars); }},
    {"unclosed_meta", [] { return Repeat(QStringLiteral("<meta name=\"keywords\" content=\"x "), kPageChars); }},
    {"unclosed_meta_closed_at_end",
     [] { return Repeat(QStringLiteral("<meta content=\"x <meta name=\"description\" "), kPageChars) + u'>'; }},
    {"one_long_word_and_at", [] { return QString(kPageChars, u'a') + QStringLiteral(" @b.c"); }},
    {"lone_less_than_signs", [] { return Repeat(QStringLiteral("a < b "), kPageChars); }},
    {"words_only_distinct", [] {
         // No word repeats (w0, w1, w2 and so on), which gives about 669,000 different words.
         QString t;
         int n = 0;
         while (t.size() < kPageChars)
             t += QStringLiteral("w%1 ").arg(n++);
         return t;
     }},
};

void AnalysePage(benchmark::State& state, const std::string& name, const QString& page)
{
    using Step = void (TPageAnalysis::*)();
    static const struct
    {
        const char* name;
        Step step;
    } steps[] = {{"text_ms", &TPageAnalysis::ProcessPageText},   {"meta_ms", &TPageAnalysis::ReadMetaTags},
                 {"title_ms", &TPageAnalysis::ReadTitleAndHeadings}, {"links_ms", &TPageAnalysis::CountLinks},
                 {"words_ms", &TPageAnalysis::CountWords},       {"first50_ms", &TPageAnalysis::ReadFirst50Words}};
    double slowest = 0, slowestWall = 0;
    std::map<std::string, double> stepMs;
    for (auto _ : state) {
        // Started before the analysis is constructed, so the judged time also covers setting the
        // source and GetScore; the step times alone can add up to less. Destroying the analysis
        // falls outside it.
        const Stopwatch watch;
        TPageAnalysis analysis(QStringLiteral("http://www.site.example/page.html"), QStringLiteral("blue widgets"));
        analysis.SetRawSource(page);
        for (const auto& s : steps) {
            const double stepStart = ThreadCpuSeconds();
            (analysis.*s.step)();
            const double ms = (ThreadCpuSeconds() - stepStart) * 1000.0;
            // A new entry starts at 0. Each step keeps its own worst run, so the maxima may come
            // from different iterations.
            stepMs[s.name] = std::max(stepMs[s.name], ms);
        }
        TPageScore score;
        analysis.GetScore(score);
        // Keeps the compiler from discarding the score as an unused result.
        benchmark::DoNotOptimize(score);
        const TimeSpan took = watch.Elapsed();
        // The worst run is kept, not the mean, so one slow iteration is enough to fail.
        slowest = std::max(slowest, took.ThreadCpu);
        slowestWall = std::max(slowestWall, took.Wall);
    }
    state.counters["slowest_cpu_s"] = slowest;
    state.counters["slowest_wall_s"] = slowestWall;
    char measured[64];
    std::snprintf(measured, sizeof measured, "%.3f (wall %.3f)", slowest, slowestWall);
    // Added before the error is raised, so a page that fails still has its row in the closing
    // table.
    FigureTable::Add("page analysis, " + name + ", slowest cpu s", measured, "<= 1 s",
                     slowest <= kAllowedSeconds);
    for (const auto& [name, ms] : stepMs)
        state.counters[name] = ms;
    state.SetBytesProcessed(state.iterations() * page.size() * qsizetype(sizeof(QChar)));
    if (slowest > kAllowedSeconds) {
        std::string message = "one analysis took longer than a second:";
        for (const auto& [name, ms] : stepMs)
            message += " " + name + "=" + std::to_string(static_cast<int>(ms));
        state.SkipWithError(message.c_str());
    }
}

// Runs during static initialisation, before main. It must stay below kPages, since objects in one
// source file are initialised in the order they are defined.
const bool kRegistered = [] {
    for (const auto& p : kPages) {
        const QString page = p.make();
        // The lambda holds the page by value because the local is gone when the benchmark runs;
        // QString shares its buffer, so the copies cost little. All ten pages stay in memory
        // together. The iteration count is fixed, so the library does not choose its own.
        benchmark::RegisterBenchmark((std::string("BM_PageAnalysis/") + p.name).c_str(),
                                     [page, name = std::string(p.name)](benchmark::State& state) { AnalysePage(state, name, page); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);
    }
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    // Takes the library's own flags out of argv, so whatever remains for the next check is
    // unknown.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Must follow the run, which is what fills the table.
    FigureTable::Print("Figures");
    return 0;
}
