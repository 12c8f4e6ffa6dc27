#pragma once

#include <QString>

// URL helpers used by the parsers and the windows. Searches ignore case
// unless said. All are re-entrant.

// The text every caller compares against when GetUrlPart cannot read a URL.
inline constexpr char kRegMatchFailed[] = "RegMatchFailed";

// Parts of a URL for GetUrlPart.
enum TUrlPart : int {
    upScheme = 0,
    upHost = 1,
    upPath = 2,
    upQuery = 3,
    upPathAndQuery = 4,
};

// "" when Text holds no "."; "http://" + Text when it holds no "http"
// (case-sensitive); else Text.
QString AddHttp(const QString& text);

// "http://" + Text when Text holds no "://", else Text.
QString EnsureScheme(const QString& text);

// When Text holds "://": every "http://" and "https://" removed; else Text.
QString RemoveHttp(const QString& text);

// Trimmed and through AddHttp; a URL with exactly two "/", one "?" and no
// "/?" gets "/?" for its "?" ("http://a.com?x" -> "http://a.com/?x").
QString NormalizeUrl(const QString& text);

// One part of a URL: 0 scheme, 1 host, 2 path, 3 query (with its "?"),
// 4 path followed by query; a part the URL lacks is empty. For the host a
// text without a scheme ("www.example.com/page") is read by a looser pattern.
// "RegMatchFailed" when the URL cannot be read.
QString GetUrlPart(const QString& url, int part);

// GetUrlPart; unless KeepWww, every "www." in it removed.
QString GetHostWithoutWww(const QString& url, int part, bool keepWww);

// The top-level part of the URL's host: "com" for www.example.com, "co.uk"
// for example.co.uk, "example.de" for shop.example.de, "" for localhost.
QString GetTopLevelDomain(const QString& url);
