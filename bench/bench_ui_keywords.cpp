// The keyword pages' lists. Targets: 10,000 rows shown in under 1 s; one
// live figures update under 1 ms in the model (/0; /1 adds the repaint of
// the view, which the page does once per batch); the sorter's operations on
// 100,000 keywords run behind its busy window, the window thread only
// swapping the finished list in (SwapIn).
#include "UiBenchMain.h"

#include "keywords/KeywordListRules.h"
#include "keywords/KeywordViews.h"
#include "keywords/TKeywordTableModel.h"
#include "keywords/TfKeywordFinder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>

#include <atomic>

namespace {

TKeywordRows sorterRows(int n)
{
    TKeywordRows rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i)
        rows.append({QStringLiteral("cheap car insurance quote %1 %2").arg(i % 7919).arg(i % 3 ? QStringLiteral("new york") : QStringLiteral("boston")),
                     QString::number((i * 37) % 5000)});
    return rows;
}

TKeywordRows finderRows(int n)
{
    TKeywordRows rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i)
        rows.append({QStringLiteral("keyword number %1").arg(i), QString::number(i % 900), QString::number(i % 50),
                     QString::number(i % 40), QString::number(i % 1200)});
    return rows;
}

// A keyword list as the pages show it: the model in the pages' list view, on screen.
struct ShownList
{
    explicit ShownList(const QStringList& headers)
        : model(new TKeywordTableModel(headers, static_cast<int>(headers.size()), &host))
        , view(KeywordViews::Make(model, true, &host))
    {
        view->resize(900, 600);
        host.resize(900, 600);
        host.show();
    }
    QWidget host;
    TKeywordTableModel* model;
    QTableView* view;
};

const QStringList kFinderHeaders{QStringLiteral("Keyword"), QStringLiteral("Google"), QStringLiteral("Yahoo"),
                                 QStringLiteral("Bing"), QStringLiteral("Combined")};

void BM_ShowTenThousandRows(benchmark::State& state)
{
    ShownList list(kFinderHeaders);
    const TKeywordRows rows = finderRows(10'000);
    for (auto _ : state) {
        list.model->SetRows(rows);
        list.model->sort(TfKeywordFinder::colGoogle, Qt::DescendingOrder);
        list.view->viewport()->repaint();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ShowTenThousandRows)->Unit(benchmark::kMillisecond);

// One batch of figures for one keyword in a sorted list of 10,000 shown rows.
void BM_LiveFiguresUpdate(benchmark::State& state)
{
    ShownList list(kFinderHeaders);
    list.model->SetRows(finderRows(10'000));
    list.model->sort(TfKeywordFinder::colGoogle, Qt::DescendingOrder);
    int i = 0;
    for (auto _ : state) {
        const QString n = QString::number((i * 7) % 900);
        list.model->SetCounts(QStringLiteral("keyword number %1").arg(i), {n, n, n, n});
        list.model->EndUpdates();
        if (state.range(0) == 1)
            QCoreApplication::processEvents();
        i = (i + 7919) % 10'000;
    }
}
// Arg 0: the model's part alone; 1: with the repaint of the view.
BENCHMARK(BM_LiveFiguresUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Sorter100kSearch(benchmark::State& state)
{
    const TKeywordRows rows = sorterRows(100'000);
    std::atomic_bool cancel{false};
    for (auto _ : state) {
        KeywordListRules::TSplit split;
        KeywordListRules::SplitBySearch(rows, QStringLiteral("new york"), state.range(0) == 1, split, cancel);
        benchmark::DoNotOptimize(split.Matching.size());
    }
}
BENCHMARK(BM_Sorter100kSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Sorter100kRemoveDuplicates(benchmark::State& state)
{
    const TKeywordRows rows = sorterRows(100'000);
    std::atomic_bool cancel{false};
    for (auto _ : state) {
        TKeywordRows copy = rows;
        int removed = 0;
        KeywordListRules::RemoveDuplicates(copy, removed, cancel);
        benchmark::DoNotOptimize(removed);
    }
}
BENCHMARK(BM_Sorter100kRemoveDuplicates)->Unit(benchmark::kMillisecond);

void BM_Sorter100kRemoveByWords(benchmark::State& state)
{
    const TKeywordRows rows = sorterRows(100'000);
    std::atomic_bool cancel{false};
    for (auto _ : state) {
        TKeywordRows copy = rows;
        int removed = 0;
        KeywordListRules::RemoveWhere(copy, KeywordListRules::TRemoveRule::MoreThanWords, 6, removed, cancel);
        benchmark::DoNotOptimize(removed);
    }
}
BENCHMARK(BM_Sorter100kRemoveByWords)->Unit(benchmark::kMillisecond);

void BM_Sorter100kSort(benchmark::State& state)
{
    const TKeywordRows rows = sorterRows(100'000);
    for (auto _ : state) {
        TKeywordRows copy = rows;
        KeywordListRules::SortAlphabetically(copy);
        benchmark::DoNotOptimize(copy.size());
    }
}
BENCHMARK(BM_Sorter100kSort)->Unit(benchmark::kMillisecond);

// The window thread's part of a sorter operation: the finished list swapped in and shown.
void BM_Sorter100kSwapIn(benchmark::State& state)
{
    ShownList list({QStringLiteral("Keyword"), QStringLiteral("Count")});
    const TKeywordRows rows = sorterRows(100'000);
    for (auto _ : state) {
        list.model->SetRows(rows);
        list.view->viewport()->repaint();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_Sorter100kSwapIn)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunUiBenchmarks(argc, argv);
}
