#pragma once

// The outside services of a keyword difficulty analysis as the window tests
// serve them: Google's result list, the ranked pages and every lookup.

#include "test_se_support.h"

#include "../engine/pagetasks/KeywordDifficultyServices.h"

#include <QSet>
#include <QStringList>

#include <atomic>
#include <mutex>

const QString kPhrase = QStringLiteral("blue widgets");

// The outside services of a keyword difficulty analysis, served by the
// fixture server: Google's results list the pages /siteN/page.html, each a
// page that carries the phrase in its title, description and H1 heading,
// with PageRank 4, one year in the archive, 100 + N page backlinks (9001 for
// the second), 9000 site backlinks, two edu/gov backlinks, listed in both
// directories and a cached copy three days old.
class SeoServices
{
public:
    SeoServices()
    {
        resolver.set(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"));
        const QString pages = QStringLiteral("pagetasks");
        server.route("/site*", [this, pages](const RecordedRequest& r) {
            if (Broken().contains(QString::fromStdString(r.path)))
                return Reply::statusOnly(404);
            if (hang)
                return Reply::hanging();
            return Reply::html(FixtureFileBytes(pages, QStringLiteral("ranked-page.html")));
        });
        const QString cache = FixtureFile(pages, QStringLiteral("google-cache.html"));
        server.route(ServicePaths::Google + "/search", [this, cache](const RecordedRequest& r) {
            const QString q = QString::fromStdString(r.param("q"));
            if (q.startsWith(QStringLiteral("cache:"))) {
                if (NoCache().contains(q.mid(6)))
                    return Reply::statusOnly(404);
                return Reply::html(Fill(cache, {{"url", q.mid(6)}}));
            }
            if (googleFails)
                return Reply::statusOnly(500);
            return Reply::html(GoogleResultsPage(kPhrase, Hits()));
        });
        const auto countReply = YahooCountReply();
        server.route(ServicePaths::YahooApi + "/SiteExplorerService/V1/inlinkData",
                     [this, countReply](const RecordedRequest& r) {
                         const QString query = QString::fromStdString(r.param("query"));
                         if (r.param("entire_site") == "1")
                             return countReply(9000);
                         // The second page has more links than its whole site is reported with.
                         if (query.contains(QLatin1String("/site2/")))
                             return countReply(9001);
                         return countReply(100 + static_cast<int>(Hits().indexOf(query)) + 1);
                     });
        server.route(ServicePaths::YahooApi + "/WebSearchService/V1/webSearch",
                     [countReply](const RecordedRequest& r) {
                         const std::string q = r.param("query");
                         if (q.find("site:edu OR site:gov") != std::string::npos)
                             return countReply(2);
                         return countReply(q.find("(site:com)") != std::string::npos ? 34 : 0);
                     });
        RouteDifficultyLookups(server);
        SetHitCount(10);
    }

    QString Site(int n) const { return server.url(QStringLiteral("/site%1/page.html").arg(n)); }
    void SetHitCount(int count)
    {
        QStringList list;
        for (int n = 1; n <= count; ++n)
            list << Site(n);
        std::lock_guard guard(lock);
        hits = list;
    }
    QStringList Hits() const
    {
        std::lock_guard guard(lock);
        return hits;
    }
    void Break(const QString& path)
    {
        std::lock_guard guard(lock);
        broken.insert(path);
    }
    void DropCache(const QString& address)
    {
        std::lock_guard guard(lock);
        noCache.insert(address);
    }
    std::atomic_bool googleFails{false};
    std::atomic_bool hang{false};

    // Declared before the server, which stops first: its threads read them.
    mutable std::mutex lock;
    QStringList hits;
    QSet<QString> broken;
    QSet<QString> noCache;
    FakeClock clock;
    FakeResolver resolver;
    FixtureServer server;
    ServiceOverrides services{server};

private:
    QSet<QString> Broken() const
    {
        std::lock_guard guard(lock);
        return broken;
    }
    QSet<QString> NoCache() const
    {
        std::lock_guard guard(lock);
        return noCache;
    }
};
