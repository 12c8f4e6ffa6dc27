#pragma once

#include "engines/SearchEngineApi.h"

// The Bing adapter (result pages of the United States market). Interface-
// based, so the positions worker sends its requests without its pause.
class TMsnLive : public TSearchEngineApi
{
public:
    TMsnLive();

    // Pages from `start` ('first' = 0, then the 1-based number of the next
    // hit) while the engine's count allows, fewer than MaxResults hits are
    // held and each page adds hits.
    TSearchResults Search(int start, bool clear) override;

    // Appends the page's hits; the number added.
    int ParseNaturalSearchResults(const QString& page);
    // The engine's count ("1-10 of 1,230 results"); 0 when the page gives none.
    static double ParseNaturalSearchResultsTotal(const QString& page);
    static QString StripStrong(const QString& text);
};
