#pragma once

#include "engines/lookups/TPageLookup.h"

#include <QString>

// How many whole years ago the web archive first captured a host, from the
// archive's listing page of that host.
class TWebArchive : public TPageLookup
{
public:
    // Whole years since the first capture of the address's host; 0 when it
    // cannot be found, when the site has the archive blocked, or when the
    // capture is younger than about 256 days.
    int GetArchiveAge(const QString& address);

    // The age of a listing page already fetched (GetArchiveAge's reading step).
    int AgeFromListing(const QString& page);
    // Whole years for a capture `days` days old (the thresholds of the age).
    static int YearsFromDays(qint64 days);
};
