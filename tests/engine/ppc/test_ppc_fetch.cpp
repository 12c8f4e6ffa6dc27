// An ad check end to end against the local server, which answers every
// Google search with a result page carrying the ads a test chose for the
// keyword: what is stored for each ad, the two figures per keyword, the
// worker cap and statuses, pages without ads, refusals and stopping.

#include "PPCTestSupport.h"

#include "../tasks/TaskTestSupport.h"
#include "FixtureServer.h"
#include "OutsideWriter.h"
#include "ShortTimeouts.h"

#include "engines/EngineAddresses.h"
#include "model/ppc/TAdwordsAd.h"
#include "storage/TdbProject.h"
#include "tasks/ppc/TPPCFetchBoss.h"
#include "util/ServiceAddresses.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <map>
#include <mutex>
#include <optional>

namespace {

// These texts go into the page as they are, while the keyword is escaped, so a text with "&" or
// "<" has to be given already in its markup form.
struct ShownAd
{
    QString Title;
    QString Text;
    QString Display;
    QString Target;
};

// An ad of `domain` leading to one of its pages.
ShownAd AdOf(const QString& domain, const QString& page = "offer")
{
    return ShownAd{"Visit " + domain, "Great deals on " + page, domain, "http://" + domain + "/" + page};
}

// A file that cannot be opened gives an empty string instead of an error, so a missing fixture
// shows up as an empty page or one without ads.
QString Fixture(const char* name)
{
    QFile f(QStringLiteral(QV_FIXTURES_DIR "/ppc/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// A Google result page in its markup, with these ads at the top.
std::string AdPage(const QString& keyword, const QList<ShownAd>& ads)
{
    // Read once and kept, since each search builds a page.
    static const QString page = Fixture("ads-page.html");
    static const QString item = Fixture("ad-item.html");
    QString list;
    for (int i = 0; i < ads.size(); ++i) {
        QString ad = item;
        // Ads are numbered from 1 on the page, like the stored ranks.
        ad.replace("{N}", QString::number(i + 1));
        ad.replace("{TARGET}", ads[i].Target);
        ad.replace("{TITLE}", ads[i].Title);
        ad.replace("{TEXT}", ads[i].Text);
        ad.replace("{DISPLAY}", ads[i].Display);
        list += ad;
    }
    QString text = page;
    // The keyword goes in before the ads, so an ad text that happened to contain the placeholder
    // would be left alone.
    text.replace("{KEYWORD}", keyword.toHtmlEscaped());
    text.replace("{ADS}", list);
    return text.toStdString();
}

// Everything one check reported.
struct FetchLog
{
    StatusLog Status;
    // Guards Results and Failures, which are filled on the thread that emits the signals while the
    // test may be reading them.
    std::mutex Lock;
    QList<TPPCResult> Results;
    QList<TPPCFailure> Failures;

    void attach(TPPCFetchBoss& boss)
    {
        Status.attach(boss);
        // A direct connection runs the lambda inside the emit, on the emitting thread. No event
        // loop is needed to deliver it, and the entry is in the list before the boss goes on.
        QObject::connect(
            &boss, &TPPCFetchBoss::resultFound, &boss,
            [this](const TPPCResult& r) {
                std::lock_guard g(Lock);
                Results.append(r);
            },
            Qt::DirectConnection);
        QObject::connect(
            &boss, &TPPCFetchBoss::adCheckFailed, &boss,
            [this](const TPPCFailure& f) {
                std::lock_guard g(Lock);
                Failures.append(f);
            },
            Qt::DirectConnection);
    }
    // Returns a copy made under the lock, so the caller can walk it while the check is still
    // adding entries.
    QList<TPPCFailure> failures()
    {
        std::lock_guard g(Lock);
        return Failures;
    }
    QList<TPPCResult> results()
    {
        std::lock_guard g(Lock);
        return Results;
    }
    TPPCResult resultFor(const QString& keyword)
    {
        for (const TPPCResult& r : results()) {
            if (r.Keyword == keyword)
                return r;
        }
        // A keyword without a result gives this marker, so a comparison fails readably, and a test
        // can also check for it to show that nothing was reported.
        return TPPCResult{"(none)", "", ""};
    }
    // With no status yet the index is -1, for which value() returns an empty string.
    QString lastStatus() const { return Status.texts().value(Status.texts().size() - 1); }
};

} // namespace

// Adds a search server to the PPC fixture. A test sets the page or the reply per keyword through
// Show and Answer, and the route handler looks it up at each request, so the content can change
// between two checks of one test. Handler and test run on different threads and share these
// settings under m_lock.
class PPCFetchTest : public PPCTest
{
protected:
    void SetUp() override
    {
        PPCTest::SetUp();
        // Sends the engine's searches to the local server; it has to be in place before a boss
        // starts.
        ServiceAddresses::setOverride(EngineAddresses::GoogleHost.key, server.baseUrl());
        server.route("/search", [this](const RecordedRequest& r) {
            const QString keyword = QString::fromStdString(r.param("q"));
            std::lock_guard g(m_lock);
            // A reply set by Answer comes first. It takes neither the delay nor a place among the
            // held searches, because it returns before both.
            const auto special = m_replies.find(keyword);
            if (special != m_replies.end())
                return special->second;
            // A keyword no test has set gets an empty entry here and is therefore answered with a
            // page without ads.
            Reply reply = Reply::html(AdPage(keyword, m_ads[keyword])).withDelay(m_delayMs);
            // After HoldFirst(4) the searches 1 to 4 hang and the fifth is answered; with the
            // default 0 none hangs. The counter is not reset, so HoldFirst belongs before the
            // first search.
            reply.hang = ++m_searches <= m_heldFirst;
            return reply;
        });
    }
    void TearDown() override
    {
        // The handler uses the lock and the maps, which are declared after the server and so
        // destroyed before it. Stopping the server here keeps a late request from reaching them.
        server.stop();
        ServiceAddresses::clearOverrides();
        PPCTest::TearDown();
    }

    // From now on the keyword's page shows these ads.
    void Show(const QString& keyword, const QList<ShownAd>& ads)
    {
        std::lock_guard g(m_lock);
        m_ads[keyword] = ads;
        // Without this an earlier Answer would still win over the new page.
        m_replies.erase(keyword);
    }
    void Show(const QString& keyword, const QStringList& domains)
    {
        QList<ShownAd> ads;
        for (const QString& d : domains)
            ads << AdOf(d);
        Show(keyword, ads);
    }
    // From now on the keyword's search is answered with this instead of a page.
    void Answer(const QString& keyword, Reply reply)
    {
        std::lock_guard g(m_lock);
        // Stays in force for every later search of the keyword until Show removes it.
        m_replies[keyword] = std::move(reply);
    }
    void SetDelay(int ms)
    {
        std::lock_guard g(m_lock);
        m_delayMs = ms;
    }
    // The first `count` searches answer only at server.releaseHanging().
    void HoldFirst(int count)
    {
        std::lock_guard g(m_lock);
        m_heldFirst = count;
    }

    // A boss set up as the keywords page sets it up, with a new check; its
    // keywords are the project's unless given.
    std::unique_ptr<TPPCFetchBoss> MakeBoss(TPPCProject& p, const std::optional<QStringList>& keywords = {})
    {
        TPPCFetchBoss::Input input;
        // NewCheck moves the clock forward an hour and records the check, so it has to come before
        // the date is read and before the previous check is looked up by this id.
        input.CheckID = NewCheck(p);
        input.CheckDate = clock.currentDateTime();
        input.PrevCheck = p.GetPreviousCheckId(input.CheckID);
        input.GoogleLocation = p.GoogleLocation();
        // An empty list passed in is kept as an empty list; only an omitted argument falls back to
        // the project's keywords.
        input.Keywords = keywords.value_or(p.Keywords());
        input.SearchDelay = 0;
        return std::make_unique<TPPCFetchBoss>(p.Id(), std::move(input));
    }

    // Runs a check to its end (a run that does not end stops the test:
    // ASSERT_NO_FATAL_FAILURE); the check's id goes to `check` when given.
    void Run(TPPCProject& p, FetchLog& log, int* check = nullptr)
    {
        auto boss = MakeBoss(p);
        // Attached before the start, otherwise the "Starting up" status could be missed.
        log.attach(*boss);
        boss->Start();
        // A failed ASSERT only returns from this function, which is why callers wrap Run in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(boss->Wait(HangGuard::LimitMs()));
        // The boss was given the project's id, not this object, so the results it stored are
        // visible in p only after loading again.
        p.Load();
        if (check)
            *check = boss->Inputs().CheckID;
    }

    // The figures of one main_results row. The -1 stands for a missing row, which keeps "nothing
    // stored" apart from a stored 0.
    struct Figures
    {
        int competition = -1;
        int difference = -1;
        int dateId = -1;
    };
    static Figures FiguresOf(TPPCProject& p, const QString& keyword)
    {
        const TDbResult row = p.ProjectDatabase()->GetRow(
            "SELECT competition, difference, date_id FROM main_results WHERE kw_id=:S0", {KeywordId(p, keyword)});
        return {FieldByNameDef(row, "competition", -1).toInt(), FieldByNameDef(row, "difference", -1).toInt(),
                FieldByNameDef(row, "date_id", -1).toInt()};
    }

    FixtureServer server;

private:
    // Guards everything declared below it.
    std::mutex m_lock;
    std::map<QString, QList<ShownAd>> m_ads;
    std::map<QString, Reply> m_replies;
    int m_delayMs = 0;
    int m_heldFirst = 0;
    int m_searches = 0;
};

TEST_F(PPCFetchTest, AnEmptyKeywordListStartsAndCompletes)
{
    auto p = NewProject({});
    FetchLog log;
    ASSERT_NO_FATAL_FAILURE(Run(*p, log));
    // Without keywords there is no progress status between the first and the last.
    EXPECT_EQ(log.Status.texts(), (QStringList{"Starting up", "Update completed"}));
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(log.results().isEmpty());
}

TEST_F(PPCFetchTest, TenKeywordsRunFourAtATimeAndReportEverySecondStatus)
{
    QStringList keywords;
    for (int i = 0; i < 10; ++i) {
        keywords << QStringLiteral("keyword %1").arg(i);
        Show(keywords.last(), QStringList{QStringLiteral("www.site%1.example").arg(i)});
    }
    SetDelay(40);
    // The first four are held until all four are being answered, so the cap
    // shows as used however slowly a busy machine starts the workers.
    HoldFirst(4);
    auto p = NewProject(keywords);

    FetchLog log;
    auto boss = MakeBoss(*p);
    EXPECT_EQ(boss->WorkersCount(), 4);
    // With an interval of 2 some finished keywords pass without a status, so the loop below asks
    // for rising numbers and not for each one.
    EXPECT_EQ(boss->StatusInterval(), 2);
    log.attach(*boss);
    boss->Start();
    // Only the held replies make this certain: quick answers could be over before the fourth
    // worker has started.
    ASSERT_TRUE(server.waitForInFlight(4)) << "the cap should be used";
    server.releaseHanging();
    ASSERT_TRUE(boss->Wait(HangGuard::LimitMs()));

    EXPECT_LE(server.peakInFlight(), 4);
    EXPECT_GE(server.peakInFlight(), 3) << "the cap should be used";
    EXPECT_EQ(server.requestCount(), 10);
    EXPECT_EQ(log.results().size(), 10);
    EXPECT_EQ(Count(*p, "SELECT count(*) FROM main_results"), 10);

    const QStringList texts = log.Status.texts();
    ASSERT_GE(texts.size(), 3);
    EXPECT_EQ(texts.first(), "Starting up");
    EXPECT_EQ(texts.last(), "Update completed");
    static const QRegularExpression done("^Done (\\d+) of 10$");
    int previous = 0;
    // Leaves out the first and the last status, which have texts of their own.
    for (const QString& t : texts.mid(1, texts.size() - 2)) {
        const QRegularExpressionMatch m = done.match(t);
        ASSERT_TRUE(m.hasMatch()) << t.toStdString();
        // A number may repeat but must not go back.
        EXPECT_GE(m.captured(1).toInt(), previous);
        previous = m.captured(1).toInt();
        EXPECT_LE(previous, 10);
    }
    for (const TBossStatus& s : log.Status.items())
        EXPECT_LE(s.ActiveWorkers, 4);
}

TEST_F(PPCFetchTest, EveryAdIsStoredWithItsPositionAndRankWeight)
{
    auto p = NewProject({"shoes"});
    // The first two ads belong to one advertiser and lead to different pages, so a store that
    // merged ads by domain would come out one row short.
    Show("shoes", QList<ShownAd>{AdOf("www.a.example", "one"), AdOf("www.a.example", "two"), AdOf("b.example")});
    FetchLog log;
    int check = 0;
    ASSERT_NO_FATAL_FAILURE(Run(*p, log, &check));

    ASSERT_EQ(log.results().size(), 1);
    EXPECT_EQ(log.results()[0].Keyword, "shoes");
    EXPECT_EQ(log.results()[0].Competition, "3");
    EXPECT_EQ(log.results()[0].Difference, "3") << "no previous check: every ad counts";

    // These are inner joins, so an ad row pointing at a missing domain, address or title would
    // drop out and fail the row count.
    const TDbResults rows = p->ProjectDatabase()->GetRows(
        "SELECT r.rank, r.rankweight, r.date_id, d.url_domain, u.url, a.target_id, r.url_id, t.ad_text AS title "
        "FROM result_index r JOIN url_domains d ON d.id=r.url_domain_id JOIN urls u ON u.id=r.url_id "
        "JOIN ads a ON a.id=r.ad_id JOIN ad_text t ON t.id=a.title_id "
        "WHERE r.kw_id=:S0 ORDER BY r.rank",
        {KeywordId(*p, "shoes")});
    ASSERT_EQ(rows.Rows.size(), 3);
    const QStringList domains{"www.a.example", "www.a.example", "b.example"};
    const QStringList urls{"http://www.a.example/one", "http://www.a.example/two", "http://b.example/offer"};
    // Each position weighs nine tenths of the one above it: 1, then 0.9, then 0.9 * 0.9 = 0.81.
    const double weights[] = {1.0, 0.9, 0.81};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TDbResult& r = rows.Rows[i];
        EXPECT_EQ(FieldByName(r, "rank").toInt(), i + 1);
        EXPECT_NEAR(FieldByName(r, "rankweight").toDouble(), weights[i], 1e-12);
        EXPECT_EQ(FieldByName(r, "date_id").toInt(), check);
        EXPECT_EQ(FieldByName(r, "url_domain").toString(), domains[i]);
        EXPECT_EQ(FieldByName(r, "url").toString(), urls[i]);
        // The ad and its result row point at the same urls row, not at two rows with equal text.
        EXPECT_EQ(FieldByName(r, "target_id").toInt(), FieldByName(r, "url_id").toInt());
        EXPECT_EQ(FieldByName(r, "title").toString(), "Visit " + domains[i]);
    }
    const Figures f = FiguresOf(*p, "shoes");
    EXPECT_EQ(f.competition, 3);
    EXPECT_EQ(f.difference, 3);
    EXPECT_EQ(f.dateId, check);
}

TEST_F(PPCFetchTest, TheDifferenceCountsChangedAdvertisersOneByOne)
{
    auto p = NewProject({"shoes"});
    Show("shoes", QStringList{"a.example", "b.example", "b.example"});
    FetchLog first;
    ASSERT_NO_FATAL_FAILURE(Run(*p, first));
    EXPECT_EQ(first.resultFor("shoes").Competition, "3");

    Show("shoes", QStringList{"a.example", "c.example"});
    FetchLog second;
    int check = 0;
    ASSERT_NO_FATAL_FAILURE(Run(*p, second, &check));
    EXPECT_EQ(second.resultFor("shoes").Competition, "2");
    // Both ads of b.example are gone and c.example is new, which makes 2 + 1 = 3. Counting b once
    // as an advertiser would give 2.
    EXPECT_EQ(second.resultFor("shoes").Difference, "3");

    // A keyword has one row here that the next check overwrites, while result_index keeps the ads
    // of each check.
    EXPECT_EQ(Count(*p, "SELECT count(*) FROM main_results"), 1);
    const Figures f = FiguresOf(*p, "shoes");
    EXPECT_EQ(f.competition, 2);
    EXPECT_EQ(f.difference, 3);
    EXPECT_EQ(f.dateId, check);
    ASSERT_EQ(p->KResults().size(), 1);
    EXPECT_EQ(p->KResults()[0].Competition, "2");
    EXPECT_EQ(p->KResults()[0].Difference, "3");
    EXPECT_FALSE(p->KResults()[0].CheckDate.isEmpty());
}

// Ads whose targets name no host (relative, a bare scheme) are told apart
// by the address they show; an ad with neither readable is stored without an
// advertiser instead of under one made-up name that merges them all.
TEST_F(PPCFetchTest, AnAdWhoseTargetHasNoHostIsTheAdvertiserItShows)
{
    auto p = NewProject({"shoes"});
    Answer("shoes", Reply::html(Fixture("ads-targets-without-host.html").toStdString()));
    FetchLog first;
    int firstCheck = 0;
    ASSERT_NO_FATAL_FAILURE(Run(*p, first, &firstCheck));
    EXPECT_EQ(first.resultFor("shoes").Competition, "3");
    EXPECT_EQ(first.resultFor("shoes").Difference, "2") << "two advertisers; the ad without one is none";

    // The left join keeps the ad that has no advertiser; an inner join would hide it.
    const TDbResults rows = p->ProjectDatabase()->GetRows(
        "SELECT r.rank, d.url_domain, r.url_domain_id FROM result_index r LEFT JOIN url_domains d "
        "ON d.id=r.url_domain_id WHERE r.date_id=:S0 ORDER BY r.rank",
        {firstCheck});
    ASSERT_EQ(rows.Rows.size(), 3);
    EXPECT_EQ(FieldByName(rows.Rows[0], "url_domain").toString(), "e.example");
    EXPECT_EQ(FieldByName(rows.Rows[1], "url_domain").toString(), "f.example");
    EXPECT_EQ(FieldByNameDef(rows.Rows[2], "url_domain_id", "none").toString(), "none") << "stored without a domain";
    // The underscore matches exactly one character, so e.example and f.example fit the pattern and
    // an invented domain name would be counted.
    EXPECT_EQ(Count(*p, "SELECT count(*) FROM url_domains WHERE url_domain NOT LIKE '_.example'"), 0);

    // The reports list the two advertisers and count all three ads.
    EXPECT_EQ(Column(p->GetTopSites(firstCheck), &TPPCTopSite::Domain), (QStringList{"e.example", "f.example"}));
    EXPECT_EQ(Column(p->GetDomainsInRange(firstCheck, firstCheck), &TPPCDomainCount::Domain),
              (QStringList{"e.example", "f.example"}));
    const TPPCPopularKeywords popular = p->GetPopularKeywords(firstCheck, firstCheck);
    ASSERT_EQ(popular.size(), 1);
    // Competition counts ads, including the one without an advertiser, while UniqueDomains counts
    // only the two known names.
    EXPECT_EQ(popular[0].Competition, 3);
    EXPECT_EQ(popular[0].UniqueDomains, 2);

    // f.example stops advertising: a change, although neither target names a host.
    Answer("shoes", Reply::html(Fixture("ads-targets-without-host-later.html").toStdString()));
    FetchLog second;
    ASSERT_NO_FATAL_FAILURE(Run(*p, second));
    EXPECT_EQ(second.resultFor("shoes").Competition, "1");
    // The page went from three ads to one. Only the loss of f.example counts; the ad without an
    // advertiser is gone too and adds nothing.
    EXPECT_EQ(second.resultFor("shoes").Difference, "1");
    EXPECT_EQ(FiguresOf(*p, "shoes").difference, 1);
}

TEST_F(PPCFetchTest, IdenticalAdsOnTwoKeywordsShareTheirTextRows)
{
    auto p = NewProject({"shoes", "boots"});
    Show("shoes", QStringList{"www.shop.example"});
    Show("boots", QStringList{"www.shop.example"});
    FetchLog log;
    ASSERT_NO_FATAL_FAILURE(Run(*p, log));
    // Each keyword's ad has a row of its own, and only the texts and addresses behind the rows are
    // shared.
    EXPECT_EQ(Count(*p, "SELECT count(*) FROM ads"), 2);
    EXPECT_EQ(Count(*p, "SELECT count(DISTINCT title_id || '/' || headline1_id || '/' || headline2_id || '/' || "
                        "url_id || '/' || target_id) FROM ads"),
              1);
    EXPECT_EQ(Count(*p, "SELECT count(*) FROM ad_text"), 3); // title, first line, the blank second line
    // The shown address and the target address, each stored once for both ads.
    EXPECT_EQ(Count(*p, "SELECT count(*) FROM urls"), 2);
    EXPECT_EQ(Count(*p, "SELECT count(*) FROM url_domains"), 1);
}

TEST_F(PPCFetchTest, ALongTargetIsCutTo255CharactersWhileItsHostNamesTheDomain)
{
    auto p = NewProject({"shoes"});
    // The leading part is 31 characters long, so 269 more make 300.
    const QString target = "http://www.long-target.example/" + QString(300 - 31, QLatin1Char('p'));
    ASSERT_EQ(target.size(), 300);
    Show("shoes", QList<ShownAd>{ShownAd{"Long", "Far away", "www.long-target.example", target}});
    FetchLog log;
    ASSERT_NO_FATAL_FAILURE(Run(*p, log));
    const TDbResult row = p->ProjectDatabase()->GetRow(
        "SELECT u.url, d.url_domain, a.target_id, r.url_id FROM result_index r JOIN urls u ON u.id=r.url_id "
        "JOIN url_domains d ON d.id=r.url_domain_id JOIN ads a ON a.id=r.ad_id");
    EXPECT_EQ(FieldByName(row, "url").toString(), target.left(255));
    // This target's host lies well within the 255 characters, so the cut does not change the
    // advertiser.
    EXPECT_EQ(FieldByName(row, "url_domain").toString(), "www.long-target.example");
    EXPECT_EQ(FieldByName(row, "target_id").toInt(), FieldByName(row, "url_id").toInt());
    EXPECT_EQ(Count(*p, "SELECT max(length(url)) FROM urls"), 255);
}

TEST_F(PPCFetchTest, APageWithoutAdsIsACheckWithCompetitionZero)
{
    auto p = NewProject({"shoes"});
    Show("shoes", QStringList{"a.example", "b.example"});
    FetchLog first;
    ASSERT_NO_FATAL_FAILURE(Run(*p, first));

    Show("shoes", QStringList{});
    // Forgets the requests of the first check, so the count below covers the second one alone.
    server.clearRecord();
    // The clock keeps one list of sleeps for the whole test, so the second check's share begins at
    // this position.
    const int sleepsBefore = clock.sleeps().size();
    FetchLog second;
    int check = 0;
    ASSERT_NO_FATAL_FAILURE(Run(*p, second, &check));

    // Five attempts, each followed by the five-second wait, all on the fake clock.
    EXPECT_EQ(server.requestCount("/search"), 5);
    const QVector<qint64> sleeps = clock.sleeps().mid(sleepsBefore);
    EXPECT_EQ(sleeps.count(5000), 5);
    EXPECT_EQ(second.resultFor("shoes").Competition, "0");
    // Both advertisers of the first check are gone, which makes a difference of 2.
    EXPECT_EQ(second.resultFor("shoes").Difference, "2");
    const Figures f = FiguresOf(*p, "shoes");
    EXPECT_EQ(f.competition, 0);
    EXPECT_EQ(f.difference, 2);
    // The figures carry the new check's id although that check has no rows in result_index: a page
    // without ads is a finding, unlike a page that could not be read.
    EXPECT_EQ(f.dateId, check);
    EXPECT_EQ(Count(*p, "SELECT count(*) FROM result_index WHERE date_id=:S0", {check}), 0);
    EXPECT_EQ(second.lastStatus(), "Update completed");
}

TEST_F(PPCFetchTest, APageNeverSeenLeavesTheKeywordsFiguresAlone)
{
    auto p = NewProject({"shoes"});
    Show("shoes", QStringList{"a.example", "b.example"});
    FetchLog first;
    int firstCheck = 0;
    ASSERT_NO_FATAL_FAILURE(Run(*p, first, &firstCheck));
    const int rowsBefore = Count(*p, "SELECT count(*) FROM result_index");

    // The reason is the exact text reported for the keyword, and blocked tells a refusal by the
    // engine from an ordinary server error.
    struct Failure
    {
        const char* name;
        Reply reply;
        const char* reason;
        bool blocked;
    };
    // The second case arrives as a normal HTML reply and is a refusal only by its title, so the
    // status code alone cannot decide it.
    const std::vector<Failure> failures = {
        {"refused", Reply::statusOnly(403), "refused by the engine", true},
        {"refusal page", Reply::html("<html><head><title>403 Forbidden</title></head></html>"), "refused by the engine",
         true},
        {"server error", Reply::statusOnly(500), "HTTP 500", false},
    };
    // The cases run one after another on the same project, so the figures of the first check must
    // survive three failed checks in a row.
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        Answer("shoes", failure.reply);
        FetchLog log;
        ASSERT_NO_FATAL_FAILURE(Run(*p, log));
        EXPECT_TRUE(log.results().isEmpty()) << "a page never seen was reported as a check";
        EXPECT_EQ(log.lastStatus(), "Update completed, 1 ad check failed (shoes)");
        ASSERT_EQ(log.failures().size(), 1);
        EXPECT_EQ(log.failures()[0].Keyword, "shoes");
        EXPECT_EQ(log.failures()[0].Reason, QString::fromLatin1(failure.reason));
        EXPECT_EQ(log.failures()[0].Blocked, failure.blocked);
        const Figures f = FiguresOf(*p, "shoes");
        EXPECT_EQ(f.competition, 2);
        // Still the first check's id: neither the figures nor their date moved on.
        EXPECT_EQ(f.dateId, firstCheck);
        EXPECT_EQ(Count(*p, "SELECT count(*) FROM result_index"), rowsBefore);
    }
}

TEST_F(PPCFetchTest, FailedKeywordsAreCountedAndAFailedStoreEndsTheCheckAsFailed)
{
    QStringList keywords;
    for (int i = 0; i < 7; ++i) {
        keywords << QStringLiteral("keyword %1").arg(i);
        Answer(keywords.last(), Reply::statusOnly(500));
    }
    keywords << "shoes";
    Show("shoes", QStringList{"a.example"});
    auto p = NewProject(keywords);
    auto boss = MakeBoss(*p);
    FetchLog log;
    log.attach(*boss);
    boss->Start();
    ASSERT_TRUE(boss->Wait(HangGuard::LimitMs()));
    EXPECT_EQ(boss->FailedKeywords().size(), 7);
    EXPECT_TRUE(log.lastStatus().startsWith("Update completed, 7 ad checks failed ("))
        << log.lastStatus().toStdString();
    // The status names five keywords and sums up the rest, so seven failures end in "2 more".
    EXPECT_TRUE(log.lastStatus().endsWith(", 2 more)")) << log.lastStatus().toStdString();
    // This run stores shoes once. The trigger below fires on UPDATE only, so it needs the row to
    // exist already.
    EXPECT_EQ(log.results().size(), 1);

    // A store refused by the file: reported, and the check does not end as a success.
    p->ProjectDatabase()->Execute(
        "CREATE TRIGGER refuse BEFORE UPDATE ON main_results BEGIN SELECT RAISE(ABORT, 'disk refused'); END");
    FetchLog second;
    // Limited to shoes, so the seven keywords answered with an error cannot add failures of their
    // own.
    auto again = MakeBoss(*p, QStringList{"shoes"});
    second.attach(*again);
    QStringList taskFailures;
    // Connected directly, so the reason is in the list by the time Wait returns.
    QObject::connect(
        again.get(), &TBoss::taskFailed, again.get(),
        [&taskFailures](const QString& reason) { taskFailures << reason; }, Qt::DirectConnection);
    again->Start();
    ASSERT_TRUE(again->Wait(HangGuard::LimitMs()));
    ASSERT_EQ(taskFailures.size(), 1);
    EXPECT_EQ(taskFailures[0], "A keyword's ads could not be stored");
    // A failed store changes the final status itself, while failed pages only add a note to
    // "Update completed".
    EXPECT_EQ(second.lastStatus(), "Update failed: " + taskFailures[0]);
    EXPECT_TRUE(second.results().isEmpty());
    // The keyword kept its old figures: it is shown failed, with the reason.
    ASSERT_EQ(second.failures().size(), 1);
    EXPECT_EQ(second.failures()[0].Keyword, "shoes");
    EXPECT_EQ(second.failures()[0].Reason, "not stored: A keyword's ads could not be stored");
    EXPECT_FALSE(second.failures()[0].Blocked);
}

// Another process holds the project file past the busy timeout: the keyword
// whose ads could not be stored is shown failed, and the reason names the
// other process rather than this program. The file is held for the whole
// check, so a short busy timeout ends the same way the real one does.
TEST_F(PPCFetchTest, AKeywordNotStoredWhileAnotherProcessHoldsTheFileIsShownFailed)
{
    const ShortBusyTimeout busyTimeout(300);
    auto p = NewProject({"shoes"});
    Show("shoes", QStringList{"a.example"});
    FetchLog log;
    // Optional, so that the hold on the file can begin and end at chosen points instead of lasting
    // for the whole scope.
    std::optional<OutsideWriter> outside;
    // Making the boss records the new check in the project file, so it has to come before the
    // outside process takes the file.
    auto boss = MakeBoss(*p);
    log.attach(*boss);
    outside.emplace(TdbProject::FileName(false, p->Id()));
    boss->Start();
    ASSERT_TRUE(boss->Wait(HangGuard::LimitMs()));
    // Released before the figures are read back from the same file.
    outside.reset();

    const QString reason = QStringLiteral("database is locked: another process holds \"%1\" (SQLite code 5)")
                               .arg(QDir::toNativeSeparators(TdbProject::FileName(false, p->Id())));
    EXPECT_EQ(log.lastStatus(), "Update failed: " + reason);
    EXPECT_TRUE(log.results().isEmpty());
    ASSERT_EQ(log.failures().size(), 1);
    EXPECT_EQ(log.failures()[0].Keyword, "shoes");
    EXPECT_EQ(log.failures()[0].Reason, "not stored: " + reason);
    // No check of this keyword was ever stored, so there is no row and the figure reads as -1.
    EXPECT_EQ(FiguresOf(*p, "shoes").competition, -1) << "nothing was stored";
}

TEST_F(PPCFetchTest, StoppingWithResultsQueuedStoresNoneOfThem)
{
    QStringList keywords;
    for (int i = 0; i < 6; ++i) {
        keywords << QStringLiteral("keyword %1").arg(i);
        Show(keywords.last(), QStringList{"www.shop.example"});
    }
    auto p = NewProject(keywords);

    auto boss = MakeBoss(*p);
    FetchLog log;
    log.attach(*boss);
    // The first stored result holds the boss in its report while the other
    // three workers post theirs.
    TestGate gate;
    // Set inside the signal and polled by the test's thread, hence atomic.
    std::atomic_bool holding{false};
    QObject::connect(
        boss.get(), &TPPCFetchBoss::resultFound, boss.get(),
        [&](const TPPCResult&) {
            // The flag goes up before the wait, so the test knows that the boss is held in its
            // report and cannot take the next posted result.
            holding = true;
            gate.pass();
        },
        Qt::DirectConnection);
    boss->Start();
    ASSERT_TRUE(WaitUntil([&] { return holding.load(); }));
    // Once no worker is active the remaining results have been posted, so the stop below finds
    // them queued.
    ASSERT_TRUE(WaitUntil([&] { return boss->ActiveWorkers() == 0; })) << "the other workers should have posted";
    // How many keywords went out before the stop depends on how many workers
    // had ended when the boss last refilled; none may go out after it.
    const int handedOut = boss->NextIndex();
    // The order matters: the stop is requested while the boss is still held. With the gate opened
    // first, the boss could store another result before the stop.
    boss->Terminate();
    gate.open();
    ASSERT_TRUE(boss->Wait(HangGuard::LimitMs()));

    EXPECT_EQ(boss->NextIndex(), handedOut) << "no keyword may be handed out after the stop";
    // The one result is the one whose report was being held; it had been stored before the stop.
    EXPECT_EQ(log.results().size(), 1);
    // A stopped check ends with the same status as a finished one, so the status alone does not
    // tell them apart.
    EXPECT_EQ(log.lastStatus(), "Update completed");
    EXPECT_EQ(Count(*p, "SELECT count(*) FROM main_results"), 1);
    EXPECT_EQ(Count(*p, "SELECT count(DISTINCT kw_id) FROM result_index"), 1);
}

TEST_F(PPCFetchTest, AKeywordDeletedDuringTheCheckIsSkipped)
{
    // The keyword to be deleted comes first, so the check has to get past it to reach the other
    // one.
    auto p = NewProject({"gone", "kept"});
    Show("gone", QStringList{"a.example"});
    Show("kept", QStringList{"a.example"});
    auto boss = MakeBoss(*p); // its list still holds "gone"
    p->DeleteKeyword("gone");
    p->Save();
    FetchLog log;
    log.attach(*boss);
    boss->Start();
    ASSERT_TRUE(boss->Wait(HangGuard::LimitMs()));

    EXPECT_EQ(Count(*p, "SELECT count(*) FROM result_index WHERE kw_id=-9999"), 0);
    EXPECT_EQ(Count(*p, "SELECT count(*) FROM main_results WHERE kw_id=-9999"), 0);
    EXPECT_EQ(Count(*p, "SELECT count(*) FROM main_results"), 1);
    EXPECT_EQ(Count(*p, "SELECT count(*) FROM result_index"), 1);
    // The deleted keyword is not reported, although its page was available on the server.
    ASSERT_EQ(log.results().size(), 1);
    EXPECT_EQ(log.results()[0].Keyword, "kept");
    // The status has no note about failures: a keyword that no longer exists is skipped, not
    // counted as failed.
    EXPECT_EQ(log.lastStatus(), "Update completed");
}

TEST_F(PPCFetchTest, ThreeChecksGiveThePopularKeywordFiguresAndTopSites)
{
    auto p = NewProject({"shoes"});
    // The pages hold 3, 5 and 4 ads. That gives the total of 12, the least 3, the most 5 and the
    // average 4 below, and the letters a to f are the six advertisers.
    const QList<QStringList> pages = {
        {"a.example", "b.example", "c.example"},
        {"a.example", "b.example", "c.example", "d.example", "e.example"},
        {"f.example", "a.example", "f.example", "b.example"},
    };
    QList<int> checks;
    for (const QStringList& page : pages) {
        Show("shoes", page);
        FetchLog log;
        int check = 0;
        ASSERT_NO_FATAL_FAILURE(Run(*p, log, &check));
        checks << check;
    }

    const TPPCPopularKeywords popular = p->GetPopularKeywords(checks.first(), checks.last());
    ASSERT_EQ(popular.size(), 1);
    const TPPCPopularKeyword& row = popular[0];
    EXPECT_EQ(row.Checks, 3);
    EXPECT_EQ(row.Competition, 12);
    EXPECT_EQ(row.Min, 3);
    EXPECT_EQ(row.Max, 5);
    EXPECT_EQ(row.UniqueDomains, 6);
    EXPECT_EQ(row.Average, "4");
    // Agrees with six advertisers over twelve ads, 6 / 12 = 0.5.
    EXPECT_EQ(row.Rank, "0.5");

    // At the last check f weighs 1 + 0.81, a 0.9 and b 0.729.
    const TPPCTopSites sites = p->GetTopSites(checks.last());
    QStringList order;
    for (const TPPCTopSite& s : sites)
        order << s.Domain;
    // Sorted by summed weight, not by best position; f.example shows up once although it has two
    // ads.
    EXPECT_EQ(order, (QStringList{"f.example", "a.example", "b.example"}));
    EXPECT_NEAR(sites[0].Rank, 1.81, 1e-9);
    // c, d and e are gone since the second check and f came in twice.
    EXPECT_EQ(p->KResults()[0].Difference, "5");
}

TEST_F(PPCFetchTest, AfterAFailedPageTheDifferenceCountsAgainstTheKeywordsLastStoredCheck)
{
    // Three checks; a page that fails stores nothing for its keyword, so the
    // next check must count against the keyword's own last stored page.
    struct Case
    {
        const char* keyword;
        std::optional<QStringList> first, second, third; // nullopt: the page fails
        int secondDifference;                            // -1: no figures from that check
        int thirdDifference;
    };
    const QStringList ab{"a.example", "b.example"};
    // In "hats" the page a, b is followed by a failure and then by a, c: b went and c came, which
    // makes 2. "gloves" fails first, so its one ad in the second check counts against nothing and
    // gives 1. "socks" has no failure and shows that the check just before is used when it was
    // stored.
    const std::vector<Case> cases = {
        {"shoes", ab, std::nullopt, ab, -1, 0},
        {"boots", QStringList{"a.example"}, std::nullopt, QStringList{"a.example"}, -1, 0},
        {"hats", ab, std::nullopt, QStringList{"a.example", "c.example"}, -1, 2},
        {"socks", QStringList{"a.example"}, QStringList{"b.example"}, QStringList{"b.example"}, 2, 0},
        {"gloves", std::nullopt, QStringList{"a.example"}, QStringList{"a.example"}, 1, 0},
    };
    // Three ways to fail that must all leave the last stored page as the one to compare with.
    const std::vector<Reply> faults = {Reply::statusOnly(500), Reply::statusOnly(403),
                                       Reply::html("<html><head><title>403 Forbidden</title></head></html>")};
    QStringList keywords;
    for (const Case& c : cases)
        keywords << c.keyword;
    auto p = NewProject(keywords);

    // Takes a pointer to one of the three page members, so the same loop sets up each check.
    auto serve = [&](auto page) {
        // Starts again for each check. In the second one shoes gets the 500, boots the 403 and
        // hats the refusal page; the modulo would wrap round if more keywords failed.
        int fault = 0;
        for (const Case& c : cases) {
            const std::optional<QStringList>& shown = c.*page;
            if (shown)
                Show(c.keyword, *shown);
            else
                Answer(c.keyword, faults[fault++ % faults.size()]);
        }
    };

    serve(&Case::first);
    FetchLog first;
    int firstCheck = 0;
    ASSERT_NO_FATAL_FAILURE(Run(*p, first, &firstCheck));
    serve(&Case::second);
    FetchLog second;
    ASSERT_NO_FATAL_FAILURE(Run(*p, second));
    serve(&Case::third);
    FetchLog third;
    int thirdCheck = 0;
    ASSERT_NO_FATAL_FAILURE(Run(*p, third, &thirdCheck));
    // The ids must differ, or the last check of dateId could not tell new figures from old ones.
    ASSERT_GT(thirdCheck, firstCheck);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        if (c.secondDifference < 0)
            EXPECT_EQ(second.resultFor(c.keyword).Keyword, "(none)") << "a failed page reported figures";
        else
            EXPECT_EQ(second.resultFor(c.keyword).Difference, QString::number(c.secondDifference));
        EXPECT_EQ(third.resultFor(c.keyword).Difference, QString::number(c.thirdDifference));
        // The third page is set in every case, so reading the optional here is valid.
        EXPECT_EQ(third.resultFor(c.keyword).Competition, QString::number(c.third->size()));
        const Figures f = FiguresOf(*p, c.keyword);
        EXPECT_EQ(f.difference, c.thirdDifference);
        EXPECT_EQ(f.dateId, thirdCheck);
    }
    // Failures of the earlier checks leave no note in this one's status.
    EXPECT_EQ(third.lastStatus(), "Update completed");
}
