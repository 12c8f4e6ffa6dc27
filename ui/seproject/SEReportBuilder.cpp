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

QString FillTemplate(const QString& text, const QList<QPair<QString, QString>>& values)
{
    QHash<QString, QString> byName;
    for (const auto& v : values)
        byName.insert(v.first.toLower(), v.second);
    return FillPlaceholders(text, byName);
}

QString Build(const TSEReport& report, const QString& folder, QString* missing)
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
    const QString& keywordTemplate = templates[QStringLiteral("se_keyword.html")];
    const QString& engineTemplate = templates[QStringLiteral("se_searchengine.html")];
    const QString& domainTemplate = templates[QStringLiteral("se_domain.html")];
    const QString& pageTemplate = templates[QStringLiteral("se_page.html")];

    QString document = templates[QStringLiteral("se_main.html")];
    for (const TKeywordRanking& keyword : report) {
        QString engines;
        for (const TSearchEngineRanking& engine : keyword.SearchEngines) {
            QString domains;
            for (const TDomainRanking& domain : engine.Domains) {
                QString pages;
                for (const TPageRank& page : domain.Pages)
                    pages += FillTemplate(pageTemplate, {{QStringLiteral("page"), esc(page.Page)},
                                                         {QStringLiteral("bestrank"), QString::number(page.BestRank)},
                                                         {QStringLiteral("rank"), QString::number(page.LatestRank)}});
                if (pages.isEmpty())
                    pages = NoResultsRow;
                domains += FillTemplate(domainTemplate,
                                        {{QStringLiteral("domain"), esc(domain.Domain)}, {QStringLiteral("pages"), pages}});
            }
            engines += FillTemplate(engineTemplate, {{QStringLiteral("searchengine"), esc(engine.SearchEngine)},
                                                     {QStringLiteral("domains"), domains}});
        }
        document += QStringLiteral("<p> &nbsp; </p>")
                    + FillTemplate(keywordTemplate, {{QStringLiteral("keyword"), esc(keyword.Keyword)},
                                                     {QStringLiteral("searchengines"), engines}});
    }
    document += QStringLiteral("<p> &nbsp; </p></body></html>");
    return document;
}

} // namespace SEReportBuilder
