// The windows on a 1366 x 768 screen (and, built a second time, on a
// 1920 x 1080 one): the main window at its default size and every settings
// page and dialog show each field at least at its own minimum height,
// unclipped, with whole tab captions and column headers; the pages keep
// within the window once they hold results and long failure statuses; the
// project dialog's caption, first focus and width.
#include "UiTestMain.h"

#include "test_ppc_report_support.h"
#include "test_ppc_support.h"
#include "test_seo_support.h"

#include "DialogRecorder.h"
#include "LayoutCheck.h"
#include "base/MakerSite.h"
#include "base/PlainToolTip.h"
#include "base/TColumnFit.h"
#include "base/TdClipboardPaste.h"
#include "base/TdMsgGeneral.h"
#include "base/TdMsgQuestion.h"
#include "base/UiLook.h"
#include "engines/keywords/KeywordDataService.h"
#include "help/TdContactSupport.h"
#include "help/TdFirstUse.h"
#include "keywords/TfKeywordFinder.h"
#include "main/TdAbout.h"
#include "main/TdFindInGrid.h"
#include "main/TdSplash.h"
#include "main/TfMain.h"
#include "model/TSearchEngineProject.h"
#include "pageanalysis/TfPageAnalysis.h"
#include "ppc/TdModifyPPCProj.h"
#include "project/TdScheduleEditor.h"
#include "seoanalysis/TSeoAnalysisModel.h"
#include "seoanalysis/TfSeoAnalysis.h"
#include "seproject/TdModifySEProj.h"
#include "seproject/TeSEProjectNav.h"
#include "seproject/TdSearchEngineReportSettings.h"
#include "settings/TAppSettings.h"
#include "settings/TdInternetConnection.h"
#include "softwareupdate/TdSoftwareUpdate.h"
#include "storage/TdbSEProjects.h"
#include "util/SettingsStore.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextEdit>
#include <QToolTip>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

#ifndef QV_LAYOUT_SCREEN
#define QV_LAYOUT_SCREEN QSize(1366, 768)
#endif

namespace {

const QSize kScreen = QV_LAYOUT_SCREEN;

// Where the main window opens on this screen.
QSize defaultWindowSize()
{
    return kScreen.width() < 1600 ? QSize(1145, 668) : QSize(1536, 918);
}

// What of a page the user cannot see without scrolling sideways: a widget
// outside the part of its page's scroll area that shows, and result grids
// whose columns reach past their own width.
QStringList outOfSight(QWidget* page, std::initializer_list<const char*> widgets)
{
    QStringList faults;
    QScrollArea* area = nullptr;
    for (QWidget* w = page->parentWidget(); w && !area; w = w->parentWidget())
        area = qobject_cast<QScrollArea*>(w);
    const QRect shown = area ? QRect(QPoint(0, 0), area->viewport()->size()) : page->rect();
    for (const char* name : widgets) {
        auto* w = page->findChild<QWidget*>(QLatin1String(name));
        if (!w || !w->isVisible()) {
            faults << QStringLiteral("%1 is not shown").arg(QLatin1String(name));
            continue;
        }
        const QWidget* origin = area ? area->viewport() : page;
        const QRect at(w->mapTo(origin->window(), QPoint(0, 0)) - origin->mapTo(origin->window(), QPoint(0, 0)),
                       w->size());
        if (!shown.contains(at))
            faults << QStringLiteral("%1 at %2,%3 %4x%5 is outside the page's %6 px")
                          .arg(QLatin1String(name))
                          .arg(at.x())
                          .arg(at.y())
                          .arg(at.width())
                          .arg(at.height())
                          .arg(shown.width());
    }
    for (QTableView* grid : page->findChildren<QTableView*>()) {
        if (!grid->isVisible())
            continue;
        const QHeaderView* header = grid->horizontalHeader();
        const int used = header->length();
        if (used > grid->viewport()->width())
            faults << QStringLiteral("columns of %1 need %2 px, it shows %3")
                          .arg(grid->objectName())
                          .arg(used)
                          .arg(grid->viewport()->width());
    }
    return faults;
}

// Every cell of the first rows shows its whole text.
QStringList cutCells(QTableView* grid, int rows)
{
    QStringList faults;
    const QAbstractItemModel* model = grid->model();
    for (int r = 0; r < std::min(rows, model->rowCount()); ++r)
        for (int c = 0; c < model->columnCount(); ++c) {
            if (grid->isColumnHidden(c))
                continue;
            const QString text = model->index(r, c).data().toString();
            if (grid->fontMetrics().horizontalAdvance(text) > grid->columnWidth(c))
                faults
                    << QStringLiteral("%1 row %2 column %3 '%4' cut").arg(grid->objectName()).arg(r).arg(c).arg(text);
        }
    return faults;
}

// The cells of `column` that the grid cuts: narrower than the text with its
// margins, as the grid paints it.
QStringList cutInColumn(QTableView* grid, int column)
{
    QStringList faults;
    const QAbstractItemModel* model = grid->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex cell = model->index(r, column);
        if (grid->sizeHintForIndex(cell).width() > grid->columnWidth(column))
            faults << QStringLiteral("%1: '%2' in %3 px")
                          .arg(grid->objectName(), cell.data().toString())
                          .arg(grid->columnWidth(column));
    }
    return faults;
}

// Clicks a cell and tells whether the grid paints it selected in PanelColor.
bool selectedInPanelColor(QTableView* grid, int row, int column)
{
    const QModelIndex index = grid->model()->index(row, column);
    const QRect cell = grid->visualRect(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    LayoutCheck::Relayout();
    // A grid that edits on click: Escape leaves the cell selected, unedited.
    if (QWidget* editor = QApplication::focusWidget(); editor && editor != grid) {
        QTest::keyClick(editor, Qt::Key_Escape);
        LayoutCheck::Relayout();
    }
    if (!grid->selectionModel()->isSelected(index))
        return false;
    // A point of the cell's background, clear of its text and grid lines.
    const QImage image = grid->viewport()->grab().toImage();
    const QPoint at(cell.right() - 3, cell.top() + 3);
    const QColor painted = image.pixelColor(at * image.devicePixelRatio());
    if (painted.rgb() != PanelColor.rgb())
        qWarning("%s paints a selected cell %s, not %s", qPrintable(grid->objectName()), qPrintable(painted.name()),
                 qPrintable(PanelColor.name()));
    return painted.rgb() == PanelColor.rgb();
}

// The rows a grid reads from its model.
class RowReads : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        Read.insert(index.row());
        return QIdentityProxyModel::data(index, role);
    }
    mutable QSet<int> Read;
};

// The rows whose cells a grid measures (painting reads the model too, but
// never asks for a cell's size).
class SizeReads : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        Read.insert(index.row());
        return QStyledItemDelegate::sizeHint(option, index);
    }
    mutable QSet<int> Read;
};

void openSection(QWidget& main, const QString& caption)
{
    auto* list = main.findChild<QListWidget*>(QStringLiteral("pMainNav"));
    const QList<QListWidgetItem*> items = list->findItems(caption, Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    list->setCurrentItem(items.first());
    LayoutCheck::Relayout();
}

// Opens the PPC section and the project in its navigator, as a user does.
TePPCProjectNav* openPPCProject(TfMain& main, int id)
{
    openSection(main, QStringLiteral("PPC Analysis"));
    if (QTest::currentTestFailed())
        return nullptr;
    auto* nav = main.FindPage<TePPCProjectNav>();
    if (!nav)
        return nullptr;
    nav->LoadProjectList();
    auto* projects = named<QComboBox>(*nav, "cbProjects");
    projects->setCurrentIndex(projects->findData(id));
    QTest::mouseClick(named<QPushButton>(*nav, "btnLoad"), Qt::LeftButton);
    return nav;
}

// Opens a page of a tab widget by a click on its tab.
void openTab(QWidget* page)
{
    QWidget* w = page->parentWidget();
    while (w && !qobject_cast<QTabWidget*>(w))
        w = w->parentWidget();
    QVERIFY(w);
    auto* tabs = static_cast<QTabWidget*>(w);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tabs->indexOf(page)).center());
    LayoutCheck::Relayout();
    QCOMPARE(tabs->currentWidget(), page);
}

// The tool tip the view shows when the mouse rests on `index`; empty when none.
QString tipAt(QAbstractItemView* view, const QModelIndex& index)
{
    const QPoint at = view->visualRect(index).center();
    QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Where the panels of `page` stand: the sizes of each visible splitter and
// the edges of each visible group box and list, in the page's coordinates.
QStringList panelEdges(QWidget* page)
{
    QStringList edges;
    int n = 0;
    for (const QSplitter* split : page->findChildren<QSplitter*>()) {
        if (!split->isVisible())
            continue;
        QStringList sizes;
        for (int size : split->sizes())
            sizes << QString::number(size);
        edges << QStringLiteral("splitter %1: %2").arg(n++).arg(sizes.join(QLatin1Char(' ')));
    }
    // Each visible widget of the kind, by its name or its place among them.
    const auto placed = [page, &edges](const QString& kind, const auto& widgets) {
        int place = 0;
        for (const QWidget* w : widgets) {
            if (!w->isVisible() || qobject_cast<const QHeaderView*>(w))
                continue;
            const QRect at(w->mapTo(page, QPoint(0, 0)), w->size());
            edges << QStringLiteral("%1 %2 at %3,%4 %5x%6")
                         .arg(kind, w->objectName().isEmpty() ? QString::number(place) : w->objectName())
                         .arg(at.x())
                         .arg(at.y())
                         .arg(at.width())
                         .arg(at.height());
            ++place;
        }
    };
    placed(QStringLiteral("panel"), page->findChildren<QGroupBox*>());
    placed(QStringLiteral("list"), page->findChildren<QAbstractItemView*>());
    return edges;
}

// What moved since `before`, one line for each edge that did.
QStringList movedEdges(const QStringList& before, const QStringList& now, const QString& after)
{
    QStringList moved;
    for (const QString& edge : now)
        if (!before.contains(edge))
            moved << QStringLiteral("after %1: %2 (was %3)").arg(after, edge, before.join(QStringLiteral("; ")));
    return moved;
}

// A PPC page's query that a moved row started has ended.
void queryEnded(TPPCReportPage& page)
{
    LayoutCheck::Relayout();
    QV_TRY_VERIFY(!page.Querying());
    LayoutCheck::Relayout();
}

// Tells `seen` each move and resize of `w` while it lives.
class EventWatch : public QObject
{
public:
    EventWatch(QWidget* w, std::function<void(QEvent::Type)> seen)
        : m_seen(std::move(seen))
    {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Move || type == QEvent::Resize)
            m_seen(type);
        return false;
    }

private:
    std::function<void(QEvent::Type)> m_seen;
};

} // namespace

class TestWindowLayout : public QObject
{
    Q_OBJECT

    void checkEveryTab(QWidget* top, QStringList& faults) { faults << LayoutCheck::FaultsOnEveryTab(top); }

    static void settle(QWidget* w) { QVERIFY(LayoutCheck::Settle(w)); }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->size(), kScreen);
        LayoutCheck::QuietStart();
    }

    void mainWindowAndSettingsPages()
    {
        ToolPages::Clear();
        TfMain main;
        QV_CHECKED(settle(&main));
        // The default size on this screen, and the minimum fits the screen.
        QCOMPARE(main.size(), defaultWindowSize());
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(main.minimumWidth() <= screen.width() && main.minimumHeight() <= screen.height());
        QVERIFY(main.minimumWidth() <= main.width() && main.minimumHeight() <= main.height());

        QStringList faults = LayoutCheck::Faults(&main);
        auto* list = main.findChild<QListWidget*>(QStringLiteral("pMainNav"));
        for (const char* section : {"aGeneralSettings", "aHelp", "aUsefulResources"}) {
            main.findChild<QAction*>(QLatin1String(section))->trigger();
            LayoutCheck::Relayout();
            checkEveryTab(&main, faults);
        }
        for (int row = 0; row < list->count(); ++row) {
            list->setCurrentRow(row);
            LayoutCheck::Relayout();
            checkEveryTab(&main, faults);
        }
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        ToolPages::ResetToBuiltIn();
    }

    // Every tool page of this build, each section and tab opened as the user
    // opens them, with no project loaded.
    void mainWindowWithEveryPage()
    {
        ToolPages::ResetToBuiltIn();
        TfMain main;
        QV_CHECKED(settle(&main));
        QStringList faults;
        auto* list = main.findChild<QListWidget*>(QStringLiteral("pMainNav"));
        for (int row = 0; row < list->count(); ++row) {
            list->setCurrentRow(row);
            LayoutCheck::Relayout();
            checkEveryTab(&main, faults);
        }
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void dialogs()
    {
        QStringList faults;
        auto check = [&](QWidget& dialog) {
            QV_CHECKED(settle(&dialog));
            checkEveryTab(&dialog, faults);
            dialog.hide();
        };
        {
            TSearchEngineProject project(-1);
            TdModifySEProj d;
            d.SetProject(&project);
            QV_CHECKED(check(d));
        }
        {
            TdScheduleEditor d;
            QV_CHECKED(settle(&d));
            for (QRadioButton* kind : d.findChildren<QRadioButton*>()) {
                if (!kind->isVisible())
                    continue;
                kind->click();
                LayoutCheck::Relayout();
                faults << LayoutCheck::Faults(&d);
            }
            d.hide();
        }
        {
            TdClipboardPaste d;
            QV_CHECKED(check(d));
        }
        {
            TdInternetConnection d;
            QV_CHECKED(check(d));
            d.ShowSecondStep(true);
            QV_CHECKED(check(d));
        }
        {
            TdContactSupport d;
            QV_CHECKED(check(d));
        }
        {
            TAppSettings settings;
            TdFirstUse d(settings);
            QV_CHECKED(check(d));
        }
        {
            TdAbout d;
            QV_CHECKED(check(d));
        }
        {
            TdFindInGrid d;
            QV_CHECKED(check(d));
        }
        {
            TAppSettings settings;
            TdSoftwareUpdate d(settings, nullptr);
            QV_CHECKED(check(d));
        }
        {
            TdMsgGeneral d;
            QV_CHECKED(check(d));
            TdMsgQuestion q;
            QV_CHECKED(check(q));
        }
        {
            TdbSEProjects catalog;
            TSearchEngineProject project(-1);
            TdSearchEngineReportSettings d(project);
            QV_CHECKED(check(d));
        }
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void projectDialogCaptionAndFirstFocus()
    {
        TSearchEngineProject fresh(-1);
        TdModifySEProj add;
        add.SetProject(&fresh);
        QCOMPARE(add.windowTitle(), QStringLiteral("Add Search Engine Project"));
        add.show();
        QVERIFY(QTest::qWaitForWindowActive(&add, HangGuard::LimitMs()));
        QCOMPARE(QApplication::focusWidget(), add.findChild<QLineEdit*>(QStringLiteral("eProjectName")));
        // Typing goes straight into the name.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Shop"));
        QCOMPARE(add.findChild<QLineEdit*>(QStringLiteral("eProjectName"))->text(), QStringLiteral("Shop"));
        add.hide();

        TdbSEProjects catalog;
        TSearchEngineProject stored(-1);
        stored.SetName(QStringLiteral("Shop"));
        stored.SetDomain(QStringLiteral("www.shop.test"));
        stored.IncludeSearchEngine(seGoogle);
        stored.AddKeyword(QStringLiteral("shoes"));
        stored.Save();
        QVERIFY(stored.Id() >= 0);
        TdModifySEProj edit;
        edit.SetProject(&stored);
        QCOMPARE(edit.windowTitle(), QStringLiteral("Modify Search Engine Project"));
    }

    // The keyword difficulty page with a rated analysis, then with failed
    // pages: every control and column in sight, the grid's figures whole.
    void keywordDifficultyPageWithResults()
    {
        SeoServices services;
        ServiceAddresses::setOverride(MakerSite::kProductSite.key, services.server.baseUrl());
        ToolPages::ResetToBuiltIn();
        TfMain main;
        QV_CHECKED(settle(&main));
        QCOMPARE(main.size(), defaultWindowSize());
        QV_CHECKED(openSection(main, QStringLiteral("SEO Analysis")));
        auto* page = main.FindPage<TfSeoAnalysis>();
        QVERIFY(page);
        auto* phrase = named<QComboBox>(*page, "cbPhrase");
        auto* top = named<QComboBox>(*page, "cbGetTop");
        auto analyse = [&] {
            phrase->lineEdit()->selectAll();
            QTest::keyClicks(phrase->lineEdit(), kPhrase);
            top->setCurrentIndex(top->findText(QStringLiteral("10 results")));
            QSignalSpy ended(page, &TfSeoAnalysis::analysisEnded);
            QTest::mouseClick(named<QPushButton>(*page, "btnAnalyze"), Qt::LeftButton);
            QVERIFY(ended.wait(HangGuard::LimitMs()));
            LayoutCheck::Relayout();
        };
        QV_CHECKED(analyse());
        QVERIFY(named<QLabel>(*page, "lbRating")->isVisible());
        QStringList faults = LayoutCheck::Faults(&main);
        faults << outOfSight(page, {"btnAnalyze", "btnSave", "lbRating", "iStar5", "lbYahooCompetingCount"});
        auto* grid = named<QTableView>(*page, "sgResults");
        faults << cutCells(grid, 10).filter(QRegularExpression(QStringLiteral("column ([02-9]|1[0-3]) ")));
        LayoutCheck::SaveShot(main, QStringLiteral("keyword_difficulty"));

        // Pages that fail name themselves in the status line, which stays
        // within the page however many there are.
        for (int n : {2, 3, 4, 5, 6, 7, 8})
            services.Break(QStringLiteral("/site%1/page.html").arg(n));
        QV_CHECKED(analyse());
        const QString status = named<QLabel>(*page, "lbStatus")->text();
        if (!status.startsWith(QLatin1String("7 failures: ")) || !status.endsWith(QLatin1String(" and 5 more")))
            faults << QStringLiteral("the status names every failure: ") + status;
        faults << LayoutCheck::Faults(&main);
        faults << outOfSight(page, {"btnAnalyze", "btnSave", "lbStatus"});
        LayoutCheck::SaveShot(main, QStringLiteral("keyword_difficulty_failures"));
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY(selectedInPanelColor(grid, 2, TSeoAnalysisModel::WebsiteColumn));
    }

    // A PPC update whose every keyword failed: its status names the first
    // failures and counts the rest; every PPC tab keeps its buttons in sight.
    void ppcTabsWithALongFailureStatus()
    {
        FixtureServer server;
        AdPages pages(server);
        ServiceAddresses::setOverride(MakerSite::kProductSite.key, server.baseUrl());
        QStringList keywords;
        for (int i = 0; i < 12; ++i) {
            keywords << QStringLiteral("waterproof walking boots for wide feet in size %1").arg(i + 3);
            pages.Answer(keywords.last(), Reply::statusOnly(403));
        }
        ToolPages::ResetToBuiltIn();
        TfMain main;
        QV_CHECKED(settle(&main));
        // The window has opened the project catalogue.
        const int id = MakePPCProject(QStringLiteral("Boots"), keywords);
        QV_CHECKED(openSection(main, QStringLiteral("PPC Analysis")));
        auto* nav = main.FindPage<TePPCProjectNav>();
        auto* page = main.FindPage<TfPPCKeywords>();
        QVERIFY(nav && page);
        nav->LoadProjectList();
        auto* projects = named<QComboBox>(*nav, "cbProjects");
        projects->setCurrentIndex(projects->findData(id));
        QTest::mouseClick(named<QPushButton>(*nav, "btnLoad"), Qt::LeftButton);
        QSignalSpy ended(page, &TfPPCKeywords::UpdateEnded);
        QTest::mouseClick(named<QPushButton>(*page, "btnAdd"), Qt::LeftButton);
        QVERIFY(arrived(ended));
        LayoutCheck::Relayout();
        const QString status = named<QLabel>(*page, "lbStatus")->text();
        QVERIFY2(status.contains(QLatin1String("12 ad checks failed")) && status.contains(QLatin1String("more")),
                 qPrintable(status));
        QStringList faults = LayoutCheck::FaultsOnEveryTab(&main);
        auto* tabs = page->parentWidget();
        while (tabs && !qobject_cast<QTabWidget*>(tabs))
            tabs = tabs->parentWidget();
        QVERIFY(tabs);
        auto* ppcTabs = static_cast<QTabWidget*>(tabs);
        for (int i = 0; i < ppcTabs->count(); ++i) {
            QTest::mouseClick(ppcTabs->tabBar(), Qt::LeftButton, {}, ppcTabs->tabBar()->tabRect(i).center());
            LayoutCheck::Relayout();
            faults << LayoutCheck::Faults(&main);
            QWidget* shown = ppcTabs->currentWidget();
            QScrollArea* area = shown->findChild<QScrollArea*>();
            QWidget* content = area && area->widget() ? area->widget() : shown;
            faults << outOfSight(content, {});
        }
        ppcTabs->setCurrentIndex(0);
        LayoutCheck::Relayout();
        faults << outOfSight(page, {"btnAdd", "btnExportasCSV", "lbStatus", "lbThreads"});
        LayoutCheck::SaveShot(main, QStringLiteral("ppc_failures"));
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The advertisers' addresses at the window's opening size: the websites
    // keyword list and the most popular keywords' matching websites show the
    // long domain whole beside their figures.
    void ppcDomainsShowWholeAtTheOpeningSize()
    {
        ToolPages::ResetToBuiltIn();
        TfMain main;
        QV_CHECKED(settle(&main));
        QCOMPARE(main.size(), defaultWindowSize());
        // The window has opened the project catalogue.
        const QString rival = QStringLiteral("www.rival-widget-outlet.com");
        const QString toms = QStringLiteral("www.toms-widgets.test");
        PPCHistory history({QStringLiteral("widgets"), QStringLiteral("boots")}, QStringLiteral("Widgets"));
        const int first = history.Check(0);
        const int second = history.Check(1);
        history.Page(QStringLiteral("widgets"), first, {rival, toms});
        history.Page(QStringLiteral("boots"), first, {toms});
        history.Page(QStringLiteral("widgets"), second, {toms, rival});
        auto* nav = openPPCProject(main, history.Id());
        auto* popular = main.FindPage<TfPPCPopularKeywords>();
        auto* websites = main.FindPage<TfPPCWebsiteKeywords>();
        QVERIFY(nav && popular && websites);
        DialogRecorder rec;

        QV_CHECKED(openTab(popular));
        rec.answerWith(PickChecks(first, second));
        QVERIFY(ClickAndWait(*popular, named<QPushButton>(*popular, "btnFetchStats")));
        auto* keywords = named<QTableView>(*popular, "sgResults");
        QVERIFY(ClickRow(*popular, keywords,
                         RowWith(keywords, TfPPCPopularKeywords::colKeyword, QStringLiteral("widgets"))));
        LayoutCheck::Relayout();
        auto* sites = named<QTableView>(*popular, "clbWebsites");
        QCOMPARE(sites->model()->rowCount(), 2);
        QStringList faults = cutInColumn(sites, TfPPCPopularKeywords::colWebsite);
        faults << outOfSight(popular, {});
        LayoutCheck::SaveShot(main, QStringLiteral("ppc_popular_domains"));

        QV_CHECKED(openTab(websites));
        rec.answerWith(PickChecks(first, second));
        QVERIFY(ClickAndWait(*websites, named<QPushButton>(*websites, "btnFetchDomains")));
        LayoutCheck::Relayout();
        auto* domains = named<QTableView>(*websites, "sgDomains");
        QCOMPARE(domains->model()->rowCount(), 2);
        faults << cutInColumn(domains, TfPPCWebsiteKeywords::colDomain);
        faults << outOfSight(websites, {});
        LayoutCheck::SaveShot(main, QStringLiteral("ppc_website_domains"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // At the opening size the PPC report pages keep their splits, panels and
    // lists where the fetch left them while the current row moves by keys
    // through every grid of the page, between keywords with and without ads
    // (a list's Save button comes and goes) and advertisers of long and short
    // addresses; the long address stays whole.
    void ppcPanelsStayWhileTheCurrentRowMoves()
    {
        ToolPages::ResetToBuiltIn();
        TfMain main;
        QV_CHECKED(settle(&main));
        QCOMPARE(main.size(), defaultWindowSize());
        const QString rival = QStringLiteral("www.rival-widget-outlet.com");
        const QString toms = QStringLiteral("www.toms-widgets.test");
        PPCHistory history({QStringLiteral("widgets"), QStringLiteral("boots"), QStringLiteral("gadgets"),
                            QStringLiteral("socks")},
                           QStringLiteral("Widgets"));
        const int first = history.Check(0);
        const int second = history.Check(1);
        history.Page(QStringLiteral("widgets"), first, {rival, toms});
        history.Page(QStringLiteral("gadgets"), first, {toms});
        history.Page(QStringLiteral("widgets"), second, {toms, rival});
        history.Page(QStringLiteral("socks"), second, {QStringLiteral("a.test")});
        QVERIFY(openPPCProject(main, history.Id()));
        DialogRecorder rec;

        QStringList faults;
        const std::initializer_list<std::pair<TPPCReportPage*, const char*>> pages{
            {main.FindPage<TfPPCTopSites>(), "btnFetchSites"},
            {main.FindPage<TfPPCPopularKeywords>(), "btnFetchStats"},
            {main.FindPage<TfPPCWebsiteKeywords>(), "btnFetchDomains"}};
        for (const auto& [page, fetch] : pages) {
            QVERIFY(page);
            QV_CHECKED(openTab(page));
            rec.answerWith(PickChecks(first, second));
            QVERIFY(ClickAndWait(*page, named<QPushButton>(*page, fetch)));
            LayoutCheck::Relayout();
            const QStringList edges = panelEdges(page);
            for (QTableView* grid : page->findChildren<QTableView*>()) {
                const int rows = grid->model()->rowCount();
                if (!grid->isVisible() || rows < 2)
                    continue;
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                  grid->visualRect(grid->model()->index(0, 0)).center());
                QV_CHECKED(queryEnded(*page));
                faults << movedEdges(edges, panelEdges(page),
                                     QStringLiteral("a click on row 0 of %1").arg(grid->objectName()));
                for (int key : {int(Qt::Key_Down), int(Qt::Key_Up)}) {
                    for (int step = 1; step < rows; ++step) {
                        QTest::keyClick(grid, Qt::Key(key));
                        QV_CHECKED(queryEnded(*page));
                        const QString row = grid->currentIndex().siblingAtColumn(0).data().toString()
                                            + QLatin1Char(' ')
                                            + grid->currentIndex().siblingAtColumn(1).data().toString();
                        faults << movedEdges(edges, panelEdges(page),
                                             QStringLiteral("%1 to '%2' in %3")
                                                 .arg(key == Qt::Key_Down ? "Down" : "Up", row, grid->objectName()));
                        if (auto* sites = page->findChild<QTableView*>(QStringLiteral("clbWebsites")))
                            faults << cutInColumn(sites, TfPPCPopularKeywords::colWebsite);
                    }
                }
            }
        }
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A keyword checked more than a thousand times in the range has shares
    // below a tenth of a per cent: at the opening size its matching websites
    // show them and the long address beside them whole.
    void ppcSmallSharesShowWholeAtTheOpeningSize()
    {
        ToolPages::ResetToBuiltIn();
        TfMain main;
        QV_CHECKED(settle(&main));
        QCOMPARE(main.size(), defaultWindowSize());
        const QString keyword = QStringLiteral("blue widgets");
        // A long keyword beside it leaves the matching websites their least width.
        PPCHistory history({keyword, QStringLiteral("blue widgets with free next day delivery and free returns")},
                           QStringLiteral("Widgets"));
        const int ad = history.Ad(QStringLiteral("Blue widgets"));
        for (int day = 0; day < 1001; ++day)
            history.Show(keyword, history.Check(day), QStringLiteral("a.test"), 1, ad);
        history.Show(keyword, history.checks.last(), QStringLiteral("www.discount-widget-warehouse-direct.com"), 2,
                     ad);
        // More advertisers than the list shows at once: its scroll bar takes its room.
        for (int shop = 0; shop < 40; ++shop)
            history.Show(keyword, history.checks[shop], QStringLiteral("shop%1.test").arg(shop), 2, ad);
        QVERIFY(openPPCProject(main, history.Id()));
        auto* popular = main.FindPage<TfPPCPopularKeywords>();
        QVERIFY(popular);
        QV_CHECKED(openTab(popular));
        DialogRecorder rec;
        rec.answerWith(PickChecks(history.checks.first(), history.checks.last()));
        QVERIFY(ClickAndWait(*popular, named<QPushButton>(*popular, "btnFetchStats")));
        auto* keywords = named<QTableView>(*popular, "sgResults");
        QVERIFY(ClickRow(*popular, keywords, RowWith(keywords, TfPPCPopularKeywords::colKeyword, keyword)));
        LayoutCheck::Relayout();
        auto* sites = named<QTableView>(*popular, "clbWebsites");
        QCOMPARE(sites->model()->rowCount(), 42);
        QCOMPARE(Cells(sites).first(), (QStringList{QStringLiteral("100%"), QStringLiteral("a.test")}));
        QVERIFY(Cells(sites).contains(
            QStringList{QStringLiteral("0.0999%"), QStringLiteral("www.discount-widget-warehouse-direct.com")}));
        QVERIFY(sites->verticalScrollBar()->isVisible());
        QStringList faults = cutInColumn(sites, TfPPCPopularKeywords::colShare);
        faults << cutInColumn(sites, TfPPCPopularKeywords::colWebsite);
        faults << outOfSight(popular, {});
        LayoutCheck::SaveShot(main, QStringLiteral("ppc_popular_small_shares"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // At the opening size the keyword finder's two panels stay where they
    // are when keywords arrive, when the first keyword is saved and the
    // saved list's buttons appear, and when the list is cleared again.
    void keywordFinderPanelsStayWhenKeywordsAreSaved()
    {
        FixtureServer server;
        ServiceAddresses::setOverride(KeywordDataAddresses::BaseAddress.key, server.url(QStringLiteral("/kd")));
        ServiceAddresses::setOverride(KeywordDataAddresses::AccessToken.key, QStringLiteral("test-token"));
        server.serveText("/kd/unixtime.php", "1700000000", "text/plain");
        server.serveText("/kd/v5.4/json.php", R"({"status":"ok","data":"{}"})", "application/json");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("keywords.txt"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("blue widgets\ncheap blue widgets for sale\n");
        }
        ToolPages::ResetToBuiltIn();
        TfMain main;
        QV_CHECKED(settle(&main));
        QCOMPARE(main.size(), defaultWindowSize());
        QV_CHECKED(openSection(main, QStringLiteral("Keyword Tools")));
        auto* finder = main.FindPage<TfKeywordFinder>();
        QVERIFY(finder);
        QV_CHECKED(openTab(finder));
        const QStringList edges = panelEdges(finder);
        QStringList faults;
        QTest::mouseClick(named<QPushButton>(*finder, "pImportButton"), Qt::LeftButton);
        {
            DialogRecorder rec;
            rec.pickInFileDialog(file);
            QTest::mouseClick(named<QPushButton>(*finder, "btnBrowse"), Qt::LeftButton);
        }
        {
            QSignalSpy ended(finder, &TfKeywordFinder::runEnded);
            QTest::mouseClick(named<QPushButton>(*finder, "btnImportKeywords"), Qt::LeftButton);
            QVERIFY(ended.wait(HangGuard::LimitMs()));
        }
        LayoutCheck::Relayout();
        auto* found = named<QTableView>(*finder, "lvResults");
        QCOMPARE(found->model()->rowCount(), 2);
        faults << movedEdges(edges, panelEdges(finder), QStringLiteral("the import"));
        QTest::mouseClick(found->viewport(), Qt::LeftButton, {}, found->visualRect(found->model()->index(0, 0)).center());
        QTest::mouseClick(named<QPushButton>(*finder, "btnMove"), Qt::LeftButton);
        LayoutCheck::Relayout();
        auto* saved = named<QTableView>(*finder, "lvSaved");
        QCOMPARE(saved->model()->rowCount(), 1);
        QVERIFY(named<QPushButton>(*finder, "btnSendSorter")->isVisible());
        faults << movedEdges(edges, panelEdges(finder), QStringLiteral("the first keyword saved"));
        LayoutCheck::SaveShot(main, QStringLiteral("finder_first_saved"));
        faults << LayoutCheck::TextFaults(&main);
        QTest::mouseClick(named<QPushButton>(*finder, "btnClearList"), Qt::LeftButton);
        LayoutCheck::Relayout();
        QCOMPARE(saved->model()->rowCount(), 0);
        faults << movedEdges(edges, panelEdges(finder), QStringLiteral("the saved list cleared"));
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The schedule editor, opened from the navigator on each kind of
    // schedule a few times: shown once, at its final size, centred over the
    // main window and whole on the screen; it neither moves nor changes size
    // after it shows.
    void scheduleEditorOpensOnceCentredOverTheWindow()
    {
        ToolPages::ResetToBuiltIn();
        TfMain main;
        QV_CHECKED(settle(&main));
        QCOMPARE(main.size(), defaultWindowSize());
        const int id = MakePPCProject(QStringLiteral("Widgets"), {QStringLiteral("widgets")});
        auto* nav = openPPCProject(main, id);
        QVERIFY(nav);
        LayoutCheck::Relayout();
        auto* scheduler = named<QPushButton>(*nav, "btnScheduler");
        QVERIFY(scheduler->isVisible());
        const QRect screen = main.screen()->availableGeometry();
        const QPoint over = main.frameGeometry().center();

        QStringList faults;
        DialogRecorder rec;
        for (const char* kind : {"rbDaily", "rbWeekly", "rbMonthly", "rbYearly"}) {
            // The kind chosen and kept, so that the editor opens on it next.
            rec.answerWith([kind](QDialog& d) {
                d.show();
                LayoutCheck::Relayout();
                QTest::mouseClick(named<QRadioButton>(d, kind), Qt::LeftButton, {}, QPoint(4, 4));
                QTest::mouseClick(named<QPushButton>(d, "btnOK"), Qt::LeftButton);
                return d.result();
            });
            QTest::mouseClick(scheduler, Qt::LeftButton);
            for (int opening = 1; opening <= 3; ++opening) {
                rec.answerWith([&](QDialog& d) {
                    if (!named<QRadioButton>(d, kind)->isChecked())
                        faults << QStringLiteral("%1 opening %2: another kind shown").arg(kind).arg(opening);
                    // Where the window is mapped, then every move or resize it makes after that.
                    d.show();
                    const QRect shown = d.frameGeometry();
                    QList<QRect> after;
                    EventWatch watch(&d, [&](QEvent::Type) { after << d.frameGeometry(); });
                    if (!QTest::qWaitForWindowExposed(&d, HangGuard::LimitMs()))
                        faults << QStringLiteral("%1 opening %2: never shown").arg(kind).arg(opening);
                    LayoutCheck::Relayout();
                    const QRect frame = d.frameGeometry();
                    const QString what = QStringLiteral("%1 opening %2: shown at %3,%4 %5x%6, now %7,%8 %9x%10 after %11 moves")
                                             .arg(QLatin1String(kind))
                                             .arg(opening)
                                             .arg(shown.x())
                                             .arg(shown.y())
                                             .arg(shown.width())
                                             .arg(shown.height())
                                             .arg(frame.x())
                                             .arg(frame.y())
                                             .arg(frame.width())
                                             .arg(frame.height())
                                             .arg(after.size());
                    qInfo("%s", qPrintable(what));
                    LayoutCheck::SaveShot(d, QStringLiteral("schedule_%1_%2").arg(QLatin1String(kind)).arg(opening));
                    if (frame != shown || !after.isEmpty())
                        faults << what + QStringLiteral(": moved or resized after it showed");
                    if (!screen.contains(frame))
                        faults << what + QStringLiteral(": not whole on the screen");
                    if (d.width() < 560)
                        faults << what + QStringLiteral(": narrower than 560 px");
                    const QPoint off = frame.center() - over;
                    if (std::abs(off.x()) > 1 || std::abs(off.y()) > 1)
                        faults << what + QStringLiteral(": not centred over the window");
                    return int(QDialog::Rejected);
                });
                QTest::mouseClick(scheduler, Qt::LeftButton);
            }
        }
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Opening another tab of a project dialog never changes its width.
    void projectDialogsKeepTheirWidthOnEveryTab()
    {
        TSearchEngineProject se(-1);
        TdModifySEProj seDialog;
        seDialog.SetProject(&se);
        TdModifyPPCProj ppcDialog;
        for (QDialog* d : {static_cast<QDialog*>(&seDialog), static_cast<QDialog*>(&ppcDialog)}) {
            QV_CHECKED(settle(d));
            const int width = d->width();
            auto* tabs = d->findChild<QTabWidget*>();
            QVERIFY(tabs);
            for (int i = tabs->count() - 1; i >= 0; --i) {
                QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
                LayoutCheck::Relayout();
                QCOMPARE(tabs->currentIndex(), i);
                QCOMPARE(d->width(), width);
            }
            d->hide();
        }
    }

    // The page-analysis grid shows its selection as the other result grids do.
    void pageAnalysisGridSelectsInPanelColor()
    {
        ToolPages::ResetToBuiltIn();
        TfMain main;
        QV_CHECKED(settle(&main));
        QV_CHECKED(openSection(main, QStringLiteral("Page Analysis")));
        auto* page = main.FindPage<TfPageAnalysis>();
        QVERIFY(page);
        auto* grid = named<QTableView>(*page, "sgPagesKeywords");
        QVERIFY(grid->model()->rowCount() > 0);
        QVERIFY(selectedInPanelColor(grid, 0, 1));
    }

    // A changed cell is measured alone, never the whole grid again; rows
    // added later, out of sight, still widen their column.
    void columnFitMeasuresOnlyWhatChanged()
    {
        constexpr int kRows = 5000;
        QStandardItemModel cells(kRows, 3);
        for (int r = 0; r < kRows; ++r) {
            cells.setItem(r, 0, new QStandardItem(QStringLiteral("keyword %1").arg(r)));
            cells.setItem(r, 1, new QStandardItem(QString::number(r % 50)));
            cells.setItem(r, 2, new QStandardItem(QStringLiteral("www.site%1.example").arg(r)));
        }
        RowReads reads;
        reads.setSourceModel(&cells);
        QTableView grid;
        grid.setModel(&reads);
        TColumnFit::Attach(&grid, 2);
        grid.resize(700, 400);
        QV_CHECKED(settle(&grid));
        const int lastShown = grid.rowAt(grid.viewport()->height() - 1);
        QVERIFY(lastShown > 0 && lastShown < 100);
        const auto readOutOfSight = [&] {
            QList<int> rows;
            for (int r : std::as_const(reads.Read))
                if (r > lastShown)
                    rows << r;
            std::sort(rows.begin(), rows.end());
            return rows;
        };
        QCOMPARE(readOutOfSight(), QList<int>());
        const int keywordWidth = grid.columnWidth(0);
        const auto shownWhole = [&](int row, int column) {
            return grid.sizeHintForIndex(reads.index(row, column)).width() <= grid.columnWidth(column);
        };

        // A figure changes out of sight: that row alone is read.
        cells.item(3000, 1)->setText(QStringLiteral("7"));
        LayoutCheck::Relayout();
        QCOMPARE(readOutOfSight(), QList<int>{3000});
        QCOMPARE(grid.columnWidth(0), keywordWidth);

        // A keyword grows: its column with it.
        reads.Read.clear();
        cells.item(3001, 0)->setText(QStringLiteral("a keyword that grew longer than the others"));
        LayoutCheck::Relayout();
        QCOMPARE(readOutOfSight(), QList<int>{3001});
        QVERIFY(grid.columnWidth(0) > keywordWidth);
        QVERIFY(shownWhole(3001, 0));

        // A row added at the end, out of sight, with a longer one still.
        reads.Read.clear();
        const int grown = grid.columnWidth(0);
        cells.appendRow({new QStandardItem(QStringLiteral("an added keyword longer than any keyword seen so far")),
                         new QStandardItem(QStringLiteral("1")), new QStandardItem(QStringLiteral("a.example"))});
        LayoutCheck::Relayout();
        QCOMPARE(readOutOfSight(), QList<int>{kRows});
        QVERIFY(grid.columnWidth(0) > grown);
        QVERIFY(shownWhole(kRows, 0));
        QVERIFY(grid.horizontalHeader()->length() <= grid.viewport()->width());
    }

    // Rows that come into view by scrolling are measured, only those, and
    // once: the long keyword at the end of 5,000 rows shows whole beside an
    // empty address column when the user goes to the end, and going back to
    // the top measures nothing again.
    void columnFitMeasuresRowsScrolledIntoView()
    {
        constexpr int kRows = 5000;
        const QString longest = QStringLiteral("zz a much longer keyword than any keyword before it");
        QStandardItemModel cells(kRows, 3);
        for (int r = 0; r < kRows; ++r) {
            cells.setItem(r, 0, new QStandardItem(r == kRows - 1 ? longest : QStringLiteral("keyword %1").arg(r)));
            cells.setItem(r, 1, new QStandardItem(QString::number(r % 50)));
            cells.setItem(r, 2, new QStandardItem()); // the best page, not checked yet
        }
        QTableView grid;
        grid.setModel(&cells);
        auto* sizes = new SizeReads(&grid);
        grid.setItemDelegate(sizes);
        TColumnFit::Attach(&grid, 2);
        grid.resize(700, 400);
        QV_CHECKED(settle(&grid));
        const auto onScreen = [&] { return std::make_pair(grid.rowAt(0), grid.rowAt(grid.viewport()->height() - 1)); };
        const auto measuredOffScreen = [&] {
            QList<int> rows;
            const auto [top, bottom] = onScreen();
            for (int r : std::as_const(sizes->Read))
                if (r < top || r > bottom)
                    rows << r;
            return rows;
        };
        const int keywordWidth = grid.columnWidth(0);

        sizes->Read.clear();
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        LayoutCheck::Relayout();
        QCOMPARE(onScreen().second, kRows - 1);
        QCOMPARE(measuredOffScreen(), QList<int>());
        QVERIFY(sizes->Read.contains(kRows - 1));
        QVERIFY(grid.columnWidth(0) > keywordWidth);
        QVERIFY2(grid.sizeHintForIndex(cells.index(kRows - 1, 0)).width() <= grid.columnWidth(0),
                 qPrintable(QStringLiteral("'%1' in %2 px").arg(longest).arg(grid.columnWidth(0))));
        QVERIFY(grid.horizontalHeader()->length() <= grid.viewport()->width());

        sizes->Read.clear();
        QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
        LayoutCheck::Relayout();
        QCOMPARE(onScreen().first, 0);
        QCOMPARE(sizes->Read, QSet<int>());
    }

    // Every kind of grid shows a cell's whole text as its tool tip where its
    // column cuts it, nothing over a cell it shows whole, and a cell's own
    // tip where it has one.
    void cutCellsShowTheirWholeTextAsTip_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("table widget") << 0;
        QTest::newRow("tree widget") << 1;
        QTest::newRow("table over a model") << 2;
    }
    void cutCellsShowTheirWholeTextAsTip()
    {
        QFETCH(int, kind);
        // Kept as written: an anchor text is never rendered.
        const QString cut = QStringLiteral("www.rival-widget-outlet.com/<b>spring</b>-offers-on-widgets.html");
        const QString whole = QStringLiteral("a.example");
        const QString own = QStringLiteral("The page could not be fetched");
        const QStringList texts{cut, whole, cut};
        QTableWidget table(3, 2);
        QTreeWidget tree;
        QStandardItemModel cells(3, 2);
        QTableView view;
        QAbstractItemView* grid = nullptr;
        if (kind == 0) {
            for (int r = 0; r < 3; ++r)
                table.setItem(r, 0, new QTableWidgetItem(texts[r]));
            table.item(2, 0)->setToolTip(own);
            table.setColumnWidth(0, 120);
            grid = &table;
        } else if (kind == 1) {
            tree.setColumnCount(2);
            for (int r = 0; r < 3; ++r)
                tree.addTopLevelItem(new QTreeWidgetItem(QStringList{texts[r], QString()}));
            tree.topLevelItem(2)->setToolTip(0, own);
            tree.header()->setStretchLastSection(false);
            tree.setColumnWidth(0, 120);
            grid = &tree;
        } else {
            for (int r = 0; r < 3; ++r)
                cells.setItem(r, 0, new QStandardItem(texts[r]));
            cells.item(2, 0)->setToolTip(own);
            view.setModel(&cells);
            view.setColumnWidth(0, 120);
            grid = &view;
        }
        grid->resize(400, 200);
        QV_CHECKED(settle(grid));
        const QAbstractItemModel* m = grid->model();
        QToolTip::hideText();
        QV_TRY_VERIFY(!QToolTip::isVisible());
        QCOMPARE(tipAt(grid, m->index(1, 0)), QString());
        QCOMPARE(tipAt(grid, m->index(0, 0)), PlainToolTipLines(cut));
        QCOMPARE(tipAt(grid, m->index(2, 0)), own);
        QToolTip::hideText();
        QV_TRY_VERIFY(!QToolTip::isVisible());
    }

    // A narrow grid with an address too long for it: the address gives way,
    // and the figure column the grid is sorted by keeps room for its arrow
    // beside its header text (the others may give that room up).
    void aSortedColumnKeepsItsArrowBesideItsHeader()
    {
        QStandardItemModel cells(3, 3);
        cells.setHorizontalHeaderLabels({QStringLiteral("Domain"), QStringLiteral("Matches"), QStringLiteral("Found")});
        for (int r = 0; r < 3; ++r) {
            cells.setItem(r, 0,
                          new QStandardItem(QStringLiteral("www.bootmakers-discount-warehouse%1.example").arg(r)));
            cells.setItem(r, 1, new QStandardItem(QString::number(5 - r)));
            cells.setItem(r, 2, new QStandardItem(QString::number(r)));
        }
        QTableView grid;
        grid.setModel(&cells);
        grid.setSortingEnabled(true);
        TColumnFit::Attach(&grid, 0);
        grid.resize(300, 200);
        QV_CHECKED(settle(&grid));
        QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(grid.horizontalHeader()->sectionViewportPosition(1) + 5, 5));
        LayoutCheck::Relayout();
        QHeaderView* header = grid.horizontalHeader();
        QCOMPARE(header->sortIndicatorSection(), 1);
        QVERIFY2(grid.columnWidth(1) >= header->sectionSizeHint(1),
                 qPrintable(QStringLiteral("%1 px for a header that needs %2 with its arrow")
                                .arg(grid.columnWidth(1))
                                .arg(header->sectionSizeHint(1))));
        QVERIFY(grid.columnWidth(0) < grid.sizeHintForIndex(cells.index(0, 0)).width());
        QVERIFY(header->length() <= grid.viewport()->width());
    }

    // Columns get what their content needs; when the grid is too narrow the
    // others give up what they need beyond being read whole before the fill
    // column (an address) does, then the widest give way first, never below
    // their header; spare room fills.
    void columnShares_data()
    {
        QTest::addColumn<QList<int>>("want");
        QTest::addColumn<QList<int>>("whole");
        QTest::addColumn<QList<int>>("floor");
        QTest::addColumn<int>("room");
        QTest::addColumn<int>("fill");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("room to spare goes to the fill column")
            << QList<int>{50, 300, 40} << QList<int>{50, 300, 40} << QList<int>{40, 60, 30} << 500 << 1
            << QList<int>{50, 410, 40};
        QTest::newRow("no fill column keeps the widths")
            << QList<int>{50, 300, 40} << QList<int>{50, 300, 40} << QList<int>{40, 60, 30} << 500 << -1
            << QList<int>{50, 300, 40};
        QTest::newRow("the long address gives way alone")
            << QList<int>{50, 600, 40, 90} << QList<int>{50, 600, 40, 90} << QList<int>{40, 60, 30, 40} << 400 << 1
            << QList<int>{50, 220, 40, 90};
        QTest::newRow("two long columns share the cut")
            << QList<int>{500, 400, 40} << QList<int>{500, 400, 40} << QList<int>{60, 60, 30} << 540 << 0
            << QList<int>{250, 250, 40};
        QTest::newRow("headers alone too wide: headers kept, the grid scrolls")
            << QList<int>{200, 200} << QList<int>{200, 200} << QList<int>{150, 150} << 200 << 0 << QList<int>{150, 150};
        // An address beside two figures whose headers want room for a sort
        // arrow (the figures are read whole at 50, their header text).
        const QList<int> want{260, 90, 90};
        const QList<int> whole{260, 50, 50};
        const QList<int> floor{60, 50, 50};
        QTest::newRow("room for all: the figures keep their arrow room, the address fills")
            << want << whole << floor << 500 << 0 << QList<int>{320, 90, 90};
        QTest::newRow("the figures give up arrow room, the address stays whole")
            << want << whole << floor << 370 << 0 << QList<int>{260, 55, 55};
        QTest::newRow("too narrow for the address: it gives way, the figures stay whole")
            << want << whole << floor << 300 << 0 << QList<int>{200, 50, 50};
        QTest::newRow("too narrow for the headers: each at its header text, the grid scrolls")
            << want << whole << floor << 100 << 0 << QList<int>{60, 50, 50};
        QTest::newRow("a long keyword beside the address gives way first, the address stays whole")
            << QList<int>{200, 180, 90} << QList<int>{150, 170, 50} << QList<int>{60, 60, 50} << 400 << 1
            << QList<int>{150, 180, 70};
    }
    void columnShares()
    {
        QFETCH(QList<int>, want);
        QFETCH(QList<int>, whole);
        QFETCH(QList<int>, floor);
        QFETCH(int, room);
        QFETCH(int, fill);
        QFETCH(QList<int>, expected);
        QCOMPARE(TColumnFit::Share(want, whole, floor, room, fill), expected);
    }
};

QV_UI_TEST_MAIN_SCREEN(TestWindowLayout, kScreen)

#include "test_window_layout.moc"
