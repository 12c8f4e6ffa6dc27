// The PPC keywords page with a 10,000-keyword project: filling the grid from
// the project's figures, opening the stored project through the navigator,
// and one live row update while the grid is sorted (targets: fill and open
// <= 1 s, one update <= 1 ms).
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

// A stored project of 10,000 keywords, each with figures from one check.
int storedProject()
{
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
        page.Model()->ApplyBatch({{keyword(i), QString::number(i % 3), QString::number(i % 9)}}, {}, when);
        QCoreApplication::processEvents();
        i = (i + 7919) % kRows;
    }
}
BENCHMARK(BM_LiveRowUpdate)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunUiBenchmarksWithData<TdbPPCProjects>(argc, argv);
}
