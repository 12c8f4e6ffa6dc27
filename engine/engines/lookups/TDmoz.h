#pragma once

#include "engines/lookups/TPageLookup.h"

#include <QString>

// Whether a host is listed in the open web directory, from the directory's
// search page for that host.
class TDmoz : public TPageLookup
{
public:
    // The browser identity of the directory search.
    static const QString DirectoryUserAgent;

    // True when the search page for the address's host reports listed sites.
    // A non-empty `page` is read instead of fetching the search page.
    bool IsListed(const QString& address, const QString& page = QString());
};
