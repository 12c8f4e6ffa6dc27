#include "seproject/SEGraph.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

namespace SEGraph {

namespace {

const QColor kColours[] = {QColor(0x2F, 0x6E, 0xB5), QColor(0xD9, 0x53, 0x1E), QColor(0x4C, 0x9A, 0x2A),
                           QColor(0x8E, 0x44, 0xAD), QColor(0xC0, 0x39, 0x2B), QColor(0x16, 0xA0, 0x85),
                           QColor(0xB7, 0x95, 0x0B), QColor(0x34, 0x49, 0x5E)};

// A readable step for the rank axis: whole ranks, at most about 20 labels.
int rankStep(int maxRank)
{
    for (int step : {1, 2, 5, 10, 20, 50, 100, 200, 500})
        if (maxRank / step <= 20)
            return step;
    return 1000;
}

} // namespace

void Clear(QChart* chart)
{
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

void Fill(QChart* chart, const TGraphResults& results)
{
    Clear(chart);
    // The chart keeps the caption without showing it as a title.
    chart->setProperty("Caption", results.Caption);

    // Checks, oldest first, from the series that has the most of them.
    QStringList dates;
    for (const TSeriesResults& s : results.Series) {
        if (s.Points.size() <= dates.size())
            continue;
        dates.clear();
        for (auto it = s.Points.crbegin(); it != s.Points.crend(); ++it)
            dates.append(it->DateText);
    }
    auto* xAxis = new QBarCategoryAxis(chart);
    xAxis->append(dates);
    xAxis->setLabelsAngle(dates.size() > 4 ? -30 : 0);
    auto* yAxis = new QValueAxis(chart);
    yAxis->setReverse(true);
    yAxis->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);

    int maxRank = 1;
    int colour = 0;
    for (const TSeriesResults& s : results.Series) {
        QPen pen(kColours[colour++ % std::size(kColours)]);
        pen.setWidth(2);
        QList<QLineSeries*> segments;
        QLineSeries* current = nullptr;
        int x = 0;
        for (auto it = s.Points.crbegin(); it != s.Points.crend(); ++it, ++x) {
            if (it->Rank <= 0) {
                current = nullptr;
                continue;
            }
            if (!current) {
                current = new QLineSeries(chart);
                segments.append(current);
            }
            current->append(x, it->Rank);
            maxRank = std::max(maxRank, it->Rank);
        }
        // A series without any rank still has its legend entry.
        if (segments.isEmpty())
            segments.append(new QLineSeries(chart));
        for (QLineSeries* segment : segments) {
            segment->setName(s.Name);
            segment->setPen(pen);
            segment->setPointsVisible(true);
            chart->addSeries(segment);
            segment->attachAxis(xAxis);
            segment->attachAxis(yAxis);
        }
        for (int i = 1; i < segments.size(); ++i)
            for (QLegendMarker* marker : chart->legend()->markers(segments[i]))
                marker->setVisible(false);
    }
    const int step = rankStep(maxRank);
    const int top = step == 1 ? maxRank + 1 : ((maxRank + step - 1) / step) * step;
    // Half a rank of room above rank 1 so its points are not cut by the frame.
    yAxis->setRange(0.5, top + 0.5);
    yAxis->setTickType(QValueAxis::TicksDynamic);
    yAxis->setTickAnchor(step == 1 ? 1 : step);
    yAxis->setTickInterval(step);
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
}

} // namespace SEGraph
