// The popularity task against the local keyword-data service: batches and
// their pace, the figures worked out of a raw count, how the window feeds it
// and how it ends, and what bad answers and a stop leave behind.

#include "KeywordTaskTestSupport.h"

#include "tasks/keywords/TKeywordPopularity.h"
#include "tasks/keywords/TKeywordPopularityWorker.h"

#include "util/ProgramLog.h"
#include "util/UntGlobal.h"

#include <QFile>
#include <QUrlQuery>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Keywords of a counts request, in order.
std::vector<std::string> BatchOf(const RecordedRequest& r)
{
    std::vector<std::string> keywords;
    QUrlQuery query(QString::fromStdString(r.query));
    for (const QString& k : query.allQueryItemValues(QStringLiteral("keywords[]"), QUrl::FullyDecoded))
        keywords.push_back(k.toStdString());
    return keywords;
}

class Popularity : public KeywordTaskFixture
{
protected:
    void SetUp() override
    {
        KeywordTaskFixture::SetUp();
        // Every keyword of the batch with the raw figure 1000.
        server.route(kDataPath, [this](const RecordedRequest& r) {
            std::vector<std::pair<std::string, std::string>> pairs;
            for (const std::string& k : BatchOf(r))
                pairs.push_back({k, "1000"});
            Reply reply = Reply::text(ServiceAnswer(pairs));
            if (delayMs > 0)
                reply.withDelay(delayMs);
            reply.hang = ++dataCalls <= heldFirst;
            return reply;
        });
    }

    // A boss the window feeds: `keywords` on the first call, then MasterDone.
    std::unique_ptr<TKeywordPopularity> MakeBoss(QStringList keywords)
    {
        const auto feed = [this, keywords](TKeywordPopularity& b) {
            EXPECT_EQ(&b, made);
            ++calls;
            if (calls == 1) {
                for (const QString& k : keywords)
                    b.AddKeyword(k);
            }
            b.SetMasterDone(true);
        };
        auto boss = std::make_unique<TKeywordPopularity>(TKeywordPopularityInput{feed});
        TKeywordPopularity* b = boss.get();
        made = b;
        QObject::connect(
            b, &TKeywordPopularity::countsFound, b, [this](const TKeywordPopularityMsg& m) { batches.add(m); },
            Qt::DirectConnection);
        status.attach(*b);
        return boss;
    }

    void Run(TBoss& boss)
    {
        boss.Start();
        ASSERT_TRUE(WaitUntil([&] { return boss.IsFinished(); }));
    }

    std::vector<TKeywordPopularityResult> Rows() const
    {
        std::vector<TKeywordPopularityResult> rows;
        for (const TKeywordPopularityMsg& m : batches.items())
            rows.insert(rows.end(), m.Results.begin(), m.Results.end());
        return rows;
    }

    std::atomic_int delayMs{0};
    // The first this many calls answer only at server.releaseHanging().
    std::atomic_int heldFirst{0};
    std::atomic_int dataCalls{0};
    int calls = 0;
    TKeywordPopularity* made = nullptr; // the boss MakeBoss made last
    Collected<TKeywordPopularityMsg> batches;
    StatusLog status;
};

QStringList Numbered(int n)
{
    QStringList k;
    for (int i = 0; i < n; ++i)
        k << QStringLiteral("keyword %1").arg(i, 3, 10, QLatin1Char('0'));
    return k;
}

} // namespace

TEST(PopularityFigures, RawCountsGiveDailyEstimatesInWholeNumbers)
{
    const struct
    {
        qint64 raw;
        const char *combined, *google, *msn, *yahoo;
    } cases[] = {
        {213, "10", "7", "1", "1"},
        {1000, "46", "32", "4", "6"},
        {21, "0", "0", "0", "0"},
        {0, "0", "0", "0", "0"},
        {-5, "0", "0", "0", "0"},
        {2130, "100", "71", "10", "14"},
        {212, "9", "6", "0", "1"},
        // Far beyond any real count, still without overflow: 9223372036854775807 × 10 / 213.
        {std::numeric_limits<qint64>::max(), "433022161354684310", "307445734561825860", "43302216135468431",
         "60623102589655803"},
    };
    for (const auto& c : cases) {
        const TKeywordPopularityResult r = TKeywordPopularityWorker::Estimate(QStringLiteral("kw"), c.raw);
        EXPECT_EQ(r.Keyword, QStringLiteral("kw"));
        EXPECT_EQ(r.Combined, QLatin1String(c.combined)) << c.raw;
        EXPECT_EQ(r.Google, QLatin1String(c.google)) << c.raw;
        EXPECT_EQ(r.Msn, QLatin1String(c.msn)) << c.raw;
        EXPECT_EQ(r.Yahoo, QLatin1String(c.yahoo)) << c.raw;
    }
    // The same over a range, against the floating-point definition where it is exact.
    for (qint64 raw = 0; raw < 100000; raw += 7) {
        const qint64 combined = raw * 10 / 213;
        const TKeywordPopularityResult r = TKeywordPopularityWorker::Estimate(QString(), raw);
        ASSERT_EQ(r.Combined.toLongLong(), combined) << raw;
        ASSERT_EQ(r.Google.toLongLong(), combined * 71 / 100) << raw;
    }
}

TEST_F(Popularity, HundredKeywordsGoInBatchesOf49And49And2NeverMoreThanTwoAtATime)
{
    delayMs = 200;
    // The first two calls are held until both are being answered, so that two
    // at a time shows however slowly a busy machine starts the workers.
    heldFirst = 2;
    const QStringList keywords = Numbered(100);
    auto boss = MakeBoss(keywords);
    boss->Start();
    // Both held calls decided, so the release frees them and none after it is held.
    ASSERT_TRUE(WaitUntil([&] { return dataCalls >= heldFirst && server.inFlight() >= 2; }));
    server.releaseHanging();
    ASSERT_NO_FATAL_FAILURE(Run(*boss));

    const auto requests = server.requestsTo(kDataPath);
    ASSERT_EQ(requests.size(), 3u);
    std::vector<std::string> sent;
    std::vector<size_t> sizes;
    for (const RecordedRequest& r : requests) {
        const auto batch = BatchOf(r);
        sizes.push_back(batch.size());
        sent.insert(sent.end(), batch.begin(), batch.end());
        EXPECT_EQ(r.param("module"), "KeywordServer");
        EXPECT_EQ(r.param("type"), "counts");
        EXPECT_NE(r.query.find("&keywords=&keywords[]="), std::string::npos) << r.query;
        EXPECT_EQ(r.header("User-Agent"), "Mozilla/3.0 (compatible; QVv3)");
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<size_t>{2, 49, 49}));
    std::sort(sent.begin(), sent.end());
    std::vector<std::string> expected;
    for (const QString& k : keywords)
        expected.push_back(k.toStdString());
    EXPECT_EQ(sent, expected);
    // Batches are cut from the front, in the order handed over.
    std::vector<std::string> first49;
    for (int i = 0; i < 49; ++i)
        first49.push_back(keywords[i].toStdString());
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(),
                            [&](const RecordedRequest& r) { return BatchOf(r) == first49; }));
    EXPECT_EQ(server.peakInFlight(), 2);
    EXPECT_EQ(boss->WorkersCount(), 2);

    EXPECT_EQ(batches.size(), 3u);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 100u);
    for (const auto& row : rows) {
        EXPECT_EQ(row.Combined, QStringLiteral("46"));
        EXPECT_EQ(row.Google, QStringLiteral("32"));
        EXPECT_EQ(row.Msn, QStringLiteral("4"));
        EXPECT_EQ(row.Yahoo, QStringLiteral("6"));
    }
    EXPECT_GE(clock.sleeps().count(250), 2) << "worker starts are paced";
    for (const QString& t : status.texts())
        EXPECT_EQ(t, QStringLiteral("Fetching keyword counts..."));
}

TEST_F(Popularity, FiguresOfAnAnswerAreReadPairByPair)
{
    Answer(ServiceAnswer({{"Exact", "213"},
                          {"thousand", "1000"},
                          {"few", "21"},
                          {"none", "false"},
                          {"zero", "0"},
                          {"huge", "99999999999999999999999999"}}));
    auto boss = MakeBoss({QStringLiteral("Exact"), QStringLiteral("left out"), QStringLiteral("thousand")});
    ASSERT_NO_FATAL_FAILURE(Run(*boss));
    const auto rows = Rows();
    QStringList read;
    for (const auto& r : rows)
        read << QStringList{r.Keyword, r.Combined, r.Google, r.Msn, r.Yahoo}.join(u' ');
    // "none" has no figure ("false") and "huge" no count a search could
    // have: no row, as for "left out", rather than four zeros that read as
    // measured.
    EXPECT_EQ(read, (QStringList{"exact 10 7 1 1", "thousand 46 32 4 6", "few 0 0 0 0", "zero 0 0 0 0"}));
}

// A count beyond 64 bits is no count a search could have: the keyword gets
// no row (the window shows "-"), not a row of zeros that reads as measured.
TEST_F(Popularity, ACountBeyond64BitsGivesNoFigures)
{
    Answer(KeywordFixture("counts-beyond-64-bits.json"));
    auto boss = MakeBoss({QStringLiteral("seo tips"), QStringLiteral("huge"), QStringLiteral("quiet")});
    ASSERT_NO_FATAL_FAILURE(Run(*boss));
    QStringList read;
    for (const auto& r : Rows())
        read << QStringList{r.Keyword, r.Combined, r.Google, r.Msn, r.Yahoo}.join(u' ');
    EXPECT_EQ(read, (QStringList{"seo tips 46 32 4 6", "quiet 0 0 0 0"}));
}

// A malformed count (negative, quoted, empty, with an exponent, a fraction,
// thousands written with a comma) is no figure for its own keyword only: the
// good counts beside it keep their rows and no keyword is made up of the
// text between two pairs. A comma that closes the last pair before the brace
// ends its count as the comma before the next pair does.
struct CountsAnswer
{
    const char* name;
    const char* fixture;
    struct Case
    {
        const char* keyword;
        const char* row; // nullptr: no figure, so no row
    };
    std::vector<Case> cases;
};

void PrintTo(const CountsAnswer& answer, std::ostream* out)
{
    *out << answer.fixture;
}

class MalformedCounts : public Popularity, public ::testing::WithParamInterface<CountsAnswer>
{};

TEST_P(MalformedCounts, AMalformedCountTakesNothingFromItsNeighbours)
{
    Answer(KeywordFixture(GetParam().fixture));
    QStringList asked;
    QStringList expected;
    for (const auto& c : GetParam().cases) {
        asked << QString::fromLatin1(c.keyword);
        if (c.row)
            expected << QString::fromLatin1(c.keyword) + u' ' + QString::fromLatin1(c.row);
    }
    auto boss = MakeBoss(asked);
    ASSERT_NO_FATAL_FAILURE(Run(*boss));
    QStringList read;
    for (const auto& r : Rows())
        read << QStringList{r.Keyword, r.Combined, r.Google, r.Msn, r.Yahoo}.join(u' ');
    EXPECT_EQ(read, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MalformedCounts,
    ::testing::Values(
        CountsAnswer{"Malformed",
                     "malformed-counts.json",
                     {
                         {"first", "46 32 4 6"},
                         {"k minus", nullptr}, // negative
                         {"n2", "100 71 10 14"},
                         {"quoted", nullptr}, // quoted, with a thousands comma
                         {"n3", "200 142 20 28"},
                         {"empty", nullptr}, // nothing
                         {"n4", "10 7 1 1"},
                         {"huge exponent", nullptr}, // 1e30
                         {"n5", "1000 710 100 140"},
                         {"bare", nullptr}, // 12,000 unquoted
                         {"n6", "0 0 0 0"},
                         {"fraction", nullptr}, // 21.3
                         {"last", "500 355 50 70"},
                     }},
        CountsAnswer{"TrailingComma",
                     "trailing-comma-counts.json",
                     {
                         {"n1", "46 32 4 6"}, {"n2", "100 71 10 14"}, {"last", "10 7 1 1"}, // "213," before the brace
                     }}),
    [](const ::testing::TestParamInfo<CountsAnswer>& info) { return std::string(info.param.name); });

TEST_F(Popularity, WithMasterDoneAndNothingWaitingItEndsAfterItsFirstCycle)
{
    auto boss = MakeBoss({});
    ASSERT_NO_FATAL_FAILURE(Run(*boss));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(status.texts(), QStringList{"Fetching keyword counts..."});
    EXPECT_EQ(clock.sleeps(), (QVector<qint64>{150, 100, 100, 150}));
}

TEST_F(Popularity, KeywordsKeepComingUntilTheWindowSaysItIsDone)
{
    auto boss = std::make_unique<TKeywordPopularity>(TKeywordPopularityInput{[this](TKeywordPopularity& b) {
        ++calls;
        if (calls <= 3)
            b.AddKeyword(QStringLiteral("round %1").arg(calls));
        b.SetMasterDone(calls >= 5);
    }});
    TKeywordPopularity* b = boss.get();
    QObject::connect(
        b, &TKeywordPopularity::countsFound, b, [this](const TKeywordPopularityMsg& m) { batches.add(m); },
        Qt::DirectConnection);
    ASSERT_NO_FATAL_FAILURE(Run(*boss));
    EXPECT_GE(calls, 5);
    EXPECT_EQ(server.requestCount(kDataPath), 3);
    QStringList keywords;
    for (const auto& r : Rows())
        keywords << r.Keyword;
    std::sort(keywords.begin(), keywords.end());
    EXPECT_EQ(keywords, (QStringList{"round 1", "round 2", "round 3"}));
}

TEST_F(Popularity, BadAnswersGiveNoFiguresButTheBatchFailureWithItsReason)
{
    InitDataFolders();
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        const char* reason;
        bool dataRequestSent;
    };
    const auto answer = [this](Reply reply) { return [this, reply] { server.route(kDataPath, reply); }; };
    const std::vector<Case> cases{
        {"false", answer(Reply::text("false")), "the service refused the request", true},
        {"error text", answer(Reply::text("ERROR")), "the service refused the request", true},
        {"empty page", answer(Reply::text("")), "empty page", true},
        {"server error", answer(Reply::statusOnly(500)), "HTTP 500", true},
        {"refused", answer(Reply::html("<html><body>Access denied</body></html>", 403)), "HTTP 403", true},
        {"refusal page", answer(Reply::html("<html><body>Your key is not allowed</body></html>")),
         "the service's answer could not be read", true},
        {"broken bytes", answer(Reply::bytes(std::string("\xFF\xFE\\\"x\\\":y"), "text/plain; charset=utf-8")),
         "the service's answer could not be read", true},
        // A non-numeric time answer fails the call before the data request.
        {"bad time", [this] { server.route(kTimePath, Reply::text("soon")); }, "the service sent no valid time", false},
        {"unreachable",
         [] {
             ServiceAddresses::setOverride(KeywordDataAddresses::BaseAddress.key,
                                           FixtureServer::closedPortUrl(QStringLiteral("/kd")));
         },
         "could not connect", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        server.clearRecord();
        QFile::remove(ProgramLog::LogFilePath());
        batches.clear();
        calls = 0;
        Collected<TKeywordCountsFailure> failures;
        auto boss = MakeBoss({QStringLiteral("seo"), QStringLiteral("SEO Tools")});
        QObject::connect(
            boss.get(), &TKeywordPopularity::countsFailed, boss.get(),
            [&failures](const TKeywordCountsFailure& f) { failures.add(f); }, Qt::DirectConnection);
        ASSERT_NO_FATAL_FAILURE(Run(*boss));
        EXPECT_EQ(Rows().size(), 0u);
        EXPECT_EQ(server.requestCount(kDataPath) > 0, c.dataRequestSent);
        ASSERT_EQ(failures.size(), 1u);
        const TKeywordCountsFailure f = failures.items().front();
        EXPECT_EQ(f.Keywords, (QStringList{QStringLiteral("seo"), QStringLiteral("SEO Tools")}));
        EXPECT_EQ(f.Reason, QLatin1String(c.reason));
        QFile log(ProgramLog::LogFilePath());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        EXPECT_TRUE(logged.contains(QStringLiteral("TKeywordPopularity")) && logged.contains(QLatin1String(c.reason)))
            << logged.toStdString();
    }
}

TEST_F(Popularity, AnsweredBatchesReportNoFailureEvenWithoutFigures)
{
    // An answer of the service that names none of the keywords is an answer:
    // those keywords simply have no figures.
    for (const bool withFigures : {true, false}) {
        SCOPED_TRACE(withFigures);
        if (!withFigures)
            Answer("{\"a\":\"b\"}");
        batches.clear();
        calls = 0;
        Collected<TKeywordCountsFailure> failures;
        auto boss = MakeBoss(Numbered(60));
        QObject::connect(
            boss.get(), &TKeywordPopularity::countsFailed, boss.get(),
            [&failures](const TKeywordCountsFailure& f) { failures.add(f); }, Qt::DirectConnection);
        ASSERT_NO_FATAL_FAILURE(Run(*boss));
        EXPECT_EQ(Rows().size(), withFigures ? 60u : 0u);
        EXPECT_EQ(batches.size(), 2u);
        EXPECT_EQ(failures.size(), 0u);
    }
}

TEST_F(Popularity, StoppedWhileBusyItSendsNothingMoreAndFreesEverything)
{
    server.route(kDataPath, Reply::hanging());
    auto boss = MakeBoss(Numbered(120));
    // The boss waits far longer for its workers than the bound below: it
    // ends within the bound only when the hanging calls are cut short.
    boss->SetStopWait(2 * HangGuard::LimitMs() / 250, 250);
    boss->Start();
    // Both workers' batches hang at the service. The time lookup each batch
    // makes first is in flight too for a moment, so count the batches, not
    // the requests in flight.
    ASSERT_TRUE(WaitUntil([&] { return server.requestCount(kDataPath) == 2; }));
    const size_t atStop = batches.size();
    boss->Terminate();
    ASSERT_TRUE(WaitUntil([&] { return boss->IsFinished(); })) << "the hanging calls are cut short";
    EXPECT_EQ(batches.size(), atStop);
    EXPECT_EQ(atStop, 0u);
    EXPECT_EQ(server.requestCount(kDataPath), 2) << "the third batch never went out";
}
