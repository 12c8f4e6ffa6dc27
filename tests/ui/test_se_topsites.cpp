// The top sites page on hand-made histories: the ranking and its positions,
// domain grouping, the colours of the own site and the competitors, where a
// site ranked, the dialog's refusals, the export, and the hand-over of an
// address to the backlinks and page analysis pages, all through the page's
// buttons, grids and popup menu.
#include "UiTestMain.h"

#include "DialogRecorder.h"
#include "FixtureServer.h"
#include "LayoutCheck.h"
#include "MainWindowClicks.h"
#include "MenuKeys.h"
#include "test_se_support.h"

#include "base/MakerSite.h"
#include "base/PageInterfaces.h"
#include "base/TLinkLabel.h"
#include "engines/EngineAddresses.h"
#include "main/TdFindInGrid.h"
#include "main/TfMain.h"
#include "main/ToolPages.h"
#include "model/ProjectDateText.h"
#include "seproject/TeSEProjectNav.h"
#include "storage/TDBClass.h"
#include "storage/TdbProject.h"
#include "topsites/TSiteColouring.h"
#include "topsites/TTopSiteDetailsModel.h"
#include "topsites/TTopSitesModel.h"
#include "topsites/TdSearchEngineTopSites.h"
#include "topsites/TfSETopSites.h"
#include "util/ServiceAddresses.h"
#include "util/SettingsStore.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Searches the whole widget tree below the parent, by type and object name. A miss gives null
// after a warning with the name, and the callers use the result straight away, so after a widget
// is renamed in a form this warning tells which lookup went stale.
template <typename T>
T* Named(QObject* parent, const char* name)
{
    T* child = parent->findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qWarning("No child \"%s\"", name);
    return child;
}

// Plays the backlinks page: it notes each site it is handed and reports whatever a test puts in
// the running flag, so a busy page needs no real check in progress.
class FakeBacklinks : public QWidget, public IBacklinkCheck
{
public:
    bool BacklinkCheckRunning() const override { return running; }
    // Accepts the site whatever the running flag says. A test for the refusal can therefore count
    // the entries: if the number stays the same, the caller asked BacklinkCheckRunning() first and
    // held back.
    bool CheckSiteBacklinks(const QString& site) override
    {
        asked << site;
        return true;
    }
    bool running = false;
    QStringList asked;
};

// Plays the page analysis. Handing over a page and starting the analysis are recorded apart,
// because the ranking grid only hands a page over while the details grid also starts the analysis.
class FakePageAnalysis : public QWidget, public IPageAnalysisStart
{
public:
    bool AnalysisRunning() const override { return running; }
    void SetPageAndKeyword(const QString& page, const QString& keyword) override
    {
        handed << page + QLatin1Char('|') + keyword;
    }
    void AnalyzeHandedPage() override { ++analyzed; }
    bool running = false;
    QStringList handed;
    int analyzed = 0;
};

// Holds the project open as a running update does.
class HoldingView : public ISEProjectView
{
public:
    void ClearResults() override {}
    // The answer is fixed, so the project counts as held for as long as this view is registered
    // with the navigator. The test has to unregister it to let go.
    bool HoldsProject() const override { return true; }
};

const QString kGoogle = QStringLiteral("Google");
const QString kYahoo = QStringLiteral("Yahoo");

// The answers a test wants given in the top sites dialog; left at its defaults it means all
// keywords, grouping by page and the engines the dialog preselects. Tests name the fields they
// set, and C++ wants such designated initializers in declaration order, so moving a field breaks
// those calls.
struct Choice
{
    QStringList keywords{}; // empty: the dialog's own choice
    // While this is on, the keyword selection does not matter: even a list with nothing selected
    // is accepted.
    bool includeAll = true;
    bool byDomain = false;
    QStringList engines{}; // empty: the dialog's own choice (every engine)
};

// Leaves exactly the items with these texts selected. A text that no item has selects nothing,
// which is how the refusal tests use "none" to empty a list.
void selectTexts(QListWidget* list, const QStringList& texts)
{
    list->clearSelection();
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(texts.contains(list->item(i)->text()));
}

// Answers the top sites dialog as a user does; its result.
std::function<int(QDialog&)> choose(const Choice& c, const std::function<void()>& beforeOk = {})
{
    // The choice and the callback are captured by value because the dialog opens only later, when
    // the fetch button is clicked. By then a temporary such as the one in choose({}) is gone.
    return [c, beforeOk](QDialog& dialog) {
        if (!c.keywords.isEmpty())
            selectTexts(Named<QListWidget>(&dialog, "lbKeywords"), c.keywords);
        if (!c.engines.isEmpty())
            selectTexts(Named<QListWidget>(&dialog, "lbSearchEngines"), c.engines);
        auto* all = Named<QCheckBox>(&dialog, "cbIncludeAll");
        // click() toggles the box, so it is clicked only when its state differs from the wanted
        // one; an unconditional click would undo a default that is already right.
        if (all->isChecked() != c.includeAll)
            all->click();
        Named<QRadioButton>(&dialog, c.byDomain ? "rbGroupDomain" : "rbGroupPage")->click();
        // Runs with the dialog still open and all choices made. Tests use this moment to measure
        // the dialog or to change the database before the query starts.
        if (beforeOk)
            beforeOk();
        Named<QPushButton>(&dialog, "btnOK")->click();
        return dialog.result();
    };
}

// The navigator and the top sites page as the main window builds them, with
// stand-ins for the pages it hands addresses to.
// The project catalogue stays open for the whole program, as the window keeps it.
struct TopSitesHost
{
    // The navigator is built with events and settings, so both are declared before the window.
    // Members are destroyed in reverse order, and the window deletes the navigator and the page
    // while these two still exist.
    TScheduledEvents events;
    TAppSettings settings;
    QWidget window;
    // Owned by the window as Qt children, like the page below; the host never deletes them itself.
    TeSEProjectNav* nav = nullptr;
    TfSETopSites* page = nullptr;
    FakeBacklinks backlinks;
    FakePageAnalysis analysis;
    // How often the page asked to bring the backlinks page to the front. Kept apart from the
    // recorded sites, so a test can see that a refused request does not switch pages either.
    int backlinksShown = 0;
    int analysisShown = 0;

    // Builds the navigator first, since the page takes a reference to it. The window stays hidden
    // unless a test shows it, which is why visibility is asked with isVisibleTo().
    TopSitesHost()
    {
        settings.Load();
        auto* layout = new QVBoxLayout(&window);
        nav = new TeSEProjectNav(settings, events, &window);
        // The links are functions, called when an address is handed over. They capture this host
        // by pointer, so it has to stay in place for as long as the page lives.
        TfSETopSites::Links links;
        links.Backlinks = [this] { return &backlinks; };
        links.ShowBacklinks = [this] { ++backlinksShown; };
        links.PageAnalysis = [this] { return &analysis; };
        links.ShowPageAnalysis = [this] { ++analysisShown; };
        page = new TfSETopSites(*nav, std::move(links), &window);
        layout->addWidget(nav);
        layout->addWidget(page, 1);
        window.resize(1100, 700);
    }

    // Takes the way a user takes: refresh the list, pick the project by its id, press "Load". The
    // refresh is needed because the constructor does not fill the list. If another project is
    // open, the confirmation must be queued in the recorder beforehand.
    void Open(int id)
    {
        nav->LoadProjectList();
        auto* projects = Named<QComboBox>(nav, "cbProjects");
        projects->setCurrentIndex(projects->findData(id));
        Named<QPushButton>(nav, "btnLoad")->click();
        // Lets events that the loading has posted run before the test goes on.
        QCoreApplication::processEvents();
    }

    QTableView* Results() const { return Named<QTableView>(page, "sgResults"); }
    QTableView* Details() const { return Named<QTableView>(page, "sgSubResults"); }
    QPushButton* Gather() const { return Named<QPushButton>(page, "btnGather"); }
    QPushButton* Export() const { return Named<QPushButton>(page, "btnExportasCSV"); }

    // "Fetch Top Sites" with the dialog answered.
    void Fetch(DialogRecorder& dialogs, const Choice& choice, const std::function<void()>& beforeOk = {})
    {
        // The answer has to be in place before the click, because the click opens the dialog and
        // returns only when the fetch is over. Tests read the grids right after this call.
        dialogs.answerWith(choose(choice, beforeOk));
        Gather()->click();
    }

    QString Cell(QTableView* view, int row, int column) const
    {
        // Reads through the view's model, so row numbers are those the user sees, and a number
        // comes back as its display text.
        return view->model()->index(row, column).data().toString();
    }
    // Address -> "position/matched" of every shown row.
    QMap<QString, QString> Ranking() const
    {
        // The map is sorted by address and loses the row order, so tests that care about the order
        // look at the rows as well. An entry of "4/2" means position 4 with two matched rankings.
        QMap<QString, QString> out;
        for (int r = 0; r < Results()->model()->rowCount(); ++r)
            out.insert(Cell(Results(), r, TTopSitesModel::colAddress),
                       Cell(Results(), r, TTopSitesModel::colRank) + QLatin1Char('/')
                           + Cell(Results(), r, TTopSitesModel::colMatched));
        return out;
    }
    // The first shown row with exactly this address, or -1 when it is not listed.
    int RowOf(const QString& address) const
    {
        for (int r = 0; r < Results()->model()->rowCount(); ++r)
            if (Cell(Results(), r, TTopSitesModel::colAddress) == address)
                return r;
        return -1;
    }

    // visualRect() answers in viewport coordinates, so the click goes to the viewport and not to
    // the view. The column must be a shown one; a hidden column has no width to hit.
    void Click(QTableView* view, int row, int column = 1)
    {
        const QRect cell = view->visualRect(view->model()->index(row, column));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // A right-click on the row, then the popup menu's entry chosen.
    void PopupEntry(QTableView* view, int row, const char* action)
    {
        const QPoint at = view->visualRect(view->model()->index(row, 1)).center();
        // The event is made by hand because a right click simulated by QTest brings no context
        // menu event with it. It carries the spot twice, in viewport and in screen coordinates.
        // sendEvent() delivers it at once, so the page has handled it before the menu is worked by
        // keys.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
        QV_CHECKED(ChooseByKeys(Named<QMenu>(page, "pmMain"), Named<QAction>(page, action)));
    }
};

// A user's double click: the first click, then the second one.
void doubleClick(QAbstractItemView* view, const QPoint& at)
{
    // The visit test counts one opened address for the whole gesture, so this first click alone
    // must not open anything.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// Splits on CRLF only. The file is opened without text translation, so an export with bare line
// feeds would come back as one long line and fail the comparison.
QStringList readLines(const QString& path)
{
    QFile f(path);
    // A file that was not written reads as an empty list, which matches no expected content.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    // The line end after the last row leaves one empty piece behind the split; it is no line of
    // its own.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Counted up before use, so the names run "Top 1", "Top 2" and so on, and no two projects of this
// program share one, even when a data-driven test makes a project per row.
int projectNumber = 0;

// Every project made here has the same two engines and three keywords. Hits are stored by looking
// up the engine and keyword names in the project, so a test may use only these.
int makeProject(const QString& domain, const QStringList& competitors = {}, bool urlStartsWith = true)
{
    return MakeSEProject(QStringLiteral("Top %1").arg(++projectNumber), domain, {seGoogle, seYahoo},
                         {QStringLiteral("shoes"), QStringLiteral("boots"), QStringLiteral("hats")}, competitors,
                         urlStartsWith);
}

} // namespace

// Each test makes its own project, writes rankings into it with History, opens it in a fresh host
// and works the page through its widgets. QtTest runs the slots in declaration order; the two
// tests with a real main window come last because they give up the shared catalogue. Q_OBJECT in a
// .cpp file needs the .moc include at the end.
class TestSETopSites : public QObject
{
    Q_OBJECT
    std::unique_ptr<TdbSEProjects> m_catalog;

private slots:
    // QtTest calls this once before the tests. The catalogue must be open before the first project
    // is made.
    void initTestCase()
    {
        m_catalog = std::make_unique<TdbSEProjects>();
        auto s = SettingsStore::open();
        s->setValue(QStringLiteral("CheckUpdates"), 0);
        s->setValue(QStringLiteral("FirstRun/seotools"), 1);
        // Writes the values out, so that settings objects opened later, by the hosts or by the
        // main window, find them.
        s->sync();
    }

    // Sites with equal sums share a position and the next lower sum takes the following number,
    // without a gap: 3.5 and 3.5 give 1 and 1, then 2.0 gives 2 and 1.9 gives 3. The second number
    // in the expected values counts the hits, so e.com/1 has two.
    void positionsAreDenseRanksOfTheSummedWeights()
    {
        const int id = makeProject(QStringLiteral("mysite.com"));
        {
            // The inner braces end History, and the project object it holds, before the host opens
            // the same project.
            History h(id);
            const int c = h.Check(1);
            h.Hit(c, kGoogle, QStringLiteral("shoes"), QStringLiteral("a.com/1"), 1, 3.5);
            h.Hit(c, kGoogle, QStringLiteral("boots"), QStringLiteral("b.com/1"), 1, 3.5);
            h.Hit(c, kYahoo, QStringLiteral("shoes"), QStringLiteral("c.com/1"), 2, 2.0);
            h.Hit(c, kGoogle, QStringLiteral("hats"), QStringLiteral("d.com/1"), 3, 1.9);
            // 0.1 + 0.2 is not 0.3 in binary; the two sums are still equal.
            h.Hit(c, kGoogle, QStringLiteral("shoes"), QStringLiteral("e.com/1"), 9, 0.1);
            // As doubles, 0.1 + 0.2 comes to 0.30000000000000004. Compared exactly, e.com/1 would
            // stand ahead of 0.3 and push f.com/1 to position 5; both are expected at 4.
            h.Hit(c, kYahoo, QStringLiteral("boots"), QStringLiteral("e.com/1"), 9, 0.2);
            h.Hit(c, kGoogle, QStringLiteral("boots"), QStringLiteral("f.com/1"), 9, 0.3);
        }
        TopSitesHost host;
        host.Open(id);
        DialogRecorder dialogs;
        host.Fetch(dialogs, {});
        // One dialog means the choice alone, with no error box after it. On failure the texts of
        // all dialogs are printed.
        QVERIFY2(dialogs.shown.size() == 1, qPrintable(dialogs.texts().join(QLatin1Char('|'))));
        const QMap<QString, QString> expected{{"a.com/1", "1/1"}, {"b.com/1", "1/1"}, {"c.com/1", "2/1"},
                                              {"d.com/1", "3/1"}, {"e.com/1", "4/2"}, {"f.com/1", "4/1"}};
        QCOMPARE(host.Ranking(), expected);
        // The map above says nothing about the row order, so the first and the sixth row are
        // checked here: positions run from 1 down to 4.
        QCOMPARE(host.Cell(host.Results(), 0, TTopSitesModel::colRank), QStringLiteral("1"));
        QCOMPARE(host.Cell(host.Results(), 5, TTopSitesModel::colRank), QStringLiteral("4"));
        QVERIFY(host.Results()->isColumnHidden(TTopSitesModel::colUrlId));
        // The window is never shown in this test, so isVisible() would be false for any widget.
        // isVisibleTo() tells whether the button would appear with the window.
        QVERIFY(host.Export()->isVisibleTo(&host.window));
        QVERIFY(host.Gather()->isEnabled());
        QVERIFY(!host.page->IsBusy());

        // Only the chosen keywords and engines are summed.
        host.Fetch(dialogs, {.keywords = {QStringLiteral("shoes")}, .includeAll = false, .engines = {kYahoo}});
        // Yahoo has two hits in this check, c.com/1 for "shoes" and e.com/1 for "boots"; the
        // keyword rules out the second. Positions are counted anew for the smaller choice, so
        // c.com/1 moves from 2 to 1.
        QCOMPARE(host.Ranking(), (QMap<QString, QString>{{"c.com/1", "1/1"}}));
    }

    void domainModeMergesPagesOfAHostAndSumsTheirMatches()
    {
        const int id = makeProject(QStringLiteral("mysite.com"));
        int c = 0;
        {
            History h(id);
            c = h.Check(1);
            h.Hit(c, kGoogle, QStringLiteral("shoes"), QStringLiteral("www.a.com/x"), 1, 3.0);
            h.Hit(c, kGoogle, QStringLiteral("boots"), QStringLiteral("www.a.com/y"), 2, 2.5);
            h.Hit(c, kYahoo, QStringLiteral("boots"), QStringLiteral("www.a.com/y"), 3, 0.1);
            h.Hit(c, kGoogle, QStringLiteral("hats"), QStringLiteral("b.com/"), 1, 2.0);
            h.Hit(c, kGoogle, QStringLiteral("hats"), QStringLiteral("a.com/z"), 4, 1.0);
        }
        TopSitesHost host;
        host.Open(id);
        DialogRecorder dialogs;
        host.Fetch(dialogs, {.byDomain = true});
        // www.a.com/y is merged into www.a.com's row, so b.com is second and
        // takes the next position; a.com is another host than www.a.com.
        // A one-letter host is a host too, each its own row.
        QCOMPARE(host.Ranking(), (QMap<QString, QString>{{"www.a.com", "1/3"}, {"b.com", "2/1"}, {"a.com", "3/1"}}));
        QCOMPARE(host.RowOf(QStringLiteral("www.a.com")), 0);

        // Drill-down: every ranking of the host's pages, best rank first.
        host.Click(host.Results(), host.RowOf(QStringLiteral("www.a.com")));
        QTableView* details = host.Details();
        QCOMPARE(details->model()->rowCount(), 3);
        QStringList rows;
        for (int r = 0; r < 3; ++r)
            rows << QStringList{host.Cell(details, r, 0), host.Cell(details, r, 1), host.Cell(details, r, 2),
                                host.Cell(details, r, 3)}
                        .join(QLatin1Char(' '));
        QCOMPARE(rows, (QStringList{"shoes Google www.a.com/x 1", "boots Google www.a.com/y 2",
                                    "boots Yahoo www.a.com/y 3"}));
        QVERIFY(!host.Cell(details, 0, 4).isEmpty());

        // Page mode: the row's own address only.
        host.Fetch(dialogs, {});
        host.Click(host.Results(), host.RowOf(QStringLiteral("www.a.com/y")));
        QCOMPARE(details->model()->rowCount(), 2);
        QCOMPARE(host.Cell(details, 1, 1), kYahoo);
    }

    void colours_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<bool>("urlStartsWith");
        QTest::addColumn<QStringList>("competitors");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("kind");
        // Copied into plain ints because the column is declared as int, and QFETCH has to name the
        // type of the column.
        const int own = TSiteColouring::Own, rival = TSiteColouring::Competitor, plain = TSiteColouring::Plain;
        QTest::newRow("www. in the domain, not in the address")
            << "www.example.com" << false << QStringList{} << "example.com" << own;
        QTest::newRow("www. in the address, not in the domain")
            << "example.com" << false << QStringList{} << "www.example.com" << own;
        QTest::newRow("deeper page, prefix off")
            << "www.example.com" << false << QStringList{} << "example.com/shop" << plain;
        QTest::newRow("deeper page, prefix on")
            << "www.example.com" << true << QStringList{} << "example.com/shop" << own;
        // The slash at the end of the domain must not take part in the comparison, or
        // "example.com/" would fail against the bare host.
        QTest::newRow("domain with trailing slash")
            << "example.com/" << true << QStringList{} << "www.example.com/shop" << own;
        QTest::newRow("mixed-case domain") << "Example.COM" << false << QStringList{} << "www.example.com" << own;
        QTest::newRow("mixed-case www.") << "WWW.example.com" << true << QStringList{} << "example.com/a" << own;
        // The address does begin with "example.com", but the host goes on after it. A match on the
        // start counts only where the host ends.
        QTest::newRow("longer host sharing the start")
            << "example.com" << true << QStringList{} << "example.com.evil.net/x" << plain;
        // If the domain were used as a pattern, its dots would match any character and
        // "myxsite.com" would pass for "my.site.com".
        QTest::newRow("dot taken literally") << "my.site.com" << true << QStringList{} << "myxsite.com/a" << plain;
        QTest::newRow("another site") << "example.com" << true << QStringList{} << "other.com/" << plain;
        QTest::newRow("competitor page") << "example.com" << true << QStringList{"www.rival.com"} << "rival.com/page"
                                         << rival;
        QTest::newRow("competitor itself")
            << "example.com" << false << QStringList{"rival.com"} << "www.rival.com" << rival;
        // The address fits both lists, and the competitor's colour is the one expected.
        QTest::newRow("own site also a competitor")
            << "example.com" << true << QStringList{"example.com"} << "example.com/a" << rival;
    }

    void colours()
    {
        QFETCH(QString, domain);
        QFETCH(bool, urlStartsWith);
        QFETCH(QStringList, competitors);
        QFETCH(QString, address);
        QFETCH(int, kind);
        const int id = makeProject(domain, competitors, urlStartsWith);
        {
            History h(id);
            const int c = h.Check(1);
            // The weight of 1.0 against 0.9 puts the address under test in row 0 and the neutral
            // plain.org in row 1, so the checks below can use fixed rows.
            h.Hit(c, kGoogle, QStringLiteral("shoes"), address, 1, 1.0);
            h.Hit(c, kGoogle, QStringLiteral("boots"), QStringLiteral("plain.org/"), 2, 0.9);
        }
        TopSitesHost host;
        host.Open(id);
        DialogRecorder dialogs;
        host.Fetch(dialogs, {});
        QCOMPARE(host.Results()->model()->rowCount(), 2);
        QCOMPARE(host.Cell(host.Results(), 0, TTopSitesModel::colAddress), address);
        const QVariant colour = host.Results()->model()->index(0, TTopSitesModel::colAddress).data(Qt::ForegroundRole);
        // A plain site is expected to give an invalid variant, not some default colour, so the
        // view draws it in its normal text colour.
        const QVariant expected = kind == TSiteColouring::Own          ? QVariant(TTopSitesModel::kOwnSite)
                                  : kind == TSiteColouring::Competitor ? QVariant(TTopSitesModel::kCompetitor)
                                                                       : QVariant();
        QCOMPARE(colour, expected);
        QVERIFY(!host.Results()->model()->index(1, TTopSitesModel::colAddress).data(Qt::ForegroundRole).isValid());
        // Only the address cell is coloured; the position in the same row stays as it is.
        QVERIFY(!host.Results()->model()->index(0, TTopSitesModel::colRank).data(Qt::ForegroundRole).isValid());
    }

    // An empty refusal means the fetch must go through. An empty list leaves the dialog's own
    // selection alone, while "none" matches no item and so clears it.
    void dialogRefusesUntilACheckEnginesAndKeywordsAreChosen_data()
    {
        QTest::addColumn<bool>("withResults");
        QTest::addColumn<QStringList>("engines");
        QTest::addColumn<QStringList>("keywords");
        QTest::addColumn<bool>("includeAll");
        QTest::addColumn<QString>("refusal");
        // Compared to the letter, tags included, so a change to the message in the dialog has to
        // be made here too.
        const QString noData = QStringLiteral("These is not data from any search engines yet <br><br>Go to the "
                                              "position / ranking tab and 'Start Update'");
        const QString choose = QStringLiteral("You need to select search engine(s) and keyword(s)");
        QTest::newRow("no results yet") << false << QStringList{} << QStringList{} << true << noData;
        QTest::newRow("no engine") << true << QStringList{"none"} << QStringList{} << true << choose;
        // With both conditions unmet, the message about the selection comes and not the one about
        // missing data, which fixes the order of the two checks.
        QTest::newRow("no engine, no results") << false << QStringList{"none"} << QStringList{} << true << choose;
        QTest::newRow("no keyword") << true << QStringList{} << QStringList{"none"} << false << choose;
        QTest::newRow("all keywords, none selected")
            << true << QStringList{} << QStringList{"none"} << true << QString();
        // Nothing is selected by the test and "all keywords" is off, so this passes only if the
        // dialog itself has preselected "boots", the one keyword with a stored hit.
        QTest::newRow("the first keyword") << true << QStringList{} << QStringList{} << false << QString();
    }

    void dialogRefusesUntilACheckEnginesAndKeywordsAreChosen()
    {
        QFETCH(bool, withResults);
        QFETCH(QStringList, engines);
        QFETCH(QStringList, keywords);
        QFETCH(bool, includeAll);
        QFETCH(QString, refusal);
        const int id = makeProject(QStringLiteral("mysite.com"));
        if (withResults) {
            History h(id);
            h.Hit(h.Check(1), kGoogle, QStringLiteral("boots"), QStringLiteral("a.com/"), 1, 1.0);
            h.Check(2); // a check without results is not offered
        }
        TopSitesHost host;
        host.Open(id);
        DialogRecorder dialogs;
        host.Fetch(dialogs, {.keywords = keywords, .includeAll = includeAll, .engines = engines});
        QCOMPARE(dialogs.shown.first().className, QStringLiteral("TdSearchEngineTopSites"));
        if (refusal.isEmpty()) {
            QCOMPARE(dialogs.shown.size(), 1);
            // "boots" is first in the sorted list and is the keyword chosen.
            QCOMPARE(host.Results()->model()->rowCount(), 1);
        } else {
            // The choice dialog comes first and the refusal second. No row may appear in the grid
            // after it.
            QCOMPARE(dialogs.shown.size(), 2);
            QCOMPARE(dialogs.shown[1].caption, QStringLiteral("Top sites error"));
            QCOMPARE(dialogs.shown[1].text, refusal);
            QCOMPARE(host.Results()->model()->rowCount(), 0);
        }
        QVERIFY(host.Gather()->isEnabled());
    }

    void dialogOffersChecksWithResultsNewestFirst()
    {
        const int id = makeProject(QStringLiteral("mysite.com"));
        {
            History h(id);
            h.Hit(h.Check(3), kGoogle, QStringLiteral("boots"), QStringLiteral("a.com/"), 1, 1.0);
            h.Check(4);
            h.Hit(h.Check(5), kGoogle, QStringLiteral("boots"), QStringLiteral("a.com/"), 1, 1.0);
        }
        TopSitesHost host;
        host.Open(id);
        DialogRecorder dialogs;
        QStringList dates;
        QStringList engines;
        // Both flags start with the value the test does not expect, so it also fails if the dialog
        // never opened and they were never set.
        bool domainChecked = true;
        bool rangeEndShown = true;
        // The values are carried out and compared later. QCOMPARE and QVERIFY leave a function
        // with a bare return on failure, which does not fit a lambda that returns an int.
        dialogs.answerWith([&](QDialog& dialog) {
            auto* from = Named<QComboBox>(&dialog, "cbDateFrom");
            for (int i = 0; i < from->count(); ++i)
                dates << from->itemText(i);
            dates << QString::number(from->currentIndex());
            for (const QListWidgetItem* item : Named<QListWidget>(&dialog, "lbSearchEngines")->selectedItems())
                engines << item->text();
            domainChecked = Named<QRadioButton>(&dialog, "rbGroupDomain")->isChecked();
            rangeEndShown = Named<QComboBox>(&dialog, "cbDateTo")->isVisibleTo(&dialog);
            Named<QPushButton>(&dialog, "btnCancel")->click();
            return dialog.result();
        });
        host.Gather()->click();
        // Two dates and the selected index. The check of day 4 has no hits and is missing from the
        // list.
        QCOMPARE(dates.size(), 3);
        QCOMPARE(dates[0], CheckDateText(QDateTime(QDate(2026, 2, 5), QTime(9, 30))));
        QCOMPARE(dates[1], CheckDateText(QDateTime(QDate(2026, 2, 3), QTime(9, 30))));
        QCOMPARE(dates[2], QStringLiteral("0"));
        // selectedItems() promises no order, so the names are sorted before they are compared.
        engines.sort();
        QCOMPARE(engines, (QStringList{kGoogle, kYahoo}));
        QVERIFY(!domainChecked);
        QVERIFY(!rangeEndShown);
        QCOMPARE(host.Results()->model()->rowCount(), 0); // Cancel fetched nothing
    }

    // The project has data and the choice is valid, but "hats" has no hit. The grid stays empty,
    // the export button stays hidden and another fetch is possible.
    void aCheckWithoutHitsOfTheChoiceShowsNothingToExport()
    {
        const int id = makeProject(QStringLiteral("mysite.com"));
        {
            History h(id);
            h.Hit(h.Check(1), kGoogle, QStringLiteral("boots"), QStringLiteral("a.com/"), 1, 1.0);
        }
        TopSitesHost host;
        host.Open(id);
        DialogRecorder dialogs;
        host.Fetch(dialogs, {.keywords = {QStringLiteral("hats")}, .includeAll = false});
        QCOMPARE(host.Results()->model()->rowCount(), 0);
        QVERIFY(!host.Export()->isVisibleTo(&host.window));
        QVERIFY(host.Gather()->isEnabled());
    }

    void exportWritesTheHeaderAndOneLinePerRow()
    {
        const int id = makeProject(QStringLiteral("mysite.com"));
        {
            History h(id);
            const int c = h.Check(1);
            h.Hit(c, kGoogle, QStringLiteral("shoes"), QStringLiteral("a.com/"), 1, 1.0);
            // This address is stored twice with 0.9, and the sum of 1.8 lifts it above a.com/ with
            // 1.0. Its comma and quotes make it the case that needs CSV quoting.
            h.Hit(c, kGoogle, QStringLiteral("boots"), QStringLiteral("b.com/q=1,2\"x\""), 2, 0.9);
            h.Hit(c, kYahoo, QStringLiteral("boots"), QStringLiteral("b.com/q=1,2\"x\""), 2, 0.9);
            h.Hit(c, kGoogle, QStringLiteral("hats"), QStringLiteral("c.com/é"), 3, 0.81);
        }
        TopSitesHost host;
        host.Open(id);
        DialogRecorder dialogs;
        host.Fetch(dialogs, {});
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("TopSites.csv"));
        dialogs.chooseFile(file);
        QVERIFY(host.Export()->isVisibleTo(&host.window));
        host.Export()->click();
        // A field with a comma or a quote is wrapped in quotes and the quotes inside are doubled;
        // the others are written bare. The blanks around the header names belong to the format.
        // The accented letter shows that the file is UTF-8.
        QCOMPARE(readLines(file), (QStringList{" Rank , Address , Matched", "1,\"b.com/q=1,2\"\"x\"\"\",2",
                                               "2,a.com/,1", "3,c.com/é,1"}));

        // The folder does not exist, so the file cannot be created and the page has to say so.
        dialogs.chooseFile(dir.filePath(QStringLiteral("missing/folder/TopSites.csv")));
        host.Export()->click();
        QCOMPARE(dialogs.shown.last().caption, QStringLiteral("Unable to save file"));
    }

    void popupHandsTheAddressToTheBacklinksPage()
    {
        const int id = makeProject(QStringLiteral("mysite.com"));
        {
            History h(id);
            const int c = h.Check(1);
            h.Hit(c, kGoogle, QStringLiteral("shoes"), QStringLiteral("www.a.com/x?y=1"), 1, 2.0);
            // A name without a dot does not count as a host that can be checked.
            h.Hit(c, kGoogle, QStringLiteral("boots"), QStringLiteral("localhost"), 2, 1.0);
        }
        TopSitesHost host;
        host.window.show();
        // The popup menu is worked by keys and needs a window that is really on the screen, unlike
        // the tests that only press buttons.
        QVERIFY(QTest::qWaitForWindowExposed(&host.window, HangGuard::LimitMs()));
        host.Open(id);
        DialogRecorder dialogs;
        host.Fetch(dialogs, {});
        QCOMPARE(host.Results()->model()->rowCount(), 2);

        QV_CHECKED(host.PopupEntry(host.Results(), 0, "aBackLinkCheck"));
        QCOMPARE(host.backlinks.asked, QStringList{QStringLiteral("www.a.com")});
        QCOMPARE(host.backlinksShown, 1);
        // The right-click also showed where the site ranked.
        QCOMPARE(host.Details()->model()->rowCount(), 1);

        // No host in the address: nothing happens.
        QV_CHECKED(host.PopupEntry(host.Results(), 1, "aBackLinkCheck"));
        QCOMPARE(host.backlinks.asked.size(), 1);

        host.backlinks.running = true;
        QV_CHECKED(host.PopupEntry(host.Results(), 0, "aBackLinkCheck"));
        // A busy backlinks page is not asked at all. The user gets a message and the page is not
        // brought to the front, so both counts stay at 1.
        QCOMPARE(host.backlinks.asked.size(), 1);
        QCOMPARE(dialogs.shown.last().caption, QStringLiteral("Unable to start back link check"));
        QCOMPARE(host.backlinksShown, 1);

        // From the details grid, the ranked page's host.
        host.backlinks.running = false;
        QV_CHECKED(host.PopupEntry(host.Details(), 0, "aBackLinkCheck"));
        QCOMPARE(host.backlinks.asked.last(), QStringLiteral("www.a.com"));
    }

    void popupHandsThePageToThePageAnalysis()
    {
        const int id = makeProject(QStringLiteral("mysite.com"));
        {
            History h(id);
            const int c = h.Check(1);
            h.Hit(c, kGoogle, QStringLiteral("shoes"), QStringLiteral("www.a.com/x"), 1, 2.0);
            // A second ranking of the same page under another keyword. The details list the best
            // rank first, so this one at 4 is row 1 there.
            h.Hit(c, kYahoo, QStringLiteral("boots"), QStringLiteral("www.a.com/x"), 4, 0.7);
        }
        TopSitesHost host;
        host.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host.window, HangGuard::LimitMs()));
        host.Open(id);
        DialogRecorder dialogs;
        host.Fetch(dialogs, {});

        QV_CHECKED(host.PopupEntry(host.Results(), 0, "aPageAnalysis"));
        QCOMPARE(host.analysis.handed, QStringList{QStringLiteral("www.a.com/x|")});
        // A row of the ranking stands for a page and no single keyword, so the page is handed over
        // with an empty keyword and the user starts the analysis.
        QCOMPARE(host.analysis.analyzed, 0);
        QCOMPARE(host.analysisShown, 1);

        // From a ranking: the page with its keyword, analysed at once.
        QV_CHECKED(host.PopupEntry(host.Details(), 1, "aPageAnalysis"));
        QCOMPARE(host.analysis.handed.last(), QStringLiteral("www.a.com/x|boots"));
        QCOMPARE(host.analysis.analyzed, 1);

        host.analysis.running = true;
        QV_CHECKED(host.PopupEntry(host.Results(), 0, "aPageAnalysis"));
        // Still the two hand-overs from before: a running analysis is not given a new page.
        QCOMPARE(host.analysis.handed.size(), 2);
        QCOMPARE(dialogs.shown.last().caption, QStringLiteral("Unable to start page analysis"));
    }

    void visitOpensOnlyWebAddresses()
    {
        const int id = makeProject(QStringLiteral("mysite.com"));
        {
            History h(id);
            const int c = h.Check(1);
            h.Hit(c, kGoogle, QStringLiteral("shoes"), QStringLiteral("www.a.com/x y"), 1, 2.0);
            // A stored result can hold an address with a scheme of its own. Such a row is listed
            // like any other, but must not be opened.
            h.Hit(c, kGoogle, QStringLiteral("boots"), QStringLiteral("file:///etc/passwd"), 2, 1.0);
        }
        TopSitesHost host;
        host.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host.window, HangGuard::LimitMs()));
        host.Open(id);
        DialogRecorder dialogs;
        host.Fetch(dialogs, {});
        const QString opened = QStringLiteral("http://www.a.com/x%20y");
        QV_CHECKED(host.PopupEntry(host.Results(), 0, "aVisitUrl"));
        QCOMPARE(dialogs.opened, QStringList{opened});
        const QRect first = host.Results()->visualRect(host.Results()->model()->index(0, 1));
        doubleClick(host.Results(), first.center());
        // One entry from the menu and one from the double click.
        QCOMPARE(dialogs.opened, (QStringList{opened, opened}));
        // Not a web address: neither opens it.
        QV_CHECKED(host.PopupEntry(host.Results(), 1, "aVisitUrl"));
        const QRect second = host.Results()->visualRect(host.Results()->model()->index(1, 1));
        doubleClick(host.Results(), second.center());
        QCOMPARE(dialogs.opened.size(), 2);
    }

    void aBusyProjectRefusesAFetch()
    {
        const int id = makeProject(QStringLiteral("mysite.com"));
        {
            History h(id);
            h.Hit(h.Check(1), kGoogle, QStringLiteral("boots"), QStringLiteral("a.com/"), 1, 1.0);
        }
        TopSitesHost host;
        host.Open(id);
        HoldingView holding;
        // Registered only after the project is open, so the hold concerns the fetch and not the
        // loading.
        host.nav->RegisterView(&holding);
        DialogRecorder dialogs;
        host.Gather()->click();
        // Done before the comparisons, since a failed one leaves the function at once. The view is
        // declared after the host and destroyed before it, and the navigator would be left with a
        // pointer to it.
        host.nav->UnregisterView(&holding);
        // Only the message appears. The choice dialog is not opened, which is why no answer is
        // queued.
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].caption, QStringLiteral("Project is updating..."));
        QCOMPARE(dialogs.shown[0].text, QStringLiteral("The project is currently updating, once that is done you "
                                                       "will be able to do this"));
    }

    void aFailedQueryIsShownWithItsReasonAndNothingListed()
    {
        const int id = makeProject(QStringLiteral("mysite.com"));
        // Without inner braces this time: the history has to live on, because its database
        // connection is used to drop the table while the dialog is open.
        History h(id);
        h.Hit(h.Check(1), kGoogle, QStringLiteral("boots"), QStringLiteral("a.com/"), 1, 1.0);
        TopSitesHost host;
        host.Open(id);
        DialogRecorder dialogs;
        // The address table goes away between the dialog and the query.
        host.Fetch(dialogs, {}, [&h] { h.Db().Execute(QStringLiteral("DROP TABLE urls")); });
        QCOMPARE(dialogs.shown.size(), 2);
        QCOMPARE(dialogs.shown[1].caption, QStringLiteral("Unable to fetch top sites"));
        // The text must name the table, which shows that the reason given by the database reaches
        // the user.
        QVERIFY2(dialogs.shown[1].text.contains(QStringLiteral("urls")), qPrintable(dialogs.shown[1].text));
        QCOMPARE(host.Results()->model()->rowCount(), 0);
        QVERIFY(!host.Export()->isVisibleTo(&host.window));
        QVERIFY(host.Gather()->isEnabled());
        // A failed query must also end the busy state, or the page could not be used again.
        QVERIFY(!host.page->IsBusy());
    }

    void closingTheProjectClearsThePage()
    {
        const int id = makeProject(QStringLiteral("mysite.com"));
        const int other = makeProject(QStringLiteral("other.com"));
        {
            History h(id);
            h.Hit(h.Check(1), kGoogle, QStringLiteral("boots"), QStringLiteral("a.com/"), 1, 1.0);
        }
        TopSitesHost host;
        host.Open(id);
        DialogRecorder dialogs;
        host.Fetch(dialogs, {});
        // Fills the details too, so that the test can see both grids being emptied.
        host.Click(host.Results(), 0);
        QCOMPARE(host.Details()->model()->rowCount(), 1);
        dialogs.answer(QDialog::Accepted); // "Close the currently open project?"
        host.Open(other);
        QCOMPARE(host.Results()->model()->rowCount(), 0);
        QCOMPARE(host.Details()->model()->rowCount(), 0);
        QVERIFY(!host.Export()->isVisibleTo(&host.window));
    }

    // A real positions run against saved result pages: it clears the last
    // ranking when it starts, and its hits are what the next fetch ranks.
    void aPositionsRunClearsTheRankingAndIsRankedNext()
    {
        FixtureServer server;
        ServiceAddresses::setOverride(EngineAddresses::GoogleHost.key, server.baseUrl());
        // Answers by search term: "shoes" gets three results, anything else only other.com, which
        // therefore comes first for "boots".
        server.setFallback([](const RecordedRequest& r) {
            if (r.param("q") != "shoes")
                return Reply::html(SEResultPage({"http://other.com/"}));
            return Reply::html(SEResultPage({"http://rival.com/a", "http://www.mysite.com/shoes",
                                             "http://other.com/"}));
        });
        const int id = MakeSEProject(QStringLiteral("Run"), QStringLiteral("mysite.com"), {seGoogle},
                                     {QStringLiteral("shoes"), QStringLiteral("boots")}, {QStringLiteral("rival.com")});
        {
            // An older check with a ranking of its own, so there is something on the page for the
            // run to clear.
            History h(id);
            h.Hit(h.Check(1), kGoogle, QStringLiteral("boots"), QStringLiteral("old.com/"), 1, 1.0);
        }
        TopSitesHost host;
        auto* positions = new TfSEPositions(*host.nav, &host.window);
        host.window.layout()->addWidget(positions);
        host.Open(id);
        DialogRecorder dialogs;
        host.Fetch(dialogs, {});
        QCOMPARE(host.Ranking(), (QMap<QString, QString>{{"old.com/", "1/1"}}));

        // Both spies are connected before the click, because the run starts inside it and the
        // reset happens there.
        QSignalSpy ended(positions, SIGNAL(UpdateEnded()));
        QSignalSpy cleared(host.Results()->model(), &QAbstractItemModel::modelReset);
        Named<QPushButton>(positions, "btnAdd")->click();
        // Checked before the event loop runs on, so the ranking must go when the run starts and
        // not when it ends.
        QCOMPARE(host.Results()->model()->rowCount(), 0);
        QVERIFY(cleared.size() >= 1);
        QVERIFY(ended.wait(HangGuard::LimitMs()));

        // The choice does not touch the dates. The dialog preselects the newest check, which is
        // now the one from this run, so old.com/ is no longer listed.
        host.Fetch(dialogs, {});
        // other.com: 0.81 for "shoes" at 3 and 1 for "boots" at 1.
        QCOMPARE(host.Ranking(), (QMap<QString, QString>{
                                     {"other.com/", "1/2"}, {"rival.com/a", "2/1"}, {"www.mysite.com/shoes", "3/1"}}));
        const int own = host.RowOf(QStringLiteral("www.mysite.com/shoes"));
        QCOMPARE(host.Results()->model()->index(own, TTopSitesModel::colAddress).data(Qt::ForegroundRole),
                 QVariant(TTopSitesModel::kOwnSite));
        // The overrides hold for the whole program, so they are removed for the tests that follow.
        ServiceAddresses::clearOverrides();
    }

    void pageAndDialogFitTheScreenWithData()
    {
        const int id = makeProject(QStringLiteral("www.mysite.com"), {QStringLiteral("rival.com")}, false);
        {
            History h(id);
            const int c = h.Check(1);
            const QStringList sites{"www.mysite.com", "rival.com/shoes", "www.shop.example.org/sale/shoes",
                                    "mysite.com/boots", "news.example.net/article/12345"};
            int rank = 0;
            for (const QString& keyword : {QStringLiteral("shoes"), QStringLiteral("boots"), QStringLiteral("hats")})
                for (const QString& site : sites) {
                    // Runs through 1 to 7 and starts again. With five sites per keyword, each site
                    // gets other ranks each time: the first one has 1, 6 and 4.
                    rank = rank % 7 + 1;
                    h.Hit(c, kGoogle, keyword, site, rank, RankWeight(rank));
                }
        }
        TopSitesHost host;
        host.window.resize(1366, 768);
        QVERIFY(LayoutCheck::Settle(&host.window));
        host.Open(id);
        DialogRecorder dialogs;
        QStringList dialogFaults;
        host.Fetch(dialogs, {}, [&dialogFaults] {
            QWidget* dialog = nullptr;
            // The callback gets no dialog passed in, so the open one is looked up among the
            // top-level windows by its object name.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("TdSearchEngineTopSites"))
                    dialog = w;
            if (dialog && LayoutCheck::Settle(dialog)) {
                dialogFaults = LayoutCheck::Faults(dialog);
                dialog->grab().save(QDir::temp().filePath(QStringLiteral("qv_topsites_dialog.png")));
            } else {
                // A dialog that is not found counts as a fault; otherwise the empty list would
                // pass for a good layout.
                dialogFaults << QStringLiteral("the dialog did not show");
            }
        });
        QVERIFY2(dialogFaults.isEmpty(), qPrintable(dialogFaults.join(QLatin1Char('\n'))));
        QCOMPARE(host.Results()->model()->rowCount(), 5);
        // Fills the lower grid as well, so that the page is measured with data in both.
        host.Click(host.Results(), 0);
        LayoutCheck::Relayout();
        const QStringList faults = LayoutCheck::FaultsOnEveryTab(&host.window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        host.window.grab().save(QDir::temp().filePath(QStringLiteral("qv_topsites_page.png")));
    }

    void mainWindowOffersThePageAndItsHomeLink()
    {
        // Released before the window is built. The next test makes the catalogue anew when it
        // finds it gone.
        m_catalog.reset(); // the window opens its own
        FixtureServer server;
        // The address of the product site is pointed at the local server before the window exists,
        // so nothing it loads from there goes out to the network.
        ServiceAddresses::setOverride(MakerSite::kProductSite.key, server.baseUrl());
        ToolPages::ResetToBuiltIn();
        TfMain main;
        auto* page = main.findChild<TfSETopSites*>();
        QVERIFY(page);
        auto* link = main.findChild<TLinkLabel*>(QStringLiteral("link4"));
        QVERIFY(link);
        QCOMPARE(link->text().contains(QStringLiteral("Top sites for keywords")), true);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main, HangGuard::LimitMs()));
        QTest::mouseClick(link, Qt::LeftButton);
        // Tried repeatedly, since the page need not be visible at the moment the click returns.
        QV_TRY_VERIFY(page->isVisible());
        ServiceAddresses::clearOverrides();
    }

    // Ctrl+F on the ranking of the main window's page finds a listed address.
    void ctrlFFindsAnAddressInTheRanking()
    {
        // Empty after the test before this one, but still open if this test is run alone. A
        // project can only be made with the catalogue open.
        if (!m_catalog)
            m_catalog = std::make_unique<TdbSEProjects>();
        const int id = makeProject(QStringLiteral("mysite.com"));
        {
            History h(id);
            const int c = h.Check(1);
            h.Hit(c, kGoogle, QStringLiteral("shoes"), QStringLiteral("a.com/1"), 1, 3.5);
            h.Hit(c, kGoogle, QStringLiteral("boots"), QStringLiteral("b.com/1"), 2, 2.0);
            h.Hit(c, kYahoo, QStringLiteral("hats"), QStringLiteral("needle.com/x"), 3, 1.0);
        }
        m_catalog.reset(); // the window opens its own
        FixtureServer server;
        ServiceAddresses::setOverride(MakerSite::kProductSite.key, server.baseUrl());
        ToolPages::ResetToBuiltIn();
        TfMain main;
        main.show();
        main.activateWindow();
        // A shortcut is delivered to the active window only, so being visible is not enough here.
        QVERIFY(QTest::qWaitForWindowActive(&main, HangGuard::LimitMs()));
        auto* nav = main.FindPage<TeSEProjectNav>();
        auto* page = main.FindPage<TfSETopSites>();
        QVERIFY(nav && page);
        nav->LoadProjectList();
        auto* projects = Named<QComboBox>(nav, "cbProjects");
        projects->setCurrentIndex(projects->findData(id));
        Named<QPushButton>(nav, "btnLoad")->click();
        QV_CHECKED(ClickToToolPage(main, QStringLiteral("Search Engine Tools"), page));
        DialogRecorder dialogs;
        dialogs.answerWith(choose({}));
        // The answer is already queued; the button is waited for because it may become enabled
        // only some time after the project was loaded.
        QV_TRY_VERIFY(Named<QPushButton>(page, "btnGather")->isEnabled());
        Named<QPushButton>(page, "btnGather")->click();
        auto* results = Named<QTableView>(page, "sgResults");
        QCOMPARE(results->model()->rowCount(), 3);
        // The details below show the row clicked first.
        auto* details = Named<QTableView>(page, "sgSubResults");
        const QRect first = results->visualRect(results->model()->index(0, 1));
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, first.center());
        // Fixes the starting point. When the details show "hats" later on, it is the search that
        // moved them there.
        QCOMPARE(details->model()->index(0, TTopSiteDetailsModel::colKeyword).data().toString(),
                 QStringLiteral("shoes"));

        QTest::keyClick(&main, Qt::Key_F, Qt::ControlModifier);
        TdFindInGrid* find = main.FindInGridDialog();
        QVERIFY(find && find->isVisible());
        // The search works on the ranking, the grid clicked last, and not on the details below it.
        QCOMPARE(find->Grid(), results);
        // The dialog stands over the row it is going to find.
        const QRect row2 = results->visualRect(results->model()->index(2, 1));
        const QPoint row2OnScreen = results->viewport()->mapToGlobal(row2.center());
        // Puts the centre of the dialog on the row to be found, so the search passes only if the
        // dialog gets out of the way.
        find->move(row2OnScreen - QPoint(find->width() / 2, find->height() / 2));
        QV_TRY_VERIFY(find->frameGeometry().contains(row2OnScreen));
        auto* text = Named<QLineEdit>(find, "edText");
        text->setFocus();
        QTest::keyClicks(text, QStringLiteral("needle"));
        QTest::mouseClick(Named<QPushButton>(find, "btnOk"), Qt::LeftButton);
        QCOMPARE(results->currentIndex().row(), 2);
        QCOMPARE(results->currentIndex().data().toString(), QStringLiteral("needle.com/x"));
        QVERIFY(dialogs.shown.size() == 1); // the top sites dialog only: found
        // The found row is in sight, clear of the dialog, and its rankings show below.
        const QRect found = results->visualRect(results->currentIndex());
        QVERIFY(results->viewport()->rect().contains(found));
        // The found row over the full width of the viewport, in screen coordinates, because the
        // dialog's frame is measured in those. A dialog covering any column of the row counts as
        // in the way.
        const QRect foundOnScreen(results->viewport()->mapToGlobal(QPoint(0, found.top())),
                                  QSize(results->viewport()->width(), found.height()));
        // Tried repeatedly because a window manager may carry out a move with a delay. The message
        // gives the last geometry.
        QV_TRY_VERIFY2(!find->frameGeometry().intersects(foundOnScreen),
                     qPrintable(QStringLiteral("dialog %1,%2 %3x%4 over row at y %5")
                                    .arg(find->frameGeometry().x())
                                    .arg(find->frameGeometry().y())
                                    .arg(find->frameGeometry().width())
                                    .arg(find->frameGeometry().height())
                                    .arg(foundOnScreen.y())));
        // Making way must not push the dialog off the screen.
        QVERIFY(find->screen()->availableGeometry().contains(find->frameGeometry()));
        // Finding the row selects it as a click would, so the details change from a.com/1 to the
        // one ranking of needle.com/x.
        QCOMPARE(details->model()->rowCount(), 1);
        QCOMPARE(details->model()->index(0, TTopSiteDetailsModel::colKeyword).data().toString(),
                 QStringLiteral("hats"));
        find->close();
        ServiceAddresses::clearOverrides();
    }
};

QV_UI_TEST_MAIN_1366(TestSETopSites)
#include "test_se_topsites.moc"
