// The grid find dialog (Ctrl+F) and the search behind it, and the details
// of the pages whose grid it searches.
#include "UiTestMain.h"

#include "DialogRecorder.h"
#include "FindNamed.h"
#include "FixtureServer.h"
#include "MainWindowClicks.h"
#include "test_ppc_report_support.h"
#include "test_se_support.h"

#include "base/MakerSite.h"
#include "main/TGridFinder.h"
#include "main/TdFindInGrid.h"
#include "main/TfMain.h"
#include "seproject/TSEPositionsModel.h"
#include "topsites/TTopSiteDetailsModel.h"
#include "topsites/TTopSitesModel.h"
#include "topsites/TfSETopSites.h"
#include "util/ServiceAddresses.h"
#include "util/SettingsStore.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Rows: "seo tools" | "<b>Rank</b> 1" ; "tools" | "rank checker" ; "SEO" | "ranking".
std::unique_ptr<QStandardItemModel> sampleModel()
{
    auto m = std::make_unique<QStandardItemModel>(3, 2);
    const char* cells[3][2] = {{"seo tools", "<b>Rank</b> 1"}, {"tools", "rank checker"}, {"SEO", "ranking"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            m->setItem(r, c, new QStandardItem(QString::fromLatin1(cells[r][c])));
    m->setHorizontalHeaderLabels({QStringLiteral("Keyword"), QStringLiteral("Rank note")});
    return m;
}

class GridPage : public QTableWidget, public IResultsGridPage
{
public:
    GridPage() : QTableWidget(2, 1)
    {
        setItem(0, 0, new QTableWidgetItem(QStringLiteral("alpha")));
        setItem(1, 0, new QTableWidgetItem(QStringLiteral("beta")));
    }
    QAbstractItemView* ResultsGrid() override { return this; }
};

// Keys typed as a user types them: into the window that has the focus.
void type(const QString& text)
{
    for (const QChar c : text) {
        QWindow* window = QGuiApplication::focusWindow();
        QVERIFY(window);
        QTest::keyClick(window, c.toLatin1());
    }
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWindow* window = QGuiApplication::focusWindow();
    QVERIFY(window);
    QTest::keyClick(window, key, modifiers);
}

// A closed dialog hands the keyboard back to the main window, as a desktop
// does (the offscreen platform leaves no window active).
void backToMainWindow(TfMain& main)
{
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main, HangGuard::LimitMs()));
}

// The main window as a test builds it: no update check, no first-use tips.
void quietMainWindow()
{
    auto store = SettingsStore::open();
    store->setValue(QStringLiteral("CheckUpdates"), 0);
    for (const char* topic : {"seotools", "ppcanalysistools", "SEOAnalysis"})
        store->setValue(QStringLiteral("FirstRun/") + QLatin1String(topic), 1);
    store->sync();
}

// The main window with its built-in pages, as the program starts it.
struct BuiltInWindow
{
    FixtureServer server; // the maker's site the window reads
    const bool prepared = Prepare(server);
    TfMain main;

    ~BuiltInWindow() { ServiceAddresses::clearOverrides(); }
    static bool Prepare(const FixtureServer& server)
    {
        ServiceAddresses::setOverride(MakerSite::kProductSite.key, server.baseUrl());
        quietMainWindow();
        ToolPages::ResetToBuiltIn();
        return true;
    }
    // Shown and active.
    bool Show()
    {
        main.show();
        main.activateWindow();
        return QTest::qWaitForWindowActive(&main, HangGuard::LimitMs());
    }
};

// The projects the pages with details load: one search-engine and one PPC
// project, their results stored as checks store them.
struct
{
    int SE = 0;
    int PPC = 0;
    QList<int> PPCChecks;
} stored;

// A page with details beside its grid, loaded through the main window as a
// user loads it; the details are read as the sorted texts they show.
struct DetailsPage
{
    TMainPage Section = TMainPage::SE;
    int SubIndex = 0;
    int KeyColumn = 0; // the column that names a row
    QString Find;      // a key, typed into the find dialog
    // Opens the project and fills the page's grid.
    std::function<void(TfMain&, QWidget& page, DialogRecorder&)> Load;
    std::function<QStringList(QWidget& page)> Details;
    QMap<QString, QStringList> DetailsOf; // by the row's key
};

QStringList sortedColumn(const QAbstractItemView* grid, int column)
{
    QStringList texts;
    const QAbstractItemModel* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (const QString t = m->index(r, column).data().toString(); !t.isEmpty())
            texts << t;
    texts.sort();
    return texts;
}

std::function<QStringList(QWidget&)> columnOf(const char* grid, int column)
{
    return [grid, column](QWidget& page) { return sortedColumn(named<QTableView>(page, grid), column); };
}

QStringList listedKeywords(QWidget& page)
{
    QStringList items;
    auto* list = named<QListWidget>(page, "lbkeywords");
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    items.sort();
    return items;
}

template <class Nav>
void openProject(TfMain& main, int id)
{
    auto* nav = main.FindPage<Nav>();
    QVERIFY(nav);
    nav->LoadProjectList();
    auto* projects = named<QComboBox>(*nav, "cbProjects");
    projects->setCurrentIndex(projects->findData(id));
    named<QPushButton>(*nav, "btnLoad")->click();
}

void openPositions(TfMain& main, QWidget&, DialogRecorder&)
{
    openProject<TeSEProjectNav>(main, stored.SE);
}

// Every keyword's top sites, by page.
void gatherTopSites(TfMain& main, QWidget& page, DialogRecorder& dialogs)
{
    openProject<TeSEProjectNav>(main, stored.SE);
    dialogs.answerWith([](QDialog& d) {
        if (auto* all = named<QCheckBox>(d, "cbIncludeAll"); !all->isChecked())
            all->click();
        named<QPushButton>(d, "btnOK")->click();
        return d.result();
    });
    QV_TRY_VERIFY(named<QPushButton>(page, "btnGather")->isEnabled());
    named<QPushButton>(page, "btnGather")->click();
}

// The PPC page's fetch button clicked, the date picker answered with the
// first check (or all checks) and the query waited for.
std::function<void(TfMain&, QWidget&, DialogRecorder&)> fetchPPC(const char* button, bool allChecks)
{
    return [button, allChecks](TfMain& main, QWidget& page, DialogRecorder& dialogs) {
        openProject<TePPCProjectNav>(main, stored.PPC);
        auto* ppcPage = qobject_cast<TPPCReportPage*>(&page);
        QVERIFY(ppcPage);
        dialogs.answerWith(PickChecks(stored.PPCChecks.first(), allChecks ? stored.PPCChecks.last() : -1));
        QV_TRY_VERIFY(named<QPushButton>(page, button)->isEnabled());
        QVERIFY(ClickAndWait(*ppcPage, named<QPushButton>(page, button)));
    };
}

// The keywords a.example showed its ads on.
void keywordsOfOneWebsite(TfMain& main, QWidget& page, DialogRecorder& dialogs)
{
    fetchPPC("btnFetchDomains", true)(main, page, dialogs);
    if (QTest::currentTestFailed())
        return;
    auto* domains = named<QTableView>(page, "sgDomains");
    QVERIFY(ClickRow(*qobject_cast<TPPCReportPage*>(&page), domains,
                     RowWith(domains, TfPPCWebsiteKeywords::colDomain, QStringLiteral("a.example"))));
}

} // namespace

Q_DECLARE_METATYPE(DetailsPage)

class TestFindInGrid : public QObject
{
    Q_OBJECT
private slots:
    void findsInWalkOrder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("scope");
        QTest::addColumn<QVariantMap>("options");
        QTest::addColumn<QList<int>>("hits"); // row*10+column, in order
        using F = TGridFinder;
        QTest::newRow("top to bottom") << "rank" << int(F::TopToBottom) << int(F::AllCells) << QVariantMap{}
                                       << QList<int>{1, 11, 21};
        QTest::newRow("left to right") << "seo" << int(F::LeftToRight) << int(F::AllCells) << QVariantMap{}
                                       << QList<int>{0, 20};
        QTest::newRow("bottom to top") << "tools" << int(F::BottomToTop) << int(F::AllCells) << QVariantMap{}
                                       << QList<int>{10, 0};
        QTest::newRow("case sensitive") << "SEO" << int(F::TopToBottom) << int(F::AllCells)
                                        << QVariantMap{{"case", true}} << QList<int>{20};
        QTest::newRow("whole words") << "rank" << int(F::TopToBottom) << int(F::AllCells)
                                     << QVariantMap{{"whole", true}} << QList<int>{1, 11};
        QTest::newRow("from first char") << "tools" << int(F::TopToBottom) << int(F::AllCells)
                                         << QVariantMap{{"first", true}} << QList<int>{10};
        QTest::newRow("html tags ignored") << "rank 1" << int(F::TopToBottom) << int(F::AllCells)
                                           << QVariantMap{{"html", true}} << QList<int>{1};
        QTest::newRow("html tags kept") << "rank 1" << int(F::TopToBottom) << int(F::AllCells) << QVariantMap{}
                                        << QList<int>{};
        QTest::newRow("wildcards") << "r?nk*er" << int(F::TopToBottom) << int(F::AllCells)
                                   << QVariantMap{{"wild", true}} << QList<int>{11};
        QTest::newRow("fixed cells") << "rank" << int(F::TopToBottom) << int(F::AllCells)
                                     << QVariantMap{{"fixed", true}} << QList<int>{-9, 1, 11, 21};
        QTest::newRow("current row") << "rank" << int(F::TopToBottom) << int(F::CurrentRow) << QVariantMap{}
                                     << QList<int>{11};
    }
    void findsInWalkOrder()
    {
        QFETCH(QString, text);
        QFETCH(int, direction);
        QFETCH(int, scope);
        QFETCH(QVariantMap, options);
        QFETCH(QList<int>, hits);
        auto model = sampleModel();
        TGridFinder::Options o;
        o.CaseSensitive = options.value("case").toBool();
        o.WholeWords = options.value("whole").toBool();
        o.FromFirstChar = options.value("first").toBool();
        o.IgnoreHtmlTags = options.value("html").toBool();
        o.FixedCells = options.value("fixed").toBool();
        o.Wildcards = options.value("wild").toBool();
        const TGridFinder::Cell current{1, 0};
        QList<int> found;
        TGridFinder::Cell from;
        for (int i = 0; i < 10; ++i) {
            from = TGridFinder::FindNext(*model, text, o, TGridFinder::Direction(direction),
                                         TGridFinder::Scope(scope), current, from);
            if (!from.IsValid())
                break;
            found << from.Row * 10 + from.Column;
        }
        QCOMPARE(found, hits);
    }

    void ctrlFSearchesTheVisibleGrid()
    {
        FixtureServer server;
        ServiceAddresses::setOverride(MakerSite::kProductSite.key, server.baseUrl());
        SettingsStore::open()->setValue(QStringLiteral("FirstRun/seotools"), 1);
        ToolPages::Clear();
        ToolPages::Add({.Section = TMainPage::SE,
                        .SubIndex = 0,
                        .Caption = QStringLiteral("Position / Ranking"),
                        .Create = [](TfMain&) -> QWidget* { return new GridPage; }});
        TfMain main;
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main, HangGuard::LimitMs()));
        QTest::keyClick(&main, Qt::Key_F, Qt::ControlModifier); // Home: no grid
        QVERIFY(!main.FindInGridDialog());
        main.ShowPage(TMainPage::SE, 0);
        QTest::keyClick(&main, Qt::Key_F, Qt::ControlModifier);
        TdFindInGrid* find = main.FindInGridDialog();
        QVERIFY(find && find->isVisible());
        QCOMPARE(find->windowTitle(), QStringLiteral("Find text"));

        DialogRecorder dialogs;
        auto* text = named<QLineEdit>(*find, "edText");
        auto* ok = named<QPushButton>(*find, "btnOk");
        text->setText(QStringLiteral("beta"));
        ok->click();
        QCOMPARE(find->Grid()->currentIndex().row(), 1);
        QVERIFY(dialogs.shown.isEmpty());
        ok->click();
        QCOMPARE(dialogs.texts(), QStringList{"No more occurences of text beta"});
        text->setText(QStringLiteral("gamma"));
        ok->click();
        QCOMPARE(dialogs.texts().last(), QStringLiteral("Could not find text"));
        ToolPages::ResetToBuiltIn();
    }

    // Every page the main window lists for the find dialog gives it its own
    // results grid; the page is reached through its tabs and Ctrl+F pressed.
    void ctrlFFindsTheGridOfEveryListedPage_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("subPage");
        const auto se = int(TMainPage::SE);
        const auto ppc = int(TMainPage::PPC);
        QTest::newRow("Position / Ranking") << se << 0;
        QTest::newRow("Top sites for keywords") << se << 1;
        QTest::newRow("Backlinks to site") << se << 2;
        QTest::newRow("Keywords / Details") << ppc << 0;
        QTest::newRow("PPC top sites") << ppc << 1;
        QTest::newRow("Most popular keywords") << ppc << 2;
        QTest::newRow("Websites keyword list") << ppc << 3;
    }
    void ctrlFFindsTheGridOfEveryListedPage()
    {
        QFETCH(int, section);
        QFETCH(int, subPage);
        BuiltInWindow window;
        QVERIFY(window.Show());
        TfMain& main = window.main;
        QWidget* frame = main.ToolFrame(TMainPage(section), subPage);
        QVERIFY(frame);
        QV_CHECKED(ClickToToolPage(main, section == int(TMainPage::SE) ? QStringLiteral("Search Engine Tools")
                                                        : QStringLiteral("PPC Analysis"),
                    frame));
        QTest::keyClick(&main, Qt::Key_F, Qt::ControlModifier);
        TdFindInGrid* find = main.FindInGridDialog();
        QVERIFY2(find && find->isVisible(), "Ctrl+F opened no find dialog");
        QVERIFY(find->Grid());
        QCOMPARE(find->Grid()->objectName(), QStringLiteral("sgResults"));
        QVERIFY(frame->isAncestorOf(find->Grid()));
        find->close();
    }

    // Find used twice in a row by keys only: each opening puts the caret in
    // the text field with the last text selected, so the new text replaces
    // it, however the dialog was left; no key reaches the main window (whose
    // side list would jump to "SEO Analysis" on the letters typed).
    void findTwiceByKeysOnly_data()
    {
        QTest::addColumn<QList<int>>("leaving"); // the keys that close the first search
        QTest::newRow("Escape") << QList<int>{Qt::Key_Escape};
        QTest::newRow("Escape from an option") << QList<int>{Qt::Key_Tab, Qt::Key_Escape};
        QTest::newRow("Cancel pressed with Space") << QList<int>{Qt::Key_Backtab, Qt::Key_Space};
    }
    void findTwiceByKeysOnly()
    {
        QFETCH(QList<int>, leaving);
        FixtureServer server;
        ServiceAddresses::setOverride(MakerSite::kProductSite.key, server.baseUrl());
        quietMainWindow();
        ToolPages::Clear();
        ToolPages::Add({.Section = TMainPage::SE,
                        .SubIndex = 0,
                        .Caption = QStringLiteral("Position / Ranking"),
                        .Create = [](TfMain&) -> QWidget* {
                            auto* page = new GridPage;
                            page->setRowCount(3);
                            page->setItem(2, 0, new QTableWidgetItem(QStringLiteral("gamma seo")));
                            return page;
                        }});
        ToolPages::Add({.Section = TMainPage::SeoAnalysis, .Create = [](TfMain&) { return new QWidget; }});
        TfMain main;
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main, HangGuard::LimitMs()));
        QV_CHECKED(ClickToToolPage(main, QStringLiteral("Search Engine Tools"), main.ToolFrame(TMainPage::SE, 0)));
        DialogRecorder dialogs;

        press(Qt::Key_F, Qt::ControlModifier);
        TdFindInGrid* find = main.FindInGridDialog();
        QVERIFY(find && find->isVisible());
        QV_TRY_VERIFY(find->isActiveWindow());
        type(QStringLiteral("beta"));
        press(Qt::Key_Return);
        QCOMPARE(find->Grid()->currentIndex().row(), 1);
        for (int key : leaving)
            press(Qt::Key(key));
        QV_TRY_VERIFY(!find->isVisible());
        backToMainWindow(main);

        press(Qt::Key_F, Qt::ControlModifier);
        QV_TRY_VERIFY(find->isActiveWindow());
        type(QStringLiteral("gamma seo"));
        press(Qt::Key_Return);
        QVERIFY(find->isVisible());
        QCOMPARE(named<QLineEdit>(*find, "edText")->text(), QStringLiteral("gamma seo"));
        QCOMPARE(find->Grid()->currentIndex().row(), 2);
        QCOMPARE(main.CurrentPage(), TMainPage::SE);
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.texts().join(QLatin1Char('|'))));
        press(Qt::Key_Escape);
        ToolPages::ResetToBuiltIn();
        ServiceAddresses::clearOverrides();
    }

    // On each page with details, the details follow the grid's current row:
    // the row Find lands on, then the row an arrow key moves to.
    void detailsFollowTheRowFindAndArrowKeysLandOn_data()
    {
        QTest::addColumn<DetailsPage>("page");
        using P = DetailsPage;
        QTest::newRow("search-engine top sites") << P{TMainPage::SE,
                                                      1,
                                                      TTopSitesModel::colAddress,
                                                      "needle.com/x",
                                                      gatherTopSites,
                                                      columnOf("sgSubResults", TTopSiteDetailsModel::colKeyword),
                                                      {{"a.com/1", {"shoes"}},
                                                       {"b.com/1", {"boots"}},
                                                       {"needle.com/x", {"hats"}},
                                                       {"rival.com", {"boots", "hats", "shoes"}}}};
        QTest::newRow("positions") << P{TMainPage::SE,
                                        0,
                                        TSEPositionsModel::colKeyword,
                                        "hats",
                                        openPositions,
                                        columnOf("sgSubResults", 1), // the competitors' ranks
                                        {{"boots", {"5"}}, {"hats", {"4"}}, {"shoes", {"7"}}}};
        QTest::newRow("PPC top sites") << P{TMainPage::PPC,
                                            1,
                                            TfPPCTopSites::colDomain,
                                            "c.example",
                                            fetchPPC("btnFetchSites", false),
                                            listedKeywords,
                                            {{"a.example", {"1 - shoes", "2 - hats"}},
                                             {"b.example", {"1 - boots", "2 - shoes"}},
                                             {"c.example", {"1 - hats"}}}};
        QTest::newRow("PPC most popular keywords") << P{
            TMainPage::PPC,
            2,
            TfPPCPopularKeywords::colKeyword,
            "hats",
            fetchPPC("btnFetchStats", true),
            columnOf("clbWebsites", TfPPCPopularKeywords::colWebsite),
            {{"boots", {"b.example"}}, {"hats", {"a.example", "c.example"}}, {"shoes", {"a.example", "b.example"}}}};
        QTest::newRow("PPC websites keyword list")
            << P{TMainPage::PPC,
                 3,
                 TfPPCWebsiteKeywords::colKeyword,
                 "hats",
                 keywordsOfOneWebsite,
                 columnOf("sgDates", TfPPCWebsiteKeywords::colAdRank), // a.example's ads on the keyword
                 {{"hats", {"2"}}, {"shoes", {"1", "1"}}}};
    }
    void detailsFollowTheRowFindAndArrowKeysLandOn()
    {
        QFETCH(DetailsPage, page);
        BuiltInWindow window;
        QVERIFY(window.Show());
        TfMain& main = window.main;
        QWidget* frame = main.ToolFrame(page.Section, page.SubIndex);
        QVERIFY(frame);
        QV_CHECKED(ClickToToolPage(main,
                                   page.Section == TMainPage::SE ? QStringLiteral("Search Engine Tools")
                                                                 : QStringLiteral("PPC Analysis"),
                                   frame));
        DialogRecorder dialogs;
        page.Load(main, *frame, dialogs);
        if (QTest::currentTestFailed())
            return;
        auto* grid = named<QTableView>(*frame, "sgResults");
        QCOMPARE(grid->model()->rowCount(), page.DetailsOf.size());
        const auto keyOf = [&](int row) { return grid->model()->index(row, page.KeyColumn).data().toString(); };

        press(Qt::Key_F, Qt::ControlModifier);
        TdFindInGrid* find = main.FindInGridDialog();
        QVERIFY(find && find->isVisible());
        QCOMPARE(find->Grid(), grid);
        QV_TRY_VERIFY(find->isActiveWindow());
        type(page.Find);
        press(Qt::Key_Return);
        const int found = grid->currentIndex().row();
        QCOMPARE(keyOf(found), page.Find);
        QV_TRY_COMPARE(page.Details(*frame), page.DetailsOf.value(page.Find));
        press(Qt::Key_Escape);
        QV_TRY_VERIFY(!find->isVisible());
        backToMainWindow(main);

        // Into the grid with a click on the row found, then one row on.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(found, page.KeyColumn)).center());
        QV_TRY_VERIFY(grid->hasFocus());
        press(found > 0 ? Qt::Key_Up : Qt::Key_Down);
        const int moved = grid->currentIndex().row();
        QCOMPARE(moved, found > 0 ? found - 1 : found + 1);
        QV_TRY_COMPARE(page.Details(*frame), page.DetailsOf.value(keyOf(moved)));
        QVERIFY2(dialogs.shown.size() <= 1, qPrintable(dialogs.texts().join(QLatin1Char('|')))); // the fetch's own
    }

    // The projects of the pages with details.
    void initTestCase()
    {
        TdbSEProjects seCatalog;
        TdbPPCProjects ppcCatalog;
        stored.SE = MakeSEProject(QStringLiteral("Shoe shop"), QStringLiteral("mysite.com"), TSearchEngines{seGoogle},
                                  {QStringLiteral("shoes"), QStringLiteral("boots"), QStringLiteral("hats")},
                                  {QStringLiteral("rival.com")});
        {
            History h(stored.SE);
            const int c = h.Check(1);
            const QString google = QStringLiteral("Google");
            h.Hit(c, google, QStringLiteral("shoes"), QStringLiteral("a.com/1"), 1, 3.5);
            h.Hit(c, google, QStringLiteral("boots"), QStringLiteral("b.com/1"), 2, 2.0);
            h.Hit(c, google, QStringLiteral("hats"), QStringLiteral("needle.com/x"), 3, 1.0);
            const struct
            {
                const char* keyword;
                int rank;
            } rival[] = {{"boots", 5}, {"hats", 4}, {"shoes", 7}};
            for (const auto& r : rival) {
                h.Hit(c, google, QLatin1String(r.keyword), QStringLiteral("rival.com"), r.rank, 0.5);
                h.Position(c, google, QLatin1String(r.keyword), 9);
            }
        }
        PPCHistory ppc({QStringLiteral("shoes"), QStringLiteral("boots"), QStringLiteral("hats")});
        const int first = ppc.Check(0);
        const int second = ppc.Check(1);
        ppc.Page(QStringLiteral("shoes"), first, {QStringLiteral("a.example"), QStringLiteral("b.example")});
        ppc.Page(QStringLiteral("boots"), first, {QStringLiteral("b.example")});
        ppc.Page(QStringLiteral("hats"), first, {QStringLiteral("c.example"), QStringLiteral("a.example")});
        ppc.Page(QStringLiteral("shoes"), second, {QStringLiteral("a.example")});
        stored.PPC = ppc.Id();
        stored.PPCChecks = ppc.checks;
    }
};

QV_UI_TEST_MAIN(TestFindInGrid)
#include "test_find_in_grid.moc"
