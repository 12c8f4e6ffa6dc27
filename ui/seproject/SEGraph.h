#pragma once

#include "model/UntSearchEngineResults.h"

class QChart;

// Draws rank graphs: one line per series over the checks, oldest first, the
// rank axis inverted so rank 1 is at the top. A check without a rank is a
// gap: the line is split there and keeps one legend entry.
namespace SEGraph {

// Frees every series and axis of the chart.
void Clear(QChart* chart);
void Fill(QChart* chart, const TGraphResults& results);

} // namespace SEGraph
