// The backlinks grid with 10,000 linking pages: the rows arriving and every
// answer filled in, drawn (target: under 1 s), and one live row update as an
// answer arrives during a run (target: under 1 ms).
#include "UiBenchMain.h"

#include "backlinks/TBacklinksModel.h"

#include <QTableView>

namespace {

constexpr int kRows = 10'000;

// Two engines of 5,000 hits each, every tenth address reported by both.
QList<TBacklinksModel::Hits> hits()
{
    QList<TBacklinksModel::Hits> out{{QStringLiteral("Google"), {}}, {QStringLiteral("Yahoo"), {}}};
    for (int i = 0; i < kRows; ++i) {
        const int page = i % 2 && i % 10 == 1 ? i - 1 : i;
        out[i % 2].Addresses << QStringLiteral("http://www.site%1.example/links/page%2.html").arg(page % 700).arg(page);
    }
    return out;
}

QList<TUrlInfoResult> infos(const QList<TBacklinksModel::Hits>& from)
{
    QList<TUrlInfoResult> out;
    for (const TBacklinksModel::Hits& h : from)
        for (const QString& a : h.Addresses) {
            const int n = int(out.size());
            out.append({0, a, QStringLiteral("10.0.%1.%2").arg(n % 200).arg(n % 250), n % 11, n * 3, QString()});
        }
    return out;
}

QList<TLinkBackResult> linkBacks(const QList<TBacklinksModel::Hits>& from)
{
    QList<TLinkBackResult> out;
    for (const TBacklinksModel::Hits& h : from)
        for (const QString& a : h.Addresses)
            out.append({0, a, QStringLiteral("anchor text %1").arg(out.size() % 300), quint8(out.size() % 3),
                        int(out.size() % 40), int(out.size() % 17)});
    return out;
}

// The grid as the page shows it.
struct ShownGrid
{
    TBacklinksModel model;
    QTableView view;

    ShownGrid()
    {
        view.setModel(&model);
        view.resize(1300, 700);
        view.show();
        QCoreApplication::processEvents();
    }
};

void BM_LoadTenThousandRows(benchmark::State& state)
{
    const QList<TBacklinksModel::Hits> all = hits();
    const QList<TUrlInfoResult> allInfos = infos(all);
    const QList<TLinkBackResult> allLinks = linkBacks(all);
    ShownGrid grid;
    TBacklinksModel& model = grid.model;
    for (auto _ : state) {
        state.PauseTiming();
        model.Clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        model.AppendHits(all);
        model.ApplyBatch(allInfos, allLinks);
        grid.view.viewport()->repaint();
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_LoadTenThousandRows)->Unit(benchmark::kMillisecond);

// One answer for one row of a full grid, shown.
void BM_LiveRowUpdate(benchmark::State& state)
{
    const QList<TBacklinksModel::Hits> all = hits();
    const QList<TLinkBackResult> allLinks = linkBacks(all);
    ShownGrid grid;
    TBacklinksModel& model = grid.model;
    model.AppendHits(all);
    QCoreApplication::processEvents();
    qsizetype next = 0;
    for (auto _ : state) {
        if (next == allLinks.size()) {
            // Every row has its answer: start again from empty rows.
            state.PauseTiming();
            model.Clear();
            model.AppendHits(all);
            QCoreApplication::processEvents();
            next = 0;
            state.ResumeTiming();
        }
        model.ApplyBatch({}, {allLinks[(next * 7919) % allLinks.size()]});
        ++next;
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_LiveRowUpdate)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunUiBenchmarks(argc, argv);
}
