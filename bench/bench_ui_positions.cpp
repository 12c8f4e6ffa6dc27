// The positions page with a 10,000-keyword project: filling the grid and one
// live row update (targets: fill <= 1 s, one update <= 1 ms).
#include "seproject/TSEPositionsModel.h"
#include "seproject/TfSEPositions.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>

namespace {

TKeywordRankings rankings(int n)
{
    TKeywordRankings rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i)
        rows.append({QStringLiteral("keyword number %1").arg(i / 2), i % 2 ? QStringLiteral("Google") : QStringLiteral("MSN Live"),
                     i % 50, i % 30, 1 + i % 10, QStringLiteral("03/01/24 09:00:00AM"),
                     QStringLiteral("www.mysite.com/page%1.html").arg(i)});
    return rows;
}

void BM_FillTenThousandRows(benchmark::State& state)
{
    TfSEPositions page;
    page.resize(1200, 800);
    page.show();
    const TKeywordRankings rows = rankings(10'000);
    for (auto _ : state) {
        page.Model()->Load(rows);
        page.sgResults->viewport()->repaint();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_FillTenThousandRows)->Unit(benchmark::kMillisecond);

void BM_LiveRowUpdate(benchmark::State& state)
{
    TfSEPositions page;
    page.resize(1200, 800);
    page.show();
    page.Model()->Load(rankings(10'000));
    page.sgResults->sortByColumn(TSEPositionsModel::colCurrent, Qt::AscendingOrder);
    page.Model()->BeginUpdate();
    int id = 0;
    for (auto _ : state) {
        page.BossResult({id, 1 + id % 40, QStringLiteral("www.mysite.com/x")});
        QCoreApplication::processEvents();
        id = (id + 7919) % 10'000;
    }
}
BENCHMARK(BM_LiveRowUpdate)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
