#pragma once

#include "engines/SearchEngine.h"

// The free keyword-list page: keywords that contain a seed keyword. It sits
// in the adapter family so that a keyword-finder worker drives it like any
// engine, but it serves only keyword suggestions.
class TWorktracker : public TSearchEngine
{
public:
    TWorktracker();

    // The link text of every table row of the page, in page order; empty
    // texts are left out, nothing is decoded or re-cased.
    TSuggestionResults GetSuggestions() override;
    // The page offers no search: the results stay empty.
    TSearchResults Search(int start, bool clear) override;

    // The rows of one keyword-list page, as GetSuggestions reads them.
    static TSuggestionResults ParseSuggestions(const QString& page, TDIRegExCustom& pattern);
};
