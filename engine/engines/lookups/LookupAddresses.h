#pragma once

#include "util/ServiceAddresses.h"

// Outside addresses and fixed values of the URL lookups (PageRank, web
// archive, open directory). Every one is a setting of the "Services" group,
// so a changed service needs no new build and tests point them at the local
// fixture server.
namespace LookupAddresses {

// Scheme and host of the toolbar PageRank service; the request path is appended.
inline constexpr ServiceAddress PageRankHost{"pagerank/host", "http://toolbarqueries.google.com"};
// The two values of the toolbar request's checksum. The service fixes them;
// they are kept as settings because only the service can say what they are.
// The mix text is read as 87 characters of plain ASCII.
inline constexpr ServiceAddress PageRankMixText{
    "pagerank/mixtext",
    "Checksum mix text of the toolbar service request, kept as a setting so it can be edited"};
// Decimal, or hexadecimal with a "0x" prefix.
inline constexpr ServiceAddress PageRankSeed{"pagerank/seed", "0x1505"};

// The web archive's home page (sent as the referer) and its listing address,
// under which "/web/*/<host>" lists the captures of a host.
inline constexpr ServiceAddress ArchiveSite{"webarchive/site", "http://www.archive.org"};
inline constexpr ServiceAddress ArchiveListing{"webarchive/listing", "http://web.archive.org"};

// Scheme and host of the open directory; its search page is "/search?q=".
inline constexpr ServiceAddress DirectoryHost{"opendirectory/host", "http://search.dmoz.org"};

} // namespace LookupAddresses
