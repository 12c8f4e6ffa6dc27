// Every text of the window whole where it has room, as a new user meets it:
// the main window at its opening size on this screen (1366 x 768, or built a
// second time 1920 x 1080) with a search-engine project of long addresses
// and keywords after a positions update and a backlinks run, a PPC project
// after its ad check with its report pages filled, saved finder keywords,
// then every section and tab, the project dialogs on every tab and the
// schedule editor on every kind of schedule. Labels, buttons, tabs, group
// titles, column headers and lists show their text whole; a status longer
// than its line is cut with its whole text as a tip on the screen; a cut
// grid cell in view gives its whole text as its tip.
#include "UiTestMain.h"

#include "test_pa_support.h"
#include "test_ppc_report_support.h"
#include "test_ppc_support.h"
#include "test_se_support.h"

#include "DialogRecorder.h"
#include "FindNamed.h"
#include "FixtureServer.h"
#include "LayoutCheck.h"
#include "backlinks/TfSEBacklinks.h"
#include "base/MakerSite.h"
#include "engines/EngineAddresses.h"
#include "engines/keywords/KeywordDataService.h"
#include "engines/lookups/THostResolver.h"
#include "keywords/TfKeywordFinder.h"
#include "main/TfMain.h"
#include "main/ToolPages.h"
#include "ppc/TfPPCKeywords.h"
#include "util/ServiceAddresses.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>

#include <functional>

#ifndef QV_TEXT_SCREEN
#define QV_TEXT_SCREEN QSize(1366, 768)
#endif

namespace {

const QSize kScreen = QV_TEXT_SCREEN;

const QString kDomain = QStringLiteral("www.toms-widgets.test");
const QString kRival = QStringLiteral("www.rival-widget-outlet.com");
const QString kBestPage = QStringLiteral(
    "http://www.toms-widgets.test/catalogue/blue-widgets/hand-made-blue-widgets-with-free-delivery.html");
const QStringList kKeywords{QStringLiteral("blue widgets"), QStringLiteral("cheap blue widgets for sale"),
                            QStringLiteral("where to buy hand made blue widgets with free delivery in the kingdom")};
const QStringList kAdvertisers{kRival, QStringLiteral("www.discount-widget-warehouse-direct.com"), kDomain};

// Every host resolves to one address; no lookup leaves the machine.
class OneAddressResolver : public THostResolver
{
public:
    OneAddressResolver() { THostResolver::setInstance(this); }
    ~OneAddressResolver() override { THostResolver::setInstance(nullptr); }
    THostLookup Lookup(const QString&) override { return {QStringLiteral("10.1.1.1"), QString()}; }
};

QStringList textFaults(QWidget* top)
{
    return LayoutCheck::TextFaults(top) + LayoutCheck::CutCellsWithoutTip(top);
}

// Clicks the tab as a user does.
void clickTab(QTabWidget* tabs, int index)
{
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
    LayoutCheck::Relayout();
}

// The faults of `top` on each tab of each pager shown within `within`, the
// pagers inside a tab visited in turn as well.
void visitTabs(QWidget* top, QWidget* within, QStringList& faults)
{
    faults << textFaults(top);
    for (QTabWidget* tabs : within->findChildren<QTabWidget*>()) {
        if (!tabs->isVisible())
            continue;
        // Only the outermost pagers here; the inner ones with their tab.
        bool inner = false;
        for (QWidget* w = tabs->parentWidget(); w && w != within; w = w->parentWidget())
            inner = inner || qobject_cast<QTabWidget*>(w);
        if (inner)
            continue;
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            clickTab(tabs, i);
            visitTabs(top, tabs->currentWidget(), faults);
        }
        clickTab(tabs, was);
    }
}

QListWidget* sections(TfMain& main)
{
    return main.findChild<QListWidget*>(QStringLiteral("pMainNav"));
}

void openSection(TfMain& main, const QString& caption)
{
    QListWidget* list = sections(main);
    const QList<QListWidgetItem*> items = list->findItems(caption, Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
    LayoutCheck::Relayout();
}

// Picks the project in the navigator's list and clicks "Load".
void loadProject(TeBaseProjNav& nav, int id)
{
    nav.LoadProjectList();
    auto* projects = named<QComboBox>(nav, "cbProjects");
    projects->setCurrentIndex(projects->findData(id));
    QTest::mouseClick(named<QPushButton>(nav, "btnLoad"), Qt::LeftButton);
}

// Shows the tab that holds `page`.
void openTabOf(QWidget* page)
{
    for (QWidget* w = page; w && w->parentWidget(); w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()))
            if (tabs->indexOf(w) >= 0)
                clickTab(tabs, tabs->indexOf(w));
}

// Answers the dialog the next click opens: shown as the user sees it, every
// tab visited, then closed.
void checkDialogOf(QAbstractButton* opener, QStringList& faults,
                   const std::function<void(QDialog&, QStringList&)>& more = {})
{
    DialogRecorder rec;
    bool seen = false;
    rec.answerWith([&](QDialog& d) {
        seen = true;
        if (!LayoutCheck::Settle(&d))
            faults << QStringLiteral("%1 never showed").arg(d.objectName());
        visitTabs(&d, &d, faults);
        if (more)
            more(d, faults);
        d.hide();
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(opener, Qt::LeftButton);
    if (!seen)
        faults << QStringLiteral("%1 opened no dialog").arg(opener->objectName());
}

} // namespace

class TestTextFits : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->size(), kScreen);
        LayoutCheck::QuietStart();
    }

    void everyPageDialogAndScheduleWithData()
    {
        FixtureServer server;
        PaServices lookups(server);
        OneAddressResolver resolver;
        ServiceAddresses::setOverride(MakerSite::kProductSite.key, server.baseUrl());
        for (const ServiceAddress& a : {EngineAddresses::GoogleHost, EngineAddresses::BingHost})
            ServiceAddresses::setOverride(a.key, server.baseUrl());
        ServiceAddresses::setOverride(EngineAddresses::YahooSiteExplorerHost.key,
                                      server.url(QStringLiteral("/explorer")));
        // Google: the site's best page at 2 for each keyword, the rival at 1;
        // asked for the links to the site, two pages that link to it.
        const std::string linking =
            server.url(QStringLiteral("/links/a-page-that-links-to-toms-widgets.html")).toStdString();
        // `linking` is copied: it goes before the server, whose threads may still answer then.
        server.setFallback([linking](const RecordedRequest& r) {
            if (r.param("q").rfind("link:", 0) == 0)
                return Reply::html(SEResultPage({linking}));
            return Reply::html(SEResultPage({"http://" + kRival.toStdString() + "/", kBestPage.toStdString(),
                                             "http://www.example-three.test/"}));
        });
        server.route("/explorer/search", Reply::html("<html><body></body></html>"));
        server.serveText("/links/a-page-that-links-to-toms-widgets.html",
                         "<html><body><a href=\"http://" + kDomain.toStdString()
                             + "/\">hand made blue widgets</a></body></html>");

        ToolPages::ResetToBuiltIn();
        TfMain main;
        QVERIFY(LayoutCheck::Settle(&main));
        QCOMPARE(main.size(), openingSize());
        QStringList faults;
        // The window has opened the project catalogues.
        const int seId = MakeSEProject(QStringLiteral("Tom's widgets"), kDomain, {seGoogle}, kKeywords, {kRival});

        // Positions, then backlinks, of the search-engine project.
        auto* seNav = main.FindPage<TeSEProjectNav>();
        auto* positions = main.FindPage<TfSEPositions>();
        auto* backlinks = main.FindPage<TfSEBacklinks>();
        QVERIFY(seNav && positions && backlinks);
        QV_CHECKED(openSection(main, QStringLiteral("Search Engine Tools")));
        loadProject(*seNav, seId);
        openTabOf(positions);
        {
            QSignalSpy ended(positions, &TfSEPositions::UpdateEnded);
            QTest::mouseClick(named<QPushButton>(*positions, "btnAdd"), Qt::LeftButton);
            QVERIFY(ended.wait(HangGuard::LimitMs()));
        }
        LayoutCheck::Relayout();
        LayoutCheck::SaveShot(main, QStringLiteral("positions"));
        openTabOf(backlinks);
        {
            QSignalSpy ended(backlinks, &TfSEBacklinks::RunEnded);
            DialogRecorder rec;
            rec.answerWith([](QDialog& d) {
                named<QPushButton>(d, "btnOK")->click();
                return d.result();
            });
            QTest::mouseClick(named<QPushButton>(*backlinks, "btnFetch"), Qt::LeftButton);
            QVERIFY(ended.wait(HangGuard::LimitMs()));
        }
        LayoutCheck::Relayout();
        QCOMPARE(named<QLabel>(*backlinks, "lbStatus")->text(), QStringLiteral("Update completed"));
        QVERIFY(backlinks->Model().rowCount() > 0);
        LayoutCheck::SaveShot(main, QStringLiteral("backlinks"));

        // Keywords imported into the finder and moved to its saved list.
        auto* finder = main.FindPage<TfKeywordFinder>();
        QVERIFY(finder);
        server.serveText("/kd/v5.4/json.php", R"({"status":"ok","data":"{}"})", "application/json");
        ServiceAddresses::setOverride(KeywordDataAddresses::AccessToken.key, QStringLiteral("test-token"));
        QV_CHECKED(openSection(main, QStringLiteral("Keyword Tools")));
        openTabOf(finder);
        const QString file = m_dir.filePath(QStringLiteral("keywords.txt"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write((kKeywords.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        }
        QTest::mouseClick(named<QPushButton>(*finder, "pImportButton"), Qt::LeftButton);
        {
            DialogRecorder rec;
            rec.answerWith([file](QDialog& d) {
                static_cast<QFileDialog&>(d).selectFile(file);
                return int(QDialog::Accepted);
            });
            QTest::mouseClick(named<QPushButton>(*finder, "btnBrowse"), Qt::LeftButton);
        }
        {
            QSignalSpy ended(finder, &TfKeywordFinder::runEnded);
            QTest::mouseClick(named<QPushButton>(*finder, "btnImportKeywords"), Qt::LeftButton);
            QVERIFY(ended.wait(HangGuard::LimitMs()));
        }
        auto* found = named<QTableView>(*finder, "lvResults");
        QCOMPARE(found->model()->rowCount(), kKeywords.size());
        found->setFocus();
        QTest::keyClick(found, Qt::Key_A, Qt::ControlModifier);
        QTest::mouseClick(named<QPushButton>(*finder, "btnMove"), Qt::LeftButton);
        QCOMPARE(named<QTableView>(*finder, "lvSaved")->model()->rowCount(), kKeywords.size());
        LayoutCheck::Relayout();
        LayoutCheck::SaveShot(main, QStringLiteral("finder_saved"));

        // The PPC project's ad check, then its report pages.
        AdPages ads(server);
        for (const QString& k : kKeywords)
            ads.Show(k, kAdvertisers);
        const int ppcId = MakePPCProject(QStringLiteral("Tom's widget ads"), kKeywords);
        auto* ppcNav = main.FindPage<TePPCProjectNav>();
        auto* ppcKeywords = main.FindPage<TfPPCKeywords>();
        auto* popular = main.FindPage<TfPPCPopularKeywords>();
        auto* websites = main.FindPage<TfPPCWebsiteKeywords>();
        auto* topSites = main.FindPage<TfPPCTopSites>();
        QVERIFY(ppcNav && ppcKeywords && popular && websites && topSites);
        QV_CHECKED(openSection(main, QStringLiteral("PPC Analysis")));
        loadProject(*ppcNav, ppcId);
        openTabOf(ppcKeywords);
        {
            QSignalSpy ended(ppcKeywords, &TfPPCKeywords::UpdateEnded);
            QTest::mouseClick(named<QPushButton>(*ppcKeywords, "btnAdd"), Qt::LeftButton);
            QVERIFY(arrived(ended));
        }
        const auto fetch = [&](TPPCReportPage* page, const char* button, const QString& shot) {
            openTabOf(page);
            DialogRecorder rec;
            rec.answerWith(PickChecks(-1, -1));
            QVERIFY(ClickAndWait(*page, named<QPushButton>(*page, button)));
            LayoutCheck::Relayout();
            LayoutCheck::SaveShot(main, shot);
        };
        QV_CHECKED(fetch(topSites, "btnFetchSites", QStringLiteral("ppc_top_sites")));
        QV_CHECKED(fetch(popular, "btnFetchStats", QStringLiteral("ppc_popular_keywords")));
        QV_CHECKED(fetch(websites, "btnFetchDomains", QStringLiteral("ppc_websites")));

        // Every section and tab, at the size the window opened at.
        QListWidget* list = sections(main);
        for (int row = 0; row < list->count(); ++row) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
            LayoutCheck::Relayout();
            visitTabs(&main, &main, faults);
        }
        for (const char* section : {"aGeneralSettings", "aHelp", "aUsefulResources"}) {
            main.findChild<QAction*>(QLatin1String(section))->trigger();
            LayoutCheck::Relayout();
            visitTabs(&main, &main, faults);
        }

        // The project dialogs on every tab, and the schedule editor on every
        // kind of schedule and choice within it.
        QV_CHECKED(openSection(main, QStringLiteral("Search Engine Tools")));
        checkDialogOf(named<QPushButton>(*seNav, "btnEditProject"), faults);
        checkDialogOf(named<QPushButton>(*seNav, "btnScheduler"), faults, [](QDialog& d, QStringList& out) {
            for (const char* kind : {"rbSingleShot", "rbDaily", "rbWeekly", "rbMonthly", "rbYearly"}) {
                auto* choice = d.findChild<QRadioButton*>(QLatin1String(kind));
                if (!choice || !choice->isVisible())
                    continue;
                QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(4, choice->height() / 2));
                LayoutCheck::Relayout();
                out << textFaults(&d);
            }
            // The yearly choice of a weekday.
            if (auto* index = d.findChild<QRadioButton*>(QStringLiteral("rbYearlyIndex"))) {
                QTest::mouseClick(index, Qt::LeftButton, {}, QPoint(4, index->height() / 2));
                LayoutCheck::Relayout();
                if (auto* kind = d.findChild<QComboBox*>(QStringLiteral("cbYearlyIndexKind"))) {
                    for (int i = 0; i < kind->count(); ++i) {
                        kind->setCurrentIndex(i);
                        LayoutCheck::Relayout();
                        out << textFaults(&d);
                    }
                    kind->setCurrentIndex(kind->findText(QStringLiteral("weekday")));
                }
                LayoutCheck::Relayout();
                LayoutCheck::SaveShot(d, QStringLiteral("schedule_yearly"));
            }
        });
        QV_CHECKED(openSection(main, QStringLiteral("PPC Analysis")));
        checkDialogOf(named<QPushButton>(*ppcNav, "btnEditProject"), faults);

        // Back to the pages the report is about, for the pictures.
        QV_CHECKED(openSection(main, QStringLiteral("Search Engine Tools")));
        openTabOf(backlinks);
        faults << textFaults(&main);
        QCOMPARE(main.size(), openingSize());
        faults.removeDuplicates();
        // One line each: a long list would be cut short in the failure message.
        for (const QString& fault : std::as_const(faults))
            qInfo("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 texts cut (listed above)").arg(faults.size())));
    }

private:
    // Where the main window opens on this screen.
    static QSize openingSize() { return kScreen.width() < 1600 ? QSize(1145, 668) : QSize(1536, 918); }
};

QV_UI_TEST_MAIN_SCREEN(TestTextFits, kScreen)

#include "test_text_fits.moc"
