// The page-analysis page with 10,000 rows: loading a saved project of that
// size into the grid, one live score update, and the preparation of the rows
// before a run (targets: load <= 1 s, one update <= 1 ms).
#include "UiBenchMain.h"
#include "pageanalysis/PageProjectFile.h"
#include "pageanalysis/TPageAnalysisModel.h"
#include "pageanalysis/TfPageAnalysis.h"
#include "settings/TAppSettings.h"
#include "util/UntGlobal.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTableView>
#include <QTemporaryDir>

namespace {

constexpr int kRows = 10'000;

// Page addresses are all different, while i / 3 gives three neighbouring rows the same keyword:
// rows 0 to 2 share number 0, and row 9,999 has number 3,333. Rows whose index divides by 11 start
// with an empty score.
TPageRows rows()
{
    TPageRows out;
    out.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        out.append({QStringLiteral("http://www.mysite.com/section%1/page%2.html").arg(i % 40).arg(i),
                    QStringLiteral("keyword number %1").arg(i / 3), i % 11 ? QStringLiteral("B+") : QString()});
    return out;
}

// Built on the first call and kept until the program ends, so the page that holds a reference to
// it can't outlive it.
TAppSettings& settings()
{
    static TAppSettings s;
    return s;
}

// Through the page's own load path: the project list, Load Project, the grid drawn.
void BM_LoadTenThousandRowProject(benchmark::State& state)
{
    TfPageAnalysis page(settings());
    PageProjectFile::TGrid grid;
    grid.Rows = rows();
    // The base name has to stay "big", since the loop below picks the project from the list by
    // that text.
    PageProjectFile::Save(page.PageAnalysisFolder() + QStringLiteral("big.dat"), grid, nullptr);
    page.resize(1200, 700);
    page.show();
    auto* projects = page.findChild<QComboBox*>(QStringLiteral("cbAnalysisProjects"));
    auto* load = page.findChild<QAction*>(QStringLiteral("aLoadProject"));
    auto* newProject = page.findChild<QAction*>(QStringLiteral("aNewProject"));
    auto* view = page.findChild<QTableView*>(QStringLiteral("sgPagesKeywords"));
    for (auto _ : state) {
        state.PauseTiming();
        // Emptying the grid and reselecting the project are left out of the timing, and their
        // pending events are handled before the clock resumes.
        newProject->trigger();
        projects->setCurrentIndex(projects->findText(QStringLiteral("big")));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        load->trigger();
        // repaint() draws at once, so the painting falls inside the timed part instead of waiting
        // for the event loop.
        view->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = view->model()->rowCount();
}
BENCHMARK(BM_LoadTenThousandRowProject)->Unit(benchmark::kMillisecond);

void BM_LiveScoreUpdate(benchmark::State& state)
{
    QTableView view;
    TPageAnalysisModel model;
    model.SetRows(rows());
    view.setModel(&model);
    view.resize(1200, 700);
    view.show();
    QCoreApplication::processEvents();
    int row = 0;
    for (auto _ : state) {
        model.SetScore(row, row % 2 ? QStringLiteral("A+") : QStringLiteral("Page error 404"));
        model.FlushScores();
        QCoreApplication::processEvents();
        // 7,919 shares no factor with 10,000, so the steps (0, 7919, 5838, 3757 and so on) reach
        // every row once before any comes round again.
        row = (row + 7919) % kRows;
    }
}
BENCHMARK(BM_LiveScoreUpdate)->Unit(benchmark::kMicrosecond);

void BM_PrepareTenThousandRows(benchmark::State& state)
{
    TPageAnalysisModel model;
    TPageRows base = rows();
    for (int i = 0; i < kRows; i += 5)
        base[i].Page = QStringLiteral("www.mysite.com/section1/page1.html"); // duplicates and bare hosts
    for (auto _ : state) {
        state.PauseTiming();
        // Loaded afresh for each pass, untimed, so that every pass prepares the same raw rows and
        // not the result of the one before.
        model.SetRows(base);
        state.ResumeTiming();
        model.PrepareRows();
    }
}
BENCHMARK(BM_PrepareTenThousandRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunUiBenchmarksWithData<>(argc, argv);
}
