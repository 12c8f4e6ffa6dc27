// The link-back check: how one page links to the searched site (anchor,
// nofollow, internal and external link counts), worked on saved pages; and
// the boss end to end against the local server: four pages at a time, the
// window refilling the queue, the anchor-text counts, stopping it, and
// addresses or pages it cannot use.

#include "BacklinkTestSupport.h"

#include "net/TWebStuff.h"
#include "tasks/backlinks/TLinkBackUrlBoss.h"
#include "tasks/backlinks/TLinkBackUrlWorker.h"

#include <QSet>

#include <memory>

namespace {

struct Expected
{
    const char* fixture;
    const char* pageUrl;
    quint8 status;
    const char* anchor;
    int internal;
    int external;
};

class LinkBackCheck : public BacklinkFixture
{
protected:
    TLinkBackResult Check(const char* fixture, const char* pageUrl, const char* search = "example.com")
    {
        return TLinkBackUrlWorker::CheckPage(QString::fromLatin1(pageUrl), QString::fromLatin1(search),
                                             TWebReply::Page(QString::fromStdString(Fixture(fixture))));
    }

    // A boss the window feeds: `batches` of addresses, one batch per call,
    // then MasterDone.
    std::unique_ptr<TLinkBackUrlBoss> MakeBoss(std::vector<QStringList> batches,
                                               const QString& site = "www.example.com")
    {
        auto boss = std::make_unique<TLinkBackUrlBoss>(TLinkBackInput{
            site, [this, batches](TUrlQueueBoss& b) {
                EXPECT_EQ(&b, made);
                const size_t call = static_cast<size_t>(calls++);
                if (call < batches.size()) {
                    for (const QString& url : batches[call])
                        b.AddUrl(url);
                }
                b.SetMasterDone(call + 1 >= batches.size());
            }});
        TLinkBackUrlBoss* b = boss.get();
        made = b;
        QObject::connect(
            b, &TLinkBackUrlBoss::linkBackFound, b, [this](const TLinkBackResult& r) { found.add(r); },
            Qt::DirectConnection);
        QObject::connect(
            b, &TLinkBackUrlBoss::assignStats, b, [this](const TAItems& items) { stats.add(items); },
            Qt::DirectConnection);
        return boss;
    }

    TUrlQueueBoss* made = nullptr; // the boss MakeBoss made last

    void Run(TBoss& boss)
    {
        boss.Start();
        ASSERT_TRUE(WaitUntil([&] { return boss.IsFinished(); }));
    }

    TLinkBackResult FoundFor(const QString& url) const
    {
        for (const TLinkBackResult& r : found.items()) {
            if (r.Url == url)
                return r;
        }
        ADD_FAILURE() << "no result for " << url.toStdString();
        return {};
    }

    int calls = 0;
    Collected<TLinkBackResult> found;
    Collected<TAItems> stats;
};

const Expected kPages[] = {
    // Relative, bare-domain and same-host targets are internal; "#top",
    // "mailto:me" and "javascript:void(0)" are not counted. The site link's
    // anchor spans a line break; the second link to the site is nofollow.
    {"mixed-links.html", "http://127.0.0.1/post", 1, "great seo  tools", 4, 3},
    {"nofollow-capitals.html", "http://www.sponsor.example/", 1, "best keyword tool", 0, 2},
    {"image-link.html", "http://images.example.net/", 0, "Image", 0, 2},
    {"entity-anchor.html", "http://www.blog.example/", 0, "word & other", 0, 1},
    // "/www.example.com/" is a path, "www.examples.com" another site.
    {"no-site-link.html", "http://www.blog.example/", 0, "", 2, 2},
};

} // namespace

TEST_F(LinkBackCheck, WorkedPages)
{
    for (const Expected& e : kPages) {
        const TLinkBackResult r = Check(e.fixture, e.pageUrl);
        EXPECT_EQ(r.Url, QLatin1String(e.pageUrl));
        EXPECT_EQ(r.ID, 0);
        EXPECT_EQ(r.Status, e.status) << e.fixture;
        EXPECT_EQ(r.Anchor, QString::fromLatin1(e.anchor)) << e.fixture;
        EXPECT_EQ(r.InternalLinks, e.internal) << e.fixture;
        EXPECT_EQ(r.ExternalLinks, e.external) << e.fixture;
    }
}

TEST_F(LinkBackCheck, TheFirstNonEmptyAnchorCountsAndAnyNofollowMarksTheLink)
{
    const QString page = QStringLiteral("<a href=\"http://example.com/1\"></a>"
                                        "<a href=\"http://www.example.com/2\">First</a>"
                                        "<a href=\"http://example.com/3\" rel=\"nofollow\">Second</a>"
                                        "<a href=\"http://example.com/4\">Third</a>");
    const TLinkBackResult r = TLinkBackUrlWorker::CheckPage(QStringLiteral("http://host.example/"),
                                                            QStringLiteral("example.com"), TWebReply::Page(page));
    EXPECT_EQ(r.Anchor, QStringLiteral("first"));
    EXPECT_EQ(r.Status, 1);

    // A page address with capitals in its host never matches the lower-cased page.
    const TLinkBackResult caps = TLinkBackUrlWorker::CheckPage(
        QStringLiteral("http://Host.Example/"), QStringLiteral("example.com"),
        TWebReply::Page(
            QStringLiteral("<a href=\"http://host.example/a\">x</a><a href=\"http://host.example/b\">y</a>")));
    EXPECT_EQ(caps.InternalLinks, 0);
    EXPECT_EQ(caps.ExternalLinks, 2);
}

TEST_F(LinkBackCheck, NofollowAndAnchorRules)
{
    const struct
    {
        const char* element;
        bool nofollow;
    } elements[] = {
        {"<a href=\"x\" rel=\"nofollow\">a</a>", true},
        {"<a href='x' rel='NOFOLLOW'>a</a>", true},
        {"<a rel=nofollow href=x>a</a>", true},
        {"<a rel=\"external nofollow\" href=\"x\">a</a>", true},
        {"<a rel=\"me\" href=\"x\">why nofollow matters</a>", true}, // the anchor text counts too
        {"<a href=\"x\">nofollow</a>", false},
        {"<a href=\"x\" class=\"rel\">a</a>", false},
    };
    for (const auto& e : elements)
        EXPECT_EQ(TLinkBackUrlWorker::IsNofollow(QString::fromLatin1(e.element)), e.nofollow) << e.element;

    const struct
    {
        const char* html;
        const char* text;
    } anchors[] = {
        {"word &amp; other<br>", "word & other"},
        {"<img src=\"a.png\" alt=\"\">", "Image"},
        {"<img src=\"a.png\" alt='  '>", "Image"},
        {"<img src=\"a.png\">", "Image"},
        {"<IMG alt=\"Logo\" src=\"a.png\">", "Logo"},
        {"  <b>bold</b>\ttext\r\n ", "bold text"},
        {"a    b", "a  b"},
        {"", ""},
    };
    for (const auto& a : anchors)
        EXPECT_EQ(TLinkBackUrlWorker::CleanAnchor(QString::fromLatin1(a.html)), QString::fromLatin1(a.text)) << a.html;
}

TEST_F(LinkBackCheck, PagesItCannotReadGiveNeutralResults)
{
    const TLinkBackResult error = TLinkBackUrlWorker::CheckPage(QStringLiteral("http://x.example/"),
                                                                QStringLiteral("example.com"), TWebReply::Failed());
    EXPECT_EQ(error.Status, 2);
    EXPECT_EQ(error.Anchor, QString());
    EXPECT_EQ(error.InternalLinks + error.ExternalLinks, 0);

    // A page whose text is the word "ERROR" is still a page that was read.
    for (const QString& page :
         {QString(), QStringLiteral("ERROR"), QStringLiteral("<a href="),
          QStringLiteral("<a href=\"http://example.com/"), QString::fromStdString(Fixture("broken.html")),
          QString::fromUtf8("<a href=\"http://example.com/\">\xFF\xFE caf\xC3\xA9</a>")}) {
        const TLinkBackResult r = TLinkBackUrlWorker::CheckPage(QStringLiteral("http://x.example/"),
                                                                QStringLiteral("example.com"), TWebReply::Page(page));
        EXPECT_NE(r.Status, 2);
    }
    // An empty site text matches nothing, not the links without a host.
    const TLinkBackResult noSite = TLinkBackUrlWorker::CheckPage(
        QStringLiteral("http://x.example/"), QString(), TWebReply::Page(QStringLiteral("<a href=\"/a\">a</a>")));
    EXPECT_EQ(noSite.Anchor, QString());
    EXPECT_EQ(noSite.Status, 0);
}

TEST_F(LinkBackCheck, TheSearchedSiteIsKeptAsABareHostWithoutWww)
{
    const struct
    {
        const char* given;
        const char* kept;
    } cases[] = {{"http://www.Example.com/page", "Example.com"},
                 {"www.example.com", "example.com"},
                 {"WWW.example.com", "example.com"},
                 {"not a site", "not a site"},
                 {"https://sub.www.example.com/", "sub.example.com"}};
    for (const auto& c : cases) {
        const TLinkBackUrlBoss boss(TLinkBackInput{QString::fromLatin1(c.given)});
        EXPECT_EQ(boss.Search(), QLatin1String(c.kept)) << c.given;
    }
}

TEST_F(LinkBackCheck, TheBossChecksFourPagesAtATimeAsTheWindowHandsThemOver)
{
    std::vector<QStringList> batches(3);
    QStringList all;
    for (int i = 0; i < 12; ++i) {
        const std::string path = "/page" + std::to_string(i);
        const Expected& e = kPages[i % 5];
        // The first four answers are held until four pages are being read at
        // once, so a boss that read them one after another shows as such
        // however busy the machine; the rest come with a small delay.
        Reply reply = Reply::html(Fixture(e.fixture)).withDelay(i < 4 ? 0 : 150);
        reply.hang = i < 4;
        server.route(path, reply);
        const QString url = server.url(QString::fromStdString(path));
        batches[i < 2 ? 0 : (i < 9 ? 1 : 2)] << url;
        all << url;
    }
    auto boss = MakeBoss(batches);
    boss->Start();
    // The window's hand-over runs on this thread: wait with its events served.
    ASSERT_TRUE(WaitUntil([&] { return server.waitForInFlight(4, 0); })) << "four pages are read at once";
    server.releaseHanging();
    ASSERT_TRUE(WaitUntil([&] { return boss->IsFinished(); }));

    EXPECT_EQ(boss->WorkersCount(), 4);
    EXPECT_EQ(server.peakInFlight(), 4);
    EXPECT_EQ(server.requestCount(), 12);
    ASSERT_EQ(found.size(), 12u);
    QSet<QString> urls;
    for (const TLinkBackResult& r : found.items())
        urls.insert(r.Url);
    EXPECT_EQ(urls, QSet<QString>(all.begin(), all.end()));
    // Matched by address: each page as worked out above (the server's host is
    // 127.0.0.1, which makes the first page's own-server link internal).
    for (int i = 0; i < 12; ++i) {
        const Expected& e = kPages[i % 5];
        const TLinkBackResult r = FoundFor(all[i]);
        EXPECT_EQ(r.Status, e.status) << i;
        EXPECT_EQ(r.Anchor, QString::fromLatin1(e.anchor)) << i;
        EXPECT_EQ(r.InternalLinks, e.internal) << i;
        EXPECT_EQ(r.ExternalLinks, e.external) << i;
    }

    ASSERT_EQ(stats.size(), 1u);
    const TAItems anchors = stats.items()[0];
    // Pages 0..11 cycle through the five fixtures: 3, 3, 2, 2 and 2 times.
    ASSERT_EQ(anchors.size(), 5);
    EXPECT_EQ(anchors[0].Count, 3);
    EXPECT_EQ(anchors[1].Count, 3);
    EXPECT_EQ((QSet<QString>{anchors[0].Item, anchors[1].Item}),
              (QSet<QString>{"great seo  tools", "best keyword tool"}));
    EXPECT_EQ(anchors[4].Count, 2);
    EXPECT_TRUE(std::any_of(anchors.begin(), anchors.end(), [](const TAItem& a) { return a.Item.isEmpty(); }))
        << "the empty anchor is counted too";
    EXPECT_GE(calls, 3);
    // 10 ms after every link of every page; 50 ms after every start.
    EXPECT_EQ(clock.sleeps().count(50), 12);
}

TEST_F(LinkBackCheck, MasterDoneWithAddressesStillQueuedFinishesTheQueue)
{
    QStringList urls;
    for (int i = 0; i < 9; ++i) {
        server.route("/p" + std::to_string(i), Reply::html(Fixture("entity-anchor.html")));
        urls << server.url(QStringLiteral("/p%1").arg(i));
    }
    auto boss = MakeBoss({urls});
    ASSERT_NO_FATAL_FAILURE(Run(*boss));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(found.size(), 9u);
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats.items()[0], (TAItems{TAItem{QStringLiteral("word & other"), 9}}));
}

TEST_F(LinkBackCheck, AddressesItCannotOrMustNotFetchAreReportedNotFetched)
{
    server.route("/missing", Reply::statusOnly(404));
    server.route("/empty", Reply::html(""));
    const QStringList urls{FixtureServer::closedPortUrl(QStringLiteral("/gone")),
                           QStringLiteral("ftp://files.example.com/x"),
                           QStringLiteral("file:///etc/passwd"),
                           QStringLiteral("javascript:alert(1)"),
                           QStringLiteral(""),
                           server.url(QStringLiteral("/missing"))};
    auto boss = MakeBoss({urls});
    ASSERT_NO_FATAL_FAILURE(Run(*boss));
    ASSERT_EQ(found.size(), urls.size());
    for (const QString& url : urls) {
        const TLinkBackResult r = FoundFor(url);
        EXPECT_EQ(r.Status, 2) << url.toStdString();
        EXPECT_EQ(r.Anchor, QString());
    }
    EXPECT_GE(server.requestCount("/missing"), 3) << "three attempts";
    EXPECT_EQ(server.requestCount(), server.requestCount("/missing")) << "nothing else went out";
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats.items()[0], (TAItems{TAItem{QString(), int(urls.size())}}));
}

TEST_F(LinkBackCheck, AnAddressWithoutSchemeIsFetchedAsAWebPage)
{
    server.route("/bare", Reply::html(Fixture("entity-anchor.html")));
    const QString bare = server.hostAndPort() + QStringLiteral("/bare");
    auto boss = MakeBoss({{bare}});
    ASSERT_NO_FATAL_FAILURE(Run(*boss));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.items()[0].Url, bare);
    EXPECT_EQ(found.items()[0].Anchor, QStringLiteral("word & other"));
}

TEST_F(LinkBackCheck, StoppedWhileBusyItSendsNothingMoreButStillHandsOverTheCounts)
{
    server.route("/fast", Reply::html(Fixture("entity-anchor.html")));
    server.route("/slow*", Reply::hanging());
    QStringList urls{server.url(QStringLiteral("/fast"))};
    for (int i = 0; i < 6; ++i)
        urls << server.url(QStringLiteral("/slow%1").arg(i));
    auto boss = MakeBoss({urls});
    // The boss waits far longer for its workers than the bound below: it
    // ends within the bound only when the hanging pages are cut short.
    boss->SetStopWait(2 * HangGuard::LimitMs() / 250, 250);
    boss->Start();
    ASSERT_TRUE(WaitUntil([&] { return found.size() == 1 && server.inFlight() == 4; }));
    boss->Terminate();
    ASSERT_TRUE(WaitUntil([&] { return boss->IsFinished(); })) << "hanging pages are cut short";
    EXPECT_EQ(found.size(), 1u);
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats.items()[0], (TAItems{TAItem{QStringLiteral("word & other"), 1}}));
    EXPECT_EQ(server.requestCount(), 5) << "no page was started after the stop";
}
