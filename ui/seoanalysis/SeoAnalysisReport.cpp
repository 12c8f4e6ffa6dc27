/*
 * Builds the HTML report as one string and writes it out in UTF-8. Html takes headers, texts and
 * picture numbers from the model through the same accessors the grid uses, so the columns of both
 * stay in step. Save knows nothing of the content and only turns the string into a file.
 */
#include "seoanalysis/SeoAnalysisReport.h"

#include "seoanalysis/SeoPictures.h"
#include "seoanalysis/TSeoAnalysisModel.h"
#include "util/TextHelpers.h"

#include <QSaveFile>

namespace SeoAnalysisReport {

namespace {

const QString kStyle = QStringLiteral(
    "<style type=\"text/css\">\n"
    "body { font-family: Arial, Helvetica, sans-serif; font-size: 10pt; }\n"
    "table { border-collapse: collapse; }\n"
    "th, td { border: 1px solid #b0b0b0; padding: 2px 6px; }\n"
    "th { background: #e8e8e8; text-align: left; }\n"
    "</style>");

// A negative number is the model's "no picture"; it keeps the non-breaking space, so the cell is
// not left without content.
QString IndicatorCell(int image)
{
    QString mark = QStringLiteral("&nbsp;");
    if (image == SeoPictures::Yes)
        mark = QStringLiteral("<font color=\"green\">&#10003;</font>");
    else if (image >= 0)
        mark = QStringLiteral("<font color=\"red\">X</font>");
    return QStringLiteral("<center><b>") + mark + QStringLiteral("</b></center>");
}

} // namespace

QString SuggestedFileName(const QString& phrase)
{
    // Punctuation has to become spaces first, so that the one replacement turns both into
    // underscores.
    return PunctuationToSpaces(phrase).replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral(".html");
}

QString Html(const TSeoAnalysisModel& grid, const QString& phrase, const QString& location, const QString& rating)
{
    // The charset named here has to agree with the toUtf8 call in Save.
    QString html = QStringLiteral("<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n")
                   + kStyle + QStringLiteral("\n</head>\n<body>\n");
    html += QStringLiteral("<b>Keyword:</b> ") + phrase.toHtmlEscaped() + QStringLiteral("<br /><b>Location</b>: ")
            + location.toHtmlEscaped() + QStringLiteral("<br /><b>Difficulty:</b> ") + rating.toHtmlEscaped()
            + QStringLiteral("<br /><br />\n<table>\n<tr>");
    for (int c = 0; c < TSeoAnalysisModel::ColumnCount; ++c)
        html += QStringLiteral("<th>") + TSeoAnalysisModel::HeaderText(c).toHtmlEscaped() + QStringLiteral("</th>");
    html += QStringLiteral("</tr>\n");
    for (int r = 0; r < grid.rowCount(); ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < TSeoAnalysisModel::ColumnCount; ++c) {
            // IndicatorCell returns markup of its own, so only the text branch is escaped;
            // escaping both would show the tags as text.
            const QString cell = TSeoAnalysisModel::IsIndicatorColumn(c) ? IndicatorCell(grid.Indicator(r, c))
                                                                         : grid.CellText(r, c).toHtmlEscaped();
            html += QStringLiteral("<td>") + cell + QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n</body>\n</html>\n");
    return html;
}

bool Save(const QString& fileName, const QString& html, QString* error)
{
    QSaveFile file(fileName);
    // The file at fileName is replaced only by commit, which is reached once opening and writing
    // have worked.
    if (file.open(QIODevice::WriteOnly) && file.write(html.toUtf8()) >= 0 && file.commit())
        return true;
    // The caller may pass null when it does not want the reason.
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace SeoAnalysisReport
