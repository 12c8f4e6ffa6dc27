// The grid find dialog (Ctrl+F) and the search behind it, and the details
// of the pages whose grid it searches.
#include "UiTestMain.h"

#include "DialogRecorder.h"
#include "FindNamed.h"
#include "FixtureServer.h"
#include "MainWindowClicks.h"
#include "test_ppc_report_support.h"
#include "test_se_support.h"

#include "base/CurrentRowDetails.h"
#include "base/MakerSite.h"
#include "base/MessageDialogs.h"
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
#include <QHeaderView>
#include <QLabel>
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
    // Shown, on a page of the search-engine or PPC section reached through
    // its section and tab.
    void ShowToolPage(TMainPage section, int subIndex, QWidget*& frame)
    {
        QVERIFY(Show());
        frame = main.ToolFrame(section, subIndex);
        QVERIFY(frame);
        QV_CHECKED(ClickToToolPage(
            main, section == TMainPage::SE ? QStringLiteral("Search Engine Tools") : QStringLiteral("PPC Analysis"),
            frame));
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
    QV_CHECKED(openProject<TeSEProjectNav>(main, stored.SE));
}

// Every keyword's top sites, by page.
void gatherTopSites(TfMain& main, QWidget& page, DialogRecorder& dialogs)
{
    QV_CHECKED(openProject<TeSEProjectNav>(main, stored.SE));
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
        QV_CHECKED(openProject<TePPCProjectNav>(main, stored.PPC));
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

// What a page shows, widget by widget: the texts of each item view's cells
// and of each label shown (a hidden label shows nothing). A widget is known
// by its class, its name and its place among the page's widgets of its kind.
using PageTexts = QMap<QString, QStringList>;

bool isRowView(const QAbstractItemView* view)
{
    return !qobject_cast<const QHeaderView*>(view) && view->isVisible() && view->model();
}

QStringList cellTexts(const QAbstractItemView& view)
{
    QStringList texts;
    const QAbstractItemModel* m = view.model();
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            if (const QString t = m->index(r, c).data().toString(); !t.isEmpty())
                texts << t;
    return texts;
}

// Everything the page shows beside `except`.
PageTexts pageTexts(const QWidget& page, const QAbstractItemView* except)
{
    PageTexts texts;
    const auto key = [](const QObject* w, int place) {
        return QStringLiteral("%1 %2 #%3").arg(QLatin1String(w->metaObject()->className()), w->objectName()).arg(place);
    };
    const QList<QAbstractItemView*> views = page.findChildren<QAbstractItemView*>();
    for (int i = 0; i < views.size(); ++i)
        if (views[i] != except && isRowView(views[i]))
            texts.insert(key(views[i], i), cellTexts(*views[i]));
    const QList<QLabel*> labels = page.findChildren<QLabel*>();
    for (int i = 0; i < labels.size(); ++i)
        texts.insert(key(labels[i], i), labels[i]->isVisible() ? QStringList{labels[i]->text()} : QStringList{});
    return texts;
}

QString describe(const PageTexts& texts)
{
    QStringList lines;
    for (auto it = texts.begin(); it != texts.end(); ++it)
        lines << it.key() + QStringLiteral(": ") + it.value().join(QLatin1Char('|'));
    return lines.join(QLatin1Char('\n'));
}

// No query of the page runs.
bool idle(QWidget& page)
{
    auto* ppcPage = qobject_cast<TPPCReportPage*>(&page);
    return !ppcPage || !ppcPage->Querying();
}

int firstShownColumn(const QAbstractItemView& view)
{
    int column = 0;
    if (auto* table = qobject_cast<const QTableView*>(&view))
        while (column + 1 < view.model()->columnCount() && table->isColumnHidden(column))
            ++column;
    return column;
}

void clickRow(QAbstractItemView& view, int row)
{
    const QModelIndex index = view.model()->index(row, firstShownColumn(view));
    view.scrollTo(index);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(index).center());
}

// A page that holds its project, as a check running on another page does.
template <class View>
struct HoldingPage : View
{
    void ClearResults() override {}
    bool HoldsProject() const override { return true; }
};

// The project updating: both kinds of project held while it lives.
struct ProjectsUpdating
{
    TfMain& main;
    HoldingPage<ISEProjectView> se;
    HoldingPage<IPPCProjectView> ppc;

    explicit ProjectsUpdating(TfMain& window)
        : main(window)
    {
        main.FindPage<TeSEProjectNav>()->RegisterView(&se);
        main.FindPage<TePPCProjectNav>()->RegisterView(&ppc);
    }
    ~ProjectsUpdating()
    {
        main.FindPage<TeSEProjectNav>()->UnregisterView(&se);
        main.FindPage<TePPCProjectNav>()->UnregisterView(&ppc);
    }
};

// Finds the views of a page whose current row drives what other views show,
// and checks that they follow their current row reached by keys. A view is
// clicked on each of its rows: what the page then shows beside it belongs to
// that row, and the widgets that change with the row are the ones it drives.
// Each view with rows is tried in turn; a view is left on the row that fills
// the most beside it, so the views it fills are tried next.
struct DrivingViews
{
    QWidget& page;
    DialogRecorder& dialogs;
    bool whileUpdating = false;
    TfMain* main = nullptr;
    QStringList found; // the driving views, with what they drive

    static constexpr int kMostRows = 6;

    void Settle() { QV_TRY_VERIFY(idle(page)); }

    void Explore()
    {
        QSet<QAbstractItemView*> tried;
        for (;;) {
            QAbstractItemView* view = nullptr;
            for (QAbstractItemView* v : page.findChildren<QAbstractItemView*>())
                if (!view && !tried.contains(v) && isRowView(v) && v->model()->rowCount() >= 2)
                    view = v;
            if (!view)
                return;
            tried.insert(view);
            QV_CHECKED(Try(*view));
        }
    }

    void Try(QAbstractItemView& view)
    {
        const int rows = std::min(view.model()->rowCount(), kMostRows);
        QList<PageTexts> byClick;
        int boxed = -1; // a row whose click answers with a message
        for (int r = 0; r < rows; ++r) {
            const qsizetype messages = dialogs.shown.size();
            clickRow(view, r);
            QV_CHECKED(Settle());
            byClick << pageTexts(page, &view);
            if (boxed < 0 && dialogs.shown.size() > messages)
                boxed = r;
        }
        QStringList driven;
        for (auto it = byClick.first().begin(); it != byClick.first().end(); ++it)
            for (const PageTexts& shown : byClick)
                if (shown.value(it.key()) != it.value() && !driven.contains(it.key()))
                    driven << it.key();
        int richest = 0;
        const auto filled = [&](int r) {
            int n = 0;
            for (const QString& w : driven)
                n += int(byClick[r].value(w).size());
            return n;
        };
        for (int r = 1; r < rows; ++r)
            richest = filled(r) > filled(richest) ? r : richest;
        if (!driven.isEmpty()) {
            found << view.objectName() + QStringLiteral(" -> ") + driven.join(QStringLiteral(", "));
            if (whileUpdating) {
                QV_CHECKED(CheckWhileUpdating(view, byClick, driven));
            } else {
                QV_CHECKED(CheckByKeys(view, byClick));
                if (boxed >= 0)
                    QV_CHECKED(CheckKeysAfterABox(view, byClick, boxed));
            }
        }
        clickRow(view, richest);
        QV_CHECKED(Settle());
    }

    // Each row reached by an arrow key from the row beside it shows what a
    // click on it showed.
    void CheckByKeys(QAbstractItemView& view, const QList<PageTexts>& byClick)
    {
        for (int r = 0; r < byClick.size(); ++r) {
            clickRow(view, r > 0 ? r - 1 : 1);
            QV_CHECKED(Settle());
            QV_TRY_VERIFY(view.hasFocus());
            QV_CHECKED(press(r > 0 ? Qt::Key_Down : Qt::Key_Up));
            QV_CHECKED(Settle());
            QCOMPARE(view.currentIndex().row(), r);
            const PageTexts shown = pageTexts(page, &view);
            QVERIFY2(shown == byClick[r], qPrintable(view.objectName() + QStringLiteral(" row ") + QString::number(r)
                                                     + QStringLiteral(" by keys shows:\n") + describe(shown)
                                                     + QStringLiteral("\nby a click:\n") + describe(byClick[r])));
        }
    }

    // A press on the row whose click answers with a message, the box
    // answered and the release gone to it, not to the grid: the arrow keys
    // then move on and back without a message, and the details follow.
    void CheckKeysAfterABox(QAbstractItemView& view, const QList<PageTexts>& byClick, int boxed)
    {
        const int other = boxed > 0 ? boxed - 1 : boxed + 1;
        clickRow(view, other);
        QV_CHECKED(Settle());
        QV_TRY_VERIFY(view.hasFocus());
        const qsizetype messages = dialogs.shown.size();
        pressWithoutRelease(view, boxed);
        QV_CHECKED(Settle());
        QCOMPARE(dialogs.shown.size(), messages + 1);
        for (const int r : {other, boxed, other}) {
            QV_CHECKED(press(r < view.currentIndex().row() ? Qt::Key_Up : Qt::Key_Down));
            QV_CHECKED(Settle());
            QCOMPARE(view.currentIndex().row(), r);
            const PageTexts shown = pageTexts(page, &view);
            QVERIFY2(dialogs.shown.size() == messages + 1,
                     qPrintable(view.objectName() + QStringLiteral(": a key to row ") + QString::number(r)
                                + QStringLiteral(" after the box answered a press showed ")
                                + dialogs.texts().join(QLatin1Char('|'))));
            QVERIFY2(shown == byClick[r], qPrintable(view.objectName() + QStringLiteral(" row ") + QString::number(r)
                                                     + QStringLiteral(" by keys after a box shows:\n")
                                                     + describe(shown) + QStringLiteral("\nby a click:\n")
                                                     + describe(byClick[r])));
        }
    }

    // The mouse goes down on the row and its release goes elsewhere, as it
    // does when the press opens a box.
    void pressWithoutRelease(QAbstractItemView& view, int row)
    {
        const QModelIndex index = view.model()->index(row, firstShownColumn(view));
        view.scrollTo(index);
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, view.visualRect(index).center());
        QCoreApplication::processEvents();
        QTest::mouseRelease(view.window(), Qt::LeftButton, {}, QPoint(1, 1));
    }

    // While the project updates, a press on another row is told why nothing
    // shows (the box takes its release); the row an arrow key then moves to
    // shows nothing of the row left (nothing, or its own details) and no
    // message; once the update ends it shows its own.
    void CheckWhileUpdating(QAbstractItemView& view, const QList<PageTexts>& byClick, const QStringList& driven)
    {
        clickRow(view, 1);
        QV_CHECKED(Settle());
        QV_TRY_VERIFY(view.hasFocus());
        {
            ProjectsUpdating updating(*main);
            qsizetype messages = dialogs.shown.size();
            pressWithoutRelease(view, 0);
            QCOMPARE(view.currentIndex().row(), 0);
            // The PPC pages answer a click while the project updates.
            if (qobject_cast<TPPCReportPage*>(&page)) {
                QCOMPARE(dialogs.shown.size(), messages + 1);
                QCOMPARE(dialogs.shown.last().caption, QStringLiteral("Project is updating..."));
            }
            messages = dialogs.shown.size();
            QV_CHECKED(press(Qt::Key_Down));
            QCOMPARE(view.currentIndex().row(), 1);
            const PageTexts shown = pageTexts(page, &view);
            for (const QString& w : driven)
                QVERIFY2(shown.value(w).isEmpty() || shown.value(w) == byClick[1].value(w),
                         qPrintable(view.objectName() + QStringLiteral(" moved to row 1 while updating; ") + w
                                    + QStringLiteral(" shows ") + shown.value(w).join(QLatin1Char('|'))));
            QVERIFY2(dialogs.shown.size() == messages, qPrintable(dialogs.texts().join(QLatin1Char('|'))));
        }
        QV_TRY_VERIFY2(idle(page) && pageTexts(page, &view) == byClick[1],
                       qPrintable(view.objectName() + QStringLiteral(" after the update shows:\n")
                                  + describe(pageTexts(page, &view)) + QStringLiteral("\nrow 1 by a click:\n")
                                  + describe(byClick[1])));
    }
};

// How a project page gets the rows it shows: its project opened, and the
// fetch of the pages that fetch.
using Load = std::function<void(TfMain&, QWidget&, DialogRecorder&)>;

const QMap<QPair<TMainPage, int>, Load>& fetches()
{
    static const QMap<QPair<TMainPage, int>, Load> byPage{{{TMainPage::SE, 1}, gatherTopSites},
                                                          {{TMainPage::PPC, 1}, fetchPPC("btnFetchSites", false)},
                                                          {{TMainPage::PPC, 2}, fetchPPC("btnFetchStats", true)},
                                                          {{TMainPage::PPC, 3}, fetchPPC("btnFetchDomains", true)}};
    return byPage;
}

Load loadOf(TMainPage section, int subIndex)
{
    if (const Load load = fetches().value({section, subIndex}))
        return load;
    if (section == TMainPage::SE)
        return openPositions;
    return [](TfMain& main, QWidget&, DialogRecorder&) { QV_CHECKED(openProject<TePPCProjectNav>(main, stored.PPC)); };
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
        TfMain& main = window.main;
        QWidget* frame = nullptr;
        QV_CHECKED(window.ShowToolPage(TMainPage(section), subPage, frame));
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

        QV_CHECKED(press(Qt::Key_F, Qt::ControlModifier));
        TdFindInGrid* find = main.FindInGridDialog();
        QVERIFY(find && find->isVisible());
        QV_TRY_VERIFY(find->isActiveWindow());
        QV_CHECKED(type(QStringLiteral("beta")));
        QV_CHECKED(press(Qt::Key_Return));
        QCOMPARE(find->Grid()->currentIndex().row(), 1);
        for (int key : leaving)
            QV_CHECKED(press(Qt::Key(key)));
        QV_TRY_VERIFY(!find->isVisible());
        QV_CHECKED(backToMainWindow(main));

        QV_CHECKED(press(Qt::Key_F, Qt::ControlModifier));
        QV_TRY_VERIFY(find->isActiveWindow());
        QV_CHECKED(type(QStringLiteral("gamma seo")));
        QV_CHECKED(press(Qt::Key_Return));
        QVERIFY(find->isVisible());
        QCOMPARE(named<QLineEdit>(*find, "edText")->text(), QStringLiteral("gamma seo"));
        QCOMPARE(find->Grid()->currentIndex().row(), 2);
        QCOMPARE(main.CurrentPage(), TMainPage::SE);
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.texts().join(QLatin1Char('|'))));
        QV_CHECKED(press(Qt::Key_Escape));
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
            {{"boots", {"b.example"}},
             {"hats", {"a.example", "c.example"}},
             {"shoes", {"a.example", "b.example"}},
             {"socks", {}}}};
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

        QV_CHECKED(press(Qt::Key_F, Qt::ControlModifier));
        TdFindInGrid* find = main.FindInGridDialog();
        QVERIFY(find && find->isVisible());
        QCOMPARE(find->Grid(), grid);
        QV_TRY_VERIFY(find->isActiveWindow());
        QV_CHECKED(type(page.Find));
        QV_CHECKED(press(Qt::Key_Return));
        const int found = grid->currentIndex().row();
        QCOMPARE(keyOf(found), page.Find);
        QV_TRY_COMPARE(page.Details(*frame), page.DetailsOf.value(page.Find));
        QV_CHECKED(press(Qt::Key_Escape));
        QV_TRY_VERIFY(!find->isVisible());
        QV_CHECKED(backToMainWindow(main));

        // Into the grid with a click on the row found, then one row on.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(found, page.KeyColumn)).center());
        QV_TRY_VERIFY(grid->hasFocus());
        QV_CHECKED(press(found > 0 ? Qt::Key_Up : Qt::Key_Down));
        const int moved = grid->currentIndex().row();
        QCOMPARE(moved, found > 0 ? found - 1 : found + 1);
        QV_TRY_COMPARE(page.Details(*frame), page.DetailsOf.value(keyOf(moved)));
        QVERIFY2(dialogs.shown.size() <= 1, qPrintable(dialogs.texts().join(QLatin1Char('|')))); // the fetch's own
    }

    // After a fetch clicked with the mouse the grid takes the focus and makes
    // its first row current, whose details show: it is the row highlighted,
    // not only framed.
    void theRowAFetchMakesCurrentIsSelected_data()
    {
        QTest::addColumn<int>("subPage");
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<bool>("allChecks");
        QTest::addColumn<QByteArray>("grid");
        QTest::newRow("PPC top sites") << 1 << QByteArray("btnFetchSites") << false << QByteArray("sgResults");
        QTest::newRow("PPC websites keyword list")
            << 3 << QByteArray("btnFetchDomains") << true << QByteArray("sgDomains");
    }
    void theRowAFetchMakesCurrentIsSelected()
    {
        QFETCH(int, subPage);
        QFETCH(QByteArray, button);
        QFETCH(bool, allChecks);
        QFETCH(QByteArray, grid);
        BuiltInWindow window;
        QWidget* frame = nullptr;
        QV_CHECKED(window.ShowToolPage(TMainPage::PPC, subPage, frame));
        DialogRecorder dialogs;
        QV_CHECKED(openProject<TePPCProjectNav>(window.main, stored.PPC));
        auto* ppcPage = qobject_cast<TPPCReportPage*>(frame);
        QVERIFY(ppcPage);
        // Clicked with the mouse, the button takes the focus, and hands it
        // on to the grid as it is disabled while the query runs.
        dialogs.answerWith(PickChecks(stored.PPCChecks.first(), allChecks ? stored.PPCChecks.last() : -1));
        auto* fetch = named<QPushButton>(*frame, button.constData());
        QV_TRY_VERIFY(fetch->isEnabled());
        QSignalSpy ended(ppcPage, &TPPCReportPage::queryFinished);
        QTest::mouseClick(fetch, Qt::LeftButton);
        QVERIFY(ended.wait(HangGuard::LimitMs()));
        QV_TRY_VERIFY(idle(*frame));
        // On a desktop the date picker is a window of its own: the main
        // window is active again only after the query started, and the grid
        // that took the button's focus then gets it.
        {
            QWidget picker;
            picker.show();
            picker.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&picker, HangGuard::LimitMs()));
        }
        QV_CHECKED(backToMainWindow(window.main));
        auto* view = named<QTableView>(*frame, grid.constData());
        QVERIFY(view->model()->rowCount() > 1);
        const QModelIndex current = view->currentIndex();
        QVERIFY(current.isValid());
        QVERIFY2(view->selectionModel()->isRowSelected(current.row()),
                 qPrintable(QStringLiteral("row %1 is current, rows %2 selected")
                                .arg(current.row())
                                .arg(view->selectionModel()->selectedRows().size())));
    }

    // A press whose release never reaches the grid (a box the press opened
    // took it, or a menu did) lends its click to no later row change: the
    // row an arrow key or Find reaches shows its details without the
    // message a click answers with.
    void aPressWhoseReleaseWentElsewhereIsNoLaterClick_data()
    {
        QTest::addColumn<int>("from");    // the row clicked first
        QTest::addColumn<int>("pressed"); // then pressed, the release going elsewhere
        QTest::addColumn<bool>("byFind"); // then moved by Find (else by the Down key)
        QTest::addColumn<int>("reached");
        QTest::newRow("another row, then Down") << 0 << 1 << false << 2;
        QTest::newRow("another row, then Find") << 0 << 1 << true << 0;
        QTest::newRow("the current row, then Down") << 1 << 1 << false << 2;
        QTest::newRow("the current row, then Find") << 1 << 1 << true << 0;
    }
    void aPressWhoseReleaseWentElsewhereIsNoLaterClick()
    {
        QFETCH(int, from);
        QFETCH(int, pressed);
        QFETCH(bool, byFind);
        QFETCH(int, reached);
        auto model = sampleModel();
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* grid = new QTableView(&window);
        auto* elsewhere = new QWidget(&window);
        layout->addWidget(grid);
        layout->addWidget(elsewhere);
        grid->setModel(model.get());
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        QList<QPair<int, bool>> shown; // row, by a click
        CurrentRowDetails::Follow(*grid, [&shown](const QModelIndex& index, bool byMouse) {
            shown.append({index.row(), byMouse});
            if (byMouse)
                ShowInfoMessage(QStringLiteral("Nothing to show for this row"));
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, HangGuard::LimitMs()));
        DialogRecorder dialogs;
        const auto centre = [grid](int row) { return grid->visualRect(grid->model()->index(row, 0)).center(); };

        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(from));
        QCOMPARE(shown.last(), qMakePair(from, true));
        // The box the press opens is answered; its release goes to the box.
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, centre(pressed));
        QCoreApplication::processEvents();
        QTest::mouseRelease(elsewhere, Qt::LeftButton, {}, QPoint(1, 1));
        const qsizetype boxes = dialogs.shown.size();
        QCOMPARE(boxes, pressed == from ? 1 : 2);
        if (byFind)
            grid->setCurrentIndex(grid->model()->index(reached, 0));
        else
            QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->currentIndex().row(), reached);
        QCOMPARE(shown.last(), qMakePair(reached, false));
        QVERIFY2(dialogs.shown.size() == boxes, qPrintable(dialogs.texts().join(QLatin1Char('|'))));
        // And a click after it is a click again.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(1));
        QCOMPARE(shown.last(), qMakePair(1, true));
    }

    // On every project page, each view whose current row drives what other
    // views show follows its current row however it moves: by keys as by a
    // click, and while the project updates it shows nothing of the row left,
    // then the current row's once the update ends.
    void viewsFollowTheCurrentRowThatDrivesThem_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("subPage");
        QTest::addColumn<bool>("whileUpdating");
        ToolPages::ResetToBuiltIn();
        for (const TToolPage& p : ToolPages::All()) {
            if ((p.Section != TMainPage::SE && p.Section != TMainPage::PPC) || p.Navigator || p.SubIndex < 0)
                continue;
            for (const bool updating : {false, true})
                QTest::addRow("%s: %s%s", p.Section == TMainPage::SE ? "SE" : "PPC", qPrintable(p.Caption),
                              updating ? ", project updating" : "")
                    << int(p.Section) << p.SubIndex << updating;
        }
    }
    void viewsFollowTheCurrentRowThatDrivesThem()
    {
        QFETCH(int, section);
        QFETCH(int, subPage);
        QFETCH(bool, whileUpdating);
        BuiltInWindow window;
        TfMain& main = window.main;
        QWidget* frame = nullptr;
        QV_CHECKED(window.ShowToolPage(TMainPage(section), subPage, frame));
        DialogRecorder dialogs;
        QV_CHECKED(loadOf(TMainPage(section), subPage)(main, *frame, dialogs));
        QV_TRY_VERIFY(idle(*frame));
        DrivingViews views{*frame, dialogs, whileUpdating, &main, {}};
        QV_CHECKED(views.Explore());
        qInfo("%s", qPrintable(views.found.join(QStringLiteral("; "))));
        // The rows a page fetched are read with their details beside them.
        if (fetches().contains({TMainPage(section), subPage}))
            QVERIFY(!views.found.isEmpty());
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
        // "socks" shows no ad: a click on it is told so.
        PPCHistory ppc({QStringLiteral("shoes"), QStringLiteral("boots"), QStringLiteral("hats"),
                        QStringLiteral("socks")});
        const int first = ppc.Check(0);
        const int second = ppc.Check(1);
        ppc.Page(QStringLiteral("shoes"), first, {QStringLiteral("a.example"), QStringLiteral("b.example")});
        ppc.Page(QStringLiteral("boots"), first, {QStringLiteral("b.example")});
        ppc.Page(QStringLiteral("hats"), first, {QStringLiteral("c.example"), QStringLiteral("a.example")});
        // An ad of its own, so that the checks of a keyword preview different ads.
        ppc.Show(QStringLiteral("shoes"), second, QStringLiteral("a.example"), 1,
                 ppc.Ad(QStringLiteral("Shoes on sale")));
        stored.PPC = ppc.Id();
        stored.PPCChecks = ppc.checks;
    }
};

QV_UI_TEST_MAIN(TestFindInGrid)
#include "test_find_in_grid.moc"
