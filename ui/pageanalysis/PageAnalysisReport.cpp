/*
 * Produces the HTML report by turning the analysis results into a table of placeholder values and
 * merging it into a template. Build makes sure a template file exists, reads it, has Fill create
 * the text and saves the result. Fill relies on the small helpers above it for escaping, lists and
 * warnings. A check that passed yields an empty warning, so its placeholder vanishes from the
 * page.
 */
#include "pageanalysis/PageAnalysisReport.h"

#include "base/TemplateFill.h"

#include "util/SystemHelpers.h"
#include "util/TextHelpers.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>

namespace PageAnalysisReport {

namespace {

QString esc(const QString& text)
{
    return text.toHtmlEscaped();
}

// Ends each entry with CR LF, the last one too; an empty list gives an empty string, which leaves
// its placeholder blank.
QString lines(const QStringList& list)
{
    QString out;
    for (const QString& line : list)
        out += line + QStringLiteral("\r\n");
    return out;
}

// Escaping comes before highlighting: the other way round, the markup added by the highlighter
// would be escaped too and appear as text.
QString headingList(const QStringList& texts, const Highlighter& highlight)
{
    QStringList out;
    for (const QString& t : texts)
        out << highlight(esc(t)) + QStringLiteral("<br /><br />");
    return lines(out);
}

// The 25 most frequent items, each with its share of the distinct items.
QString topList(const std::shared_ptr<TItemsList>& items, bool asLink)
{
    if (!items)
        return {};
    // The list is shared with the page info, so the limit is changed just for the GetItems call
    // and then put back. Without the restore, other users of the list would find it cut to 25
    // items.
    const int limit = items->SetItemLimit();
    items->SetItemLimit(25);
    const TAItems top = items->GetItems();
    items->SetItemLimit(limit);
    QStringList out;
    for (const TAItem& item : top) {
        // The percentage is the item's count against items->Count(), not against the sum of the 25
        // counts shown.
        const QString share = FormatPercent(item.Count, items->Count());
        out << (asLink ? share + QStringLiteral("  <font color=\"#0000FF\"><u>") + esc(item.Item)
                             + QStringLiteral("</u></font><br />")
                       : share + QStringLiteral("  ") + esc(item.Item) + QStringLiteral("<br />"));
    }
    return lines(out);
}

// `passed` is the result of the check, so the text appears when it is false. The text is read as
// Latin-1, which restricts the literals passed here to that character set.
QString warningIf(bool passed, const char* text)
{
    return passed ? QString() : QString::fromLatin1(text);
}

} // namespace

// The position in the list is the score: index 0 is "F", 4 is "C" and 9 is "A+". Reordering the
// names would change the grade shown for a score.
const QStringList& GradeNames()
{
    static const QStringList names{QStringLiteral("F"),  QStringLiteral("E"),  QStringLiteral("D"), QStringLiteral("D+"),
                                   QStringLiteral("C"),  QStringLiteral("C+"), QStringLiteral("B"), QStringLiteral("B+"),
                                   QStringLiteral("A"),  QStringLiteral("A+")};
    return names;
}

// Builds the whole table before the template is looked at, so every value is computed even when an
// edited template leaves its placeholder out. The keys must match the names used in the template.
QString Fill(const QString& templateText, const TPageInfo& info, const TPageScore& score, const QString& grade,
             const Highlighter& highlight)
{
    // Used for single texts from the page; it escapes first and highlights second, as headingList
    // does.
    const auto marked = [&highlight](const TReportText& t) { return highlight(esc(t.Text)); };
    QString density;
    // The two density messages exclude each other: failing the minimum selects the first whatever
    // DensityOk says, and passing both tests leaves the text empty.
    if (!score.DensityAboveMin)
        density = QStringLiteral("Should occur at least once for every 100~ words (1-4%) written on the page.");
    else if (!score.DensityOk)
        density = QStringLiteral("With two or more words your phrase should occur betwen 1% and 4%");
    // The line breaks are put in after escaping, so that the "<br />" tags survive as markup.
    QString otherMeta = esc(info.OtherMeta);
    otherMeta.replace(QLatin1Char('\r'), QStringLiteral("<br />"));

    const QHash<QString, QString> values{
        {QStringLiteral("url"), esc(info.Url)},
        {QStringLiteral("phrase"), esc(info.Phrase)},
        {QStringLiteral("score"), esc(grade)},
        {QStringLiteral("ipaddress"), esc(info.IP)},
        {QStringLiteral("linktotals"), QString::number(info.InternalLinks) + QStringLiteral(" / ")
                                           + QString::number(info.ExternalLinks)},
        {QStringLiteral("googlepagerank"), esc(info.PageRank)},
        {QStringLiteral("trafficrank"), esc(info.TrafficRank)},
        {QStringLiteral("emails"), esc(info.Emails)},
        {QStringLiteral("metakeywords"), marked(info.MetaKeywords)},
        {QStringLiteral("metadescription"), marked(info.MetaDescription)},
        {QStringLiteral("othermeta"), otherMeta},
        {QStringLiteral("meta_keywords_warning"),
         warningIf(score.PhraseInMetaKeywords, "SEO phrase should appear at least once in the keywords")},
        {QStringLiteral("meta_description_warning"),
         warningIf(score.PhraseInMetaDescription, "SEO phrase should appear at least once in the description")},
        {QStringLiteral("pagetitle"), marked(info.Title)},
        {QStringLiteral("h1headings"), headingList(info.H1.Text, highlight)},
        {QStringLiteral("h2headings"), headingList(info.H2.Text, highlight)},
        {QStringLiteral("h3headings"), headingList(info.H3.Text, highlight)},
        {QStringLiteral("page_title_warning1"),
         warningIf(score.PhraseInTitle, "Should use the SEO phrase in the page title")},
        {QStringLiteral("page_title_warning2"),
         warningIf(score.TitleShort, "Should have no more than 10 words in title")},
        {QStringLiteral("h1_tags_warning"),
         warningIf(score.PhraseInH1, "Should use the seo phrase at least once in the h1 tags")},
        {QStringLiteral("wordcount"), QString::number(info.WordCount)},
        {QStringLiteral("phraseoccurrences"), QString::number(info.PhraseOccurrences) + QStringLiteral(" (")
                                                  + FormatPercent(info.PhraseOccurrences, info.WordCount)
                                                  + QStringLiteral(")")},
        {QStringLiteral("first50"), marked(info.First50)},
        {QStringLiteral("top20pagelinks"), topList(info.Links, true)},
        {QStringLiteral("top20words"), topList(info.Words, false)},
        {QStringLiteral("word_count_warning"),
         warningIf(score.EnoughWords, "There should be at least 425 words on the page.")},
        {QStringLiteral("phrase_occurrences_warning"), density},
        {QStringLiteral("first_50_warning"),
         warningIf(score.PhraseInFirst50,
                   "Should use the seo phrase at least once in the first 50 words (not counting header tags)")},
    };
    return FillPlaceholders(templateText, values);
}

// Runs in a fixed order: template on disk, template read, report filled, report saved. The first
// step to fail writes its reason, if `error` is not null, and ends the call, so no later step
// runs.
bool Build(const QString& reportsFolder, const TPageInfo& info, const TPageScore& score, const QString& grade,
           const Highlighter& highlight, const QString& reportFile, QString* error)
{
    const QString templatePath = QDir(reportsFolder).filePath(TemplateName);
    try {
        // An existing template is not overwritten, which keeps a user's edits. To get the built-in
        // one back, the file has to be deleted first.
        if (!QFile::exists(templatePath)) {
            QDir().mkpath(reportsFolder);
            ResourceToFile(templatePath, QStringLiteral(":/reports/") + TemplateName);
        }
    } catch (const std::exception& e) {
        // Turns an exception from writing the template into the same false result as the other
        // failures, so callers need to handle just one kind of error for it.
        if (error)
            *error = QStringLiteral("The report template could not be written: ") + QString::fromUtf8(e.what());
        return false;
    }
    QFile source(templatePath);
    if (!source.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("The report template could not be read: ") + source.errorString();
        return false;
    }
    const QByteArray report = Fill(QString::fromUtf8(source.readAll()), info, score, grade, highlight).toUtf8();
    QSaveFile out(reportFile);
    // The short-circuit order matters: writing needs an open file, and commit is reached after a
    // complete write. Until commit succeeds, an earlier report under the same name stays as it
    // was.
    if (!out.open(QIODevice::WriteOnly) || out.write(report) != report.size() || !out.commit()) {
        if (error)
            *error = QStringLiteral("The report could not be written to ") + reportFile + QStringLiteral(": ")
                     + out.errorString();
        return false;
    }
    return true;
}

} // namespace PageAnalysisReport
