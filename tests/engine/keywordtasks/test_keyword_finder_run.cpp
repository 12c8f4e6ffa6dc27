// A keyword finder run without a window, against the local server: the seed,
// its suggestions and the finder's keywords listed in that order and
// counted, the import path that only counts, failing sources and counts
// named with their reasons in the end status, and a stop.

#include "KeywordTaskTestSupport.h"

#include "tasks/keywords/TKeywordFinderRun.h"
#include "tasks/keywords/TKeywordSuggestionBoss.h"

#include <QSet>
#include <QUrlQuery>

#include <algorithm>
#include <mutex>
#include <optional>

namespace {

class KeywordFinderRun : public KeywordTaskFixture
{
protected:
    void SetUp() override
    {
        KeywordTaskFixture::SetUp();
        // The service answers suggestions for the seed and raw figure 1000 for
        // every keyword of a counts batch, unless a test says otherwise.
        server.route(kDataPath, [this](const RecordedRequest& r) {
            std::lock_guard guard(m_repliesLock);
            if (r.param("type") == "counts") {
                if (countsReply)
                    return *countsReply;
                std::vector<std::pair<std::string, std::string>> pairs;
                QUrlQuery query(QString::fromStdString(r.query));
                for (const QString& k : query.allQueryItemValues(QStringLiteral("keywords[]"), QUrl::FullyDecoded))
                    pairs.push_back({k.toStdString(), "1000"});
                return Reply::text(ServiceAnswer(pairs));
            }
            if (suggestionsReply)
                return *suggestionsReply;
            return Reply::text(ServiceAnswer({{"seo", "1"}, {"seo tools", "5"}, {"seo tips", "5"}}));
        });
        QObject::connect(&run, &TKeywordFinderRun::keywordsListed, &run, [this](const QStringList& k) { listed << k; });
        QObject::connect(&run, &TKeywordFinderRun::countsFound, &run, [this](const TKeywordPopularityMsg& m) {
            for (const TKeywordPopularityResult& r : m.Results)
                counted.insert(r.Keyword, r.Combined);
        });
        QObject::connect(&run, &TKeywordFinderRun::countsFailed, &run,
                         [this](const TKeywordCountsFailure& f) { countsFailed << f.Keywords; });
        QObject::connect(&run, &TKeywordFinderRun::statusChanged, &run, [this](const QString& t) { statuses << t; });
        QObject::connect(&run, &TKeywordFinderRun::ended, &run, [this](const QString& s) { endStatus = s; });
    }

    // The workers of a run a failed wait left going read the addresses the
    // fixture clears: the run ends first.
    void TearDown() override
    {
        EndRun(run, server);
        KeywordTaskFixture::TearDown();
    }

    bool WaitForEnd(int ms = HangGuard::LimitMs())
    {
        const bool ended = WaitUntil([this] { return endStatus.has_value(); }, ms);
        EXPECT_FALSE(run.IsRunning());
        return ended;
    }

    // What the service answers instead, when set.
    void SetReplies(std::optional<Reply> suggestions, std::optional<Reply> counts)
    {
        std::lock_guard guard(m_repliesLock);
        suggestionsReply = std::move(suggestions);
        countsReply = std::move(counts);
    }

    TKeywordFinderRun run;
    QStringList listed;
    QHash<QString, QString> counted; // keyword -> combined figure
    QStringList countsFailed;
    QStringList statuses;
    std::optional<QString> endStatus;

private:
    std::mutex m_repliesLock; // the server's threads read the replies
    std::optional<Reply> suggestionsReply;
    std::optional<Reply> countsReply;
};

} // namespace

TEST_F(KeywordFinderRun, ASearchListsTheSeedItsSuggestionsAndTheFinderKeywordsUpToTheTargetAndCountsThemAll)
{
    ASSERT_TRUE(run.StartSearch(QStringLiteral("SEO"), 10));
    EXPECT_TRUE(run.IsRunning());
    EXPECT_FALSE(run.StartSearch(QStringLiteral("other"), 10)) << "one run at a time";
    ASSERT_TRUE(WaitForEnd());

    EXPECT_EQ(*endStatus, TKeywordFinderRun::IdleText);
    EXPECT_EQ(listed, run.Listed());
    ASSERT_EQ(listed.size(), 10) << listed.join(u',').toStdString();
    EXPECT_EQ(listed.mid(0, 3), (QStringList{"seo", "seo tools", "seo tips"}));
    EXPECT_EQ(QSet<QString>(listed.begin(), listed.end()).size(), 10) << "no keyword is listed twice";
    // The finder asked the sources about the seed as the user wrote it, once.
    const auto asked = Asked('y');
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "SEO"), 1);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "seo"), 0);
    for (const QString& k : listed)
        EXPECT_EQ(counted.value(k), QStringLiteral("46")) << k.toStdString();
    EXPECT_EQ(statuses.value(0), QStringLiteral("Fetching keywords..."));
}

TEST_F(KeywordFinderRun, AnImportedListIsOnlyCounted)
{
    const struct
    {
        QStringList keywords;
        QString end;
    } cases[] = {{{"alpha", "beta", "gamma"}, TKeywordFinderRun::IdleText},
                 {{"alpha"}, TKeywordFinderRun::NothingFoundText}};
    for (const auto& c : cases) {
        listed.clear();
        counted.clear();
        statuses.clear();
        endStatus.reset();
        ASSERT_TRUE(run.StartCounts(c.keywords));
        ASSERT_TRUE(WaitForEnd());
        EXPECT_EQ(*endStatus, c.end);
        EXPECT_EQ(listed, c.keywords);
        EXPECT_EQ(counted.size(), c.keywords.size());
        EXPECT_EQ(statuses.value(0), QStringLiteral("Fetching popularity figures.."));
    }
    EXPECT_TRUE(Asked('y').empty()) << "no source is asked";
}

TEST_F(KeywordFinderRun, FailingSourcesAndCountsEndTheRunWithTheirReasons)
{
    struct Case
    {
        const char* name;
        std::optional<Reply> suggestions;
        std::optional<Reply> counts;
        bool askFails;
        // A source's failure that comes once the target is reached is not
        // waited for: the target leaves room where a source fails.
        int target;
        QString end;
    };
    const std::vector<Case> cases{
        {"suggestion service", Reply::statusOnly(503), std::nullopt, false, 10,
         "Keyword suggestion service failed for \"seo\": HTTP 503"},
        {"counts", std::nullopt, Reply::text("false"), false, 10,
         "Search counts failed for 10 keyword(s): the service refused the request"},
        // Last: the source keeps failing from here on.
        {"a finder source", std::nullopt, std::nullopt, true, 100, "Ask failed for 3 keyword(s): HTTP 500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetReplies(c.suggestions, c.counts);
        if (c.askFails)
            server.route("/ask/web", Reply::statusOnly(500));
        listed.clear();
        countsFailed.clear();
        endStatus.reset();
        ASSERT_TRUE(run.StartSearch(QStringLiteral("seo"), c.target));
        ASSERT_TRUE(WaitForEnd());
        EXPECT_EQ(*endStatus, c.end);
        if (c.counts) {
            EXPECT_EQ(countsFailed.size(), listed.size());
        }
    }
}

TEST_F(KeywordFinderRun, StoppedWhileTheSuggestionsAreFetchedItEndsWithoutStartingTheFinder)
{
    SetReplies(Reply::hanging(), std::nullopt);
    ASSERT_TRUE(run.StartSearch(QStringLiteral("seo"), 10));
    ASSERT_TRUE(server.waitForInFlight(1));
    run.Stop();
    ASSERT_TRUE(WaitForEnd()) << "the hanging call is cut short";
    EXPECT_EQ(listed, QStringList{"seo"});
    EXPECT_EQ(*endStatus, TKeywordFinderRun::NothingFoundText);
    for (char source : {'y', 'a', 'w', 'g'})
        EXPECT_TRUE(Asked(source).empty()) << source;
}
