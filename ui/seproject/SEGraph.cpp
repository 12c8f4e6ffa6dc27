#include "seproject/SEGraph.h"

#include <QChart>
#include <QCategoryAxis>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QPen>
#include <QRegularExpression>
#include <QValueAxis>

#include <algorithm>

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

// The check axis: one place per check, evenly spaced and labelled with the
// check's own date and time, so that checks minutes apart stay apart and
// every label names a check.
QCategoryAxis* checkAxis(QChart* chart, const QList<QDateTime>& checks)
{
    auto* axis = new QCategoryAxis(chart);
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setStartValue(-0.5);
    for (qsizetype i = 0; i < checks.size(); ++i) {
        // A category needs a label of its own; two checks within one second
        // would read alike.
        QString label = CheckLabel(checks[i]);
        for (int n = 2; axis->categoriesLabels().contains(label); ++n)
            label = CheckLabel(checks[i]) + QStringLiteral(" (%1)").arg(n);
        axis->append(label, double(i));
    }
    // Half a place of room on both sides, so the first and last checks are not on the frame.
    axis->setRange(-0.5, std::max<double>(double(checks.size()) - 0.5, 0.5));
    return axis;
}

} // namespace

QString CheckLabel(const QDateTime& when)
{
    const QLocale locale;
    // The zone adds nothing here: every check is on this machine's clock.
    static const QRegularExpression zone(QStringLiteral("\\s*t+"));
    QString time = locale.timeFormat(QLocale::LongFormat);
    time.remove(zone);
    return locale.toString(when, locale.dateFormat(QLocale::ShortFormat)) + QStringLiteral("<br>")
           + locale.toString(when, time.trimmed());
}

QDateTime CheckTime(const QString& dateText)
{
    QDateTime when = QLocale().toDateTime(dateText, QStringLiteral("MM/dd/yy hh:mm:ssAP"));
    if (!when.isValid())
        when = QLocale::c().toDateTime(dateText, QStringLiteral("MM/dd/yy hh:mm:ssAP"));
    // Two-digit years are read as 19xx; no check is older than the program.
    if (when.isValid() && when.date().year() < 1970)
        when = when.addYears(100);
    return when;
}

void Clear(QChart* chart)
{
    chart->setTitle(QString());
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

namespace {

// The engine carries each point's check time; older callers give the text only.
QDateTime pointTime(const TGraphResult& point)
{
    return point.CheckTime.isValid() ? point.CheckTime : CheckTime(point.DateText);
}

} // namespace

void Fill(QChart* chart, const TGraphResults& results, const QSet<QDateTime>& emptyChecks)
{
    Clear(chart);
    // The caption names what the lines share (the engine, or the domain and
    // keyword when the lines are engines).

    chart->setTitle(results.Caption.toHtmlEscaped());

    QList<QDateTime> checks;
    for (const TSeriesResults& s : results.Series)
        for (const TGraphResult& point : s.Points) {
            const QDateTime when = pointTime(point);
            if (when.isValid() && point.Rank >= 0 && !emptyChecks.contains(when) && !checks.contains(when))
                checks.append(when);
        }
    std::sort(checks.begin(), checks.end());
    QCategoryAxis* xAxis = checkAxis(chart, checks);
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
        // The query lists the newest check first; the line runs oldest first.
        for (auto it = s.Points.crbegin(); it != s.Points.crend(); ++it) {
            const QDateTime when = pointTime(*it);
            if (!when.isValid() || it->Rank < 0 || emptyChecks.contains(when))
                continue;
            if (it->Rank == 0) {
                current = nullptr;
                continue;
            }
            if (!current) {
                current = new QLineSeries(chart);
                segments.append(current);
            }
            current->append(double(checks.indexOf(when)), it->Rank);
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
