// The positions page: the grid's rules, a live update against the local
// result-page server, sorting, abort, scheduled runs, CSV and printing.
#include "UiTestMain.h"

#include "DialogRecorder.h"
#include "FakeClock.h"
#include "FixtureServer.h"
#include "ShortTimeouts.h"
#include "test_se_support.h"

#include "base/MakerSite.h"
#include "engines/EngineAddresses.h"
#include "main/TfMain.h"
#include "schedule/TScheduledEvent.h"
#include "seproject/TSEPositionsModel.h"
#include "seproject/TSEPositionsSortProxy.h"
#include "util/ServiceAddresses.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMutex>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

#include <functional>
#include <map>
#include <memory>

namespace {

const QColor kBetter(0xFF, 0xFF, 0xA6);
const QColor kWorse(0xE9, 0xF1, 0xFA);

QString shotFolder()
{
    const QString dir = QDir::tempPath() + QStringLiteral("/qv_se_shots");
    QDir().mkpath(dir);
    return dir;
}

// Answers every Google search with the page set for its keyword.
//
// The pages belong to the server's handler, not to this object: a search a
// stopped check sent just before it ended may still reach a server thread
// after the test (and this object with it) has gone, on a busy machine.
class ResultPages
{
public:
    explicit ResultPages(FixtureServer& server, int delayMs = 0)
        : m_state(std::make_shared<State>())
    {
        m_state->DelayMs = delayMs;
        server.setFallback([state = m_state](const RecordedRequest& r) {
            QMutexLocker lock(&state->Lock);
            const auto failing = state->Failures.find(r.param("q"));
            if (failing != state->Failures.end())
                return failing->second;
            const auto it = state->Pages.find(r.param("q"));
            return Reply::html(SEResultPage(it == state->Pages.end() ? std::vector<std::string>{} : it->second))
                .withDelay(state->DelayMs);
        });
    }
    // Every search of the keyword is answered so.
    void fail(const std::string& keyword, const Reply& reply)
    {
        QMutexLocker lock(&m_state->Lock);
        m_state->Failures[keyword] = reply;
    }
    // Keywords prefix0, prefix1, ... each with the site at `rank`.
    QStringList rankAll(const char* prefix, int count, int rank)
    {
        QStringList keywords;
        for (int i = 0; i < count; ++i) {
            keywords << QString::fromLatin1(prefix) + QString::number(i);
            this->rank(keywords.last().toStdString(), rank);
        }
        return keywords;
    }
    void setDelay(int ms)
    {
        QMutexLocker lock(&m_state->Lock);
        m_state->DelayMs = ms;
    }
    // The site at `rank` (0: absent) among other addresses.
    void rank(const std::string& keyword, int rank)
    {
        std::vector<std::string> urls;
        for (int i = 1; i <= std::max(rank, 3); ++i)
            urls.push_back(i == rank ? "http://www.mysite.com/" + keyword
                                     : "http://other" + std::to_string(i) + ".com/");
        QMutexLocker lock(&m_state->Lock);
        m_state->Pages[keyword] = urls;
    }

private:
    struct State
    {
        QMutex Lock;
        int DelayMs = 0;
        std::map<std::string, std::vector<std::string>> Pages;
        std::map<std::string, Reply> Failures;
    };
    std::shared_ptr<State> m_state;
};

int rowOfKeyword(const TSEPositionsModel& m, const QString& keyword)
{
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.Text(r, 0) == keyword)
            return r;
    return -1;
}

} // namespace

class TestSEPositions : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureServer> server;
    std::unique_ptr<SEPagesHost> host;
    std::unique_ptr<FakeClock> clock;

    // "Start Update" clicked; true when the run ended in time.
    bool runToEnd(const std::function<void()>& whileRunning = {})
    {
        QSignalSpy ended(host->positions, &TfSEPositions::UpdateEnded);
        host->UpdateButton()->click();
        if (whileRunning)
            whileRunning();
        return ended.wait(HangGuard::LimitMs());
    }
    int pendingRows() const
    {
        const TSEPositionsModel& m = *host->positions->Model();
        int pending = 0;
        for (int r = 0; r < m.rowCount(); ++r)
            pending += m.data(m.index(r, 2)).toString() == TSEPositionsModel::kPending ? 1 : 0;
        return pending;
    }

private slots:
    void init()
    {
        clock = std::make_unique<FakeClock>();
        clock->setNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
        server = std::make_unique<FixtureServer>();
        for (const ServiceAddress& a : {EngineAddresses::GoogleHost, EngineAddresses::BingHost})
            ServiceAddresses::setOverride(a.key, server->baseUrl());
        host = std::make_unique<SEPagesHost>();
    }
    void cleanup()
    {
        host.reset();
        server.reset();
        ServiceAddresses::clearOverrides();
        clock.reset();
    }

    void rowRules_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("now");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("newTop");
        QTest::newRow("dropped out") << 5 << 5 << 0 << kWorse << "5";
        QTest::newRow("found first time") << 0 << 0 << 12 << kBetter << "12";
        QTest::newRow("improved past top") << 8 << 4 << 3 << kBetter << "3";
        QTest::newRow("worse, top kept") << 3 << 2 << 7 << kWorse << "2";
        QTest::newRow("unchanged") << 3 << 3 << 3 << QColor() << "3";
        QTest::newRow("never found") << 0 << 0 << 0 << QColor() << "0";
    }
    void rowRules()
    {
        QFETCH(int, before);
        QFETCH(int, top);
        QFETCH(int, now);
        QFETCH(QColor, colour);
        QFETCH(QString, newTop);
        TSEPositionsModel m;
        TKeywordRank k{QStringLiteral("kw"), QStringLiteral("Google"), before, 0, top, QStringLiteral("d"), QString()};
        m.Load({k});
        m.BeginUpdate();
        QCOMPARE(m.Text(0, 2), TSEPositionsModel::kPending);
        QCOMPARE(m.data(m.index(0, 3)).toString(), QString()); // merged under "Pending update"
        QVERIFY(m.ApplyResult({0, now, now ? QStringLiteral("http://www.mysite.com/") : QString()},
                              QStringLiteral("now")));
        QCOMPARE(m.Text(0, 2), QString::number(now));
        QCOMPARE(m.Text(0, 3), QString::number(before));
        QCOMPARE(m.Text(0, 4), newTop);
        QCOMPARE(m.RowAt(0).Colour, colour);
        QVERIFY(!m.ApplyResult({7, 1, QString()}, QString())); // no such row
    }

    void rankColumnsSortZerosLast()
    {
        TSEPositionsModel m;
        TKeywordRankings rows;
        for (int rank : {0, 12, 3, 0, 1})
            rows.append({QStringLiteral("k%1").arg(rows.size()), QStringLiteral("Google"), rank, 0, 0, {}, {}});
        m.Load(rows);
        TSEPositionsSortProxy proxy;
        proxy.setSourceModel(&m);
        proxy.sort(TSEPositionsModel::colCurrent, Qt::AscendingOrder);
        QStringList order;
        for (int r = 0; r < proxy.rowCount(); ++r)
            order << proxy.index(r, 2).data().toString();
        QCOMPARE(order, (QStringList{"1", "3", "12", "0", "0"}));
        QCOMPARE(TSEPositionsSortProxy::CompareRanks(TSEPositionsModel::kPending, QStringLiteral("0")), 0);
        QVERIFY(TSEPositionsSortProxy::CompareRanks(QStringLiteral("40"), TSEPositionsModel::kPending) < 0);
    }

    void liveUpdateChangesEachRow()
    {
        ResultPages pages(*server);
        pages.rank("alpha", 3);
        pages.rank("beta", 0);
        pages.rank("gamma", 1);
        pages.rank("delta", 5);
        const int id = MakeSEProject(QStringLiteral("Live"), QStringLiteral("www.mysite.com"), {seGoogle},
                                     {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma"),
                                      QStringLiteral("delta")});
        host->nav->LoadProject(id, true);
        TSEPositionsModel& m = *host->positions->Model();
        QCOMPARE(m.rowCount(), 4);

        // Every row shows "Pending update" until its result arrives.
        int pendingAtStart = 0;
        QVERIFY(runToEnd([&] { pendingAtStart = pendingRows(); }));
        QCOMPARE(pendingAtStart, 4);
        QCOMPARE(pendingRows(), 0);
        QVERIFY(!host->positions->IsBusy());
        QCOMPARE(host->Status(), QStringLiteral("Status: Update completed"));
        QCOMPARE(m.Text(rowOfKeyword(m, "alpha"), 2), QStringLiteral("3"));
        QCOMPARE(m.Text(rowOfKeyword(m, "alpha"), 5), QStringLiteral("www.mysite.com/alpha"));
        QCOMPARE(m.Text(rowOfKeyword(m, "beta"), 2), QStringLiteral("0"));
        QCOMPARE(m.Text(rowOfKeyword(m, "gamma"), 4), QStringLiteral("1"));
        QCOMPARE(m.RowAt(rowOfKeyword(m, "delta")).Colour, kBetter);
        QVERIFY(!host->OnPage<QPushButton>("btnPrint")->isHidden());

        // Sorted by Current, results still land in their own rows.
        host->Grid()->sortByColumn(TSEPositionsModel::colCurrent, Qt::AscendingOrder);
        auto shownOrder = [&] {
            QStringList order;
            for (int r = 0; r < 4; ++r)
                order << host->positions->SortModel()->index(r, 0).data().toString();
            return order;
        };
        QCOMPARE(shownOrder(), (QStringList{"gamma", "alpha", "delta", "beta"}));
        pages.rank("alpha", 0);
        pages.rank("beta", 4);
        pages.rank("delta", 2);
        clock->setNow(clock->currentDateTime().addDays(1));

        bool shot = false;
        QMetaObject::Connection watch = connect(host->positions, &TfSEPositions::ResultShown, this, [&] {
            if (shot)
                return;
            shot = true;
            host->window.show();
            host->report->hide();
            QVERIFY(host->positions->grab().save(shotFolder() + QStringLiteral("/positions_update.png")));
        });
        QVERIFY(runToEnd());
        disconnect(watch);
        QCOMPARE(shownOrder(), (QStringList{"gamma", "alpha", "delta", "beta"})); // rows stay put
        const int alpha = rowOfKeyword(m, "alpha");
        QCOMPARE(m.Text(alpha, 2), QStringLiteral("0"));
        QCOMPARE(m.Text(alpha, 3), QStringLiteral("3"));
        QCOMPARE(m.Text(alpha, 4), QStringLiteral("3"));
        QCOMPARE(m.RowAt(alpha).Colour, kWorse);
        const int delta = rowOfKeyword(m, "delta");
        QCOMPARE(m.Text(delta, 2), QStringLiteral("2"));
        QCOMPARE(m.Text(delta, 4), QStringLiteral("2"));
        QCOMPARE(m.RowAt(delta).Colour, kBetter);
        QCOMPARE(m.RowAt(rowOfKeyword(m, "beta")).Colour, kBetter);
        QVERIFY(!m.RowAt(rowOfKeyword(m, "gamma")).Colour.isValid());
        QVERIFY(m.Text(delta, 6).contains(QStringLiteral("2024")) || m.Text(delta, 6).contains(QStringLiteral("24")));
        host->positions->grab().save(shotFolder() + QStringLiteral("/positions_done.png"));
    }

    // "Pending update" shows in Current only while a run is under way: once
    // it ends, Current is as wide as its ranks need and gives the room back.
    void pendingUpdateDoesNotKeepCurrentWide()
    {
        ResultPages pages(*server);
        const QStringList keywords = pages.rankAll("much-longer-page-", 6, 2);
        const int id = MakeSEProject(QStringLiteral("Pending"), QStringLiteral("www.mysite.com"), {seGoogle}, keywords);
        host->report->hide();
        host->window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host->window, HangGuard::LimitMs()));
        host->nav->LoadProject(id, true);
        QTableView* grid = host->Grid();
        const int pendingText = grid->fontMetrics().horizontalAdvance(TSEPositionsModel::kPending);
        bool pendingShown = false;
        QVERIFY(runToEnd([&] { pendingShown = pendingRows() == 6; }));
        QVERIFY(pendingShown);
        QCOMPARE(pendingRows(), 0);
        QV_TRY_VERIFY2(grid->columnWidth(TSEPositionsModel::colCurrent) < pendingText,
                       qPrintable(QStringLiteral("Current %1 px, \"Pending update\" %2 px")
                                      .arg(grid->columnWidth(TSEPositionsModel::colCurrent))
                                      .arg(pendingText)));
        const QModelIndex best = grid->model()->index(0, TSEPositionsModel::colBestPage);
        QVERIFY(best.data().toString().startsWith(QLatin1String("www.mysite.com/much-longer-page-")));
        QVERIFY(grid->sizeHintForIndex(best).width() <= grid->columnWidth(TSEPositionsModel::colBestPage));
    }

    void abortRestoresRowsNotChecked()
    {
        ResultPages pages(*server);
        const QStringList keywords = pages.rankAll("kw", 8, 2);
        const int id = MakeSEProject(QStringLiteral("Abort"), QStringLiteral("www.mysite.com"), {seGoogle}, keywords);
        host->Open(id);
        QVERIFY(runToEnd());
        host->Open(id); // what is stored now: rank 2 from the first check
        TSEPositionsModel& m = *host->positions->Model();
        QStringList stored[8];
        for (int r = 0; r < 8; ++r)
            for (int c = 2; c <= 6; ++c)
                stored[r] << m.Text(r, c);
        QCOMPARE(stored[0].value(0), QStringLiteral("2"));

        // The second check is slow; it is stopped after its first result.
        for (const QString& k : keywords)
            pages.rank(k.toStdString(), 1);
        pages.setDelay(400);
        clock->setNow(clock->currentDateTime().addDays(1));
        QSignalSpy ended(host->positions, &TfSEPositions::UpdateEnded);
        QSignalSpy shown(host->positions, &TfSEPositions::ResultShown);
        host->UpdateButton()->click();
        QVERIFY(host->positions->IsBusy());
        QCOMPARE(host->UpdateButton()->text(), QStringLiteral("Abort Update"));
        QVERIFY(shown.wait(HangGuard::LimitMs()));
        // The rows still waiting show "Pending update" whole, not cut short.
        QVERIFY(pendingRows() > 0);
        host->window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host->window, HangGuard::LimitMs()));
        QV_TRY_VERIFY(host->Grid()->columnWidth(TSEPositionsModel::colCurrent)
                    >= host->Grid()->fontMetrics().horizontalAdvance(TSEPositionsModel::kPending));
        host->UpdateButton()->click();
        QVERIFY(ended.wait(HangGuard::LimitMs()));
        QCOMPARE(host->UpdateButton()->text(), QStringLiteral("Start Update"));
        QCOMPARE(host->Status(), QStringLiteral("Status: Update aborted"));
        QCOMPARE(host->Threads(), QStringLiteral("In progress: 0"));
        QVERIFY(host->OnPage<QWidget>("advProgress")->isHidden());
        int unchecked = 0;
        for (int r = 0; r < m.rowCount(); ++r) {
            QVERIFY(!m.RowAt(r).Merged);
            if (m.Text(r, 2) == QStringLiteral("1")) {
                QCOMPARE(m.Text(r, 3), QStringLiteral("2")); // checked: moved on
                continue;
            }
            ++unchecked;
            QStringList now;
            for (int c = 2; c <= 6; ++c)
                now << m.Text(r, c);
            QCOMPARE(now, stored[r]); // not checked: as stored, date included
        }
        QVERIFY(unchecked > 0);
        QVERIFY(unchecked < 8);
        // The grid shows what a reload shows.
        TSearchEngineProject again(id);
        for (int r = 0; r < m.rowCount(); ++r)
            QCOMPARE(m.Text(r, 2), QString::number(again.KeywordRankings().at(r).Rank));
    }

    // A scheduled check of the open project shows on the page like one
    // started there: pending rows, progress, "Abort Update", live rows.
    void scheduledRunOfTheOpenProjectShowsOnThePage()
    {
        ResultPages pages(*server, 150);
        const QStringList keywords = pages.rankAll("one", 4, 1);
        const int id = MakeSEProject(QStringLiteral("Sched"), QStringLiteral("www.mysite.com"), {seGoogle}, keywords);
        host->Open(id);
        TScheduledEvent event(QStringLiteral("SE_project%1").arg(id));
        QSignalSpy ended(host->positions, &TfSEPositions::UpdateEnded);
        QSignalSpy shown(host->positions, &TfSEPositions::ResultShown);
        host->nav->RunScheduledCheck(event);
        host->nav->RunScheduledCheck(event); // skipped: already running
        QCOMPARE(host->nav->ScheduledRunCount(), 1);
        QVERIFY(host->positions->IsUpdating());
        // The close rule sees it: not as the page's own update (refused),
        // as a scheduled check it offers to stop.
        QVERIFY(!host->positions->IsBusy());
        QCOMPARE(host->nav->RunningChecks(), QStringList{QStringLiteral("Sched")});
        QCOMPARE(host->UpdateButton()->text(), QStringLiteral("Abort Update"));
        QVERIFY(!host->OnPage<QWidget>("advProgress")->isHidden());
        QCOMPARE(pendingRows(), 4);
        {
            DialogRecorder rec;
            host->OnNav<QPushButton>("btnEditProject")->click();
            host->OnNav<QPushButton>("btnDeleteProject")->click();
            QCOMPARE(rec.captions(), QStringList(2, QStringLiteral("Project is updating...")));
        }
        QVERIFY(shown.wait(HangGuard::LimitMs())); // live rows
        QVERIFY(ended.wait(HangGuard::LimitMs()));
        QV_TRY_COMPARE(host->nav->ScheduledRunCount(), 0);
        QCOMPARE(host->UpdateButton()->text(), QStringLiteral("Start Update"));
        QCOMPARE(host->Status(), QStringLiteral("Status: Update completed"));
        QCOMPARE(host->Threads(), QStringLiteral("In progress: 0"));
        const TSEPositionsModel& m = *host->positions->Model();
        for (int r = 0; r < 4; ++r)
            QCOMPARE(m.Text(r, 2), QStringLiteral("1"));
        TSearchEngineProject again(id);
        QCOMPARE(again.KeywordRankings().value(0).Rank, 1);
    }

    // "Abort Update" stops a scheduled run shown on the page; the rows it did
    // not reach show what is stored.
    void scheduledRunStoppedFromThePage()
    {
        ResultPages pages(*server, 300);
        const QStringList keywords = pages.rankAll("kw", 10, 1);
        const int id = MakeSEProject(QStringLiteral("Stop"), QStringLiteral("www.mysite.com"), {seGoogle}, keywords);
        host->Open(id);
        TScheduledEvent event(QStringLiteral("SE_project%1").arg(id));
        QSignalSpy ended(host->positions, &TfSEPositions::UpdateEnded);
        QSignalSpy shown(host->positions, &TfSEPositions::ResultShown);
        host->nav->RunScheduledCheck(event);
        QVERIFY(shown.wait(HangGuard::LimitMs()));
        host->UpdateButton()->click();
        QVERIFY(ended.wait(HangGuard::LimitMs()));
        QCOMPARE(host->Status(), QStringLiteral("Status: Update aborted"));
        QV_TRY_COMPARE(host->nav->ScheduledRunCount(), 0);
        QVERIFY(!host->positions->IsBusy());
        QCOMPARE(pendingRows(), 0);
        TSearchEngineProject again(id);
        const TSEPositionsModel& m = *host->positions->Model();
        for (int r = 0; r < m.rowCount(); ++r)
            QCOMPARE(m.Text(r, 2), QString::number(again.KeywordRankings().at(r).Rank));
    }

    // A scheduled run of another project stays in the background, tracked by
    // the navigator; opening that project while it runs shows it, and the
    // grid is read again from storage when it ends.
    void scheduledRunOfAnotherProject()
    {
        ResultPages pages(*server, 250);
        const QStringList keywords = pages.rankAll("bg", 6, 3);
        const int open = MakeSEProject(QStringLiteral("Open"), QStringLiteral("www.mysite.com"), {seGoogle},
                                       {QStringLiteral("fg")});
        const int other = MakeSEProject(QStringLiteral("Other"), QStringLiteral("www.mysite.com"), {seGoogle},
                                        keywords);
        host->Open(open);
        TScheduledEvent event(QStringLiteral("SE_project%1").arg(other));
        QSignalSpy runEnded(host->nav, &TeSEProjectNav::ScheduledRunEnded);
        host->nav->RunScheduledCheck(event);
        QCOMPARE(host->nav->ScheduledRunCount(), 1);
        QVERIFY(!host->positions->IsUpdating());
        QCOMPARE(host->UpdateButton()->text(), QStringLiteral("Start Update"));
        QCOMPARE(host->nav->RunningChecks(), QStringList{QStringLiteral("Other")}); // the close rule sees it

        QSignalSpy ended(host->positions, &TfSEPositions::UpdateEnded);
        {
            DialogRecorder rec;
            rec.answer(QDialog::Accepted); // "Close the currently open project?"
            host->Open(other);
        }
        QCOMPARE(host->nav->Project()->Id(), other);
        QVERIFY(host->positions->IsUpdating());
        QCOMPARE(host->UpdateButton()->text(), QStringLiteral("Abort Update"));
        QVERIFY(ended.wait(HangGuard::LimitMs()));
        QV_TRY_COMPARE(host->nav->ScheduledRunCount(), 0);
        const TSEPositionsModel& m = *host->positions->Model();
        for (int r = 0; r < m.rowCount(); ++r)
            QCOMPARE(m.Text(r, 2), QStringLiteral("3"));
    }

    // The main window with the pages of this build; it opens the catalogue
    // itself, so the test host goes first.
    std::unique_ptr<TfMain> showMainWindow()
    {
        host.reset();
        ServiceAddresses::setOverride(MakerSite::kProductSite.key, server->baseUrl());
        ToolPages::ResetToBuiltIn();
        auto main = std::make_unique<TfMain>();
        main->show();
        return main;
    }
    // Picks the project in the navigator's list and clicks "Load".
    static void loadIn(TeSEProjectNav& nav, int id)
    {
        nav.LoadProjectList();
        auto* projects = nav.findChild<QComboBox*>(QStringLiteral("cbProjects"));
        projects->setCurrentIndex(projects->findData(id));
        nav.findChild<QPushButton*>(QStringLiteral("btnLoad"))->click();
    }

    // The window follows the navigator through its signals: the loaded
    // project's name beside the heading, the section shown on load, the
    // project buttons only on the positions page, the report page's actions
    // while a project is open.
    void mainWindowFollowsTheOpenProject()
    {
        auto main = showMainWindow();
        const int id = MakeSEProject(QStringLiteral("Alpha"), QStringLiteral("www.mysite.com"), {seGoogle},
                                     {QStringLiteral("one")});
        auto* nav = main->FindPage<TeSEProjectNav>();
        auto* report = main->FindPage<TfSEReport>();
        QVERIFY(nav && report);
        auto* label = main->findChild<QLabel*>(QStringLiteral("lbSEProjectLoaded"));
        auto* graph = report->findChild<QPushButton*>(QStringLiteral("bGraph"));
        auto* edit = nav->findChild<QPushButton*>(QStringLiteral("btnEditProject"));
        QVERIFY(label->isHidden());
        QVERIFY(!graph->isEnabled());
        QCOMPARE(main->CurrentPage(), TMainPage::Home);

        loadIn(*nav, id);
        QCOMPARE(main->CurrentPage(), TMainPage::SE);
        QVERIFY(!label->isHidden());
        QCOMPARE(label->text(), QStringLiteral("(Alpha) "));
        QVERIFY(graph->isEnabled());
        QVERIFY(!edit->isHidden());
        main->ShowPage(TMainPage::SE, 3);
        QVERIFY(edit->isHidden());
        main->ShowPage(TMainPage::SE, 0);
        QVERIFY(!edit->isHidden());

        {
            DialogRecorder rec;
            rec.answer(QDialog::Accepted); // "Are you sure you want to remove this project?"
            nav->findChild<QPushButton*>(QStringLiteral("btnDeleteProject"))->click();
            QCOMPARE(rec.shown.size(), 1);
        }
        QVERIFY(!nav->Project());
        QVERIFY(label->isHidden());
        QVERIFY(!graph->isEnabled());
    }

    // Closing the main window while a scheduled check runs offers to stop
    // it: No keeps the program open and the check running; Yes stops it and
    // the window closes once the check has ended, the window thread never
    // waiting for it. An update started on the page keeps its refusal.
    void closingTheWindowOffersToStopAScheduledCheck()
    {
        ResultPages pages(*server, 300);
        const QStringList keywords = pages.rankAll("night", 8, 2);
        auto window = showMainWindow();
        TfMain& main = *window;
        const int id = MakeSEProject(QStringLiteral("Nightly \"<b>\""), QStringLiteral("www.mysite.com"), {seGoogle},
                                     keywords);
        auto* nav = main.FindPage<TeSEProjectNav>();
        auto* positions = main.FindPage<TfSEPositions>();
        QVERIFY(nav && positions);
        loadIn(*nav, id);

        // An update started on the page: the refusal, no question.
        auto* update = positions->findChild<QPushButton*>(QStringLiteral("btnAdd"));
        QSignalSpy pageEnded(positions, &TfSEPositions::UpdateEnded);
        update->click();
        {
            DialogRecorder rec;
            QVERIFY(!main.close());
            QCOMPARE(rec.texts(), QStringList{kPositionsBusyMessage});
            QVERIFY(main.isVisible());
        }
        update->click(); // "Abort Update"
        QVERIFY(pageEnded.wait(HangGuard::LimitMs()));

        TScheduledEvent event(QStringLiteral("SE_project%1").arg(id));
        nav->RunScheduledCheck(event);
        QCOMPARE(nav->ScheduledRunCount(), 1);
        {
            DialogRecorder rec;
            rec.answer(QDialog::Rejected); // No
            QVERIFY(!main.close());
            QCOMPARE(rec.captions(), QStringList{kScheduledCheckCaption});
            QVERIFY2(rec.texts().value(0).contains(QStringLiteral("&quot;&lt;b&gt;&quot;")),
                     qPrintable(rec.texts().value(0)));
            QVERIFY(main.isVisible());
            QVERIFY(!main.CloseRequested);
        }
        QCOMPARE(nav->ScheduledRunCount(), 1);

        QSignalSpy runEnded(nav, &TeSEProjectNav::ScheduledRunEnded);
        {
            DialogRecorder rec;
            rec.answer(QDialog::Accepted); // Yes
            QVERIFY(!main.close());
            QCOMPARE(rec.shown.size(), 1);
            // Back at once: the check winds down while the window goes on.
            QVERIFY(main.isVisible());
            QCOMPARE(nav->ScheduledRunCount(), 1);
            QVERIFY(runEnded.wait(HangGuard::LimitMs()));
            QV_TRY_VERIFY(!main.isVisible());
            QCOMPARE(rec.shown.size(), 1); // asked once
        }
        QVERIFY(main.CloseRequested);
        QCOMPARE(nav->ScheduledRunCount(), 0);
        // Stopped, not run to its end.
        QVERIFY(positions->findChild<QLabel*>(QStringLiteral("lbStatus"))->text().contains(QStringLiteral("aborted")));
    }

    // A search that fails (an error answer, the engine's refusal page, no
    // answer in time) stores nothing: its row keeps the stored rank and date,
    // is marked failed with the reason, the final status names the failure,
    // and the CSV holds the kept rank.
    void failedSearchKeepsItsRank_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("reason");
        QTest::newRow("HTTP 500") << 0 << QStringLiteral("HTTP 500");
        QTest::newRow("refusal page") << 1 << QStringLiteral("refused by the engine");
        QTest::newRow("time-out") << 2 << QStringLiteral("timed out");
    }
    void failedSearchKeepsItsRank()
    {
        QFETCH(int, mode);
        QFETCH(QString, reason);
        ResultPages pages(*server);
        pages.rank("steady", 2);
        pages.rank("broken", 4);
        const int id = MakeSEProject(QStringLiteral("Faults"), QStringLiteral("www.mysite.com"), {seGoogle},
                                     {QStringLiteral("broken"), QStringLiteral("steady")});
        host->Open(id);
        QVERIFY(runToEnd());
        const TKeywordRank before = TSearchEngineProject(id).KeywordRankings().value(0);
        QCOMPARE(before.Keyword, QStringLiteral("broken"));
        QCOMPARE(before.Rank, 4);

        const Reply failures[] = {Reply::statusOnly(500),
                                  Reply::html("<html><head><title>403 Forbidden</title></head><body>No.</body></html>"),
                                  Reply::hanging()};
        pages.fail("broken", failures[mode]);
        pages.rank("steady", 1);
        clock->setNow(clock->currentDateTime().addDays(1));
        // The hanging answer times out whatever the limit; a second is still
        // far longer than the local server takes to begin any other answer.
        const ShortReadTimeout readTimeout(1000);
        QVERIFY(runToEnd());

        const TSEPositionsModel& m = *host->positions->Model();
        const int broken = rowOfKeyword(m, "broken");
        const int steady = rowOfKeyword(m, "steady");
        QCOMPARE(m.Text(steady, 2), QStringLiteral("1"));
        QVERIFY(!m.HasFailed(steady));
        // The broken row: the stored rank, previous, top, page and date.
        QCOMPARE(m.Text(broken, 2), QString::number(before.Rank));
        QCOMPARE(m.Text(broken, 3), QString::number(before.PrevRank));
        QCOMPARE(m.Text(broken, 4), QString::number(before.TopRank));
        QCOMPARE(m.Text(broken, 5), before.Url);
        QCOMPARE(m.Text(broken, 6), before.CheckDate);
        QVERIFY(m.HasFailed(broken));
        const QString tip = m.data(m.index(broken, 2), Qt::ToolTipRole).toString();
        QVERIFY2(tip.contains(reason), qPrintable(tip));
        QCOMPARE(m.data(m.index(broken, 0), Qt::BackgroundRole).value<QColor>(), TSEPositionsModel::kFailed);
        QVERIFY(!m.data(m.index(broken, 2), Qt::DecorationRole).isNull());
        QCOMPARE(host->Status(), QStringLiteral("Status: Update completed, 1 search failed (Google 1)"));

        // Nothing of the failed search was stored.
        const TKeywordRank after = TSearchEngineProject(id).KeywordRankings().value(0);
        QCOMPARE(after.Rank, before.Rank);
        QCOMPARE(after.PrevRank, before.PrevRank);
        QCOMPARE(after.CheckDate, before.CheckDate);

        // The export holds numbers only in the rank columns.
        const QString file = QDir::tempPath() + QStringLiteral("/qv_positions_failed.csv");
        QFile::remove(file);
        {
            DialogRecorder rec;
            rec.chooseFile(file);
            host->OnPage<QPushButton>("btnExportasCSV")->click();
            QVERIFY(rec.shown.isEmpty());
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        QCOMPARE(lines.size(), 4); // header, two rows, the end of the last line
        for (int l = 1; l <= 2; ++l) {
            const QList<QByteArray> fields = lines[l].trimmed().split(',');
            for (int c = 2; c <= 4; ++c) {
                bool number = false;
                fields.value(c).toInt(&number);
                QVERIFY2(number, lines[l].constData());
            }
        }
        QVERIFY(lines[1 + (broken == 0 ? 0 : 1)].startsWith("broken,Google,4,"));
    }

    // At 1366x768 no header of either grid is cut short, the date column
    // included.
    void headersWholeAt1366x768()
    {
        const int id = MakeSEProject(QStringLiteral("Layout"), QStringLiteral("www.mysite.com"), {seGoogle},
                                     {QStringLiteral("alpha")}, {QStringLiteral("rival.com")});
        host->Open(id);
        host->report->hide();
        host->window.resize(1366, 768);
        host->window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host->window, HangGuard::LimitMs()));
        for (const char* name : {"sgResults", "sgSubResults"}) {
            const auto* grid = host->OnPage<QTableView>(name);
            QVERIFY(grid->isVisible());
            const QHeaderView* header = grid->horizontalHeader();
            for (int c = 0; c < header->count(); ++c) {
                if (header->isSectionHidden(c))
                    continue;
                QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c),
                         qPrintable(QStringLiteral("%1 column %2").arg(QLatin1String(name)).arg(c)));
            }
        }
        const QTableView* grid = host->Grid();
        const QString date = host->positions->Model()->Text(0, TSEPositionsModel::colDateChecked);
        QVERIFY(grid->columnWidth(TSEPositionsModel::colDateChecked) > grid->fontMetrics().horizontalAdvance(date));
    }

    void csvExportQuotesFields()
    {
        TKeywordRankings rows;
        rows.append({QStringLiteral("plain"), QStringLiteral("Google"), 1, 2, 1, QStringLiteral("3/1/24 9:00:00 AM"),
                     QStringLiteral("http://a.com/x,y?q=\"z\"")});
        rows.append({QStringLiteral("two words"), QStringLiteral("MSN Live"), 0, 0, 0, QString(), QString()});
        host->positions->Model()->Load(rows);
        const QString file = QDir::tempPath() + QStringLiteral("/qv_positions_test.csv");
        QFile::remove(file);
        DialogRecorder rec;
        rec.chooseFile(file);
        host->OnPage<QPushButton>("btnExportasCSV")->click();
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray data = f.readAll();
        QCOMPARE(data, QByteArray(" Keyword, Search Engine, Current, Previous, Top, Best page, Date Checked\r\n"
                                  "plain,Google,1,2,1,\"http://a.com/x,y?q=\"\"z\"\"\",3/1/24 9:00:00 AM\r\n"
                                  "two words,MSN Live,0,0,0,,\r\n"));
        // Sorted grid, sorted file.
        host->Grid()->sortByColumn(0, Qt::DescendingOrder);
        QVERIFY(host->positions->CsvLines().value(1).startsWith(QStringLiteral("two words")));
    }

    void printsToPdf()
    {
        TKeywordRankings rows;
        for (int i = 0; i < 120; ++i)
            rows.append({QStringLiteral("keyword %1").arg(i), QStringLiteral("Google"), i % 7, 3, 1, QString(),
                         QStringLiteral("http://www.mysite.com/<page>&%1").arg(i)});
        host->positions->Model()->Load(rows);
        const QString file = QDir::tempPath() + QStringLiteral("/qv_positions_test.pdf");
        QFile::remove(file);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        QVERIFY(host->positions->PrintPositions(printer));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(4) == "%PDF");
        QVERIFY(f.size() > 2000);
        if (!PrintSupportHasPrinter()) {
            // No printer: the preview opens, then a PDF is offered (test_se_printing).
            DialogRecorder rec;
            host->OnPage<QPushButton>("btnPrint")->click();
            QCOMPARE(rec.captions(), QStringList{QStringLiteral("Quorvane - Positions")});
        }
    }

private:
    static bool PrintSupportHasPrinter();
};

#include "base/PrintSupport.h"
bool TestSEPositions::PrintSupportHasPrinter()
{
    return PrintSupport::HasPrinter();
}

QV_UI_TEST_MAIN(TestSEPositions)
#include "test_se_positions.moc"
