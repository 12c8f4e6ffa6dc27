#pragma once

// Shared ground of the page-analysis window tests: the outside services of
// an analysis (PageRank, traffic rank) pointed at the fixture server, and
// pages built to pass or fail the checks.

#include "FixtureServer.h"

#include "engines/keywords/KeywordDataService.h"
#include "engines/lookups/LookupAddresses.h"
#include "util/ServiceAddresses.h"

#include <QString>
#include <QStringList>

struct PaServices
{
    explicit PaServices(FixtureServer& server)
    {
        ServiceAddresses::setOverride(LookupAddresses::PageRankHost.key, server.url(QStringLiteral("/tb")));
        ServiceAddresses::setOverride(KeywordDataAddresses::BaseAddress.key, server.url(QStringLiteral("/kd")));
        server.serveText("/tb/search", "Rank_1:1:5", "text/plain");
        server.serveText("/kd/v5.4/json.php", R"({"TrafficRank":8765})", "application/json");
        server.serveText("/kd/unixtime.php", "1768478400", "text/plain");
    }
    ~PaServices() { ServiceAddresses::clearOverrides(); }
};

inline QString PaFiller(int words)
{
    QStringList out;
    for (int i = 0; i < words; ++i)
        out << QStringLiteral("f%1").arg(i);
    return out.join(QLatin1Char(' '));
}

// Passes every check for "blue widgets": 500 words, the phrase 10 times.
inline QString PaGoodPage(const QString& extraHead = {})
{
    QString body;
    for (int i = 0; i < 8; ++i)
        body += QStringLiteral("blue widgets ");
    return QStringLiteral("<html><head><title>Blue Widgets Shop</title>"
                          "<meta name=\"keywords\" content=\"blue widgets, gadgets\">"
                          "<meta content=\"Buy blue widgets here\" name=\"description\" />")
           + extraHead + QStringLiteral("</head><body><h1>Blue Widgets</h1><h2>Second</h2><p>") + body
           + PaFiller(479) + QStringLiteral(" <a href=\"/inner\">in</a> <a href=\"http://other.test/x\">out</a></p>"
                                            "</body></html>");
}

// Fails every check but the density one that cannot fail with the other.
inline QString PaBadPage()
{
    return QStringLiteral("<html><head><title>one two three four five six seven eight nine ten eleven</title>"
                          "</head><body><p>")
           + PaFiller(100) + QStringLiteral("</p></body></html>");
}
