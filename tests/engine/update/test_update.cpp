/*
 * Checks how versions are compared, how the text of an update answer is read, how the check asks a
 * server, and how a download with its signature succeeds, fails or is cancelled. The comparison
 * and parsing tests call the code directly with tables of rows. The others set the fields of a
 * check or download object, call start(), and wait under the hang guard. Results are read after
 * wait() has returned true, because the work is then over. Only the progress lists are read while
 * a transfer still runs, and they have their own lock.
 */
#include <gtest/gtest.h>

#include "FakeClock.h"
#include "FixtureServer.h"
#include "HangGuard.h"
#include "update/TDownloadUpdate.h"
#include "update/TUpdateCheck.h"
#include "update/VersionNumber.h"
#include "util/UntGlobal.h"

#include <QDir>
#include <QFile>
#include <QMutex>

namespace {
// The version that the update checks below claim to run. The answers in the tables are newer,
// equal or older relative to it, and it appears again in the expected User-Agent.
const QString kCurrent = QStringLiteral("3.3.12.2262");
}

TEST(VersionNumber, ComparedComponentByComponent)
{
    struct Row
    {
        const char* a;
        const char* b;
        int expected;
    };
    const Row rows[] = {
        {"3.3.13.0", "3.3.12.2262", 1},
        {"3.4.1.2400", "3.3.12.2262", 1},
        {"3.3.12.2300", "3.3.12.2262", 1},
        {"3.3.12.2262", "3.3.12.2262", 0},
        {"3.3.12.2000", "3.3.12.2262", -1},
        {"3.3.12", "3.3.12.2262", -1},
        {"3.4", "3.4.0.0", 0},
        {"10.0", "9.99.99", 1},
        {"3.x.1", "0", 0}, // letters: reads as 0
        {"", "0.0", 0},
        {"3..1", "0", 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(VersionNumber::Compare(QString::fromLatin1(r.a), QString::fromLatin1(r.b)), r.expected)
            << r.a << " vs " << r.b;
}

TEST(UpdateCheck, InterpretsTheAnswer)
{
    struct Row
    {
        const char* answer;
        TUpdateStatus status;
        const char* version;
        const char* details;
    };
    // The first line is the version and the rest the details, whose lines each end in a single \n
    // whatever the answer used. An answer without a second line is an error even when its version
    // is newer, and then both texts stay empty. A first line that is no version, such as "beta",
    // reads as 0 and so is not newer, but its text is kept.
    const Row rows[] = {
        {"3.3.13.0\nFaster checks\nNew report", usNewUpdate, "3.3.13.0", "Faster checks\nNew report\n"},
        {"3.3.12.2300\r\nFix", usNewUpdate, "3.3.12.2300", "Fix\n"},
        {"3.3.12.2262\nSame", usNoUpdate, "3.3.12.2262", "Same\n"},
        {"3.3.11.9999\nOld", usNoUpdate, "3.3.11.9999", "Old\n"},
        {"beta\nnotes", usNoUpdate, "beta", "notes\n"},
        {"3.3.13.0", usError, "", ""},
        {"ERROR", usError, "", ""},
        {"", usError, "", ""},
    };
    for (const Row& r : rows) {
        TUpdateCheck check;
        check.CurrentVersion = kCurrent;
        check.Interpret(QString::fromLatin1(r.answer));
        EXPECT_EQ(check.Status(), r.status) << r.answer;
        EXPECT_EQ(check.NewVersion(), QString::fromLatin1(r.version)) << r.answer;
        EXPECT_EQ(check.Details(), QString::fromLatin1(r.details)) << r.answer;
    }
}

TEST(UpdateCheck, AsksWithItsAgentAndAFreshQuery)
{
    FakeClock clock;
    // Two numbers are used by each check: the first is the wait before asking, the second goes
    // into the query. The first check takes 42 and 1234, the second 7 and 4321, so a further
    // random call in the check would shift these expectations.
    clock.scriptRandoms({42, 1234, 7, 4321});
    FixtureServer server;
    server.route("/program_interface/updatesv3.php",
                 Reply::text("3.3.13.0\nA newer build"));
    {
        TUpdateCheck check;
        check.CurrentVersion = kCurrent;
        check.UpdateUrl = server.url(QStringLiteral("/program_interface/updatesv3.php"));
        check.start();
        // Fatal on purpose: the status and details may only be read once the run has ended.
        ASSERT_TRUE(check.wait(HangGuard::LimitMs()));
        EXPECT_EQ(check.Status(), usNewUpdate);
        EXPECT_EQ(check.Details(), QStringLiteral("A newer build\n"));
    }
    // value(0) yields 0 on an empty list, so a check that never waited fails here without reading
    // out of bounds.
    EXPECT_EQ(clock.sleeps().value(0), 42);
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/program_interface/updatesv3.php?1234");
    EXPECT_EQ(requests[0].header("User-Agent"), "Mozilla/3.0 (compatible; QVv3(3.3.12.2262)");

    // An address that already has a query gets the number after '&'.
    TUpdateCheck again;
    again.CurrentVersion = kCurrent;
    again.UpdateUrl = server.url(QStringLiteral("/program_interface/updatesv3.php?channel=linux"));
    again.start();
    ASSERT_TRUE(again.wait(HangGuard::LimitMs()));
    // The first check had ended before this one started: its request is first.
    requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].target, "/program_interface/updatesv3.php?channel=linux&4321");
}

TEST(UpdateCheck, ServerErrorAndUnreachableHostAreErrors)
{
    FixtureServer server;
    server.route("/u", Reply::statusOnly(500));
    // Two different failures: a server that replies with status 500, and an address where no reply
    // comes at all. Both must end in usError, not in usNoUpdate.
    for (const QString& url : {server.url(QStringLiteral("/u")), FixtureServer::closedPortUrl(QStringLiteral("/u"))}) {
        TUpdateCheck check;
        check.CurrentVersion = kCurrent;
        check.UpdateUrl = url;
        check.start();
        ASSERT_TRUE(check.wait(HangGuard::LimitMs()));
        EXPECT_EQ(check.Status(), usError) << url.toStdString();
    }
}

TEST(DownloadUpdate, PercentTextRoundsHalvesToEven)
{
    struct Row
    {
        qint64 done;
        qint64 total;
        const char* text;
    };
    // The first five rows are exact halves: 1/8 is 12.5 and goes to 12, 3/8 is 37.5 and goes to
    // 38, while 0.5, 1.5 and 2.5 give 0, 2 and 2. A total of 0 gives "0" instead of a division,
    // and 2/3 is rounded up from 66.67 to 67.
    const Row rows[] = {{1, 8, "12"},  {3, 8, "38"},  {1, 200, "0"},   {3, 200, "2"}, {5, 200, "2"},
                        {0, 100, "0"}, {50, 0, "0"},  {100, 100, "100"}, {2, 3, "67"}};
    for (const Row& r : rows)
        EXPECT_EQ(TDownloadUpdate::PercentText(r.done, r.total), QString::fromLatin1(r.text))
            << r.done << "/" << r.total;
}

namespace {

// Filled by the thread that emits the signal and read by the test thread, so both lists are
// touched under the lock while a transfer runs.
struct Progress
{
    QMutex lock;
    QStringList percents;
    QList<qint64> sizes;
};

// The slot keeps a reference to p, so p must outlive the run of d. The tests declare the Progress
// before the download for this reason.
void record(TDownloadUpdate& d, Progress& p)
{
    // A direct connection runs the slot at once in the emitting thread. A queued one would need an
    // event loop in the test thread, which sits in wait() and has none.
    QObject::connect(&d, &TDownloadUpdate::Downloading, &d,
                     [&p](qint64 size, const QString& percent) {
                         QMutexLocker l(&p.lock);
                         p.percents << percent;
                         p.sizes << size;
                     },
                     Qt::DirectConnection);
}

} // namespace

TEST(DownloadUpdate, DownloadsFileAndSignatureWithProgress)
{
    // Creates the temp folder that the target path lies in; this has to come before the download
    // opens its file.
    InitDataFolders();
    FixtureServer server;
    // 200,000 bytes in pieces of 10,000 make 20 pieces, enough for several progress steps between
    // 0 and 100.
    server.route("/files/Quorvane", Reply::download(200'000, 10'000));
    server.serveText("/files/Quorvane.sig", std::string(64, 'S'), "application/octet-stream");
    const QString target = TempFolder() + QStringLiteral("Quorvane");
    Progress progress;
    {
        TDownloadUpdate d;
        d.DownloadUrl = server.url(QStringLiteral("/files/Quorvane"));
        d.LocalPath = target;
        d.SignatureUrl = server.url(QStringLiteral("/files/Quorvane.sig"));
        d.SignaturePath = target + QStringLiteral(".sig");
        record(d, progress);
        d.start();
        ASSERT_TRUE(d.wait(HangGuard::LimitMs()));
        EXPECT_EQ(d.Status(), dsOk);
    }
    EXPECT_EQ(QFileInfo(target).size(), 200'000);
    EXPECT_EQ(QFileInfo(target + QStringLiteral(".sig")).size(), 64);
    ASSERT_FALSE(progress.percents.isEmpty());
    EXPECT_EQ(progress.percents.first(), QStringLiteral("0"));
    EXPECT_EQ(progress.percents.last(), QStringLiteral("100"));
    EXPECT_EQ(progress.sizes.last(), 200'000);
    // Starting at -1 lets the first text, "0", pass the strict comparison, which then rejects a
    // repeated or falling percentage.
    int previous = -1;
    for (const QString& p : progress.percents) {
        EXPECT_GT(p.toInt(), previous) << "percent texts go up, each once";
        previous = p.toInt();
    }
    // Neither address set above has a query, so one that is not empty was added by the download
    // itself.
    EXPECT_TRUE(server.requests()[0].query.size() > 0);
}

TEST(DownloadUpdate, MissingSignatureOrFileFailsAndLeavesNothing)
{
    InitDataFolders();
    FixtureServer server;
    server.route("/files/Quorvane", Reply::download(5000));
    const QString target = TempFolder() + QStringLiteral("Quorvane");
    // In the first pass the file arrives and its signature does not, so a complete file has to be
    // removed again. In the second the file itself is missing.
    for (const char* path : {"/files/Quorvane", "/files/missing"}) {
        TDownloadUpdate d;
        d.DownloadUrl = server.url(QString::fromLatin1(path));
        d.LocalPath = target;
        d.SignatureUrl = server.url(QStringLiteral("/files/Quorvane.sig")); // 404
        d.SignaturePath = target + QStringLiteral(".sig");
        d.start();
        ASSERT_TRUE(d.wait(HangGuard::LimitMs()));
        EXPECT_EQ(d.Status(), dsFailed) << path;
        EXPECT_FALSE(QFile::exists(target)) << path;
        EXPECT_FALSE(QFile::exists(target + QStringLiteral(".sig"))) << path;
    }
}

TEST(DownloadUpdate, CancelStopsTheTransferAndLeavesNoHalfFile)
{
    InitDataFolders();
    FixtureServer server;
    // 4 MB in 16 KB pieces 20 ms apart: about five seconds when not stopped.
    server.route("/files/Quorvane", Reply::download(4 * 1024 * 1024, 16 * 1024, 20));
    const QString target = TempFolder() + QStringLiteral("Quorvane");
    Progress progress;
    TDownloadUpdate d;
    d.DownloadUrl = server.url(QStringLiteral("/files/Quorvane"));
    d.LocalPath = target;
    record(d, progress);
    QElapsedTimer timer;
    timer.start();
    d.start();
    // Wait until bytes flow, then cancel. A transfer that went on to its end
    // shows in the status and the last percentage, not in the time taken.
    bool flowing = false;
    while (!flowing && timer.elapsed() < HangGuard::LimitMs()) {
        {
            QMutexLocker l(&progress.lock);
            // The first text is "0", as the progress test shows, so a second one means the
            // percentage has moved on.
            flowing = progress.percents.size() >= 2;
        }
        // Sleeps after the locker's block has ended; holding the lock here would keep the slot
        // from recording.
        QThread::msleep(5);
    }
    EXPECT_TRUE(flowing);
    d.Terminate();
    ASSERT_TRUE(d.wait(HangGuard::LimitMs()));
    // A cancelled download has the same status as a failed one, dsFailed; IsTerminated() tells
    // them apart.
    EXPECT_TRUE(d.IsTerminated());
    EXPECT_EQ(d.Status(), dsFailed);
    EXPECT_FALSE(QFile::exists(target));
    QMutexLocker l(&progress.lock);
    EXPECT_NE(progress.percents.last(), QStringLiteral("100"));
}
