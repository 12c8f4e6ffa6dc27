#pragma once

#include <QString>

class TSeoAnalysisModel;

// The keyword difficulty grid saved as an HTML page: the phrase, the country
// and the rating above a table of the grid.
namespace SeoAnalysisReport {

// The phrase with punctuation and spaces turned into "_", then ".html".
QString SuggestedFileName(const QString& phrase);

// The page; every value from outside is escaped.
QString Html(const TSeoAnalysisModel& grid, const QString& phrase, const QString& location, const QString& rating);

// Writes the page; false with the reason when it could not be written (an
// older file is then left as it was).
bool Save(const QString& fileName, const QString& html, QString* error);

} // namespace SeoAnalysisReport
