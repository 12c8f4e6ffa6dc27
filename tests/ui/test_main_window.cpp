// The main window: pager and menus, close rule, scheduled checks, resource
// pages, backup tool start, first-use tips, single instance and placement.
#include "UiTestMain.h"

#include "DialogRecorder.h"
#include "FakeClock.h"
#include "FakeScheduledCheck.h"
#include "FixtureServer.h"
#include "LayoutCheck.h"
#include "TestSigningKey.h"
#include "base/MakerSite.h"
#include "base/TBrowserView.h"
#include "help/TdFirstUse.h"
#include "main/TResourcePages.h"
#include "main/TSingleInstance.h"
#include "main/TfHome.h"
#include "main/TfMain.h"
#include "main/WindowPlacement.h"
#include "schedule/ScheduleStorage.h"
#include "settings/TAppSettings.h"
#include "softwareupdate/TdSoftwareUpdate.h"
#include "softwareupdate/UpdateSignature.h"
#include "util/ServiceAddresses.h"
#include "util/SettingsStore.h"
#include "util/UntGlobal.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>

#include <functional>
#include <memory>
#include <utility>

namespace {

// A page whose busy state is a plain public flag, so a test can turn one page busy or idle between
// two attempts to close the same window.
class FakeToolPage : public QWidget, public IBusyPage
{
public:
    bool busy = false;
    bool IsBusy() const override { return busy; }
};

class FakeNavigator : public QWidget, public FakeScheduledCheck
{
    Q_OBJECT
};

// Filled by the Create functions below when a window builds its pages, and not reset between
// tests. Use them only after registerFakePages() and makeMain() in the same test; otherwise they
// are null or still point at a page of an earlier window.
FakeToolPage* g_positions = nullptr;
FakeToolPage* g_ppcKeywords = nullptr;
FakeNavigator* g_seNav = nullptr;
FakeNavigator* g_ppcNav = nullptr;

// Replaces the page registry with two sections, each with a navigator and at least one tab. Call
// it before makeMain(), because the window takes its pages, home links and schedule owners from
// the registry as it is built.
void registerFakePages()
{
    // Starting from an empty registry keeps the result at the same five entries however often this
    // runs; without it a second call would add every page twice.
    ToolPages::Clear();
    // A navigator entry has no tab index or caption. ScheduleNames decides which scheduled events
    // it gets: SE_project9 starts with "SE_p" and comes here, while PPC_project3 does not and
    // falls to the "*" entry below.
    ToolPages::Add({.Section = TMainPage::SE,
                    .Create = [](TfMain&) -> QWidget* { return g_seNav = new FakeNavigator; },
                    .Navigator = true,
                    .ScheduleNames = QStringLiteral("SE_p")});
    // HomeTag gives the home page label its object name, so tag 3 is found as "link3". BusyMessage
    // is the text the close rule shows while this page is busy.
    ToolPages::Add({.Section = TMainPage::SE,
                    .SubIndex = 0,
                    .Caption = QStringLiteral("Position / Ranking"),
                    .Create = [](TfMain&) -> QWidget* { return g_positions = new FakeToolPage; },
                    .BusyMessage = kPositionsBusyMessage,
                    .HomeTag = 3,
                    .HomeCaption = QStringLiteral("Position / Ranking")});
    // Has no busy message and no global pointer: this tab serves only to show that link4 opens the
    // second tab of its section, not the first.
    ToolPages::Add({.Section = TMainPage::SE,
                    .SubIndex = 1,
                    .Caption = QStringLiteral("Top sites for keywords"),
                    .Create = [](TfMain&) -> QWidget* { return new FakeToolPage; },
                    .HomeTag = 4,
                    .HomeCaption = QStringLiteral("Top sites for keywords")});
    ToolPages::Add({.Section = TMainPage::PPC,
                    .Create = [](TfMain&) -> QWidget* { return g_ppcNav = new FakeNavigator; },
                    .Navigator = true,
                    .ScheduleNames = QStringLiteral("*")});
    ToolPages::Add({.Section = TMainPage::PPC,
                    .SubIndex = 0,
                    .Caption = QStringLiteral("Keywords / Details"),
                    .Create = [](TfMain&) -> QWidget* { return g_ppcKeywords = new FakeToolPage; },
                    .BusyMessage = kPPCBusyMessage,
                    .HomeTag = 7,
                    .HomeCaption = QStringLiteral("Keywords / Details")});
}

// Leaves a settings file that holds exactly the given values. Call it before the window is built,
// since the window reads its settings from that file.
void clearSettings(const QVariantMap& values = {{"CheckUpdates", 0}})
{
    // Deleting the file also drops keys that `values` does not name, such as a search delay or a
    // window place saved by an earlier test. It has to happen before the store is opened.
    QFile::remove(SettingsStore::filePath());
    auto s = SettingsStore::open();
    for (auto it = values.begin(); it != values.end(); ++it)
        s->setValue(it.key(), it.value());
    // Writes the values to disk now, so a store opened later by the window finds them.
    s->sync();
}

// Finds a named child at any depth below `o`. A wrong name ends the whole run through qFatal
// instead of returning null, so callers can use the result directly inside an expression; QVERIFY
// would not do here, as it needs a function that returns nothing.
template <class T>
T* in(QObject* o, const QString& name)
{
    T* child = o->findChild<T*>(name);
    if (!child)
        qFatal("no %s", qPrintable(name));
    return child;
}

// Runs a menu item as a click on it does: the item must be in one of the
// window's menus.
void menuItem(QMainWindow& main, const char* actionName)
{
    // Looks one level deep: an item inside a submenu is not found and ends in the qFatal below.
    for (QAction* top : main.menuBar()->actions())
        if (QMenu* menu = top->menu())
            for (QAction* item : menu->actions())
                if (item->objectName() == QLatin1String(actionName)) {
                    // QAction::trigger() has no effect on a disabled action, so an item that is
                    // greyed out shows up as a failed check in the calling test and not here.
                    item->trigger();
                    return;
                }
    qFatal("no menu item %s", actionName);
}

QListWidget* sideList(QMainWindow& main)
{
    return in<QListWidget>(&main, QStringLiteral("pMainNav"));
}

// A click on the side list's row captioned `caption`.
void clickSection(QMainWindow& main, const QString& caption)
{
    QListWidget* list = sideList(main);
    const QList<QListWidgetItem*> items = list->findItems(caption, Qt::MatchExactly);
    // A failure leaves only this helper, not the test that called it, which is why the tests wrap
    // each call in QV_CHECKED.
    QVERIFY(items.size() == 1);
    // Item views receive mouse events on their viewport, and visualItemRect() is in viewport
    // coordinates, so the click must go there and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
}

// Clicks the home page link with this HomeTag, for instance tag 4 is the label "link4". The window
// must be on its home page for the click to mean what it does for a user.
void clickLink(QMainWindow& main, int tag)
{
    QLabel* link = in<QLabel>(&main, QStringLiteral("link%1").arg(tag));
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
}

QTabWidget* settingsTabs(QMainWindow& main)
{
    return in<QTabWidget>(&main, QStringLiteral("pSettings"));
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with init() before each one. The
// settings file, the page registry, the service address overrides and the database folder are
// shared by the whole process, so a test that changes one of them for its own needs must leave it
// fit for the next.
class TestMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureServer> m_server;

    // Builds and shows a window that the calling test owns, so it is destroyed when that test
    // ends. Registry, settings and server replies must be in place beforehand. Failing to become
    // active only prints a warning, but the tests that press F1 depend on it, since Qt matches
    // window shortcuts only in an active window.
    std::unique_ptr<TfMain> makeMain()
    {
        auto main = std::make_unique<TfMain>();
        main->show();
        main->activateWindow();
        if (!QTest::qWaitForWindowActive(main.get(), HangGuard::LimitMs()))
            qWarning("the main window did not become active");
        return main;
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<FixtureServer>();
        m_server->serveText("/files/video_tutorials/settings/settings.html", "<p>Settings video</p>");
        // Has to be set before the first window exists, because the window fetches its resource
        // pages from this address while it opens.
        ServiceAddresses::setOverride(MakerSite::kProductSite.key, m_server->baseUrl());
    }
    void init()
    {
        // With "FirstRun/settings" set, the first-use tip stays away when a test opens the
        // settings pages. The test of that tip clears the settings again without this key.
        clearSettings({{"CheckUpdates", 0}, {"FirstRun/settings", 1}});
        // The main window alone: the tool pages of this build have tests of their own.
        ToolPages::Clear();
    }
    void cleanupTestCase()
    {
        // init() leaves the registry empty, so the built-in pages are put back after the last
        // test.
        ToolPages::ResetToBuiltIn();
        m_server.reset();
    }

    void pagesMenusAndActions()
    {
        // Created before the window so that the About dialog further down is recorded by its
        // caption instead of waiting for a user.
        DialogRecorder dialogs;
        auto main = makeMain();
        QCOMPARE(main->windowTitle(), QStringLiteral("Quorvane v3.3.12"));
        QCOMPARE(main->CurrentPage(), TMainPage::Home);
        // Only pages that exist: no tool section in this build.
        QCOMPARE(sideList(*main)->count(), 1);
        QVERIFY(!main->HasPage(TMainPage::SE));
        QCOMPARE(in<QAction>(main.get(), "aClose")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        QCOMPARE(in<QAction>(main.get(), "aHelp")->shortcut(), QKeySequence(Qt::Key_F1));
        QCOMPARE(in<QAction>(main.get(), "aFindInGrid")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));

        // The two settings items open the same page on different tabs: this one on tab 1,
        // aGeneralSettings on tab 0. The F1 press in between proves that the second item also
        // switches the page, not just the tab.
        menuItem(*main, "aInternetSettings");
        QCOMPARE(main->CurrentPage(), TMainPage::Settings);
        QCOMPARE(settingsTabs(*main)->currentIndex(), 1);
        QCOMPARE(settingsTabs(*main)->currentWidget()->objectName(), QStringLiteral("TfInternetSettings"));
        QTest::keyClick(main.get(), Qt::Key_F1);
        QCOMPARE(main->CurrentPage(), TMainPage::Help);
        menuItem(*main, "aGeneralSettings");
        QCOMPARE(main->CurrentPage(), TMainPage::Settings);
        QCOMPARE(settingsTabs(*main)->currentIndex(), 0);

        QV_CHECKED(clickSection(*main, QStringLiteral("Home")));
        QCOMPARE(main->CurrentPage(), TMainPage::Home);
        // Link 15 is there although the registry is empty, so it belongs to the home page itself
        // and not to a tool page.
        clickLink(*main, 15);
        QCOMPARE(main->CurrentPage(), TMainPage::UsefulResources);
        QV_CHECKED(clickSection(*main, QStringLiteral("Home")));
        in<QPushButton>(main.get(), "btnProBonuses")->click();
        QCOMPARE(main->CurrentPage(), TMainPage::ProBonuses);

        menuItem(*main, "aAbout");
        QCOMPARE(dialogs.captions(), QStringList{"About Quorvane"});
    }

    void registeredToolPagesJoinThePager()
    {
        registerFakePages();
        auto main = makeMain();
        QVERIFY(main->HasPage(TMainPage::SE));
        QVERIFY(main->HasPage(TMainPage::PPC));
        QVERIFY(!main->HasPage(TMainPage::Keywords));
        // Home plus the two registered sections. The five registry entries do not each get a row,
        // since tabs and navigators live inside their section.
        QCOMPARE(sideList(*main)->count(), 3);
        QVERIFY(main->findChild<QLabel*>("link3") && main->findChild<QLabel*>("link7"));
        QVERIFY(!main->findChild<QLabel*>("link1"));
        // Tag 4 was registered with SubIndex 1, so the link must select both the section and its
        // second tab.
        clickLink(*main, 4);
        QCOMPARE(main->CurrentPage(), TMainPage::SE);
        QCOMPARE(main->CurrentSubIndex(TMainPage::SE), 1);
        // The page registry: the first built frame of a kind.
        QCOMPARE(main->FindPage<FakeNavigator>(), g_seNav);
        QCOMPARE(main->FindPage<TfHome>(), nullptr); // the home page is no tool page
    }

    // A section's home links follow the order of its tabs, not the order
    // in which the pages were registered.
    void homeLinksInTabOrder()
    {
        registerFakePages();
        // Tab 3 is registered before tab 2, and both after the PPC pages. Links placed in order of
        // registration would put link6 above link5 and break the sorted order checked below.
        ToolPages::Add({.Section = TMainPage::SE,
                        .SubIndex = 3,
                        .Caption = QStringLiteral("Project Report"),
                        .Create = [](TfMain&) -> QWidget* { return new FakeToolPage; },
                        .HomeTag = 6,
                        .HomeCaption = QStringLiteral("Project Report")});
        ToolPages::Add({.Section = TMainPage::SE,
                        .SubIndex = 2,
                        .Caption = QStringLiteral("Backlinks to site"),
                        .Create = [](TfMain&) -> QWidget* { return new FakeToolPage; },
                        .HomeTag = 5,
                        .HomeCaption = QStringLiteral("Backlinks to site")});
        auto main = makeMain();
        QList<int> tops;
        for (int tag : {3, 4, 5, 6}) {
            auto* link = main->findChild<QLabel*>(QStringLiteral("link%1").arg(tag));
            QVERIFY(link);
            tops << link->y();
        }
        // is_sorted() also accepts equal values, so four links that all sit at the same height
        // would pass it. The comparison of the first with the last rules that out.
        QVERIFY2(std::is_sorted(tops.begin(), tops.end()) && tops.first() < tops.last(),
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(tops[0]).arg(tops[1]).arg(tops[2]).arg(tops[3])));
    }

    // After F1 or a settings menu item, a click on the section the side list
    // still marks shows that section.
    void sideListClickAlwaysShowsItsSection()
    {
        registerFakePages();
        auto main = makeMain();
        QV_CHECKED(clickSection(*main, QStringLiteral("Search Engine Tools")));
        QCOMPARE(main->CurrentPage(), TMainPage::SE);
        QTest::keyClick(main.get(), Qt::Key_F1);
        QCOMPARE(main->CurrentPage(), TMainPage::Help);
        // The side list still has this row as its current one, so the click causes no change of
        // row. A window that listened only for row changes would stay on Help here.
        QV_CHECKED(clickSection(*main, QStringLiteral("Search Engine Tools")));
        QCOMPARE(main->CurrentPage(), TMainPage::SE);
        menuItem(*main, "aInternetSettings");
        QCOMPARE(main->CurrentPage(), TMainPage::Settings);
        QV_CHECKED(clickSection(*main, QStringLiteral("Search Engine Tools")));
        QCOMPARE(main->CurrentPage(), TMainPage::SE);
        // A click on the section already shown keeps it.
        QV_CHECKED(clickSection(*main, QStringLiteral("Search Engine Tools")));
        QCOMPARE(main->CurrentPage(), TMainPage::SE);
        // The list taking the focus after Help never switches the page itself.
        QTest::keyClick(main.get(), Qt::Key_F1);
        // Setting the focus on a widget that already has it does nothing, so it is cleared first
        // to get a real focus-in event.
        sideList(*main)->clearFocus();
        sideList(*main)->setFocus(Qt::MouseFocusReason);
        // Lets anything queued by the focus change run before the page is compared.
        QApplication::processEvents();
        QCOMPARE(main->CurrentPage(), TMainPage::Help);
    }

    void menusHaveAltMnemonics()
    {
        auto main = makeMain();
        // Collects the letter after "&" of each menu title in lower case, so "&File" adds "f". Two
        // menus with the same letter leave the set smaller than the number of menus, which the
        // last check notices.
        QSet<QChar> keys;
        for (QAction* top : main->menuBar()->actions()) {
            const QString title = top->text();
            const qsizetype amp = title.indexOf(QLatin1Char('&'));
            QVERIFY2(amp >= 0 && amp + 1 < title.size(), qPrintable(title));
            keys.insert(title.at(amp + 1).toLower());
            // Starts afresh for each menu: the same letter may serve in two different menus but
            // not twice within one.
            QSet<QChar> itemKeys;
            for (QAction* item : top->menu()->actions()) {
                // Separators and items without text have no letter to check, and items that carry
                // data are exempt from the rule.
                if (item->isSeparator() || item->text().isEmpty() || item->data().isValid())
                    continue;
                const qsizetype a = item->text().indexOf(QLatin1Char('&'));
                QVERIFY2(a >= 0, qPrintable(item->text()));
                QVERIFY2(!itemKeys.contains(item->text().at(a + 1).toLower()), qPrintable(item->text()));
                itemKeys.insert(item->text().at(a + 1).toLower());
            }
        }
        QCOMPARE(keys.size(), main->menuBar()->actions().size()); // no two menus share a key
    }

    // The window reads its settings from one object: what a settings page
    // changes is what the window and its other pages see.
    void settingsPagesEditTheWindowsSettings()
    {
        auto main = makeMain();
        QSignalSpy changed(&main->Settings(), &TAppSettings::changed);
        menuItem(*main, "aGeneralSettings");
        auto* delay = in<QSpinBox>(main.get(), QStringLiteral("spSEDelay"));
        delay->setFocus();
        // One step up is expected to give 2, so the delay starts at 1 when the settings file holds
        // no "SEDelay".
        QTest::keyClick(delay, Qt::Key_Up);
        QCOMPARE(main->Settings().SearchDelay(), 2);
        // Exactly one signal: the spin box following the settings object must not write its value
        // back and announce the change a second time.
        QCOMPARE(changed.count(), 1);
        // Read through a newly opened store, which shows that the change is saved at once and not
        // only when the window closes.
        QCOMPARE(SettingsStore::open()->value(QStringLiteral("SEDelay")).toInt(), 2);
        // The other direction: a change made on the settings object has to reach a settings page
        // that is already built.
        main->Settings().SetSearchDelay(5);
        QCOMPARE(delay->value(), 5);
    }

    void closeRuleWaitsForBusyUpdates()
    {
        registerFakePages();
        auto main = makeMain();
        g_positions->busy = true;
        g_ppcKeywords->busy = true;
        {
            DialogRecorder dialogs;
            QVERIFY(!main->close());
            // Each busy page reports in turn, in the order of registration, and the window ends on
            // the last of them, hence the PPC page below. Stopping at the first busy page would
            // fail both checks.
            QCOMPARE(dialogs.texts(), (QStringList{kPositionsBusyMessage, kPPCBusyMessage}));
            QCOMPARE(main->CurrentPage(), TMainPage::PPC);
            QCOMPARE(main->CurrentSubIndex(TMainPage::PPC), 0);
            QVERIFY(main->isVisible());
            // A refused close must leave this flag false, so that the window carries on as if
            // nothing had been asked.
            QVERIFY(!main->CloseRequested);
        }
        // With one page idle again only the other may report, and the window has to move back from
        // the PPC page to that one.
        g_ppcKeywords->busy = false;
        {
            DialogRecorder dialogs;
            QVERIFY(!main->close());
            QCOMPARE(dialogs.texts(), QStringList{kPositionsBusyMessage});
            QCOMPARE(main->CurrentPage(), TMainPage::SE);
            QCOMPARE(main->CurrentSubIndex(TMainPage::SE), 0);
        }
        g_positions->busy = false;
        // Each attempt gets its own recorder, so its lists hold only the dialogs of that attempt;
        // here there must be none.
        DialogRecorder dialogs;
        QVERIFY(main->close());
        QVERIFY(dialogs.shown.isEmpty());
        QVERIFY(main->CloseRequested);
    }

    // Scheduled checks of both kinds of project run: one question names
    // them all; No keeps the window, Yes asks every navigator to stop and
    // the window closes once the last one has ended, not before.
    void closeOffersToStopScheduledChecks()
    {
        registerFakePages();
        auto main = makeMain();
        g_seNav->running = QStringList{QStringLiteral("Shop")};
        g_ppcNav->running = QStringList{QStringLiteral("Ads")};
        {
            DialogRecorder dialogs;
            QVERIFY(!main->close());
            QCOMPARE(dialogs.captions(), QStringList{kScheduledCheckCaption});
            QVERIFY(dialogs.texts().value(0).contains(QStringLiteral("projects \"Shop\", \"Ads\" are running")));
            // The unanswered question counts as No, so neither navigator may have been asked to
            // stop.
            QCOMPARE(g_seNav->stopRequests + g_ppcNav->stopRequests, 0);
            QVERIFY(main->isVisible());
        }
        {
            DialogRecorder dialogs;
            dialogs.answer(QDialog::Accepted);
            // Returns false even after Yes, because the runs have not ended yet; the window closes
            // itself later.
            QVERIFY(!main->close());
            QCOMPARE(g_seNav->stopRequests, 1);
            QCOMPARE(g_ppcNav->stopRequests, 1);
            // A second close while they wind down asks nothing more.
            QVERIFY(!main->close());
            QCOMPARE(dialogs.shown.size(), 1);
            g_seNav->EndRuns();
            // Gives the event loop time to carry out a close that comes too early, with one
            // navigator still running, so that the next check can catch it.
            QTest::qWait(20);
            QVERIFY(main->isVisible());
            g_ppcNav->EndRuns();
            // Polls because the close may follow the end of the last run through the event loop.
            // The dialog count after it shows that this final close does not ask again.
            QV_TRY_VERIFY(!main->isVisible());
            QCOMPARE(dialogs.shown.size(), 1);
        }
        QVERIFY(main->CloseRequested);
    }

    void scheduledChecksBoundToTheirNavigators()
    {
        FakeClock clock;
        // An hour before the events are due, so none of them can start while the window is being
        // built.
        clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(8, 0)));
        {
            TScheduledEvent se(QStringLiteral("SE_project3"));
            TScheduledEvent ppc(QStringLiteral("PPC_project3"));
            TScheduledEvent orphan(QStringLiteral("SE_project9"));
            for (TScheduledEvent* e : {&se, &ppc, &orphan}) {
                e->Schedule.StartDate = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
                e->Schedule.RecurringType = srkDaily;
                // Times of day are in milliseconds since midnight: 9 * 3,600,000 = 32,400,000 is
                // 9:00. Start and end are equal, which leaves one moment a day.
                e->Schedule.DayFrequency.StartTime = e->Schedule.DayFrequency.EndTime = 9 * 3'600'000;
            }
            auto s = SettingsStore::open();
            ScheduleStorage::Save(*s, {&se, &ppc, &orphan});
        }
        InitDataFolders();
        // An event is kept only if its project has a database, named like the event in lower case.
        // SE_project3 has none and is dropped, while PPC_project3 and SE_project9 get empty files,
        // since the file only has to exist.
        QFile::remove(DatabasesFolder() + QStringLiteral("se_project3.adb"));
        for (const char* name : {"ppc_project3.adb", "se_project9.adb"}) {
            QFile f(DatabasesFolder() + QString::fromLatin1(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        registerFakePages();
        auto main = makeMain();
        TScheduledEvents& events = main->ScheduledChecks().Events();
        QCOMPARE(events.Count(), 2);
        QVERIFY(!events.Find(QStringLiteral("SE_project3")));
        // IsRunning() tells that the event is armed, not that a check is under way: it is still
        // 8:00 and the first check is due at 9:00.
        QVERIFY(events.Find(QStringLiteral("PPC_project3"))->IsRunning());
        QVERIFY(events.Find(QStringLiteral("SE_project9"))->IsRunning());
        QCOMPARE(ScheduleStorage::Load(*SettingsStore::open()).size(), size_t(2)); // saved at once

        clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(9, 0, 1)));
        // Called directly, so the test does not depend on a timer. At 9:00:01 both remaining
        // events are due, and each must reach only the navigator whose ScheduleNames fit its name.
        events.CheckDue();
        QCOMPARE(g_ppcNav->ran, QStringList{"PPC_project3"});
        QCOMPARE(g_seNav->ran, QStringList{"SE_project9"});
        // init() resets only the settings, so files in the database folder have to be removed by
        // the test that made them.
        QFile::remove(DatabasesFolder() + QStringLiteral("ppc_project3.adb"));
        QFile::remove(DatabasesFolder() + QStringLiteral("se_project9.adb"));
    }

    void scheduledEventWithoutItsNavigatorIsKeptStopped()
    {
        {
            TScheduledEvent ppc(QStringLiteral("PPC_project4"));
            auto s = SettingsStore::open();
            ScheduleStorage::Save(*s, {&ppc});
        }
        // The database exists, so the event cannot be dropped for want of it. No pages are
        // registered in this test, which leaves the absent navigator as the only reason for the
        // event to stay stopped.
        QFile f(DatabasesFolder() + QStringLiteral("ppc_project4.adb"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        auto main = makeMain();
        QCOMPARE(main->ScheduledChecks().Events().Count(), 1);
        QVERIFY(!main->ScheduledChecks().Events().Event(0).IsRunning());
        QFile::remove(f.fileName());
    }

    void resourcesPageBuildsTheMenu()
    {
        // Covers the forms a link can take: a relative address, single quotes, upper-case tags and
        // an address that is not on the web. The stylesheet `<link>` also has an href but must not
        // become a menu item.
        m_server->serveText("/recommended",
                            "<html><head><link href=\"/ccss/layout.css\" rel=\"stylesheet\"></head><body>"
                            "<a class=\"x\" href=\"/tools/rank\">rank  checker tools</a>"
                            "<a href='https://partner.test/a?b=1'>partner site</a>"
                            "<A HREF=\"file:///etc/passwd\">local file</A>"
                            "</body></html>");
        m_server->serveText("/bonuses",
                            "<html><body><img src=\"/img/x.png\">Bonus list for professionals</body></html>");
        DialogRecorder dialogs;
        auto main = makeMain();
        // The pages are fetched while the window opens.
        QV_TRY_COMPARE(main->Resources().Menu()->actions().size(), 5);
        // The two pages arrive independently, so a filled menu does not mean that the bonus page
        // has loaded as well.
        QV_TRY_VERIFY(in<TBrowserView>(main.get(), "wbBonuses")->toPlainText().contains(QLatin1String("Bonus list")));
        const QList<QAction*> items = main->Resources().Menu()->actions();
        QCOMPARE(items.size(), 5);
        // The first letter of each word is raised and the spacing is kept, double space included.
        QCOMPARE(items[2]->text(), QStringLiteral("Rank  Checker Tools"));
        QCOMPARE(items[3]->text(), QStringLiteral("Partner Site"));
        // The relative link is resolved against the server and the others stay as written. The
        // file address is listed too; it is refused only when it is to be opened.
        QCOMPARE(main->Resources().Urls(), (QStringList{m_server->url(QStringLiteral("/tools/rank")),
                                                        "https://partner.test/a?b=1", "file:///etc/passwd"}));
        items[3]->trigger();
        items[4]->trigger(); // not a web address: refused
        items[2]->trigger();
        QCOMPARE(dialogs.opened,
                 (QStringList{"https://partner.test/a?b=1", m_server->url(QStringLiteral("/tools/rank"))}));
        // Opening links must leave the page shown in the window as it was.
        QVERIFY(in<TBrowserView>(main.get(), "wbBonuses")->toPlainText().contains(QLatin1String("Bonus list")));
        // The three addresses have the indexes 0 to 2.
        main->Resources().Visit(7); // outside the list: nothing
        QCOMPARE(dialogs.opened.size(), 2);
    }

    void unreachableResourcePagesShowTheOfflineText()
    {
        // Set before the window is built, as the pages are fetched while it opens. chopped(1)
        // removes the final slash, because page paths bring their own leading one.
        ServiceAddresses::setOverride(MakerSite::kProductSite.key,
                                      FixtureServer::closedPortUrl(QStringLiteral("/")).chopped(1));
        auto main = makeMain();
        // The result is kept in a variable because a failing QVERIFY leaves the test at once. The
        // address must be restored first, or the tests after this one would go on using the closed
        // port.
        const bool shown = QTest::qWaitFor(
            [&] {
                return in<TBrowserView>(main.get(), "wbLinks")
                    ->toPlainText()
                    .contains(QLatin1String("You need to be connected"));
            }, HangGuard::LimitMs());
        ServiceAddresses::setOverride(MakerSite::kProductSite.key, m_server->baseUrl());
        QVERIFY(shown);
        QVERIFY(in<TBrowserView>(main.get(), "wbLinks")
                    ->toPlainText()
                    .contains(QLatin1String("You need to be connected to the internet")));
        // Only the two fixed entries remain when no list could be fetched.
        QCOMPARE(main->Resources().Menu()->actions().size(), 2);
    }

    void firstUseTipForTheSettingsPage()
    {
        // Drops the "FirstRun/settings" mark that init() has just written, so the tip is due
        // again.
        clearSettings({{"CheckUpdates", 0}});
        auto main = makeMain();
        // The dialog may not exist until the first tip is shown, so null is accepted as well as
        // hidden.
        QVERIFY(!main->FirstUseDialog() || !main->FirstUseDialog()->isVisible());
        menuItem(*main, "aGeneralSettings");
        QVERIFY(main->FirstUseDialog() && main->FirstUseDialog()->isVisible());
        QCOMPARE(main->FirstUseDialog()->CurrentTopic(), QStringLiteral("settings"));
        main->FirstUseDialog()->hide();
        QV_CHECKED(clickSection(*main, QStringLiteral("Home")));
        menuItem(*main, "aInternetSettings"); // same topic as before: not again
        QVERIFY(!main->FirstUseDialog()->isVisible());
    }

    void backupToolStartsOnlyThroughTheCloseRule()
    {
        registerFakePages();
        auto main = makeMain();
        {
            DialogRecorder dialogs; // answers No
            menuItem(*main, "aBackupRestore");
            QCOMPARE(dialogs.texts(), QStringList{"This will close Quorvane. Do you want to continue?"});
            QVERIFY(dialogs.started.isEmpty());
        }
        const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/Stowmere");
        // A file left by an aborted run would lead past the "not yet installed" message that the
        // next step expects.
        QFile::remove(tool);
        {
            DialogRecorder dialogs;
            dialogs.answer(QDialog::Accepted);
            menuItem(*main, "aBackupRestore");
            // The question about closing comes first, so the outcome is the last text.
            QCOMPARE(dialogs.texts().last(),
                     QStringLiteral("Backup Restore tool is not yet installed. Please try to reinstall Quorvane."));
            QVERIFY(dialogs.started.isEmpty());
        }
        QFile script(tool);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexit 0\n");
        script.close();
        // A newly written file is not executable, so the owner's execute right is added to make it
        // a program that can be started.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The tool is now in place and the user agrees, so the busy page is the only thing left
        // that can prevent the start.
        g_positions->busy = true;
        {
            DialogRecorder dialogs;
            dialogs.answer(QDialog::Accepted);
            menuItem(*main, "aBackupRestore");
            QCOMPARE(dialogs.texts().last(), kPositionsBusyMessage);
            QVERIFY(dialogs.started.isEmpty());
        }
        g_positions->busy = false;
        {
            DialogRecorder dialogs;
            dialogs.answer(QDialog::Accepted);
            menuItem(*main, "aBackupRestore");
            QCOMPARE(dialogs.started, QStringList{tool});
            // The tool is started and the program quits exactly once, both only in this last
            // round.
            QCOMPARE(dialogs.quitCalls, 1);
        }
        QFile::remove(tool);
    }

    void verifiedUpdateWaitsForBusyPagesAndCancelShowsTheWindow()
    {
        TestSigningKey key;
        // The program below is signed with the test's own key, so the update check must verify
        // against the matching public key.
        ServiceAddresses::setOverride(UpdateSignature::kPublicKey.key, key.PublicKey());
        const std::string program(50'000, 'p');
        m_server->route("/program_interface/updatesv3.php", Reply::text("3.5.0.0\nNew"));
        m_server->route("/files/Quorvane", Reply::bytes(program, "application/octet-stream"));
        m_server->route("/files/Quorvane.sig", Reply::bytes(key.Sign(program), "application/octet-stream"));
        registerFakePages();
        auto main = makeMain();
        g_positions->busy = true;
        {
            DialogRecorder dialogs;
            dialogs.answer(QDialog::Accepted);
            in<QPushButton>(main.get(), "bCheckUpdates")->click();
            // Waits for the second dialog, since the download and its verification run in between.
            // That one must be the busy message, with nothing started and no close requested.
            QV_TRY_COMPARE(dialogs.shown.size(), 2);
            QCOMPARE(dialogs.texts().last(), kPositionsBusyMessage);
            QVERIFY(dialogs.started.isEmpty());
            QVERIFY(!main->CloseRequested);
        }
        // Hidden while the download ran; "Cancel" brings it back.
        QVERIFY(!main->isVisible());
        // Searched from the update dialog, not the main window, so that a button of the same name
        // elsewhere cannot be hit.
        in<QPushButton>(main->UpdateDialog(), "bCancel")->click();
        QVERIFY(main->isVisible());
    }

    void secondStartRaisesTheFirst()
    {
        TSingleInstance first;
        QVERIFY(first.Claim());
        QSignalSpy raised(&first, &TSingleInstance::RaiseRequested);
        // Both objects live in one process, so the claim has to belong to the object and not to
        // the process.
        TSingleInstance second;
        QVERIFY(!second.Claim());
        // The failed claim notifies the first instance, and the signal arrives through the event
        // loop, so it is polled for.
        QV_TRY_COMPARE(raised.count(), 1);
    }

    void windowPlacement_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QRect>("expected");
        // The window is centred across the screen, rounded down: (1024 - 990) / 2 = 17 and (1280 -
        // 1145) / 2 = 67. In the second and third rows it sits 20 above the middle: (1024 - 870) /
        // 2 - 20 = 57 and (930 - 665) / 2 - 20 = 112. The other two rows start at the top edge.
        QTest::newRow("1024 x 768") << QSize(1024, 768) << QRect(17, 0, 990, 668);
        QTest::newRow("1280 x 1024") << QSize(1280, 1024) << QRect(67, 57, 1145, 870);
        QTest::newRow("1920 x 930") << QSize(1920, 930) << QRect(387, 112, 1145, 665);
        QTest::newRow("1200 x 900") << QSize(1200, 900) << QRect(77, 0, 1045, 830);
    }
    void windowPlacement()
    {
        QFETCH(QSize, screen);
        QFETCH(QRect, expected);
        QCOMPARE(WindowPlacement::MainWindowGeometry(screen), expected);
    }

    // The place the user left the window in is where it opens next time. It
    // lies on the screen: a place that sticks out may be pulled back onto it.
    void savedPlacementWins()
    {
        const QRect left(40, 30, 1010, 640);
        {
            // The inner block closes and destroys the first window before the second is built, so
            // the place can only come from the saved settings. init() does not run in between and
            // so cannot clear them.
            auto main = makeMain();
            main->setGeometry(left);
            DialogRecorder dialogs;
            QVERIFY(main->close());
        }
        auto main = makeMain();
        QCOMPARE(main->geometry(), left);
    }

    // A large screen's area is used; smaller ones keep the place above.
    void largeScreenPlacement_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("expected");
        // The same rectangle as the "1920 x 930" row above, and repeated as the argument in
        // largeScreenPlacement(). All three have to change together.
        const QRect placed(387, 112, 1145, 665);
        QTest::newRow("1366 x 728") << QRect(0, 0, 1366, 728) << placed;
        QTest::newRow("1920 x 930") << QRect(0, 0, 1920, 930) << placed;
        // A large screen gives 80% of its width and 85% of its height, centred: 1920 * 0.8 = 1536,
        // 1040 * 0.85 = 884, x = (1920 - 1536) / 2 = 192, y = (1040 - 884) / 2 = 78. The row above
        // has the same width but keeps its place, so height counts too.
        QTest::newRow("1920 x 1040") << QRect(0, 0, 1920, 1040) << QRect(192, 78, 1536, 884);
        // The origin of the screen must be added, or the window would open on the neighbouring
        // one: x = 1920 + (2560 - 2048) / 2 = 2176 and y = 40 + (1400 - 1190) / 2 = 145.
        QTest::newRow("2560 x 1400 right of another") << QRect(1920, 40, 2560, 1400) << QRect(2176, 145, 2048, 1190);
    }
    void largeScreenPlacement()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, expected);
        QCOMPARE(WindowPlacement::LargeScreenGeometry(available, QRect(387, 112, 1145, 665)), expected);
    }
};

QV_UI_TEST_MAIN_1366(TestMainWindow)
#include "test_main_window.moc"
