#pragma once

#include "engines/SearchEngineApi.h"

#include <QStringList>

// The Yahoo adapter: web result pages, the site-explorer backlink pages,
// keyword suggestions, a web-directory check and three inbound-link counts
// from Yahoo's developer interfaces. Interface-based, so the workers send its
// requests without their configured pause.
class TYahoo : public TSearchEngineApi
{
public:
    TYahoo();

    // The application id sent as "appid" to the developer interfaces (a setting).
    QString AppId() const;

    // Pages of 10 from `start` while the engine's total allows, fewer than
    // MaxResults hits are held and each page adds hits. Total 1 when the
    // page gives none.
    TSearchResults Search(int start, bool clear) override;
    // Up to 1000 pages linking to Website(), the explorer's inlink count as total.
    TSearchResults GetBackLinks() override;
    TSuggestionResults GetSuggestions() override;

    // Site-explorer pages of Url() from `start` (1-based) on.
    TSearchResults ExplorerSearch(int start, bool clear);
    // One developer-interface request of Url(); the total stays 0 when the
    // answer lists no result.
    TSearchResults ApiSearch(int start, bool clear);

    // 0 when the host of Url is listed in a named directory category, 1 when
    // not, 2 when the directory page could not be had. Page: the directory
    // page when the caller has it already (empty: fetched here).
    int CheckDirectory(const QString& url, QString page = QString());
    // Pages of other sites linking to the page Website().
    double PageBacklinkCount();
    // Pages of other sites linking to any page of Website()'s site.
    double SiteBacklinkCount();
    // Pages linking to Website() that lie on the given sites (country domains).
    double BacklinkCountFromSites(const QStringList& sites);

    // --- parsing steps ----------------------------------------------------------
    // Appends the page's hits; the number added.
    int ParseResults(const QString& page);
    static double ParseTotal(const QString& page, double defaultTotal);
    static QString StripMarkup(const QString& text);
    // "%20(site%3Ade%20OR%20site%3Aat)" for the sites "de" and "at".
    static QString BuildSiteFilter(const QStringList& sites);

private:
    // The inlink interface first; when it gives no count, the web-search interface.
    double InlinkCount(const QString& inlinkOptions);
    QString InlinkApiUrl(const QString& options) const;
    QString WebSearchApiUrl(const QString& siteFilter) const;
};
