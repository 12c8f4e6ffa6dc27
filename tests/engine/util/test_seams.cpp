/*
 * Checks the points where tests can replace the outside world: service addresses, the settings
 * file, the clock with its random numbers, and the data folders. Addresses and the clock are
 * reached through shared state, so the tests clear overrides and remove settings they have made.
 * The folder tests expect paths built from the XDG environment variables.
 */
#include <gtest/gtest.h>

#include "FakeClock.h"
#include "HangGuard.h"
#include "util/ServiceAddresses.h"
#include "util/SettingsStore.h"

#include <atomic>
#include <memory>

namespace {
// The first text is the key, used for overrides as it stands and in the settings below
// "Services/". get() returns the address with %%keyword%% still in it.
constexpr ServiceAddress kExample{"example/search", "http://www.example.com/?q=%%keyword%%"};
}

TEST(ServiceAddresses, OverrideBeatsSettingsBeatsDefault)
{
    // Overrides are shared by the whole process; one left by an earlier test would hide the
    // default.
    ServiceAddresses::clearOverrides();
    EXPECT_EQ(ServiceAddresses::get(kExample), QStringLiteral("http://www.example.com/?q=%%keyword%%"));

    {
        auto s = SettingsStore::open();
        s->setValue(QStringLiteral("Services/example/search"), QStringLiteral("http://127.0.0.1:1/s"));
    }
    // The default was already asked for above, so this also shows that get() does not hold on to
    // its first answer.
    EXPECT_EQ(ServiceAddresses::get(kExample), QStringLiteral("http://127.0.0.1:1/s"));

    ServiceAddresses::setOverride("example/search", QStringLiteral("http://127.0.0.1:2/o"));
    EXPECT_EQ(ServiceAddresses::get(kExample), QStringLiteral("http://127.0.0.1:2/o"));
    ServiceAddresses::clearOverrides();
    // Takes the stored address out again, so that later tests get the default.
    SettingsStore::open()->remove(QStringLiteral("Services"));
}

TEST(ServiceAddresses, SettingsLiveInTheTestsOwnConfigFolder)
{
    EXPECT_TRUE(SettingsStore::filePath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    EXPECT_TRUE(SettingsStore::filePath().endsWith(QStringLiteral("/Quorvanev3/Quorvanev3.conf")));
}

TEST(Clock, RealSleepStopsPromptlyWhenCancelled)
{
    // A day's sleep: one that is not cut short outlasts the hang guard.
    auto cancel = std::make_shared<std::atomic_bool>(true);
    // Starts as true, so only a sleep that returned false can pass the check below. The lambda
    // holds its own shares of both flags, which keeps them alive even if the guard gives up while
    // the sleep goes on.
    auto slept = std::make_shared<std::atomic_bool>(true);
    ASSERT_TRUE(HangGuard::EndsInTime([cancel, slept] { *slept = Clock::instance().sleepMs(86'400'000, cancel.get()); }));
    EXPECT_FALSE(*slept);
}

TEST(Clock, FakeClockRecordsWaitsAndScriptsRandoms)
{
    // While this object lives, Clock::instance() leads to it, so code that knows only Clock gets
    // the fake waits and numbers.
    FakeClock clock;
    const QDateTime start = Clock::instance().currentDateTime();
    EXPECT_TRUE(Clock::instance().sleepMs(5000));
    EXPECT_TRUE(Clock::instance().sleepMs(5000));
    EXPECT_EQ(clock.sleeps(), (QVector<qint64>{5000, 5000}));
    // Fake waits take no real time but move the clock on: two of 5,000 ms make 10,000.
    EXPECT_EQ(start.msecsTo(Clock::instance().currentDateTime()), 10'000);
    // 7 lies within 1 to 10 and comes out as it is, 99 is cut to the upper bound 10, and once the
    // script is used up the lower bound 1 is returned.
    clock.scriptRandoms({7, 99});
    EXPECT_EQ(Clock::instance().randomInt(1, 10), 7);
    EXPECT_EQ(Clock::instance().randomInt(1, 10), 10);
    EXPECT_EQ(Clock::instance().randomInt(1, 10), 1);
}

#include "util/UntGlobal.h"

#include <QDir>

TEST(DataFolders, CreatedUnderXdgDataHomeAndKeptWhenPresent)
{
    InitDataFolders();
    // The folder texts end in a slash, so callers append a file name directly.
    const QString expected = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Brindlecott/Quorvanev3/");
    EXPECT_EQ(DataFolder(), expected);
    EXPECT_EQ(TempFolder(), expected + QStringLiteral("temp/"));
    EXPECT_EQ(DatabasesFolder(), expected + QStringLiteral("databases/"));
    EXPECT_EQ(ReportsFolder(), expected + QStringLiteral("reports/"));
    for (const QString& f : {DataFolder(), TempFolder(), DatabasesFolder(), ReportsFolder()})
        EXPECT_TRUE(QDir(f).exists()) << f.toStdString();

    // Stands for a user's database: a second InitDataFolders() must not empty or recreate a folder
    // that is already there.
    QFile marker(DatabasesFolder() + QStringLiteral("keep.adb"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    InitDataFolders();
    EXPECT_TRUE(QFile::exists(DatabasesFolder() + QStringLiteral("keep.adb")));
}
