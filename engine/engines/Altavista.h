#pragma once

#include "engines/SearchEngine.h"

// The AltaVista-branded result pages of Yahoo's partner search: paged search
// and backlinks ("link:" searches). Addresses come as the engine's redirect
// links give them: without scheme and still percent-encoded.
class TAltavista : public TSearchEngine
{
public:
    TAltavista();

    // Pages from `start` ('b' = 0, then the 1-based number of the next hit)
    // while fewer than MaxResults hits are held, fewer than the engine's count
    // and each page adds hits. The total is not kept (0).
    TSearchResults Search(int start, bool clear) override;
    // Up to 50 pages linking to Website().
    TSearchResults GetBackLinks() override;

    // Appends the page's hits, never more than MaxResults held; the number added.
    int ParseResults(const QString& page);
    static qint64 ParseTotal(const QString& page);
    static QString CleanText(const QString& text);
};
