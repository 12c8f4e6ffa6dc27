#pragma once

#include "engines/SearchEngine.h"

// The Ask adapter: result pages (numbered 1 to 20) and keyword suggestions.
class TAsk : public TSearchEngine
{
public:
    TAsk();

    // Pages start + 1, start + 2 ... up to page 20 while fewer than
    // MaxResults hits are held; a page without hits does not end the paging,
    // a page that could not be fetched does.
    TSearchResults Search(int start, bool clear) override;
    TSuggestionResults GetSuggestions() override;

    // Appends the page's hits (second link form only when the first finds
    // none); the number added.
    int ParseResults(const QString& page);
};
