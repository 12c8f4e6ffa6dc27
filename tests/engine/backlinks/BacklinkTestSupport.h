/*
 * Lets a backlink search run without the real engines. The fixture points each engine's base
 * address at a path of the local server, a test routes one of the page builders' results there,
 * and the engine adapters parse it as if the engine had answered. The overrides must be in place
 * before a boss starts its workers.
 */
#pragma once

// What the backlink tests share: the local server standing in for the
// engines' backlink pages and for the pages that link back, the task clock,
// and the collectors of what a boss reports.

#include "../keywordtasks/KeywordTaskTestSupport.h"

#include "engines/EngineAddresses.h"

#include <string>
#include <vector>

// The "com" fills the %%suffix%% of the Google override set in SetUp. The part of the AltaVista
// path after the semicolon is path and not query, so the route needs it in full.
inline constexpr char kGoogleSearchPath[] = "/g/com/search";
inline constexpr char kExplorerPath[] = "/explorer/search";
inline constexpr char kAltavistaPath[] = "/altavista/yhs/search;_ylt=A0oGdSzKG8ZMKUoA5AsPxQt.";

// One result page of each engine's backlink query listing `urls`.
inline std::string GoogleBacklinkPage(const std::vector<std::string>& urls)
{
    std::string page = "<html><body>About " + std::to_string(urls.size()) + " results\n";
    // Each address sits inside a redirect link, so the parser has to take it out of the q
    // parameter.
    for (const std::string& u : urls)
        page += "<h3 class=\"r\"><a href=\"/url?q=" + u + "&amp;sa=U\">Page</a></h3>\n";
    return page + "</body></html>";
}

inline std::string ExplorerBacklinkPage(const std::vector<std::string>& urls)
{
    std::string page = "<html><body><span>Inlinks (" + std::to_string(urls.size()) + ")</span><table>\n";
    for (const std::string& u : urls)
        page += "<tr><td class=\"info\"><a href=\"" + u + "\">Page</a><em><span class=\"url\">" + u
                + "</span></em></td></tr>\n";
    return page + "</table></body></html>";
}

// AltaVista writes its hits without scheme.
inline std::string AltavistaBacklinkPage(const std::vector<std::string>& hosts)
{
    std::string page = "<html><body><strong id=\"resultCount\">" + std::to_string(hosts.size()) + "</strong><ol>\n";
    // The target follows the "**" of a redirect address with its colon encoded, and is reported as
    // the bare host.
    for (const std::string& h : hosts)
        page += "<li><div class=\"res\"><h3><a href=\"http://r.example/**http%3a//" + h + "\">Page</a></h3></div></li>\n";
    return page + "</ol></body></html>";
}

class BacklinkFixture : public KeywordServiceFixture
{
protected:
    void SetUp() override
    {
        KeywordServiceFixture::SetUp();
        using namespace EngineAddresses;
        ServiceAddresses::setOverride(GoogleHost.key, server.url(QStringLiteral("/g/%%suffix%%")));
        ServiceAddresses::setOverride(YahooSiteExplorerHost.key, server.url(QStringLiteral("/explorer")));
        ServiceAddresses::setOverride(AltavistaHost.key, server.url(QStringLiteral("/altavista")));
        // Bing and Ask have no page here, but pointing them at the server makes a stray request
        // show up in its request count.
        ServiceAddresses::setOverride(BingHost.key, server.url(QStringLiteral("/bing")));
        ServiceAddresses::setOverride(AskHost.key, server.url(QStringLiteral("/ask")));
    }

    std::string Fixture(const char* name)
    {
        QFile file(QStringLiteral(QV_FIXTURES_DIR "/backlinks/") + QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly)) {
            // ASSERT macros return nothing and so cannot be used in a function with a result; this
            // records the failure and hands back an empty page.
            ADD_FAILURE() << "missing fixture " << name;
            return {};
        }
        return file.readAll().toStdString();
    }
};
