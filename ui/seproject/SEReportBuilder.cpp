#include "seproject/SEReportBuilder.h"

#include "base/TemplateFill.h"

#include "util/SystemHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace SEReportBuilder {

namespace {

QString pathIn(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name);
}

bool readTemplate(const QString& folder, const QString& name, QString& text)
{
    QFile file(pathIn(folder, name));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    text = QString::fromUtf8(file.readAll());
    return true;
}

QString esc(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

bool InstallTemplates(const QString& folder)
{
    if (QFileInfo::exists(pathIn(folder, QStringLiteral("se_main.html"))))
        return true;
    QDir().mkpath(folder);
    try {
        for (const QString& name : TemplateFiles)
            ResourceToFile(pathIn(folder, name), QStringLiteral(":/reports/") + name);
    } catch (const std::exception& e) {
        qWarning("Report templates could not be written: %s", e.what());
        return false;
    }
    return true;
}

namespace {

QHash<QString, QString> byName(const QList<QPair<QString, QString>>& values)
{
    QHash<QString, QString> named;
    for (const auto& v : values)
        named.insert(v.first.toLower(), v.second);
    return named;
}

// A template that would make the report larger than MaxReportChars.
struct TTooLarge
{
    QString Name;
};

// One template's block appended to `onto`, unless the text would grow past
// the report's bound: a template holding a block's placeholder over and over
// multiplies the blocks inside it at every level, and the report would take
// all memory and minutes before it failed.
void appendFilled(QString& onto, const QString& name, const QString& text, const QList<QPair<QString, QString>>& values)
{
    const QHash<QString, QString> named = byName(values);
    if (onto.size() + FilledLength(text, named) > MaxReportChars)
        throw TTooLarge{name};
    onto += FillPlaceholders(text, named);
}

} // namespace

QString FillTemplate(const QString& text, const QList<QPair<QString, QString>>& values)
{
    return FillPlaceholders(text, byName(values));
}

namespace {

// Build, raising TTooLarge at the first block past the bound.
QString BuildWithin(const TSEReport& report, const QString& folder, QString* missing)
{
    QHash<QString, QString> templates;
    for (const QString& name : TemplateFiles) {
        QString text;
        if (!readTemplate(folder, name, text)) {
            if (missing)
                *missing = name;
            return {};
        }
        templates.insert(name, text);
    }
    const QString keywordName = QStringLiteral("se_keyword.html");
    const QString engineName = QStringLiteral("se_searchengine.html");
    const QString domainName = QStringLiteral("se_domain.html");
    const QString pageName = QStringLiteral("se_page.html");

    QString document = templates[QStringLiteral("se_main.html")];
    for (const TKeywordRanking& keyword : report) {
        QString engines;
        for (const TSearchEngineRanking& engine : keyword.SearchEngines) {
            QString domains;
            for (const TDomainRanking& domain : engine.Domains) {
                QString pages;
                for (const TPageRank& page : domain.Pages)
                    appendFilled(pages, pageName, templates[pageName],
                                 {{QStringLiteral("page"), esc(page.Page)},
                                  {QStringLiteral("bestrank"), QString::number(page.BestRank)},
                                  {QStringLiteral("rank"), QString::number(page.LatestRank)}});
                if (pages.isEmpty())
                    pages = NoResultsRow;
                appendFilled(domains, domainName, templates[domainName],
                             {{QStringLiteral("domain"), esc(domain.Domain)}, {QStringLiteral("pages"), pages}});
            }
            appendFilled(engines, engineName, templates[engineName],
                         {{QStringLiteral("searchengine"), esc(engine.SearchEngine)},
                          {QStringLiteral("domains"), domains}});
        }
        document += QStringLiteral("<p> &nbsp; </p>");
        appendFilled(document, keywordName, templates[keywordName],
                     {{QStringLiteral("keyword"), esc(keyword.Keyword)}, {QStringLiteral("searchengines"), engines}});
    }
    document += QStringLiteral("<p> &nbsp; </p></body></html>");
    return document;
}

} // namespace

QString Build(const TSEReport& report, const QString& folder, QString* missing, QString* tooLarge)
{
    try {
        return BuildWithin(report, folder, missing);
    } catch (const TTooLarge& fault) {
        if (tooLarge)
            *tooLarge = fault.Name;
        return {};
    }
}

} // namespace SEReportBuilder
