#pragma once

#include "model/UntSearchEngineResults.h"

#include <QList>
#include <QPair>
#include <QString>

// The search-engine report: five HTML templates in the reports folder (the
// user may edit them; all five come back from the program when
// "se_main.html" is missing), nested keyword > engine > domain > page.
namespace SEReportBuilder {

inline const QStringList TemplateFiles{QStringLiteral("se_main.html"), QStringLiteral("se_domain.html"),
                                       QStringLiteral("se_keyword.html"), QStringLiteral("se_page.html"),
                                       QStringLiteral("se_searchengine.html")};
inline const QString NoResultsRow = QStringLiteral(
    "<tr><td>No results found for search engine, keyword and domain</td><td width=\"30\"> </td>"
    "<td width=\"30\"> </td></tr>");

// Writes the five templates into `folder` when its "se_main.html" is missing.
// False when one could not be written.
bool InstallTemplates(const QString& folder);

// Replaces every %%name%% of `values` in one pass, ignoring case; the
// replacement texts are not searched again.
QString FillTemplate(const QString& text, const QList<QPair<QString, QString>>& values);

// The largest report made, in characters: many times what a report of 20
// keywords on every engine comes to, and far below what would exhaust memory.
inline constexpr qsizetype MaxReportChars = 32 * 1024 * 1024;

// Why a report was refused for its size.
struct TTooLarge
{
    bool Refused = false;
    // The template of the folder out of proportion to the program's own one;
    // empty when the project's data make the report too large with the
    // program's own templates too.
    QString Template;
};

// The report document from the templates in `folder`. An empty text, with
// `missing` set to the file name, when a template cannot be read, or with
// `tooLarge` saying why when the report would be larger than MaxReportChars
// (found before the memory for it is asked for). Every value from outside
// is HTML-escaped.
QString Build(const TSEReport& report, const QString& folder, QString* missing = nullptr,
              TTooLarge* tooLarge = nullptr);

} // namespace SEReportBuilder
