#pragma once

#include "analysis/TPageInfo.h"
#include "analysis/TPageScore.h"

#include <QString>
#include <QStringList>
#include <functional>

// The HTML report of one page analysis. The template is "page_analysis.html"
// in the reports folder (the built-in one is written there while it is
// missing, so a user may edit it). Every value that came from the page is
// HTML-escaped before the phrase is marked in bold, and the placeholders are
// filled in one pass over the template, so a value that looks like a
// placeholder stays as it is. Written as UTF-8; the template declares it.
namespace PageAnalysisReport {

inline const QString TemplateName = QStringLiteral("page_analysis.html");

// The grade texts by score 0..9 ("F" .. "A+"; an analysis never scores 0).
const QStringList& GradeNames();

// Marks the phrase in an already escaped text.
using Highlighter = std::function<QString(const QString& escaped)>;

// The report's text from `templateText`. `grade` is the score's grade name.
QString Fill(const QString& templateText, const TPageInfo& info, const TPageScore& score, const QString& grade,
             const Highlighter& highlight);

// Reads the template of `reportsFolder` (writing the built-in one first when
// it is missing), fills it and writes `reportFile`. False with the reason
// in `error` when the template or the report could not be had.
bool Build(const QString& reportsFolder, const TPageInfo& info, const TPageScore& score, const QString& grade,
           const Highlighter& highlight, const QString& reportFile, QString* error);

} // namespace PageAnalysisReport
