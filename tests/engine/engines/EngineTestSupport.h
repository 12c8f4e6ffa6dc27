#pragma once

// Shared ground of the adapter suites: the saved pages of tests/fixtures/<engine>/
// with the addresses each must yield, a fixture server every engine address
// points at, and the fake clock so that the pauses between pages cost nothing.

#include "FakeClock.h"
#include "FixtureServer.h"
#include "QtPrinters.h"

#include "engines/EngineAddresses.h"
#include "model/UntSearchEngineResults.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <string>

inline void PrintTo(TSearchOutcome outcome, std::ostream* os)
{
    static const char* const names[] = {"soHits", "soNoHits", "soFailed", "soBlocked", "soCancelled"};
    *os << (outcome < std::size(names) ? names[outcome] : "?");
}

inline QString FixturePath(const QString& engine, const QString& name)
{
    return QStringLiteral(QV_FIXTURES_DIR "/") + engine + u'/' + name;
}

inline QString FixtureText(const QString& engine, const QString& name)
{
    QFile file(FixturePath(engine, name));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture " << FixturePath(engine, name).toStdString();
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

inline std::string FixtureBytes(const QString& engine, const QString& name)
{
    return FixtureText(engine, name).toStdString();
}

// The lines of a ".urls" or ".expected" list.
inline QStringList FixtureLines(const QString& engine, const QString& name)
{
    QStringList lines = FixtureText(engine, name).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

inline QStringList UrlsOf(const QList<TsearchResult>& hits)
{
    QStringList urls;
    for (const TsearchResult& hit : hits)
        urls.append(hit.Url);
    return urls;
}

inline QStringList KeywordsOf(const TSuggestionResults& suggestions)
{
    QStringList words;
    for (const TSuggestionResult& s : suggestions)
        words.append(s.Keyword);
    return words;
}

inline QList<int> RanksOf(const QList<TsearchResult>& hits)
{
    QList<int> ranks;
    for (const TsearchResult& hit : hits)
        ranks.append(hit.Rank);
    return ranks;
}

inline QList<int> OneTo(int n)
{
    QList<int> ranks;
    for (int i = 1; i <= n; ++i)
        ranks.append(i);
    return ranks;
}

// A fixture server with every engine address pointed at it:
//   Google (any country)   /g/<suffix>/...   e.g. /g/com/search, /g/co.uk/search
//   Yahoo                  /yahoo/...  /explorer/...  /inlinkapi/...  /websearchapi/...
//   Bing, Ask, AltaVista   /bing/...   /ask/...       /altavista/...
class EngineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ServiceAddresses::clearOverrides();
        using namespace EngineAddresses;
        const QString base = server.baseUrl();
        ServiceAddresses::setOverride(GoogleHost.key, base + QStringLiteral("/g/%%suffix%%"));
        ServiceAddresses::setOverride(YahooSearchHost.key, base + QStringLiteral("/yahoo"));
        ServiceAddresses::setOverride(YahooSiteExplorerHost.key, base + QStringLiteral("/explorer"));
        ServiceAddresses::setOverride(YahooInlinkApiHost.key, base + QStringLiteral("/inlinkapi"));
        ServiceAddresses::setOverride(YahooWebSearchApiHost.key, base + QStringLiteral("/websearchapi"));
        ServiceAddresses::setOverride(BingHost.key, base + QStringLiteral("/bing"));
        ServiceAddresses::setOverride(AskHost.key, base + QStringLiteral("/ask"));
        ServiceAddresses::setOverride(AltavistaHost.key, base + QStringLiteral("/altavista"));
    }
    void TearDown() override { ServiceAddresses::clearOverrides(); }

    // A saved page of `engine` as the reply to one path.
    void Serve(const std::string& path, const QString& engine, const QString& page)
    {
        server.route(path, Reply::html(FixtureBytes(engine, page)));
    }

    // Values of one query parameter over the requests to a path, in order.
    // The order is the adapter's own: it runs on the test's thread and asks
    // for a page only once the one before has answered.
    std::vector<std::string> Params(const std::string& path, const std::string& name) const
    {
        std::vector<std::string> values;
        for (const RecordedRequest& r : server.requestsTo(path))
            values.push_back(r.param(name));
        return values;
    }

    FixtureServer server;
    FakeClock clock;
};
