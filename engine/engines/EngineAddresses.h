#pragma once

#include "util/ServiceAddresses.h"

// The hosts (scheme + host, optionally a path prefix) of the search engines
// and the keys their developer interfaces need. The adapters append the
// engines' own paths and queries; every entry can be changed in the settings
// group "Services" and tests point them at the local fixture server.
namespace EngineAddresses {

// The Google web-search host of a country: "%%suffix%%" stands for the
// location's domain ending ("com", "co.uk"...).
inline constexpr ServiceAddress GoogleHost{"google/host", "http://www.google.%%suffix%%"};
// Host of the thumbnails that mark a video hit on a Google result page. It
// goes into a pattern, where its dots match any character.
inline constexpr ServiceAddress GoogleVideoThumbnailHost{"google/videothumbnailhost", "i.ytimg.com"};

inline constexpr ServiceAddress YahooSearchHost{"yahoo/searchhost", "http://search.yahoo.com"};
inline constexpr ServiceAddress YahooSiteExplorerHost{"yahoo/siteexplorerhost",
                                                      "http://siteexplorer.search.yahoo.com"};
inline constexpr ServiceAddress YahooInlinkApiHost{"yahoo/inlinkapihost", "http://search.yahooapis.com"};
inline constexpr ServiceAddress YahooWebSearchApiHost{"yahoo/websearchapihost", "http://search.yahooapis.com"};
// The application id sent as "appid" to Yahoo's developer interfaces.
inline constexpr ServiceAddress YahooAppId{
    "yahoo/appid", "Qp7rTw19hKxa2VuNcJ3yMe8oLs5BfRq0Zta_uiHwDk6PgXv4EjyTn9aSh2LcOm3Wb7Fd"};

inline constexpr ServiceAddress BingHost{"bing/host", "http://www.bing.com"};
inline constexpr ServiceAddress AskHost{"ask/host", "http://www.ask.com"};
// Yahoo's partner search, which serves the AltaVista-branded result pages.
inline constexpr ServiceAddress AltavistaHost{"altavista/host", "http://us.yhs4.search.yahoo.com"};

} // namespace EngineAddresses
