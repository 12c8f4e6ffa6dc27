// The backlinks page: the grid's fill rules, the settings dialog, a run
// chaining its three tasks against the local server, abort, failed searches,
// a check started from another page, export, and its place in the window.
#include "UiTestMain.h"

#include "DialogRecorder.h"
#include "FakeClock.h"
#include "FindNamed.h"
#include "FixtureServer.h"
#include "LayoutCheck.h"
#include "test_pa_support.h"
#include "test_se_support.h"

#include "backlinks/TBacklinkCountsModel.h"
#include "backlinks/TBacklinksModel.h"
#include "backlinks/TfSEBacklinks.h"
#include "base/MakerSite.h"
#include "base/TLinkLabel.h"
#include "base/TStatusLabel.h"
#include "engines/EngineAddresses.h"
#include "engines/lookups/THostResolver.h"
#include "main/TfMain.h"
#include "main/ToolPages.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolTip>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char kGooglePath[] = "/g/com/search";
constexpr char kExplorerPath[] = "/explorer/search";

// Every host resolves to one address; no lookup leaves the machine.
class OneAddressResolver : public THostResolver
{
public:
    OneAddressResolver() { THostResolver::setInstance(this); }
    ~OneAddressResolver() override { THostResolver::setInstance(nullptr); }
    THostLookup Lookup(const QString&) override { return {QStringLiteral("10.1.1.1"), QString()}; }
};

// No host resolves, as when the name server knows none of them.
class NoAddressResolver : public THostResolver
{
public:
    NoAddressResolver() { THostResolver::setInstance(this); }
    ~NoAddressResolver() override { THostResolver::setInstance(nullptr); }
    THostLookup Lookup(const QString&) override { return {QString(), THostResolver::kNotFound}; }
};

std::string googlePage(const std::vector<std::string>& urls)
{
    std::string page = "<html><body>About " + std::to_string(urls.size()) + " results\n";
    for (const std::string& u : urls)
        page += "<h3 class=\"r\"><a href=\"/url?q=" + u + "&amp;sa=U\">Page</a></h3>\n";
    return page + "</body></html>";
}

std::string explorerPage(const std::vector<std::string>& urls)
{
    std::string page = "<html><body><span>Inlinks (" + std::to_string(urls.size()) + ")</span><table>\n";
    for (const std::string& u : urls)
        page += "<tr><td class=\"info\"><a href=\"" + u + "\">Page</a><em><span class=\"url\">" + u
                + "</span></em></td></tr>\n";
    return page + "</table></body></html>";
}

// A page linking to the site with `anchor`, and one other link.
std::string linkingPage(const std::string& anchor, bool nofollow)
{
    return "<html><body><a href=\"/inner\">in</a> <a href=\"http://www.mysite.com/\""
           + std::string(nofollow ? " rel=\"nofollow\"" : "") + ">" + anchor
           + "</a> <a href=\"http://elsewhere.test/x\">out</a></body></html>";
}

QString shotFolder()
{
    const QString dir = QDir::tempPath() + QStringLiteral("/qv_se_shots");
    QDir().mkpath(dir);
    return dir;
}

int rowOf(const TBacklinksModel& m, const QString& engine, const QString& address)
{
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.RowAt(r).Engine == engine && m.RowAt(r).Address == address)
            return r;
    return -1;
}

QStringList countsOf(QTableView* grid)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, 0).data().toString() + u'=' + grid->model()->index(r, 1).data().toString();
    return out;
}

} // namespace

class TestSEBacklinks : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<FixtureServer> server;
    std::unique_ptr<PaServices> services;
    std::unique_ptr<OneAddressResolver> resolver;
    std::unique_ptr<SEPagesHost> host;
    TfSEBacklinks* page = nullptr;

    QPushButton* fetchButton() const { return named<QPushButton>(*page, "btnFetch"); }
    QString status() const { return named<QLabel>(*page, "lbStatus")->text(); }

    QString link(const char* path) const { return server->url(QString::fromLatin1(path)); }

    // Opens a project of "mysite.com" with the given competitors.
    int openProject(const QStringList& competitors = {})
    {
        const int id = MakeSEProject(QStringLiteral("Links"), QStringLiteral("mysite.com"), {seGoogle},
                                     {QStringLiteral("one")}, competitors);
        host->Open(id);
        return id;
    }

    // "Fetch Back Links", the dialog answered by `inDialog` (which clicks
    // its buttons), then OK.
    void clickFetch(const std::function<void(QDialog&)>& inDialog = {})
    {
        DialogRecorder rec;
        rec.answerWith([&](QDialog& d) {
            if (inDialog)
                inDialog(d);
            named<QPushButton>(d, "btnOK")->click();
            return d.result();
        });
        fetchButton()->click();
    }

private slots:
    void init()
    {
        clock = std::make_unique<FakeClock>();
        clock->setNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
        server = std::make_unique<FixtureServer>();
        services = std::make_unique<PaServices>(*server);
        resolver = std::make_unique<OneAddressResolver>();
        ServiceAddresses::setOverride(EngineAddresses::GoogleHost.key, server->url(QStringLiteral("/g/%%suffix%%")));
        ServiceAddresses::setOverride(EngineAddresses::YahooSiteExplorerHost.key,
                                      server->url(QStringLiteral("/explorer")));
        host = std::make_unique<SEPagesHost>();
        page = new TfSEBacklinks(*host->nav, &host->window);
        host->window.layout()->addWidget(page);
        host->positions->hide();
        host->report->hide();
    }
    void cleanup()
    {
        host.reset();
        page = nullptr;
        services.reset();
        server.reset();
        resolver.reset();
        ServiceAddresses::clearOverrides();
        clock.reset();
    }

    // Each answer fills the first row of its address that lacks it, told by
    // the row's flags: a duplicate address gets two rows and two answers;
    // an empty IP (the host did not resolve) still counts as filled; a page
    // that could not be fetched shows that, not link figures.
    void rowsFillByTheirOwnFlags()
    {
        TBacklinksModel m;
        QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
        const QString a = QStringLiteral("http://a.test/"), b = QStringLiteral("http://b.test/");
        m.AppendHits({{QStringLiteral("Google"), {a, b}}, {QStringLiteral("Yahoo"), {a}}});
        QCOMPARE(m.rowCount(), 3);
        m.ApplyBatch({{0, a, QString(), 3, 120, QString()},
                      {0, QStringLiteral("http://unknown.test/"), QStringLiteral("1.2.3.4"), 1, 1, QString()}},
                     {{0, b, QStringLiteral("x"), 2, 0, 0}});
        QCOMPARE(changed.size(), 1);
        const auto flags = [&](int r) { return m.index(r, 0).data(TBacklinksModel::FillRole).toInt(); };
        QCOMPARE(flags(0), int(TBacklinksModel::FilledInfo));
        QCOMPARE(m.Text(0, TBacklinksModel::colIp), TBacklinksModel::kNotResolved);
        QCOMPARE(m.index(0, TBacklinksModel::colIp).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("<qt>The host could not be resolved: no address</qt>"));
        QCOMPARE(m.Text(0, TBacklinksModel::colPageRank), QStringLiteral("3"));
        QCOMPARE(flags(1), int(TBacklinksModel::FilledLinkBack));
        QCOMPARE(m.Text(1, TBacklinksModel::colFollow), TBacklinksModel::kNotFetched);
        QCOMPARE(m.Text(1, TBacklinksModel::colLinkIn), QString());
        QCOMPARE(m.Text(1, TBacklinksModel::colAnchor), QString());
        QCOMPARE(flags(2), int(TBacklinksModel::FilledNone));

        // The second answers for `a` go to the Yahoo row, the first stays.
        m.ApplyBatch({{0, a, QStringLiteral("9.9.9.9"), 7, 5, QString()}},
                     {{0, a, QStringLiteral("first"), 0, 2, 3}, {0, a, QStringLiteral("<b>second</b>"), 1, 4, 5}});
        QCOMPARE(changed.size(), 2);
        QCOMPARE(m.Text(0, TBacklinksModel::colPageRank), QStringLiteral("3"));
        QCOMPARE(m.Text(2, TBacklinksModel::colIp), QStringLiteral("9.9.9.9"));
        QCOMPARE(m.Text(0, TBacklinksModel::colAnchor), QStringLiteral("first"));
        // Shown as written, never rendered, also in its tool tip.
        QCOMPARE(m.Text(2, TBacklinksModel::colAnchor), QStringLiteral("<b>second</b>"));
        QCOMPARE(m.index(2, TBacklinksModel::colAnchor).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("<qt>&lt;b&gt;second&lt;/b&gt;</qt>"));
        QCOMPARE(m.index(2, TBacklinksModel::colFollow).data(TBacklinksModel::FollowRole).toInt(), 1);
        QVERIFY(!m.index(2, TBacklinksModel::colFollow).data(Qt::DecorationRole).value<QIcon>().isNull());
        QCOMPARE(flags(2), int(TBacklinksModel::FilledInfo | TBacklinksModel::FilledLinkBack));

        // Every row already has its answer: a third one changes nothing.
        m.ApplyBatch({}, {{0, a, QStringLiteral("third"), 0, 0, 0}});
        QCOMPARE(changed.size(), 2);
        // An empty hit list adds no row.
        m.AppendHits({{QStringLiteral("Google"), {}}});
        QCOMPARE(m.rowCount(), 3);
    }

    // The dialog lists the competitors and the domain, sorted, the domain
    // ticked; ticking another site clears it; OK refuses without an engine
    // or a ticked site and stays open.
    void dialogPicksOneSiteAndRefusesWhatIsMissing_data()
    {
        QTest::addColumn<bool>("untickGoogle");
        QTest::addColumn<bool>("untickSite");
        QTest::addColumn<QString>("message");
        QTest::newRow("no engine") << true << false << "You need to select a Search Engine";
        QTest::newRow("no site") << false << true << "You need to tick a website find backlinks for";
    }
    void dialogPicksOneSiteAndRefusesWhatIsMissing()
    {
        QFETCH(bool, untickGoogle);
        QFETCH(bool, untickSite);
        QFETCH(QString, message);
        openProject({QStringLiteral("zeta.com"), QStringLiteral("alpha.org")});
        DialogRecorder rec;
        QStringList tickedAfter;
        int firstResult = -1;
        bool defaultsRight = false;
        QStringList layoutFaults{QStringLiteral("not looked at")};
        rec.answerWith([&](QDialog& d) -> int {
            // As a user sees it on a 1366 x 768 screen.
            if (LayoutCheck::Settle(&d)) {
                layoutFaults = LayoutCheck::Faults(&d);
                d.grab().save(shotFolder() + QStringLiteral("/backlinks_dialog.png"));
            }
            auto* sites = named<QListWidget>(d, "cbWebsites");
            // Google and the filter checked at first; AltaVista never offered.
            defaultsRight = named<QCheckBox>(d, "cbGoogle")->isChecked()
                            && named<QCheckBox>(d, "cbFilterBackLinks")->isChecked()
                            && named<QCheckBox>(d, "cbAltavista")->isHidden();
            // Ticking another site (Space on it, as a user may) clears the domain's tick.
            const auto toggle = [sites](int row) {
                sites->setCurrentRow(row);
                QTest::keyClick(sites, Qt::Key_Space);
            };
            toggle(0);
            for (int i = 0; i < sites->count(); ++i)
                if (sites->item(i)->checkState() == Qt::Checked)
                    tickedAfter << sites->item(i)->text();
            if (untickGoogle)
                named<QCheckBox>(d, "cbGoogle")->click();
            if (untickSite)
                toggle(0);
            named<QPushButton>(d, "btnOK")->click();
            firstResult = d.result();
            named<QPushButton>(d, "btnCancel")->click();
            return d.result();
        });
        fetchButton()->click();
        QVERIFY(defaultsRight);
        QCOMPARE(layoutFaults, QStringList());
        QCOMPARE(tickedAfter, QStringList{"alpha.org"});
        QCOMPARE(firstResult, 0); // still open after the refusal
        // The settings dialog itself, then the refusal.
        QCOMPARE(rec.shown.size(), 2);
        QCOMPARE(rec.shown[0].className, QStringLiteral("TdSearchEngineBackLinks"));
        QCOMPARE(rec.shown[1].text, message);
        QCOMPARE(rec.shown[1].caption, QStringLiteral("You missed something..."));
        QVERIFY(!page->IsBusy());
    }

    // The site list: the competitors and the project's domain, sorted, the
    // domain ticked; Cancel starts nothing.
    void dialogListsTheProjectsSites_data()
    {
        QTest::addColumn<QStringList>("competitors");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("no competitors") << QStringList() << QStringList{"mysite.com*"};
        QTest::newRow("competitors") << QStringList{"zeta.com", "alpha.org"}
                                     << QStringList{"alpha.org", "mysite.com*", "zeta.com"};
    }
    void dialogListsTheProjectsSites()
    {
        QFETCH(QStringList, competitors);
        QFETCH(QStringList, listed);
        openProject(competitors);
        QStringList shown;
        DialogRecorder rec;
        rec.answerWith([&](QDialog& d) {
            auto* sites = named<QListWidget>(d, "cbWebsites");
            for (int i = 0; i < sites->count(); ++i)
                shown << sites->item(i)->text() + (sites->item(i)->checkState() == Qt::Checked ? "*" : "");
            named<QPushButton>(d, "btnCancel")->click();
            return d.result();
        });
        fetchButton()->click();
        QCOMPARE(shown, listed);
        QVERIFY(!page->IsBusy());
        QCOMPARE(server->requestCount(), 0);
    }

    // A run against the local server: Google and Yahoo both report one
    // address, which gets two rows each filled by its own answers; links,
    // anchors and statistics arrive; the export writes the header and
    // standard quoting; the page and its dialog fit 1366 x 768.
    void runChainsTheThreeTasks()
    {
        const QString a = link("/links/a.html"), b = link("/links/b.html"), c = link("/links/c.html"),
                      d = link("/links/d.html");
        server->serveText("/links/a.html", linkingPage("cheap \"blue\", widgets", false));
        server->serveText("/links/b.html", linkingPage("blue", true));
        server->serveText("/links/c.html", linkingPage("blue", false));
        server->route("/links/d.html", Reply::statusOnly(500));
        server->route(kGooglePath, Reply::html(googlePage({a.toStdString(), b.toStdString(), c.toStdString()})));
        server->route(kExplorerPath, Reply::html(explorerPage({c.toStdString(), d.toStdString()})).withDelay(200));
        const int id = openProject({QStringLiteral("rival.com")});
        QVERIFY(!host->nav->Project()->FilterBackLinks());

        QSignalSpy ended(page, &TfSEBacklinks::RunEnded);
        bool busyWhileRunning = false;
        QString buttonWhileRunning;
        connect(page, &TfSEBacklinks::BatchShown, this, [&] {
            busyWhileRunning = host->nav->IsBusy();
            buttonWhileRunning = fetchButton()->text();
        });
        clickFetch([](QDialog& dlg) { named<QCheckBox>(dlg, "cbYahoo")->click(); });
        QVERIFY(page->IsBusy());
        QVERIFY(ended.wait(HangGuard::LimitMs()));
        QVERIFY(busyWhileRunning);
        QCOMPARE(buttonWhileRunning, QStringLiteral("Abort Fetch"));

        // Whatever the other engines do, Google's pages come from its one
        // worker, one after another: the first of them is the first page.
        QCOMPARE(server->requestsTo(kGooglePath).at(0).param("q"), std::string("link:mysite.com"));
        const TBacklinksModel& m = page->Model();
        QCOMPARE(m.rowCount(), 5);
        struct Expect
        {
            const char* engine;
            QString url;
            QString anchor, linkIn, linkOut, follow;
            int followStatus;
        };
        const Expect expected[] = {
            {"Google", a, "cheap \"blue\", widgets", "1", "2", "", 0},
            {"Google", b, "blue", "1", "2", "", 1},
            {"Google", c, "blue", "1", "2", "", 0},
            {"Yahoo", c, "blue", "1", "2", "", 0},
            {"Yahoo", d, "", "", "", TBacklinksModel::kNotFetched, 2},
        };
        for (const Expect& e : expected) {
            const int r = rowOf(m, QString::fromLatin1(e.engine), e.url);
            QVERIFY2(r >= 0, qPrintable(e.url));
            QCOMPARE(m.index(r, 0).data(TBacklinksModel::FillRole).toInt(),
                     int(TBacklinksModel::FilledInfo | TBacklinksModel::FilledLinkBack));
            QCOMPARE(m.Text(r, TBacklinksModel::colAnchor), e.anchor);
            QCOMPARE(m.Text(r, TBacklinksModel::colLinkIn), e.linkIn);
            QCOMPARE(m.Text(r, TBacklinksModel::colLinkOut), e.linkOut);
            QCOMPARE(m.Text(r, TBacklinksModel::colFollow), e.follow);
            QCOMPARE(m.index(r, TBacklinksModel::colFollow).data(TBacklinksModel::FollowRole).toInt(), e.followStatus);
            QCOMPARE(m.Text(r, TBacklinksModel::colIp), QStringLiteral("10.1.1.1"));
            QCOMPARE(m.Text(r, TBacklinksModel::colPageRank), QStringLiteral("5"));
            QCOMPARE(m.Text(r, TBacklinksModel::colTrafficRank), QStringLiteral("8765"));
        }
        QCOMPARE(server->requestCount("/links/c.html"), 2);

        QCOMPARE(status(), QStringLiteral("Update completed"));
        QCOMPARE(named<QLabel>(*page, "lbThreads")->text(), QStringLiteral("Threads running: 0"));
        QCOMPARE(fetchButton()->text(), QStringLiteral("Fetch Back Links"));
        QVERIFY(named<QWidget>(*page, "advProgress")->isHidden());
        QVERIFY(!named<QPushButton>(*page, "btnSaveasCsv")->isHidden());
        QVERIFY(!host->nav->IsBusy());

        QStringList ranks;
        for (int r = 0; r <= 10; ++r)
            ranks << QStringLiteral("%1=%2").arg(r).arg(r == 5 ? 5 : 0);
        QCOMPARE(countsOf(named<QTableView>(*page, "sgPageRanks")), ranks);
        QCOMPARE(countsOf(named<QTableView>(*page, "sgIpaddress")), QStringList{"10.1.1.1=5"});
        QCOMPARE(countsOf(named<QTableView>(*page, "sgLinkBacks")),
                 (QStringList{"blue=3", "cheap \"blue\", widgets=1", "=1"}));
        QCOMPARE(named<QTableView>(*page, "sgTlds")->model()->rowCount(), 1);

        // The filter choice was stored with the project at once.
        TSearchEngineProject stored(id);
        stored.Load();
        QVERIFY(stored.FilterBackLinks());

        // A look at the page with data, as a user sees it at 1366 x 768.
        host->window.resize(1366, 768);
        QVERIFY(LayoutCheck::Settle(&host->window));
        QCOMPARE(LayoutCheck::FaultsOnEveryTab(page), QStringList());
        QVERIFY(page->grab().save(shotFolder() + QStringLiteral("/backlinks.png")));

        // The export: the header, then one line per row, quoted as spreadsheets read it.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("backlinks.csv"));
        {
            DialogRecorder rec;
            rec.chooseFile(file);
            named<QPushButton>(*page, "btnSaveasCsv")->click();
            QVERIFY(rec.shown.isEmpty());
        }
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(csv.readAll());
        const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines.first(), QStringLiteral("se,address,anchorText,ipAddress,pageRank,trafficRank"));
        QVERIFY(lines.contains(QStringLiteral("Google,%1,\"cheap \"\"blue\"\", widgets\",10.1.1.1,5,8765").arg(a)));
        QVERIFY(lines.contains(QStringLiteral("Yahoo,%1,,10.1.1.1,5,8765").arg(d)));

        // A file that cannot be written: the stop message, nothing else.
        {
            DialogRecorder rec;
            rec.chooseFile(dir.filePath(QStringLiteral("missing/folder/backlinks.csv")));
            named<QPushButton>(*page, "btnSaveasCsv")->click();
            QCOMPARE(rec.captions(), QStringList{"Unable to save file"});
        }

        // Double-click opens web addresses only.
        {
            DialogRecorder rec;
            QTableView* grid = named<QTableView>(*page, "sgResults");
            const QModelIndex cell = grid->model()->index(rowOf(m, "Google", a), 1);
            const QRect rect = grid->visualRect(cell);
            // A double-click as the system delivers it: a press, then the double-click.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
            QCOMPARE(rec.opened, QStringList{a});
        }
    }

    // Hosts that do not resolve: each IP cell says so, its tip says why, and
    // the IP statistics count them under their own label, not as a blank.
    void unresolvedHostsAreShownAndCountedApart()
    {
        NoAddressResolver noAddress;
        const QString a = link("/links/a.html"), b = link("/links/b.html");
        server->serveText("/links/a.html", linkingPage("blue", false));
        server->serveText("/links/b.html", linkingPage("red", false));
        server->route(kGooglePath, Reply::html(googlePage({a.toStdString(), b.toStdString()})));
        openProject();
        QSignalSpy ended(page, &TfSEBacklinks::RunEnded);
        clickFetch();
        QVERIFY(ended.wait(HangGuard::LimitMs()));
        const TBacklinksModel& m = page->Model();
        QCOMPARE(m.rowCount(), 2);
        for (int r = 0; r < 2; ++r) {
            QCOMPARE(m.Text(r, TBacklinksModel::colIp), TBacklinksModel::kNotResolved);
            QCOMPARE(m.index(r, TBacklinksModel::colIp).data(Qt::ToolTipRole).toString(),
                     QStringLiteral("<qt>The host could not be resolved: the host name was not found</qt>"));
            QCOMPARE(m.Text(r, TBacklinksModel::colPageRank), QStringLiteral("5"));
        }
        QCOMPARE(countsOf(named<QTableView>(*page, "sgIpaddress")),
                 QStringList{TUrlStatistics::UnresolvedIp + QStringLiteral("=2")});
        QCOMPARE(status(), QStringLiteral("Update completed"));
    }

    // On a page narrower than the other columns need, the address column
    // stays wide enough to read its addresses (the grid scrolls sideways),
    // and a longer address is cut in the middle, keeping host and page.
    void addressesStayReadableOnANarrowPage()
    {
        const QString a = link("/links/a-page-with-a-fairly-long-name.html");
        server->serveText("/links/a-page-with-a-fairly-long-name.html", linkingPage("blue", false));
        server->route(kGooglePath, Reply::html(googlePage({a.toStdString()})));
        openProject();
        host->window.resize(900, 700);
        QVERIFY(LayoutCheck::Settle(&host->window));
        QSignalSpy ended(page, &TfSEBacklinks::RunEnded);
        clickFetch();
        QVERIFY(ended.wait(HangGuard::LimitMs()));
        auto* grid = named<QTableView>(*page, "sgResults");
        QCOMPARE(grid->textElideMode(), Qt::ElideMiddle);
        const int address = grid->columnWidth(TBacklinksModel::colAddress);
        QVERIFY2(address >= grid->fontMetrics().horizontalAdvance(a),
                 qPrintable(QStringLiteral("%1 px for %2").arg(address).arg(a)));
        QVERIFY(grid->horizontalScrollBar()->maximum() > 0);
        QVERIFY(page->grab().save(shotFolder() + QStringLiteral("/backlinks_narrow.png")));

        // With room to spare the column fills the page, as the grid's last word.
        host->window.resize(1366, 700);
        QVERIFY(LayoutCheck::Settle(&host->window));
        int columns = 0;
        for (int c = 0; c < TBacklinksModel::ColumnCount; ++c)
            columns += grid->columnWidth(c);
        QCOMPARE(columns, grid->viewport()->width());
        QVERIFY(grid->columnWidth(TBacklinksModel::colAddress) > address);
    }

    // Once the search has ended while the link check still reads pages,
    // the status says what is left and the threads that work on it.
    void statusTellsWhatStillRunsAfterTheSearch()
    {
        const QString a = link("/held/a.html"), b = link("/held/b.html"), c = link("/held/c.html");
        // Held until released; asked again afterwards, they answer.
        auto held = std::make_shared<std::atomic_bool>(true);
        server->route("/held/*", [held](const RecordedRequest&) {
            return held->load() ? Reply::hanging() : Reply::html(linkingPage("blue", false));
        });
        server->route(kGooglePath, Reply::html(googlePage({a.toStdString(), b.toStdString(), c.toStdString()})));
        openProject();
        QSignalSpy ended(page, &TfSEBacklinks::RunEnded);
        clickFetch();
        QV_TRY_COMPARE(status(), QStringLiteral("Still processing items... (link check: 3 page(s) left)"));
        // The threads label follows on its own refresh, so it may trail the status a moment.
        QV_TRY_COMPARE(named<QLabel>(*page, "lbThreads")->text(), QStringLiteral("Threads running: 3"));
        QVERIFY(page->IsBusy());
        held->store(false);
        server->releaseHanging();
        QVERIFY(ended.wait(HangGuard::LimitMs()));
        QCOMPARE(status(), QStringLiteral("Update completed"));
        QCOMPARE(named<QLabel>(*page, "lbThreads")->text(), QStringLiteral("Threads running: 0"));
    }

    // Abort while the search waits for an engine: all three tasks end, the
    // statistics still come, and the page is idle again.
    void abortDuringTheSearchEndsAllThree()
    {
        server->route(kGooglePath, Reply::hanging());
        openProject();
        QSignalSpy ended(page, &TfSEBacklinks::RunEnded);
        clickFetch();
        QVERIFY(server->waitForInFlight(1));
        QCOMPARE(fetchButton()->text(), QStringLiteral("Abort Fetch"));
        fetchButton()->click();
        QVERIFY(ended.wait(HangGuard::LimitMs()));
        QVERIFY(!page->IsBusy());
        QCOMPARE(page->Model().rowCount(), 0);
        QCOMPARE(named<QTableView>(*page, "sgPageRanks")->model()->rowCount(), 11);
        QCOMPARE(fetchButton()->text(), QStringLiteral("Fetch Back Links"));
        QVERIFY(named<QWidget>(*page, "advProgress")->isHidden());
        QVERIFY(named<QPushButton>(*page, "btnSaveasCsv")->isHidden()); // nothing to export
        QCOMPARE(status(), QStringLiteral("Update completed"));
    }

    // The page closes (the program ends) while all three tasks run: they are
    // stopped and waited for, none reaches the page afterwards.
    void closingWhileRunningStopsTheTasks()
    {
        server->route(kGooglePath, Reply::hanging());
        openProject();
        clickFetch();
        QVERIFY(server->waitForInFlight(1));
        QVERIFY(page->IsBusy());
        host.reset();
        page = nullptr;
        QTest::qWait(50); // anything still queued for the page is dropped
    }

    // A refused search is shown failed with its reason, never as rows; an
    // engine that lists nothing adds no row.
    void failedSearchIsShownWithItsReason()
    {
        server->route(kGooglePath, Reply::statusOnly(403));
        server->route(kExplorerPath, Reply::html(explorerPage({})));
        openProject();
        QSignalSpy ended(page, &TfSEBacklinks::RunEnded);
        clickFetch([](QDialog& dlg) { named<QCheckBox>(dlg, "cbYahoo")->click(); });
        QVERIFY(ended.wait(HangGuard::LimitMs()));
        QCOMPARE(page->Model().rowCount(), 0);
        QVERIFY2(status().startsWith(QStringLiteral("Update completed, with failures: Google search failed (")),
                 qPrintable(status()));
        QVERIFY2(!status().contains(QStringLiteral("Yahoo")), qPrintable(status()));
    }

    // The status line beside the buttons shows a whole status where it has
    // the room; where it is cut, its tool tip holds the whole text wrapped to
    // a readable width, not one line running off the screen.
    void statusUsesTheRoomOfItsLine()
    {
        server->route(kGooglePath, Reply::statusOnly(403));
        server->route(kExplorerPath, Reply::statusOnly(403));
        openProject();
        host->window.resize(1366, 700);
        QVERIFY(LayoutCheck::Settle(&host->window));
        QSignalSpy ended(page, &TfSEBacklinks::RunEnded);
        clickFetch([](QDialog& dlg) { named<QCheckBox>(dlg, "cbYahoo")->click(); });
        QVERIFY(ended.wait(HangGuard::LimitMs()));
        auto* label = named<TStatusLabel>(*page, "lbStatus");
        const QString whole = status();
        QVERIFY2(whole.contains(QLatin1String("Google")) && whole.contains(QLatin1String("Yahoo")), qPrintable(whole));
        QVERIFY(LayoutCheck::Settle(&host->window));
        label->repaint();
        QVERIFY2(!label->IsCut(), qPrintable(QStringLiteral("%1 px for %2").arg(label->width()).arg(whole)));
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(whole));

        // Too narrow a window: the line is cut and the tip wraps the whole text.
        host->window.resize(700, 700);
        QVERIFY(LayoutCheck::Settle(&host->window));
        label->repaint();
        QVERIFY(label->IsCut());
        // The status gives way, never the buttons beside it.
        QVERIFY2(fetchButton()->width() >= fetchButton()->sizeHint().width(),
                 qPrintable(QStringLiteral("%1 px").arg(fetchButton()->width())));
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), label->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(label, &help);
        QV_TRY_VERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().contains(whole.toHtmlEscaped()));
        QWidget* tip = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible())
                tip = w;
        QVERIFY(tip);
        const int readable = 90 * tip->fontMetrics().averageCharWidth();
        QVERIFY2(tip->width() <= readable, qPrintable(QStringLiteral("%1 px").arg(tip->width())));
        QVERIFY(tip->fontMetrics().horizontalAdvance(whole) > readable); // so the tip has to wrap
        QToolTip::hideText();
    }

    // Another page starts a check of a site outside the project: the dialog
    // lists only that site, ticked and fixed; Cancel starts nothing; while a
    // run goes on a second request is refused at once.
    void checkOfASiteStartedFromAnotherPage()
    {
        server->route(kGooglePath, Reply::html(googlePage({})).withDelay(300));
        openProject({QStringLiteral("rival.com")});
        IBacklinkCheck& check = *page;
        QStringList listed;
        bool listEnabled = true;
        {
            DialogRecorder rec;
            rec.answerWith([&](QDialog& d) {
                auto* sites = named<QListWidget>(d, "cbWebsites");
                for (int i = 0; i < sites->count(); ++i)
                    listed << sites->item(i)->text() + (sites->item(i)->checkState() == Qt::Checked ? "*" : "");
                listEnabled = sites->isEnabled();
                return int(QDialog::Rejected);
            });
            QVERIFY(!check.CheckSiteBacklinks(QStringLiteral("other-site.net")));
        }
        QCOMPARE(listed, QStringList{"other-site.net*"});
        QVERIFY(!listEnabled);
        QVERIFY(!check.BacklinkCheckRunning());

        QSignalSpy ended(page, &TfSEBacklinks::RunEnded);
        {
            DialogRecorder rec;
            rec.answerWith([](QDialog& d) {
                named<QPushButton>(d, "btnOK")->click();
                return d.result();
            });
            QVERIFY(check.CheckSiteBacklinks(QStringLiteral("other-site.net")));
        }
        QVERIFY(check.BacklinkCheckRunning());
        {
            DialogRecorder rec;
            QVERIFY(!check.CheckSiteBacklinks(QStringLiteral("third.net")));
            QVERIFY(rec.shown.isEmpty());
        }
        QVERIFY(ended.wait(HangGuard::LimitMs()));
        // Google's one worker asks for its pages one after another.
        QCOMPARE(server->requestsTo(kGooglePath).at(0).param("q"), std::string("link:other-site.net"));
    }

    // The page is a tool page of the main window: its tab, its home link,
    // the interfaces other pages and the find dialog reach it by.
    void mainWindowOffersThePage()
    {
        host.reset();
        page = nullptr;
        ServiceAddresses::setOverride(MakerSite::kProductSite.key, server->baseUrl());
        ToolPages::ResetToBuiltIn();
        TfMain main;
        main.show();
        auto* backlinks = main.FindPage<TfSEBacklinks>();
        QVERIFY(backlinks);
        QCOMPARE(main.FindPageWith<IBacklinkCheck>(), static_cast<IBacklinkCheck*>(backlinks));
        QVERIFY(backlinks->ResultsGrid() == backlinks->findChild<QTableView*>(QStringLiteral("sgResults")));
        auto* homeLink = main.findChild<TLinkLabel*>(QStringLiteral("link5"));
        QVERIFY(homeLink);
        QCOMPARE(homeLink->text().trimmed(), QStringLiteral("Backlinks to site"));
        QTest::mouseClick(homeLink, Qt::LeftButton);
        QCOMPARE(main.CurrentPage(), TMainPage::SE);
        QCOMPARE(main.CurrentSubIndex(TMainPage::SE), 2);
        QVERIFY(backlinks->isVisible());
        // No project open: nothing to fetch for.
        QVERIFY(!backlinks->findChild<QPushButton*>(QStringLiteral("btnFetch"))->isEnabled());
    }
};

QV_UI_TEST_MAIN_1366(TestSEBacklinks)
#include "test_se_backlinks.moc"
