/*
 * Imports sitemaps from a local fixture server and checks the rows of address and first keyword
 * that come out. The boss fetches the sitemap and collects its addresses, up to five workers take
 * them and, when scanMeta is set, read each web page's keywords tag, and each finished row reaches
 * the callback given to Make. Tests set up the sitemap and the page replies first, then make and
 * start the boss, wait for its end and drain the queued rows. The last tests call the keyword
 * parsing directly, without a running import.
 */
#include "PageTaskSupport.h"

#include "tasks/pages/TImportSitemapBoss.h"
#include "tasks/pages/TImportSitemapWorker.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

class SitemapImport : public ::testing::Test
{
protected:
    FakeClock clock;
    // Declared before the server, whose handlers hold a pointer to it.
    TestGate gate; // holds the page replies of a test that uses it; opened at the end of every test
    FixtureServer server;
    std::unique_ptr<TImportSitemapBoss> boss;
    // Touched on the main thread alone, so it needs no lock.
    QList<TImportSitemapXmlResult> rows;

    // A boss a failed wait left going reports into the members declared after
    // it, which go first: it ends before them.
    void TearDown() override
    {
        // Held replies are released and the server stopped before the boss goes, so that no worker
        // is still stuck in a fetch when it is destroyed.
        gate.open();
        server.stop();
        boss.reset();
    }

    // A boss for `sitemap` whose rows the window collects, or `onRow` takes
    // when given.
    void Make(const QString& sitemap, bool scanMeta = false,
              std::function<void(const TImportSitemapXmlResult&)> onRow = {})
    {
        if (!onRow)
            onRow = [this](const TImportSitemapXmlResult& row) {
                // Checked only in the default collector; a test that passes its own onRow does
                // without it.
                EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
                rows.append(row);
            };
        boss = std::make_unique<TImportSitemapBoss>(TImportSitemapInput{sitemap, scanMeta, std::move(onRow)});
    }

    void ServeSitemap(const char* name)
    {
        // The "base" marker gives ordinary page addresses. "host" has no scheme, so a fixture can
        // put another one, such as ftp, before the same server.
        server.route("/sitemap.xml",
                     Reply::bytes(Fill(FixtureFile(QStringLiteral("pagetasks"), QString::fromLatin1(name)),
                                       {{"base", server.baseUrl()}, {"host", server.hostAndPort()}}),
                                  "application/xml"));
    }
    // Page i carries "kw<i>, second, third" in its keywords tag.
    void ServeKeywordPages(int delayMs = 0, TestGate* held = nullptr)
    {
        const QString page = FixtureFile(QStringLiteral("pagetasks"), QStringLiteral("keywords-page.html"));
        // A fallback answers each path that has no route of its own, so the sitemap route is
        // unaffected. A gate passed in must outlive the server.
        server.setFallback([page, delayMs, held](const RecordedRequest& r) {
            if (held)
                held->pass();
            // For "/p7.html" the name is "p7" and its number "7", which gives "kw7". A name of one
            // letter, as in "/a.html", leaves nothing after it and gives plain "kw".
            const QString name = QString::fromStdString(r.path).mid(1).section(u'.', 0, 0);
            Reply reply = Reply::html(Fill(page,
                                           {{"keywords", QStringLiteral("kw%1, second, third").arg(name.mid(1))}}));
            return reply.withDelay(delayMs);
        });
    }
    // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // end the test as well.
    void Run(bool scanMeta, std::function<void(const TImportSitemapXmlResult&)> onRow = {})
    {
        Make(server.url("/sitemap.xml"), scanMeta, std::move(onRow));
        boss->Start();
        ASSERT_TRUE(WaitUntil([this] { return boss->IsFinished(); }));
        Drain();
    }
    // One text per row makes lists easy to compare; a row without a keyword ends in the bar.
    static QStringList Lines(const QList<TImportSitemapXmlResult>& results)
    {
        QStringList lines;
        for (const auto& r : results)
            lines.append(r.Url + u'|' + r.Keyword);
        return lines;
    }
    QStringList Expected(int n, bool withKeywords) const
    {
        QStringList lines;
        for (int i = 1; i <= n; ++i)
            lines.append(server.url(QStringLiteral("/p%1.html").arg(i)) + u'|'
                         + (withKeywords ? QStringLiteral("kw%1").arg(i) : QString()));
        return lines;
    }
    // Rows arrive in the order in which the workers finish, which is not fixed, so both sides are
    // sorted.
    static QStringList Sorted(QStringList list)
    {
        std::sort(list.begin(), list.end());
        return list;
    }
};

} // namespace

TEST_F(SitemapImport, TwelveAddressesGiveTwelveRowsWithAtMostFivePageFetchesAtOnce)
{
    ServeSitemap("sitemap-12.xml");
    ServeKeywordPages(0, &gate);
    Make(server.url("/sitemap.xml"), true);
    EXPECT_EQ(boss->WorkersCount(), 5);
    boss->Start();
    // Five pages are asked for and held; no sixth comes while they are.
    ASSERT_TRUE(WaitUntil([this] { return server.inFlight() == 5; }));
    // Leaves time for a sixth request to show up if the limit did not hold.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(server.inFlight(), 5);
    gate.open();
    ASSERT_TRUE(WaitUntil([this] { return boss->IsFinished(); }));
    Drain();

    EXPECT_EQ(Sorted(Lines(rows)), Sorted(Expected(12, true)));
    EXPECT_EQ(server.peakInFlight(), 5);
    // Workers take addresses out of the boss's list, so a complete import leaves it empty.
    EXPECT_EQ(boss->TotalUrls(), 0);
    EXPECT_TRUE(boss->Urls().isEmpty());
    // Exactly one request per page shows that no address was handed to two workers.
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(server.requestCount(QStringLiteral("/p%1.html").arg(i).toStdString()), 1) << i;
}

// FetchUrls is called without starting the boss, so no worker removes addresses before they are
// checked. The tag matches in either case, while the text between the tags is kept raw: spaces
// stay, "&amp;" is not decoded, and an empty element still counts as an address.
TEST_F(SitemapImport, AddressesAreTakenInSitemapOrderAsWritten)
{
    server.serveText("/sitemap.xml",
                     "<urlset><url><loc>http://a.example/1</loc></url>"
                     "<url><LOC> http://a.example/2 </LOC></url><url><loc>x&amp;y</loc></url>"
                     "<url><loc></loc></url></urlset>",
                     "application/xml");
    Make(server.url("/sitemap.xml"));
    boss->FetchUrls();
    EXPECT_EQ(boss->Urls(), (QStringList{"http://a.example/1", " http://a.example/2 ", "x&amp;y", ""}));
    EXPECT_EQ(boss->TotalUrls(), 4);
}

TEST_F(SitemapImport, WithoutScanMetaNoPageIsFetchedAndKeywordsAreEmpty)
{
    ServeSitemap("sitemap-12.xml");
    ServeKeywordPages();
    ASSERT_NO_FATAL_FAILURE(Run(false));
    EXPECT_EQ(Sorted(Lines(rows)), Sorted(Expected(12, false)));
    // The one request is for the sitemap itself.
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(SitemapImport, AddressesDirectlyInsideUrlElementsAreReadByTheSecondPattern)
{
    ServeSitemap("sitemap-urls.xml");
    ServeKeywordPages();
    ASSERT_NO_FATAL_FAILURE(Run(true));
    EXPECT_EQ(Sorted(Lines(rows)), Sorted(QStringList{server.url("/a.html") + QStringLiteral("|kw"),
                                                      server.url("/b.html") + QStringLiteral("|kw")}));
}

// An address of another scheme still gives a row, with an empty keyword. The ftp one names the
// same host and port as the page that is fetched, so the scheme alone decides.
TEST_F(SitemapImport, OnlyWebAddressesAreFetchedButEveryAddressIsDelivered)
{
    ServeSitemap("sitemap-schemes.xml");
    ServeKeywordPages();
    ASSERT_NO_FATAL_FAILURE(Run(true));
    EXPECT_EQ(Sorted(Lines(rows)),
              Sorted(QStringList{QStringLiteral("file:///etc/passwd|"), QStringLiteral("javascript:alert(1)|"),
                                 server.url("/p1.html") + QStringLiteral("|kw1"),
                                 QStringLiteral("ftp://") + server.hostAndPort() + QStringLiteral("/p2.html|")}));
    EXPECT_EQ(server.requestCount(), 2); // the sitemap and p1
}

TEST_F(SitemapImport, SitemapsWithoutAddressesOrThatCannotBeFetchedGiveNoRows)
{
    // The null entry stands for a sitemap on a closed port. Both cases must end by themselves
    // without a row.
    for (const char* name : std::initializer_list<const char*>{"sitemap-empty.xml", nullptr}) {
        SCOPED_TRACE(name ? name : "unreachable");
        rows.clear();
        if (name) {
            ServeSitemap(name);
            ASSERT_NO_FATAL_FAILURE(Run(true));
        } else {
            Make(FixtureServer::closedPortUrl(QStringLiteral("/sitemap.xml")));
            boss->Start();
            ASSERT_TRUE(WaitUntil([this] { return boss->IsFinished(); }));
        }
        EXPECT_TRUE(rows.isEmpty());
    }
}

TEST_F(SitemapImport, StopEndsTheImportAndNoRowArrivesAfterIt)
{
    ServeSitemap("sitemap-12.xml");
    // The first page answers; every other one never ends while the server
    // runs, so only the stop ends the import within the hang guard.
    const QString page = FixtureFile(QStringLiteral("pagetasks"), QStringLiteral("keywords-page.html"));
    // Shared and atomic because handlers run on the server's threads and the server keeps the
    // lambda after this test body has returned.
    auto answered = std::make_shared<std::atomic_bool>(false);
    server.setFallback([page, answered](const RecordedRequest&) {
        // exchange returns the old value, so exactly one request sees false and gets the page; all
        // later ones see true and never end.
        return answered->exchange(true) ? Reply::endless()
                                        : Reply::html(Fill(page, {{"keywords", QStringLiteral("kw, second")}}));
    });
    Make(server.url("/sitemap.xml"), true, [this](const TImportSitemapXmlResult& row) {
        rows.append(row);
        // The stop is set from inside the row callback, the earliest moment at which a window
        // could ask for it.
        boss->SetStop(true);
    });
    WaitOutWorkers(*boss);
    boss->Start();
    ASSERT_TRUE(WaitUntil([this] { return boss->IsFinished(); })) << "the stop did not cut the fetches short";
    Drain();
    EXPECT_EQ(rows.size(), 1);
    // At most six of the twelve addresses can have been taken, the answered one and five held by
    // the workers, so some must be left.
    EXPECT_GT(boss->TotalUrls(), 0);
    // Nothing more reaches the window later either.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    Drain();
    EXPECT_EQ(rows.size(), 1);
}

TEST_F(SitemapImport, DestroyingABusyImportStopsItsWorkersAndDeliversNothing)
{
    ServeSitemap("sitemap-12.xml");
    server.setFallback([](const RecordedRequest&) { return Reply::endless(); });
    Make(server.url("/sitemap.xml"), true);
    WaitOutWorkers(*boss);
    boss->Start();
    // Waits until all five workers are inside a fetch, so the destruction meets each of them at
    // its busiest point.
    ASSERT_TRUE(server.waitForInFlight(5));
    ASSERT_TRUE(HangGuard::EndsInTime([this] { boss.reset(); }, [this] { server.stop(); }))
        << "destroying the boss did not cut its fetches short";
    Drain();
    EXPECT_TRUE(rows.isEmpty());
}

// Outer spaces, the closing slash and the quotes go first, then the text is cut at the first
// comma. So "spaced , x" gives "spaced " with its trailing space, and a slash inside the quotes,
// as in "a/", is kept.
TEST(SitemapKeyword, TheFirstKeywordOfTheTagIsTaken)
{
    const struct
    {
        const char* content;
        const char* keyword;
    } cases[] = {
        {"\"alpha, beta, gamma\"", "alpha"},
        {"\"alpha, beta, gamma\" /", "alpha"},
        {"\"single\"", "single"},
        {"  \"  spaced , x\"  ", "spaced "},
        {"unquoted,list", "unquoted"},
        {"\"\"", ""},
        {"   ", ""},
        {"", ""},
        {"\"a/\" /", "a/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(TImportSitemapWorker::ProcessKeyword(QString::fromLatin1(c.content)), QString::fromLatin1(c.keyword));
    }
}

// The tag is found only with double quotes and with name before content, though in upper or lower
// case. Single quotes, the reverse order and a page that is not there give an empty keyword.
TEST(SitemapKeyword, OnlyTheExactTagIsRead)
{
    FakeClock clock;
    FixtureServer server;
    server.serveText("/closed.html", "<meta name=\"keywords\" content=\"first, second\" />");
    server.serveText("/single.html", "<meta name='keywords' content='first, second'>");
    server.serveText("/order.html", "<meta content=\"first\" name=\"keywords\">");
    server.serveText("/upper.html", "<META NAME=\"KEYWORDS\" CONTENT=\"First, x\">");
    // Never started; it only gives the worker the boss it needs, and the fetches run on the test's
    // own thread.
    TImportSitemapBoss boss(TImportSitemapInput{});
    TImportSitemapWorker worker(boss);
    const struct
    {
        const char* path;
        const char* keyword;
    } cases[] = {{"/closed.html", "first"},
                 {"/single.html", ""},
                 {"/order.html", ""},
                 {"/upper.html", "First"},
                 {"/missing.html", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The same worker serves all cases, so the empty results after "first" also show that no
        // keyword is carried over from the page before.
        worker.Url = server.url(QString::fromLatin1(c.path));
        EXPECT_EQ(worker.FetchFirstKeyword(), QString::fromLatin1(c.keyword));
    }
}
