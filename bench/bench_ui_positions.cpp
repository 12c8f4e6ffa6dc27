// The positions page with a 10,000-keyword project: filling the grid, one
// live row update, one scroll step, and how long the window thread stalls while a run's
// results pour in (targets: fill <= 1 s, one update <= 1 ms, longest stall
// <= 50 ms at 10,000 rows as at 100), with its columns fitted to their
// content as the page always has them. The closing table gives the update,
// the scroll step and the stall at 10,000 rows.
#include "../tests/engine/tasks/ScriptedPositions.h"
#include "UiBenchMain.h"

#include "model/TSearchEngineProject.h"
#include "schedule/TScheduledEvents.h"
#include "seproject/TSEPositionsModel.h"
#include "seproject/TeSEProjectNav.h"
#include "seproject/TfSEPositions.h"
#include "settings/TAppSettings.h"
#include "storage/TdbSEProjects.h"
#include "util/UntGlobal.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>

#include <map>

namespace {

// What the main window hands the page: its navigator, with the one settings
// object and the scheduled events behind it.
struct PageOwner
{
    TAppSettings Settings;
    TScheduledEvents Events;
    TeSEProjectNav Navigator{Settings, Events};
};

TKeywordRankings rankings(int n)
{
    TKeywordRankings rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i)
        rows.append({QStringLiteral("keyword number %1").arg(i / 2),
                     i % 2 ? QStringLiteral("Google") : QStringLiteral("MSN Live"), i % 50, i % 30, 1 + i % 10,
                     QStringLiteral("03/01/24 09:00:00AM"), QStringLiteral("www.mysite.com/page%1.html").arg(i)});
    return rows;
}

void BM_FillTenThousandRows(benchmark::State& state)
{
    PageOwner owner;
    TfSEPositions page(owner.Navigator);
    page.resize(1200, 800);
    page.show();
    const TKeywordRankings rows = rankings(10'000);
    auto* grid = page.findChild<QTableView*>(QStringLiteral("sgResults"));
    for (auto _ : state) {
        page.Model()->Load(rows);
        grid->viewport()->repaint();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_FillTenThousandRows)->Unit(benchmark::kMillisecond);

void BM_LiveRowUpdate(benchmark::State& state)
{
    PageOwner owner;
    TfSEPositions page(owner.Navigator);
    page.resize(1200, 800);
    page.show();
    page.Model()->Load(rankings(10'000));
    page.findChild<QTableView*>(QStringLiteral("sgResults"))
        ->sortByColumn(TSEPositionsModel::colCurrent, Qt::AscendingOrder);
    page.Model()->BeginUpdate();
    int id = 0;
    for (auto _ : state) {
        TimeLiveUpdate([&] {
            page.Model()->ApplyResult({id, 1 + id % 40, QStringLiteral("www.mysite.com/x")}, QStringLiteral("now"));
            QCoreApplication::processEvents();
        });
        id = (id + 7919) % 10'000;
    }
}
BENCHMARK(BM_LiveRowUpdate)->Unit(benchmark::kMicrosecond);

// One page down the grid of 10,000 rows, each time onto rows not shown before.
void BM_ScrollStep(benchmark::State& state)
{
    PageOwner owner;
    TfSEPositions page(owner.Navigator);
    page.resize(1200, 800);
    page.show();
    const TKeywordRankings rows = rankings(10'000);
    page.Model()->Load(rows);
    QCoreApplication::processEvents();
    TimeScrollSteps(state, page.findChild<QTableView*>(QStringLiteral("sgResults")), [&] { page.Model()->Load(rows); });
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMicrosecond);

// A stored project of `rows` rows: a fifth as many keywords on five engines.
int projectOfRows(int rows)
{
    static std::map<int, int> made;
    if (const auto it = made.find(rows); it != made.end())
        return it->second;
    TSearchEngineProject p(-1);
    p.SetName(QStringLiteral("Stall %1").arg(rows));
    p.SetDomain(QStringLiteral("www.mysite.com"));
    p.SetMaxResults(10);
    for (TSearchEngineSource e : {seAltavista, seAsk, seGoogle, seMsnLive, seYahoo})
        p.IncludeSearchEngine(e);
    for (int k = 0; k < rows / 5; ++k)
        p.AddKeyword(QStringLiteral("keyword %1").arg(k));
    p.Save();
    made[rows] = p.Id();
    return p.Id();
}

// A whole run of scripted searches (each finds the site among ten hits, so
// the boss stores every hit as a real run does) shown on the page, sorted by
// Current, while a 5 ms timer on the window thread notes the longest gap
// between two of its ticks: the longest time the window did not answer.
void BM_LongestStallWhileResultsArrive(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const int id = projectOfRows(rows);
    QList<TsearchResult> hits;
    for (int r = 1; r <= 10; ++r)
        hits << Hit(r,
                    r == 3 ? QStringLiteral("http://www.mysite.com/a") : QStringLiteral("http://other%1.com/").arg(r));
    ScriptAll(hits);

    WatchRuns<PageOwner, TfSEPositions, TSearchEngineProject, ScriptedBoss>(state, id, TSEPositionsModel::colCurrent,
                                                                            rows == 10'000);
}
BENCHMARK(BM_LongestStallWhileResultsArrive)->Arg(100)->Arg(10'000)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunUiBenchmarksWithData<TdbSEProjects>(argc, argv, [] { PrintLiveFigures("Positions page"); });
}
