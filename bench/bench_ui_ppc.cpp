// The PPC keywords page with a 10,000-keyword project: filling the grid from
// the project's figures, opening the stored project through the navigator,
// one live row update while the grid is sorted, one scroll step, and how long the window
// thread stalls while an ad check's rows arrive (targets: fill and open
// <= 1 s, one update <= 1 ms, longest stall <= 50 ms), with its columns
// fitted to their content as the page always has them. The closing table
// gives the update, the scroll step and the stall at 10,000 rows.
#include "UiBenchMain.h"
#include "model/ProjectDateText.h"
#include "model/ppc/TPPCProject.h"
#include "ppc/TPPCKeywordsModel.h"
#include "ppc/TePPCProjectNav.h"
#include "ppc/TfPPCKeywords.h"
#include "schedule/TScheduledEvents.h"
#include "settings/TAppSettings.h"
#include "storage/TdbPPCProjects.h"
#include "storage/TdbProject.h"
#include "tasks/TWorker.h"
#include "tasks/ppc/TPPCFetchWorker.h"
#include "util/UntGlobal.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>

namespace {

constexpr int kRows = 10'000;

// What the main window hands the page: its navigator, with the one settings
// object and the scheduled events behind it.
struct PageOwner
{
    TAppSettings Settings;
    TScheduledEvents Events;
    TePPCProjectNav Navigator{Settings, Events};
};

QString keyword(int i)
{
    return QStringLiteral("keyword number %1").arg(i);
}

TPPCMainResults figures(int n)
{
    const QString date = CheckDateText(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    TPPCMainResults rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i)
        rows.append({i + 1, keyword(i), QString::number(i % 11), QString::number(i % 5), date});
    return rows;
}

void BM_FillTenThousandRows(benchmark::State& state)
{
    PageOwner owner;
    TfPPCKeywords page(owner.Navigator);
    page.resize(1200, 800);
    page.show();
    const TPPCMainResults rows = figures(kRows);
    auto* grid = page.findChild<QTableView*>(QStringLiteral("sgResults"));
    for (auto _ : state) {
        page.Model()->Load(rows);
        grid->viewport()->repaint();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_FillTenThousandRows)->Unit(benchmark::kMillisecond);

// A stored project of 10,000 keywords, each with figures from one check;
// made once.
int storedProject()
{
    static const int id = [] {
        TPPCProject p(-1);
        p.SetName(QStringLiteral("Ten thousand"));
        for (int i = 0; i < kRows; ++i)
            p.AddKeyword(keyword(i));
        p.Save();
        const int check = p.AddCheckDate(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
        TDBClass& db = *p.ProjectDatabase();
        db.Execute(QStringLiteral("INSERT INTO main_results (kw_id, competition, difference, date_id) "
                                  "SELECT id, id % 11, id % 5, :S0 FROM keywords"),
                   {check});
        return p.Id();
    }();
    return id;
}

void BM_OpenStoredProject(benchmark::State& state)
{
    const int id = storedProject();
    PageOwner owner;
    owner.Navigator.LoadProjectList();
    TfPPCKeywords page(owner.Navigator);
    page.resize(1200, 800);
    page.show();
    auto* grid = page.findChild<QTableView*>(QStringLiteral("sgResults"));
    for (auto _ : state) {
        owner.Navigator.LoadProject(id, true);
        grid->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    if (page.Model()->rowCount() != kRows)
        state.SkipWithError("the project did not open with every keyword");
}
BENCHMARK(BM_OpenStoredProject)->Unit(benchmark::kMillisecond);

void BM_LiveRowUpdate(benchmark::State& state)
{
    PageOwner owner;
    TfPPCKeywords page(owner.Navigator);
    page.resize(1200, 800);
    page.show();
    page.Model()->Load(figures(kRows));
    page.findChild<QTableView*>(QStringLiteral("sgResults"))
        ->sortByColumn(TPPCKeywordsModel::colAdsFound, Qt::AscendingOrder);
    page.Model()->BeginUpdate();
    const QDateTime when(QDate(2024, 3, 1), QTime(10, 0));
    int i = 0;
    for (auto _ : state) {
        TimeLiveUpdate([&] {
            page.Model()->ApplyBatch({{keyword(i), QString::number(i % 3), QString::number(i % 9)}}, {}, when);
            QCoreApplication::processEvents();
        });
        i = (i + 7919) % kRows;
    }
}
BENCHMARK(BM_LiveRowUpdate)->Unit(benchmark::kMicrosecond);

// One page down the grid of 10,000 rows, each time onto rows not shown before.
void BM_ScrollStep(benchmark::State& state)
{
    PageOwner owner;
    TfPPCKeywords page(owner.Navigator);
    page.resize(1200, 800);
    page.show();
    const TPPCMainResults rows = figures(kRows);
    page.Model()->Load(rows);
    QCoreApplication::processEvents();
    TimeScrollSteps(state, page.findChild<QTableView*>(QStringLiteral("sgResults")), [&] { page.Model()->Load(rows); });
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMicrosecond);

// An ad page read without the network: every keyword shows the same three
// advertisers, made on the worker's thread as a real page is parsed there.
class ScriptedAdWorker final : public TWorker
{
public:
    ScriptedAdWorker(TBoss& boss, const QString& keyword)
        : TWorker(boss)
        , m_keyword(keyword)
    {
    }

protected:
    void Execute() override
    {
        for (int i = 1; i <= 3; ++i)
            m_ads.append({QStringLiteral("Ad %1 for %2").arg(i).arg(m_keyword), QStringLiteral("Line one"),
                          QStringLiteral("Line two"), QStringLiteral("www.rival%1.example").arg(i),
                          QStringLiteral("https://www.rival%1.example/landing").arg(i)});
        DeliverResult();
    }
    void DeliverResult() override
    {
        TPPCWorkerReport report;
        report.Result.Keyword = m_keyword;
        report.Result.Ads = std::move(m_ads);
        report.Outcome = soHits;
        Post(std::make_unique<TWorkerPostOf<TPPCWorkerReport>>(std::move(report)));
    }

private:
    QString m_keyword;
    TPPCAds m_ads;
};

class ScriptedAdCheck final : public TPPCFetchBoss
{
public:
    using TPPCFetchBoss::TPPCFetchBoss;
    ~ScriptedAdCheck() override { Shutdown(); }

protected:
    std::unique_ptr<TWorker> CreateWorker(const QString& keyword) override
    {
        return std::make_unique<ScriptedAdWorker>(*this, keyword);
    }
};

// A whole ad check of the stored project shown on the page, sorted by ads
// found, while the window thread's stalls are noted.
void BM_LongestStallWhileResultsArrive(benchmark::State& state)
{
    const double shown = WatchRuns<PageOwner, TfPPCKeywords, TPPCProject, ScriptedAdCheck>(
        state, storedProject(), TPPCKeywordsModel::colAdsFound, true);
    if (shown < kRows)
        state.SkipWithError("the check did not show every keyword");
}
BENCHMARK(BM_LongestStallWhileResultsArrive)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunUiBenchmarksWithData<TdbPPCProjects>(argc, argv, [] { PrintLiveFigures("PPC keywords page"); });
}
