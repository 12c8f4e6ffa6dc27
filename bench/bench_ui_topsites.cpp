// The top sites page: a check of 150,000 hits ranked and shown through the
// page's own "Fetch Top Sites" (by page and by domain), and a ranking of
// 10,000 rows shown in the grid. Targets: the whole fetch well under a
// second (0.5 s) and 10,000 rows shown within 1 s.
#include "BenchFigures.h"
#include "UiBenchMain.h"

#include "base/DialogSeam.h"
#include "model/TSearchEngineProject.h"
#include "schedule/TScheduledEvents.h"
#include "seproject/TeSEProjectNav.h"
#include "settings/TAppSettings.h"
#include "storage/TDBClass.h"
#include "storage/TDbQuery.h"
#include "storage/TDbTransaction.h"
#include "storage/TdbProject.h"
#include "storage/TdbSEProjects.h"
#include "topsites/TSiteColouring.h"
#include "topsites/TTopSitesModel.h"
#include "topsites/TfSETopSites.h"
#include "util/UntGlobal.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>

namespace {

constexpr int kKeywords = 1'500;
constexpr int kHitsPerSearch = 50; // 1,500 keywords x 2 engines x 50 hits = 150,000 hits
constexpr int kPages = 40'000;     // distinct addresses among them, on 8,000 hosts

// One check of 150,000 hits written straight into a new project's file.
int projectWithOneLargeCheck()
{
    TSearchEngineProject p(-1);
    p.SetName(QStringLiteral("Large check"));
    p.SetDomain(QStringLiteral("www.site7.com"));
    p.SetUrlStartsWith(true);
    p.IncludeSearchEngine(seGoogle);
    p.IncludeSearchEngine(seYahoo);
    for (int k = 0; k < kKeywords; ++k)
        p.AddKeyword(QStringLiteral("keyword %1").arg(k));
    p.Save();
    for (int c = 1; c <= 5; ++c)
        p.AddCompetition(QStringLiteral("site%1.com").arg(c * 11));
    p.Save();
    const int check = p.AddCheckDate(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    TDBClass& db = *p.ProjectDatabase();
    const int engines[] = {p.EngineIdOfName(QStringLiteral("Google")), p.EngineIdOfName(QStringLiteral("Yahoo"))};
    QList<int> keywordIds;
    for (int k = 0; k < kKeywords; ++k)
        keywordIds << p.KeywordIdOf(QStringLiteral("keyword %1").arg(k));
    // One transaction spans 80,000 address rows and 150,000 hits. The inner braces end the
    // prepared statements before Commit is called.
    TDbTransaction transaction(db);
    {
        TDbQuery urls(db.Database());
        urls.Prepare(QStringLiteral("INSERT INTO urls (id, url) VALUES (:S0, :S1)"));
        TDbQuery domains(db.Database());
        domains.Prepare(QStringLiteral("INSERT INTO url_domains (id, url_domain) VALUES (:S0, :S1)"));
        for (int u = 0; u < kPages; ++u) {
            const QByteArray address =
                QStringLiteral("www.site%1.com/section%2/page%3.html").arg(u % 8'000).arg(u % 13).arg(u).toUtf8();
            for (TDbQuery* q : {&urls, &domains}) {
                q->BindInt(0, 100'000 + u);
                q->BindText(1, address);
                q->Step();
                q->Reset();
            }
        }
        TDbQuery hits(db.Database());
        hits.Prepare(
            QStringLiteral("INSERT INTO result_index (se_id,kw_id,url_domain_id,url_id,rank,rankweight,date_id) "
                           "VALUES (:S0,:S1,:S2,:S2,:S3,:S4,:S5)"));
        // Bound once for all hits and not again in the loop, so this relies on Reset keeping bound
        // values. Index 2 is bound once per hit but fills two columns, as :S2 appears twice in the
        // statement.
        hits.BindInt(5, check);
        int n = 0;
        for (int k = 0; k < kKeywords; ++k)
            for (int e : engines)
                for (int rank = 1; rank <= kHitsPerSearch; ++rank, ++n) {
                    hits.BindInt(0, e);
                    hits.BindInt(1, keywordIds[k]);
                    // 7919 shares no factor with 40,000, so any 40,000 successive hits cover every
                    // page once and the 50 hits of one search all differ; n = 6 gives 47,514 %
                    // 40,000, id 107514. The largest product, 149,999 x 7919 = 1,187,842,081,
                    // still fits an int; n above 271,181 would overflow, so widen it before
                    // raising the counts.
                    hits.BindInt(2, 100'000 + (n * 7919) % kPages);
                    hits.BindInt(3, rank);
                    hits.BindFloat(4, RankWeight(rank));
                    hits.Step();
                    hits.Reset();
                }
    }
    transaction.Commit();
    return p.Id();
}

// What the main window hands the page.
struct PageOwner
{
    // The order matters: Navigator is built from Settings and Events, and Page from Navigator, and
    // they are destroyed in reverse.
    TAppSettings Settings;
    TScheduledEvents Events;
    TeSEProjectNav Navigator{Settings, Events};
    TfSETopSites Page{Navigator, {}};

    explicit PageOwner(int id)
    {
        Navigator.LoadProjectList();
        auto* projects = Navigator.findChild<QComboBox*>(QStringLiteral("cbProjects"));
        // The project list must be loaded first, since findData gives -1 for an id that is not in
        // the box and nothing would be selected.
        projects->setCurrentIndex(projects->findData(id));
        Navigator.findChild<QPushButton*>(QStringLiteral("btnLoad"))->click();
        Page.resize(1200, 800);
        Page.show();
        QCoreApplication::processEvents();
    }
};

int largeProject()
{
    // Built on the first call and shared by both groupings; a run that filters the fetch benchmark
    // out does not pay for it.
    static const int id = projectWithOneLargeCheck();
    return id;
}

std::vector<TimeSpan>& fetchSpans(bool byDomain)
{
    // Kept outside the benchmark so that the closing table can read it after the runs. Index 0 is
    // by page, 1 by domain; spans add up over repeated runs.
    static std::vector<TimeSpan> spans[2];
    return spans[byDomain ? 1 : 0];
}

// "Fetch Top Sites" clicked, the dialog answered with every keyword, and the
// grid drawn with the ranking.
void BM_Fetch150000Hits(benchmark::State& state)
{
    const bool byDomain = state.range(0) == 1;
    PageOwner owner(largeProject());
    auto* gather = owner.Page.findChild<QPushButton*>(QStringLiteral("btnGather"));
    auto* grid = owner.Page.findChild<QTableView*>(QStringLiteral("sgResults"));
    // Set before the first click, because the handler must be in place when the dialog opens. It
    // ticks every keyword, picks the grouping and presses OK.
    DialogSeam::SetDialogHandler([byDomain](QDialog& dialog) {
        dialog.findChild<QCheckBox*>(QStringLiteral("cbIncludeAll"))->setChecked(true);
        dialog.findChild<QRadioButton*>(QString::fromLatin1(byDomain ? "rbGroupDomain" : "rbGroupPage"))
            ->setChecked(true);
        dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        return dialog.result();
    });
    for (auto _ : state) {
        // A fresh watch for each pass, read after repaint has drawn the grid, so the span includes
        // the painting as well as the ranking.
        Stopwatch watch;
        gather->click();
        grid->viewport()->repaint();
        fetchSpans(byDomain).push_back(watch.Elapsed());
    }
    DialogSeam::SetDialogHandler({});
    state.counters["rows"] = grid->model()->rowCount();
}
BENCHMARK(BM_Fetch150000Hits)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

TTopSites tenThousandSites()
{
    TTopSites sites;
    sites.reserve(10'000);
    // Every third row loses only half as much, so the first value does not fall steadily with i:
    // rows 1, 2 and 3 get 99.99, 99.98 and 99.985. It stays positive to the end, with 50.005 in
    // row 9999.
    for (int i = 0; i < 10'000; ++i)
        sites.append({100.0 - i * 0.01 * (i % 3 ? 1 : 0.5), 1 + i % 40,
                      QStringLiteral("www.site%1.com/page%2.html").arg(i % 2'000).arg(i), 1'000 + i});
    return sites;
}

std::vector<TimeSpan>& showSpans()
{
    static std::vector<TimeSpan> spans;
    return spans;
}

// The model of the page's grid given 10,000 ranked pages, coloured and drawn.
void BM_ShowTenThousandRows(benchmark::State& state)
{
    TTopSitesModel model;
    QTableView view;
    view.setModel(&model);
    view.resize(1200, 800);
    view.show();
    const TTopSites sites = tenThousandSites();
    const TSiteColouring colouring(QStringLiteral("www.site7.com"), true,
                                   {QStringLiteral("site11.com"), QStringLiteral("www.site22.com")});
    for (auto _ : state) {
        Stopwatch watch;
        model.Load(sites, state.range(0) == 1, colouring);
        view.viewport()->repaint();
        QCoreApplication::processEvents();
        showSpans().push_back(watch.Elapsed());
    }
    state.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_ShowTenThousandRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void addFigure(const char* name, const std::vector<TimeSpan>& spans, double targetMs)
{
    // A benchmark left out by the filter has no spans and gets no line in the table.
    if (spans.empty())
        return;
    const Range cpu = RangeOf(spans, &TimeSpan::ThreadCpu);
    // Only the median CPU time decides whether the target is met; wall time is printed beside it.
    // The cast to int makes the text read 500 rather than 500.000000.
    FigureTable::Add(name, "cpu " + cpu.Text() + " ms, wall " + RangeOf(spans, &TimeSpan::Wall).Text() + " ms",
                     "target <= " + std::to_string(int(targetMs)) + " ms", cpu.Median <= targetMs);
}

} // namespace

int main(int argc, char** argv)
{
    // Reads the spans the benchmarks have stored, so it must run after them.
    return RunUiBenchmarksWithData<TdbSEProjects>(argc, argv, [] {
        addFigure("fetch of 150,000 hits by page, shown", fetchSpans(false), 500);
        addFigure("fetch of 150,000 hits by domain, shown", fetchSpans(true), 500);
        addFigure("10,000 ranked pages shown (by page, by domain)", showSpans(), 1000);
        FigureTable::Print("Top sites page");
    });
}
