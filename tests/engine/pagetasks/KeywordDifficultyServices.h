#pragma once

// The outside services of a keyword difficulty analysis, served by the
// fixture server, for the engine's and the window's tests: the lookups that
// answer alike for every address are routed here; each suite routes Google,
// the pages and the Yahoo counts itself, with these builders.

#include "PageTaskSupport.h"

#include <functional>

// A Yahoo API count answer holding `total`.
inline std::function<Reply(int total)> YahooCountReply()
{
    const QString count = FixtureFile(QStringLiteral("pagetasks"), QStringLiteral("yahoo-api-count.xml"));
    return [count](int total) { return Reply::text(Fill(count, {{"total", QString::number(total)}}), "text/xml"); };
}

// Google's result page for `phrase` listing `hits` in rank order.
inline std::string GoogleResultsPage(const QString& phrase, const QStringList& hits)
{
    QString list;
    for (int i = 0; i < hits.size(); ++i)
        list += QStringLiteral("<li class=g><h3 class=\"r\"><a href=\"/url?q=%1&amp;sa=U&amp;ei=x\">Hit %2</a></h3></li>\n")
                    .arg(hits[i])
                    .arg(i + 1);
    return Fill(FixtureFile(QStringLiteral("pagetasks"), QStringLiteral("google-results.html")),
                {{"phrase", phrase}, {"hits", list}});
}

// Yahoo's totals (45,600) and directory (listed), the open directory
// (listed), the archive (first pages in 2024), PageRank 4 and traffic rank 555.
inline void RouteDifficultyLookups(FixtureServer& server)
{
    const QString pages = QStringLiteral("pagetasks");
    server.route(ServicePaths::YahooSearch + "/search;*",
                 Reply::html(FixtureFileBytes(pages, QStringLiteral("yahoo-results.html"))));
    server.route(ServicePaths::YahooSearch + "/search/dir",
                 Reply::html(FixtureFileBytes(pages, QStringLiteral("yahoo-directory.html"))));
    server.route(ServicePaths::Directory + "/search",
                 Reply::html(FixtureFileBytes(QStringLiteral("lookups"), QStringLiteral("directory-listed.html"))));
    const QString listing = server.url(QString::fromStdString(ServicePaths::ArchiveListing));
    server.route(ServicePaths::ArchiveListing + "/web/*",
                 Reply::html(Fill(FixtureFile(QStringLiteral("lookups"), QStringLiteral("archive-listing.html")),
                                  {{"listing", listing}})));
    server.serveText(ServicePaths::PageRank + "/search", "Rank_1:1:4", "text/plain");
    server.serveText(ServicePaths::KeywordData + "/v5.4/json.php", "555", "application/json");
}
