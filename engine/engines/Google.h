#pragma once

#include "engines/GoogleLocations.h"
#include "engines/SearchEngine.h"
#include "model/UntThreadMessages.h"

#include <QRegularExpression>

// The Google adapter: paged web search in one of the 38 search countries,
// backlinks ("link:" searches), keyword suggestions, the text ads shown for a
// keyword, and the age of the engine's cached copy of a page.
class TGoogle : public TSearchEngine
{
public:
    // An empty name, "Google Default" or a name not in the table give "United States".
    explicit TGoogle(const QString& locationName = QString());

    // Row of GoogleLocations in use.
    int Location() const { return m_location; }
    // The first row whose name equals Name exactly (case-sensitive), else Default.
    static int LocationIndex(const QString& name, int defaultRow);

    const TPPCAds& PPCAds() const { return m_ads; }

    // Pages of 10 hits (PageSize) until MaxResults hits are held, the engine
    // links no further page, a page adds no hits, or as many pages as
    // MaxResults needs plus one have been read. Hits are ranked 1..n (n at
    // most MaxResults) with the engine's own results left out; the total is
    // 10000 when no page gave one.
    TSearchResults Search(int start, bool clear) override;
    // Up to 500 pages linking to Website(), in pages of 100.
    TSearchResults GetBackLinks() override;
    TSuggestionResults GetSuggestions() override;
    // The ads shown for Keyword(): up to 5 attempts 5 s apart while none is
    // found; a refusal (403) ends the search at once.
    TPPCAds GetAds();
    // Whole days since the engine's cached copy of Url was taken; 0 when the
    // cache page gives no date.
    int GetCacheAge(const QString& url);

    // --- parsing steps ----------------------------------------------------------
    // One result page of a search from `start`: the total read (Default when
    // the page gives none), the page's hits appended with the engine's own
    // results filtered out, and whether the page links the next one.
    struct TPageParse
    {
        int added = 0;
        bool hasNextPage = false;
    };
    TPageParse ParsePage(const QString& page, int start, double defaultTotal);
    // Appends the page's hits, ranks continuing from the hits held; the number added.
    int ParseResults(const QString& page);
    static double ParseTotal(const QString& page, double defaultTotal);
    // The link of one hit as the result pattern captured it: every
    // "<target>&amp;...><title></a>" in it is a hit. The number added.
    int AddHitsOfLink(QStringView link);
    // Of the first MaxResults hits keeps those whose address does not contain
    // ".google.", numbered 1, 2, 3...
    void FilterOwnResults();
    // Adds the page's ads; the number of ads held.
    int ParseAds(const QString& page);
    static QString CleanAdText(const QString& text);
    void AddAd(const QString& title, const QString& headline1, const QString& headline2,
               const QString& displayUrl, const QString& actualUrl);

    // The Google web host of a country ("com" for the home page, suggestions and cache).
    static QString HostFor(const char* suffix);

    // The pattern of one hit on a result page (its thumbnail host from the settings).
    static QString ResultPattern();

private:
    // ParseResults; `pageChecked` tells whether the engine has vouched for
    // the page's text (a first match over the whole page succeeded).
    int ParseResults(const QString& page, bool& pageChecked);
    static double ParseTotal(const QString& page, double defaultTotal,
                             QRegularExpression::MatchOptions options);

    int m_location = GoogleDefaultLocation;
    TPPCAds m_ads;
    QRegularExpression m_resultRegex;
};
