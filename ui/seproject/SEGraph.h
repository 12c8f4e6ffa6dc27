#pragma once

#include "model/UntSearchEngineResults.h"

#include <QDateTime>
#include <QSet>

class QChart;

// Draws rank graphs: one line per series over the checks, the checks evenly
// spaced and each labelled with its date and time, the rank axis inverted so
// rank 1 is at the top; the graph's caption is its title.
// What a check says about a series decides its point:
// - a rank above 0 is a point;
// - rank 0 (searched, not found) is a gap: the line is split there and keeps
//   one legend entry;
// - no data (a check that stored nothing at all, as an aborted or failed run
//   leaves it, or a rank below 0, the series' own "no row at this check") is
//   no point and no gap: the line runs on to the next check that has data.
namespace SEGraph {

// The time of a check from the graph query's date text ("MM/dd/yy hh:mm:ss"
// and the locale's AM/PM marker); invalid when the text is not one.
QDateTime CheckTime(const QString& dateText);

// A check's label on the graph: the locale's short date over its time.
QString CheckLabel(const QDateTime& when);

// Frees every series and axis of the chart.
void Clear(QChart* chart);
// `emptyChecks`: checks that stored no result at all.
void Fill(QChart* chart, const TGraphResults& results, const QSet<QDateTime>& emptyChecks = {});

} // namespace SEGraph
