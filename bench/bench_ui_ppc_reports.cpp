// The PPC report grids. Targets: the largest grid (popular keywords, one row
// per keyword) with 10,000 rows shown in under 1 s, through the page's own
// Fetch Keywords (query, rows and repaint) and in the model and view alone;
// one row changed in under 1 ms (/0: the model; /1: with the repaint).
#include "UiBenchMain.h"
#include "base/DialogSeam.h"
#include "model/UntSearchEngineResults.h"
#include "model/ppc/TPPCProject.h"
#include "ppc/TPPCReportGrid.h"
#include "ppc/TPPCReportModel.h"
#include "ppc/TdDatePicker.h"
#include "ppc/TePPCProjectNav.h"
#include "ppc/TfPPCPopularKeywords.h"
#include "schedule/TScheduledEvents.h"
#include "settings/TAppSettings.h"
#include "storage/TDBClass.h"
#include "storage/TdbPPCProjects.h"
#include "storage/TdbProject.h"
#include "util/UntGlobal.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

constexpr int kRows = 10'000;

std::vector<TPPCReportModel::Row> popularRows(int n)
{
    std::vector<TPPCReportModel::Row> rows;
    rows.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        rows.push_back({{QStringLiteral("running shoes offer %1").arg(i), QString::number(i % 30),
                         QString::number((i % 70) / 7.0, 'g', 4), QString::number(i % 11), QString::number(i % 3),
                         QString::number(i % 17), QString::number((i % 1000) / 999.0, 'g', 6), QString::number(i)},
                        {}});
    return rows;
}

const QStringList kHeaders{
    QStringLiteral(" Keyword"), QStringLiteral(" Checks"),     QStringLiteral(" Avg Ads"), QStringLiteral(" Max Ads"),
    QStringLiteral(" Min Ads"), QStringLiteral(" Unique Ads"), QStringLiteral(" Rank"),    QString()};

// host has to stay declared first: members are built in declaration order, and the initialisers of
// model and grid take its address. The struct does not delete those two itself.
struct ShownGrid
{
    ShownGrid()
        : model(new TPPCReportModel(kHeaders, &host))
        , grid(new TPPCReportGrid(*model, QStringLiteral("sgResults"), 0, {6, 7}, &host))
    {
        grid->resize(900, 600);
        host.resize(900, 600);
        host.show();
    }
    QWidget host;
    TPPCReportModel* model;
    TPPCReportGrid* grid;
};

void BM_GridTenThousandRows(benchmark::State& state)
{
    ShownGrid shown;
    const auto rows = popularRows(kRows);
    for (auto _ : state) {
        shown.model->SetRows(rows);
        // Column 1 holds only 30 different values over 10,000 rows, so the sort meets long runs of
        // ties. repaint draws at once instead of queueing, which keeps the painting inside the
        // timed iteration.
        shown.grid->SortBy(1, Qt::DescendingOrder);
        shown.grid->viewport()->repaint();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_GridTenThousandRows)->Unit(benchmark::kMillisecond);

void BM_LiveRowUpdate(benchmark::State& state)
{
    ShownGrid shown;
    auto rows = popularRows(kRows);
    shown.model->SetRows(rows);
    shown.grid->SortBy(1, Qt::DescendingOrder);
    int i = 0;
    for (auto _ : state) {
        // A copy is changed and moved into the model, so rows keeps its first figures. For i =
        // 7919 the cell goes from 29 (7919 % 30) to 23 (55,433 % 30).
        TPPCReportModel::Row row = rows[static_cast<size_t>(i)];
        row.Cells[1] = QString::number((i * 7) % 30);
        shown.model->SetRow(i, std::move(row));
        if (state.range(0) == 1)
            shown.grid->viewport()->repaint();
        // 7919 shares no factor with 10,000, so the walk 0, 7919, 5838, 3757 and so on reaches
        // every row once before it repeats.
        i = (i + 7919) % kRows;
    }
}
BENCHMARK(BM_LiveRowUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A project of 10,000 keywords, each with three ads at each of three checks.
int makeProject()
{
    TPPCProject p(-1);
    p.SetName(QStringLiteral("Bench ads"));
    for (int i = 0; i < kRows; ++i)
        p.AddKeyword(QStringLiteral("running shoes offer %1").arg(i));
    p.Save();
    TPPCProject open(p.Id());
    TDBClass& db = *open.ProjectDatabase();
    QList<int> checks;
    for (int c = 0; c < 3; ++c)
        checks.append(open.AddCheckDate(QDateTime(QDate(2024, 5, 1 + c), QTime(10, 0))));
    QList<int> domains;
    for (int d = 0; d < 50; ++d)
        domains.append(db.GetOrInsertId(QStringLiteral("url_domains"), QStringLiteral("url_domain"),
                                        QStringLiteral("shop%1.example").arg(d)));
    // One transaction covers all 90,000 inserts (10,000 keywords x 3 checks x 3 positions). n runs
    // on across the three loops, so a keyword takes nine successive domains out of 50: the first
    // gets 0 to 8, the sixth 45 to 49 and then 0 to 3.
    db.BeginTransaction();
    int n = 0;
    for (const TPPCMainResult& k : open.KResults())
        for (int check : checks)
            for (int position = 1; position <= 3; ++position, ++n)
                db.Execute(QStringLiteral("INSERT into result_index (kw_id,ad_id,url_domain_id,url_id,rank,rankweight,"
                                          "date_id) VALUES (:S0,1,:S1,0,:S2,:S3,:S4)"),
                           {k.KeywordId, domains[n % domains.size()], position, RankWeight(position), check});
    db.Commit();
    return p.Id();
}

// Fetch Keywords as the user clicks it: the range of all three checks, the
// query off the window thread, the 10,000 rows in the grid and painted.
void BM_FetchKeywordsPage(benchmark::State& state)
{
    // Stands before makeProject and is destroyed last of the locals. settings and events come
    // before host for a similar reason: the navigator uses both and goes when host does.
    TdbPPCProjects catalog;
    // Static because the library may call this function several times while it settles the
    // iteration count; the project is built only once.
    static const int id = makeProject();
    TScheduledEvents events;
    TAppSettings settings;
    QWidget host;
    auto* nav = new TePPCProjectNav(settings, events, &host);
    auto* page = new TfPPCPopularKeywords(*nav, &host);
    host.resize(1100, 700);
    host.show();
    nav->LoadProject(id, true);
    // Answers the date dialog in the user's place as soon as the click opens it; a dialog of
    // another kind is rejected.
    DialogSeam::SetDialogHandler([](QDialog& dialog) {
        auto* picker = qobject_cast<TdDatePicker*>(&dialog);
        if (!picker)
            return static_cast<int>(QDialog::Rejected);
        auto* from = picker->findChild<QComboBox*>(QStringLiteral("cbFromDate"));
        from->setCurrentIndex(from->count() - 1);
        picker->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        return picker->result();
    });
    auto* fetch = page->findChild<QPushButton*>(QStringLiteral("btnFetchStats"));
    auto* grid = page->findChild<QTableView*>(QStringLiteral("sgResults"));
    for (auto _ : state) {
        QEventLoop loop;
        // Connected before the click, so the signal is not missed. It still has to arrive through
        // the event loop, because a quit before exec has no effect and the wait would not end. The
        // connection goes with loop at the end of each iteration.
        QObject::connect(page, &TPPCReportPage::queryFinished, &loop, &QEventLoop::quit);
        fetch->click();
        loop.exec();
        grid->viewport()->repaint();
        if (grid->model()->rowCount() != kRows)
            state.SkipWithError("the grid did not get every keyword");
    }
    // The handler outlives this function unless cleared, and would answer dialogs opened by a
    // later benchmark.
    DialogSeam::SetDialogHandler({});
}
// The query runs off the window thread, whose CPU time would leave it out, so wall time is what
// counts here.
BENCHMARK(BM_FetchKeywordsPage)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunUiBenchmarksWithData<>(argc, argv);
}
