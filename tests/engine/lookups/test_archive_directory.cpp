/*
 * Runs the web archive age lookup and the directory lookup against a local fixture server instead
 * of the real services. A test routes a canned page or an error status, calls the lookup and
 * compares the result; the archive tests can also set the fake clock, since the age depends on
 * today's date. Failed requests must come back as 0 years or as not listed. Where the request
 * itself matters, the server's record of it is examined afterwards.
 */
#include "LookupTestSupport.h"

#include "engines/Google.h"
#include "engines/lookups/TDmoz.h"
#include "engines/lookups/TWebArchive.h"

namespace {

// Ages are counted from this date, so moving it shifts the thresholds in the tests against an
// unchanged listing page.
const QDate kFirstCapture(2024, 3, 15);

class ArchiveAge : public ::testing::Test
{
protected:
    FakeClock clock;
    FixtureServer server;
    // Built from the server, so it has to be declared after it: members are constructed in
    // declaration order and destroyed in reverse.
    ServiceOverrides services{server};

    // Serves a listing fixture under the listing address in use.
    void ServeListing(const QString& name, const std::string& listingPath = ServicePaths::ArchiveListing)
    {
        const QString listing = server.url(QString::fromStdString(listingPath));
        ServiceAddresses::setOverride(LookupAddresses::ArchiveListing.key, listing);
        // The links in the page must start with the same address as the override, so the
        // placeholder is filled with the address set just above.
        std::string page =
            FixtureFile(QStringLiteral("lookups"), name).replace(QStringLiteral("%%listing%%"), listing).toStdString();
        server.route(listingPath + "/web/*", Reply::html(page));
    }
    void SetToday(const QDate& date) { clock.setNow(QDateTime(date, QTime(9, 30))); }
};

} // namespace

TEST_F(ArchiveAge, FirstYearWithPagesGivesWholeYearsByTheThresholds)
{
    ServeListing(QStringLiteral("archive-listing.html"));
    // The first year already counts from 256 days, while the second needs the full 730. With the
    // clock 300 days before the capture the result is 1, the same as 300 days after it.
    const struct
    {
        int daysAgo;
        int years;
    } cases[] = {{0, 0},   {1, 0},   {200, 0}, {255, 0}, {256, 1}, {300, 1},
                 {364, 1}, {365, 1}, {729, 1}, {730, 2}, {800, 2}, {-300, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.daysAgo);
        SetToday(kFirstCapture.addDays(c.daysAgo));
        TWebArchive archive;
        EXPECT_EQ(archive.GetArchiveAge(QStringLiteral("http://www.site.example/some/page.html")), c.years);
    }
    // The listing of the host was asked for, with the archive's home page as referer.
    const auto requests = server.requestsTo(ServicePaths::ArchiveListing + "/web/*/www.site.example");
    // front() on an empty list is undefined, so the test has to stop here if no request arrived.
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(QString::fromStdString(requests.front().header("Referer")), server.url("/archive"));
}

TEST_F(ArchiveAge, ExcludedUnevenForeignAndMissingListingsGiveZero)
{
    // 2000 days would give several years for a readable listing, so each 0 below comes from the
    // listing or from the failed request.
    SetToday(kFirstCapture.addDays(2000));
    for (const char* name : {"archive-excluded.html", "archive-uneven.html", "archive-foreign-month.html"}) {
        SCOPED_TRACE(name);
        ServeListing(QString::fromLatin1(name));
        TWebArchive archive;
        EXPECT_EQ(archive.GetArchiveAge(QStringLiteral("http://www.site.example/")), 0);
    }
    TWebArchive archive;
    EXPECT_EQ(archive.AgeFromListing(QStringLiteral("Robots.txt Query Exclusion.")), 0);
    EXPECT_EQ(archive.AgeFromListing(QString()), 0);
    EXPECT_EQ(archive.AgeFromListing(QStringLiteral("ERROR")), 0);
    // A year with pages but no capture link of that year.
    EXPECT_EQ(archive.AgeFromListing(QStringLiteral("<td align=c> 2010 </td><td align=c> 4 pages </td>")), 0);
    // A listing whose only year has no pages.
    EXPECT_EQ(archive.AgeFromListing(QStringLiteral("<td align=c> 2010 </td><td align=c> 0 pages </td>")), 0);

    server.route(ServicePaths::ArchiveListing + "/web/*", Reply::statusOnly(500));
    EXPECT_EQ(archive.GetArchiveAge(QStringLiteral("http://www.site.example/")), 0);
    // A closed port fails without any answer, unlike the status 500 above, which is an answer
    // without a usable page.
    ServiceAddresses::setOverride(LookupAddresses::ArchiveListing.key, FixtureServer::closedPortUrl(QString()));
    EXPECT_EQ(archive.GetArchiveAge(QStringLiteral("http://www.site.example/")), 0);
}

TEST_F(ArchiveAge, TheListingAddressIsTakenLiterallyInThePattern)
{
    // Unquoted, "wa+x" would match "waax" and never the address itself.
    ServeListing(QStringLiteral("archive-listing.html"), "/wa+x");
    SetToday(kFirstCapture.addDays(800));
    TWebArchive archive;
    // 800 days give 2 years here as in the table above; had the links not matched, the result
    // would be 0.
    EXPECT_EQ(archive.GetArchiveAge(QStringLiteral("http://www.site.example/")), 2);
}

TEST_F(ArchiveAge, RetriesAFailingListingThreeTimes)
{
    server.route(ServicePaths::ArchiveListing + "/web/*", Reply::statusOnly(503));
    TWebArchive archive;
    EXPECT_EQ(archive.GetArchiveAge(QStringLiteral("http://www.site.example/")), 0);
    // Three attempts, each one GET and the client's own three retries.
    EXPECT_EQ(server.requestCount(ServicePaths::ArchiveListing + "/web/*/www.site.example"), 12);
}

namespace {

class Directory : public ::testing::Test
{
protected:
    FakeClock clock;
    FixtureServer server;
    ServiceOverrides services{server};

    // Each call routes the same path, and the loop below relies on the newest page replacing the
    // one before.
    void ServePage(const char* name)
    {
        server.route(ServicePaths::Directory + "/search",
                     Reply::html(FixtureFileBytes(QStringLiteral("lookups"), QString::fromLatin1(name))));
    }
};

} // namespace

TEST_F(Directory, ListedOnlyWithSitesAndABracketedRange)
{
    const struct
    {
        const char* page;
        bool listed;
    } cases[] = {{"directory-listed.html", true}, {"directory-norange.html", false}, {"directory-nosites.html", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        ServePage(c.page);
        TDmoz directory;
        EXPECT_EQ(directory.IsListed(QStringLiteral("http://www.site.example/page.html")), c.listed);
    }
    const auto requests = server.requestsTo(ServicePaths::Directory + "/search");
    ASSERT_EQ(requests.size(), 3u);
    const RecordedRequest& r = requests.front();
    // The address asked about has a path, but only its host is sent.
    EXPECT_EQ(r.param("q"), "www.site.example");
    EXPECT_EQ(QString::fromStdString(r.header("Referer")), TGoogle::HostFor("com"));
    const QString agent = QString::fromStdString(r.header("User-Agent"));
    // The constant is compared first, and its own beginning and end are then pinned, so editing
    // the constant alone fails here too.
    EXPECT_EQ(agent, TDmoz::DirectoryUserAgent);
    EXPECT_TRUE(agent.startsWith(
        QStringLiteral("Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1; Embedded Web Browser from: ")));
    EXPECT_TRUE(agent.endsWith(QStringLiteral("; .NET CLR")));
}

TEST_F(Directory, AGivenPageIsReadWithoutARequestAndFailuresAreNotListed)
{
    TDmoz directory;
    EXPECT_TRUE(directory.IsListed(QStringLiteral("http://a.example/"),
                                   FixtureFile(QStringLiteral("lookups"), QStringLiteral("directory-listed.html"))));
    // Checked before the failing calls below, because those do send requests.
    EXPECT_EQ(server.requestCount(), 0);

    server.route(ServicePaths::Directory + "/search", Reply::statusOnly(404));
    EXPECT_FALSE(directory.IsListed(QStringLiteral("http://a.example/")));
    ServiceAddresses::setOverride(LookupAddresses::DirectoryHost.key, FixtureServer::closedPortUrl(QString()));
    EXPECT_FALSE(directory.IsListed(QStringLiteral("http://a.example/")));
    // The same object read a listed page at the start; after a failure that page must not be left
    // over.
    EXPECT_TRUE(directory.Page().isEmpty());
}
