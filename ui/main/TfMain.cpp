/*
 * Builds the main window out of a menu bar, a banner, a side list and a stack of scrolling pages,
 * and decides when it may close. FormCreate runs the building steps in an order they depend on.
 * Side list, menus and home links all end in a change of the stack's current page, which PageShown
 * answers by marking the list and showing a first-use topic. Closing, by the user or for the
 * backup tool, goes through CloseQuery, where busy pages can refuse and running checks can put it
 * off.
 */
#include "main/TfMain.h"

#include "base/AppVersion.h"
#include "base/DialogSeam.h"
#include "base/MessageDialogs.h"
#include "base/OpenInBrowser.h"
#include "base/Pictures.h"
#include "base/ProgramRunner.h"
#include "base/TBrowserView.h"
#include "base/TfBase.h"
#include "base/UiActions.h"
#include "base/UiLook.h"
#include "help/TdContactSupport.h"
#include "help/TdFirstUse.h"
#include "help/TfHelp.h"
#include "main/TResourcePages.h"
#include "main/TdAbout.h"
#include "main/TdFindInGrid.h"
#include "main/TfHome.h"
#include "main/WindowPlacement.h"
#include "settings/TAppSettings.h"
#include "settings/TfGeneralSettings.h"
#include "settings/TfInternetSettings.h"
#include "softwareupdate/TdSoftwareUpdate.h"
#include "storage/TdbHelp.h"
#include "storage/TdbPPCProjects.h"
#include "storage/TdbSEProjects.h"
#include "util/SettingsStore.h"
#include "util/UntGlobal.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kBannerHeight = 81;
constexpr int kFooterHeight = 24;
// The main window's size and place when it was last closed.
const QString kSavedPlacementKey = QStringLiteral("MainWindow/Geometry");

// Describes a page the window may build. The tag counts from 1, so ShowFirstRun subtracts 1 to
// reach the topic.
struct SectionInfo
{
    TMainPage page;
    const char* caption;
    int tag; // first-use tip topic, 0: none
};

// The pager's pages in their fixed order.
constexpr SectionInfo kSections[] = {
    {TMainPage::Home, "Home", 0},
    {TMainPage::Keywords, "Keyword Tools", 1},
    {TMainPage::SE, "Search Engine Tools", 2},
    {TMainPage::PPC, "PPC Analysis", 3},
    {TMainPage::PageAnalysis, "Page Analysis", 4},
    {TMainPage::Settings, "Settings", 6},
    {TMainPage::Help, "Help", 0},
    {TMainPage::SeoAnalysis, "SEO Analysis", 5},
    {TMainPage::UsefulResources, "Useful Resources", 0},
    {TMainPage::ProBonuses, "Professional Bonuses", 0},
};

// Null for a page that is not in the table; callers must test for it.
const SectionInfo* sectionInfo(TMainPage page)
{
    for (const SectionInfo& s : kSections)
        if (s.page == page)
            return &s;
    return nullptr;
}

QString padded(const QString& caption)
{
    return QStringLiteral("  ") + caption + QStringLiteral("  ");
}

} // namespace

TfMain::TfMain(QWidget* parent)
    : QMainWindow(parent)
{
    FormCreate();
}

TfMain::~TfMain()
{
    // FormDestroy: the shared look outlives every page.
    m_resources.reset();
    FreeProgressAppearance();
}

// The order of the steps matters: actions exist before the pages that connect to them, the pages
// before whatever uses their browser views or frames, and the smallest size is set before the
// window is placed.
void TfMain::FormCreate()
{
    TfBase::ApplyBase(*this);
    CloseRequested = false;
    setObjectName(QStringLiteral("TfMain"));
    setWindowTitle(QStringLiteral("Quorvane v") + AppVersion::kVersion);
    setMinimumSize(WindowPlacement::kDesignSize);

    // One failed database does not stop the start. The ones opened before it stay usable and the
    // rest stay null: if the second throws, only m_seProjects is set.
    try {
        m_seProjects = std::make_unique<TdbSEProjects>();
        m_ppcProjects = std::make_unique<TdbPPCProjects>();
        m_help = std::make_unique<TdbHelp>();
    } catch (const std::exception& e) {
        qWarning("A database could not be opened: %s", e.what());
    }

    // Settings first: every page shows them as it is built.
    m_settings = new TAppSettings(this);
    m_settings->Load();

    // CreatePages connects page signals to aCheckUpdates and aContactSupport, so both must exist
    // by then.
    CreateActionsAndMenus();
    CreatePages();
    m_update = new TdSoftwareUpdate(*m_settings, this, this);

    wbLinks->Navigate(QStringLiteral("about:blank"));
    // Needs the menu made by CreateActionsAndMenus and the two browser views made by CreatePages.
    m_resources = std::make_unique<TResourcePages>(m_resourcesMenu, wbLinks, wbBonuses);
    m_resources->Load();

    // Reads m_built, which CreatePages fills.
    BindScheduledChecks();
    FitMinimumSize();
    PlaceWindow();
}

// Called once menus and pages are in place, as the hint depends on them. Width and height are
// compared separately: a hint of 900 by 500 against a design size of 800 by 600 would give 900 by
// 600.
void TfMain::FitMinimumSize()
{
    // Pages scroll when they outgrow the window; what cannot scroll (menus,
    // banner, side list, headings) sets the smallest window.
    setMinimumSize(minimumSizeHint().expandedTo(WindowPlacement::kDesignSize));
}

// The names given here are also a contract with the home page, which sends some of them in
// ActionRequested. Renaming one on one side only leaves its link or button without effect.
void TfMain::CreateActionsAndMenus()
{
    auto action = [this](const QString& text, const char* name) { return UiActions::Make(this, text, name); };
    aClose = action(QStringLiteral("&Close"), "aClose");
    aClose->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    aGeneralSettings = action(QStringLiteral("&General"), "aGeneralSettings");
    aInternetSettings = action(QStringLiteral("&Internet"), "aInternetSettings");
    aHelp = action(QStringLiteral("Help &Contents"), "aHelp");
    aHelp->setShortcut(QKeySequence(Qt::Key_F1));
    aContactSupport = action(QStringLiteral("Contact &Support"), "aContactSupport");
    aBackupRestore = action(QStringLiteral("&Backup / Restore Databases"), "aBackupRestore");
    aAbout = action(QStringLiteral("&About Quorvane"), "aAbout");
    aUsefulResources = action(QStringLiteral("&Useful Resources"), "aUsefulResources");
    aViewBonuses = action(QStringLiteral("Professional Bonuses"), "aViewBonuses");
    // In none of the menus below, hence no text; the shortcut is the way to it.
    aFindInGrid = action(QString(), "aFindInGrid");
    aFindInGrid->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // Also in no menu; the general settings page triggers it.
    aCheckUpdates = action(QStringLiteral("Check updates"), "aCheckUpdates");

    connect(aClose, &QAction::triggered, this, &QWidget::close);
    connect(aGeneralSettings, &QAction::triggered, this, [this] { ShowPage(TMainPage::Settings, 0); });
    connect(aInternetSettings, &QAction::triggered, this, [this] { ShowPage(TMainPage::Settings, 1); });
    connect(aHelp, &QAction::triggered, this, [this] { ShowPage(TMainPage::Help); });
    connect(aContactSupport, &QAction::triggered, this, [this] {
        TdContactSupport dialog(this);
        DialogSeam::Exec(dialog);
    });
    connect(aBackupRestore, &QAction::triggered, this, &TfMain::aBackupRestoreExecute);
    connect(aAbout, &QAction::triggered, this, [this] {
        TdAbout dialog(this);
        DialogSeam::Exec(dialog);
    });
    connect(aUsefulResources, &QAction::triggered, this, [this] { ShowPage(TMainPage::UsefulResources); });
    connect(aViewBonuses, &QAction::triggered, this, [this] { ShowPage(TMainPage::ProBonuses); });
    connect(aFindInGrid, &QAction::triggered, this, &TfMain::aFindInGridExecute);
    connect(aCheckUpdates, &QAction::triggered, this, [this] {
        if (m_update)
            m_update->CheckForUpdates(false);
    });

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnFile"));
    file->addAction(aClose);
    QMenu* settings = menuBar()->addMenu(QStringLiteral("&Settings"));
    settings->setObjectName(QStringLiteral("mnSettings"));
    settings->addAction(aGeneralSettings);
    settings->addAction(aInternetSettings);
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnHelp"));
    help->addAction(aHelp);
    help->addAction(aContactSupport);
    help->addAction(aBackupRestore);
    help->addSeparator();
    help->addAction(aAbout);
    m_resourcesMenu = menuBar()->addMenu(QStringLiteral("&Useful Resources"));
    m_resourcesMenu->setObjectName(QStringLiteral("mnUsefulResources"));
    m_resourcesMenu->addAction(aUsefulResources);
    m_resourcesMenu->addSeparator();
}

// Makes the common frame of a page, a heading above an empty area, and returns it for the caller
// to add content to its layout. When projectLabel is given, it receives a label that stays hidden
// until ShowLoadedProject sets a name.
QWidget* TfMain::SectionPage(TMainPage page, const QString& heading, QLabel** projectLabel)
{
    auto* host = new QWidget(this);
    host->setObjectName(QStringLiteral("page%1").arg(static_cast<int>(page)));
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(18, 12, 18, 12);
    layout->setSpacing(8);
    auto* headingRow = new QHBoxLayout;
    auto* title = new QLabel(heading, host);
    title->setObjectName(QStringLiteral("heading"));
    title->setStyleSheet(UiLook::HeadingStyle());
    headingRow->addWidget(title);
    if (projectLabel) {
        *projectLabel = new QLabel(QStringLiteral("(A project is loaded) "), host);
        (*projectLabel)
            ->setObjectName(page == TMainPage::SE ? QStringLiteral("lbSEProjectLoaded")
                                                  : QStringLiteral("lbPPCProjectLoaded"));
        (*projectLabel)->setStyleSheet(QStringLiteral("color: %1;").arg(AccentColor.name()));
        (*projectLabel)->hide();
        headingRow->addWidget(*projectLabel, 0, Qt::AlignBottom);
    }
    headingRow->addStretch(1);
    layout->addLayout(headingRow);
    return host;
}

// Puts the page into the stack and remembers its index. Only a page with tabVisible gets a row in
// the side list, so rows and stack indexes drift apart: with every section present, SEO Analysis
// is at stack index 7 but in row 5. Each row therefore carries its page number, which NavClicked
// and PageShown read.
void TfMain::AddPage(TMainPage page, QWidget* widget, const QString& caption, bool tabVisible)
{
    // A page taller or wider than the window scrolls instead of squeezing
    // its fields below their own minimum.
    auto* scroll = new QScrollArea(pPages);
    scroll->setObjectName(widget->objectName() + QStringLiteral("_scroll"));
    // Lets the page grow with the window; the scroll bars appear only when it needs more room than
    // there is.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(widget);
    const int index = pPages->addWidget(scroll);
    m_pageIndex.insert(page, index);
    if (tabVisible) {
        auto* item = new QListWidgetItem(caption, pMainNav);
        item->setData(Qt::UserRole, static_cast<int>(page));
        item->setSizeHint(QSize(0, 40));
    }
}

// Builds the frame of the window, then each section, and connects the navigation signals only at
// the end, so that filling the lists and tabs does not set off page changes.
void TfMain::CreatePages()
{
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_banner = new QLabel(central);
    m_banner->setObjectName(QStringLiteral("iHeader"));
    m_banner->setFixedHeight(kBannerHeight);
    // A label with a picture otherwise asks for the picture's full width, at least 1600 here, and
    // the window could not be made narrower. With scaling off, a narrow window cuts the banner
    // instead of squeezing it.
    m_banner->setMinimumWidth(1);
    m_banner->setScaledContents(false);
    outer->addWidget(m_banner);

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    pMainNav = new QListWidget(central);
    pMainNav->setObjectName(QStringLiteral("pMainNav"));
    pMainNav->setFixedWidth(190);
    pMainNav->setFrameShape(QFrame::NoFrame);
    pMainNav->setStyleSheet(QStringLiteral(
        "QListWidget#pMainNav { background: #E8EFEF; border-right: 1px solid #D2DCDC; padding-top: 10px;"
        " outline: none; font-size: 11pt; }"
        "QListWidget#pMainNav::item { padding-left: 16px; color: #2E3D3D; border-left: 4px solid transparent; }"
        "QListWidget#pMainNav::item:hover { background: #DCE8E8; }"
        "QListWidget#pMainNav::item:selected { background: #FFFFFF; color: #2F5F62; font-weight: bold;"
        " border-left: 4px solid #508B8E; }"));
    pPages = new QStackedWidget(central);
    pPages->setObjectName(QStringLiteral("pPages"));
    pPages->setStyleSheet(QStringLiteral("QStackedWidget#pPages { background: #F7F9F9; }"));
    body->addWidget(pMainNav);
    body->addWidget(pPages, 1);
    outer->addLayout(body, 1);

    auto* footer = new QFrame(central);
    footer->setObjectName(QStringLiteral("pFooter"));
    footer->setFixedHeight(kFooterHeight);
    footer->setStyleSheet(QStringLiteral("QFrame#pFooter { background: #E8EFEF; border-top: 1px solid #D2DCDC; }"));
    outer->addWidget(footer);
    setCentralWidget(central);

    // Built in the pager's order; sections without pages in this build are left out.
    for (const SectionInfo& section : kSections) {
        const QString caption = QString::fromLatin1(section.caption);
        switch (section.page) {
        case TMainPage::Home:
            m_home = new TfHome(this);
            connect(m_home, &TfHome::PageRequested, this, [this](TMainPage p, int sub) { ShowPage(p, sub); });
            connect(m_home, &TfHome::ActionRequested, this, [this](const QString& name) {
                // The window's own actions are its direct children; the search stops there, so a
                // widget deeper down with an action of the same name is not hit. An unknown name
                // does nothing.
                if (auto* a = findChild<QAction*>(name, Qt::FindDirectChildrenOnly))
                    a->trigger();
            });
            AddPage(section.page, m_home, caption, true);
            break;
        case TMainPage::Settings: {
            QWidget* host = SectionPage(section.page, caption);
            pSettings = new QTabWidget(host);
            pSettings->setObjectName(QStringLiteral("pSettings"));
            auto* general = new TfGeneralSettings(*m_settings, pSettings);
            connect(general, &TfGeneralSettings::CheckUpdatesRequested, aCheckUpdates, &QAction::trigger);
            pSettings->addTab(general, padded(QStringLiteral("General")));
            pSettings->addTab(new TfInternetSettings(*m_settings, pSettings),
                              padded(QStringLiteral("Internet Connection")));
            host->layout()->addWidget(pSettings);
            m_subPagers.insert(section.page, pSettings);
            AddPage(section.page, host, caption, false);
            break;
        }
        case TMainPage::Help: {
            QWidget* host = SectionPage(section.page, caption);
            auto* helpPage = new TfHelp(*m_settings, host);
            host->layout()->addWidget(helpPage);
            connect(helpPage, &TfHelp::ContactSupportRequested, aContactSupport, &QAction::trigger);
            AddPage(section.page, host, caption, false);
            break;
        }
        case TMainPage::UsefulResources:
        case TMainPage::ProBonuses: {
            QWidget* host = SectionPage(section.page, caption);
            auto* browser = new TBrowserView(host);
            browser->setObjectName(section.page == TMainPage::UsefulResources ? QStringLiteral("wbLinks")
                                                                              : QStringLiteral("wbBonuses"));
            browser->setStyleSheet(QStringLiteral("TBrowserView { background: #FFFFFF; border: 1px solid #D5DEDE; }"));
            host->layout()->addWidget(browser);
            (section.page == TMainPage::UsefulResources ? wbLinks : wbBonuses) = browser;
            AddPage(section.page, host, caption, false);
            break;
        }
        default: {
            QList<TToolPage> entries;
            for (const TToolPage& p : ToolPages::All())
                if (p.Section == section.page)
                    entries.append(p);
            // A section without registered pages gets no entry in m_pageIndex, and ShowPage then
            // ignores requests for it.
            if (entries.isEmpty())
                break;
            std::stable_sort(entries.begin(), entries.end(),
                             [](const TToolPage& a, const TToolPage& b) { return a.SubIndex < b.SubIndex; });
            QLabel** projectLabel = section.page == TMainPage::SE    ? &lbSEProjectLoaded
                                    : section.page == TMainPage::PPC ? &lbPPCProjectLoaded
                                                                     : nullptr;
            QWidget* host = SectionPage(section.page, caption, projectLabel);
            QTabWidget* tabs = nullptr;
            for (const TToolPage& entry : entries) {
                QWidget* frame = entry.Create ? entry.Create(*this) : nullptr;
                // An entry that yields no frame is left out of m_built too, so ToolFrame cannot
                // find it and ShowPage does not go there.
                if (!frame)
                    continue;
                m_built.append({entry, frame});
                // Navigators and pages with a negative SubIndex sit directly in the section's page
                // instead of in a tab.
                if (entry.Navigator || entry.SubIndex < 0) {
                    frame->setParent(host);
                    host->layout()->addWidget(frame);
                    continue;
                }
                // Made only when the first tabbed frame turns up. A section without tabs thus has
                // no entry in m_subPagers, which is how ShowPage and CurrentSubIndex tell the two
                // kinds apart.
                if (!tabs) {
                    tabs = new QTabWidget(host);
                    host->layout()->addWidget(tabs);
                    m_subPagers.insert(section.page, tabs);
                }
                // The tab's position can differ from SubIndex: if only sub-pages 0 and 2 are
                // built, they are tabs 0 and 1.
                tabs->addTab(frame, padded(entry.Caption));
            }
            AddPage(section.page, host, caption, true);
            break;
        }
        }
    }

    for (auto it = m_subPagers.constBegin(); it != m_subPagers.constEnd(); ++it) {
        const TMainPage page = it.key();
        // Set before the signal is connected, so the starting tab is not reported. The index sent
        // later with SubPageChanged is the tab's position, not the SubIndex.
        it.value()->setCurrentIndex(0);
        connect(it.value(), &QTabWidget::currentChanged, this,
                [this, page](int index) { emit SubPageChanged(page, index); });
    }
    // A click shows its section even when the list still marks it as the
    // current row (after F1 or a settings menu item showed a page it lacks).
    connect(pMainNav, &QListWidget::currentRowChanged, this, &TfMain::NavClicked);
    connect(pMainNav, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { NavClicked(pMainNav->row(item)); });
    connect(pPages, &QStackedWidget::currentChanged, this, &TfMain::PageShown);
    pPages->setCurrentIndex(m_pageIndex.value(TMainPage::Home));
    // Home was added first and is already the stack's current page, so the line above causes no
    // change and PageShown does not run. The row has to be marked here.
    pMainNav->setCurrentRow(0);
}

// May run twice for one click, from the change of row and from the click itself; the second call
// finds the page already shown and changes nothing. A row of -1 means that the list has no current
// row.
void TfMain::NavClicked(int row)
{
    if (row < 0 || row >= pMainNav->count())
        return;
    const auto page = static_cast<TMainPage>(pMainNav->item(row)->data(Qt::UserRole).toInt());
    if (m_pageIndex.contains(page))
        pPages->setCurrentIndex(m_pageIndex.value(page));
}

// Checks the request before changing anything: an unknown page or sub-page leaves the window as it
// is. A negative subIndex keeps the tab that was open last. The tab is set before the page, so the
// page comes up with the right one.
void TfMain::ShowPage(TMainPage page, int subIndex)
{
    if (!m_pageIndex.contains(page))
        return;
    if (QTabWidget* tabs = m_subPagers.value(page)) {
        if (subIndex >= 0) {
            // A sub-page index counts the pages of the full program; find the
            // tab of the frame registered there.
            int tab = -1;
            // The settings tabs are not registered tool pages, so here the sub-index is the tab's
            // position: 0 for General, 1 for Internet Connection.
            if (page == TMainPage::Settings) {
                tab = subIndex < tabs->count() ? subIndex : -1;
            } else if (QWidget* frame = ToolFrame(page, subIndex)) {
                // Gives -1 for a frame that sits in the page outside the tabs, and the request is
                // then dropped.
                tab = tabs->indexOf(frame);
            }
            if (tab < 0)
                return;
            tabs->setCurrentIndex(tab);
        }
    } else if (subIndex >= 0 && !ToolFrame(page, subIndex)) {
        return;
    }
    pPages->setCurrentIndex(m_pageIndex.value(page));
}

// Looks up the page by stack index, the reverse of m_pageIndex; Home when nothing matches.
TMainPage TfMain::CurrentPage() const
{
    const int index = pPages->currentIndex();
    for (auto it = m_pageIndex.constBegin(); it != m_pageIndex.constEnd(); ++it)
        if (it.value() == index)
            return it.key();
    return TMainPage::Home;
}

// The counterpart of ShowPage: it returns the registered SubIndex, not the tab's position, so its
// result can be passed back there. With sub-pages 0 and 2 built, the second tab gives 2. The
// result is -1 for a page without tabs.
int TfMain::CurrentSubIndex(TMainPage page) const
{
    QTabWidget* tabs = m_subPagers.value(page);
    if (!tabs || !tabs->currentWidget())
        return -1;
    if (page == TMainPage::Settings)
        return tabs->currentIndex();
    for (const BuiltPage& b : m_built)
        if (b.Entry.Section == page && b.Frame == tabs->currentWidget())
            return b.Entry.SubIndex;
    return -1;
}

// Navigators are passed over, so a navigator that shares a SubIndex with a tabbed page is not
// returned in its place. Null when no such frame was built.
QWidget* TfMain::ToolFrame(TMainPage page, int subIndex) const
{
    for (const BuiltPage& b : m_built)
        if (b.Entry.Section == page && b.Entry.SubIndex == subIndex && !b.Entry.Navigator)
            return b.Frame;
    return nullptr;
}

void TfMain::PageShown(int stackIndex)
{
    TMainPage page = TMainPage::Home;
    for (auto it = m_pageIndex.constBegin(); it != m_pageIndex.constEnd(); ++it)
        if (it.value() == stackIndex)
            page = it.key();
    // Keep the side bar in step when the page was chosen from a menu or link.
    int row = -1;
    for (int i = 0; i < pMainNav->count(); ++i)
        if (pMainNav->item(i)->data(Qt::UserRole).toInt() == static_cast<int>(page))
            row = i;
    {
        // Marking a row would otherwise emit currentRowChanged and lead through NavClicked back
        // into the stack while it is still reporting its own change. Only the list's signals are
        // held back; the marking still shows.
        const QSignalBlocker block(pMainNav);
        // A page without a row (Help, Settings) keeps the list's current row
        // but unmarks it; a click on that row still shows it (itemClicked).
        // Leaving no current row would let the list pick the first one, Home,
        // as soon as it gets the focus.
        if (row >= 0)
            pMainNav->setCurrentRow(row);
        else
            pMainNav->clearSelection();
    }
    ShowFirstRun(page);
}

void TfMain::ShowFirstRun(TMainPage page)
{
    const SectionInfo* info = sectionInfo(page);
    // Tag 3 reads element 2 of the topics. Pages with tag 0, and tags beyond the end of the array,
    // have no topic.
    if (!info || info->tag < 1 || info->tag > static_cast<int>(FirstRunTopics.size()))
        return;
    if (!m_firstUse)
        m_firstUse = new TdFirstUse(*m_settings, this);
    m_firstUse->ShowTopic(QString::fromLatin1(FirstRunTopics[static_cast<size_t>(info->tag - 1)]));
}

// Busy pages are asked first, and if one refuses, the scheduled checks are not touched. Otherwise
// the checks decide; whenStopped is handed to them for the case that closing has to wait.
TfMain::TCloseAnswer TfMain::CloseQuery(const std::function<void()>& whenStopped)
{
    bool allowed = true;
    for (const BuiltPage& b : m_built) {
        // An entry without a message cannot hold up the closing, even if its frame is busy.
        if (b.Entry.BusyMessage.isEmpty())
            continue;
        const auto* busy = dynamic_cast<const IBusyPage*>(b.Frame);
        if (!busy || !busy->IsBusy())
            continue;
        // The loop goes on, so each busy page reports itself, and the last one that can be shown
        // stays in front.
        allowed = false;
        ShowInfoMessage(b.Entry.BusyMessage);
        ShowPage(b.Entry.Section, b.Entry.SubIndex);
    }
    if (!allowed)
        return TCloseAnswer::Refused;
    const TCloseAnswer answer = m_checks.OfferToStop(whenStopped);
    // Set only when closing may go ahead at once, not when it is refused or put off.
    if (answer == TCloseAnswer::Now)
        CloseRequested = true;
    return answer;
}

// The action to run is captured by value, because it may be called long after this function has
// returned.
void TfMain::QueryClose(const std::function<void()>& proceed)
{
    // Once the checks have ended the rule is asked again: a page may have
    // started work meanwhile.
    if (CloseQuery([this, proceed] { QueryClose(proceed); }) == TCloseAnswer::Now)
        proceed();
}

void TfMain::closeEvent(QCloseEvent* event)
{
    // If the checks have to end first, this event is ignored and the callback calls close() again.
    // That brings a new close event, and all the questions are asked anew. FormClose therefore
    // runs only for a close that is accepted.
    if (CloseQuery([this] { close(); }) != TCloseAnswer::Now) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

// A name of "Shop" shows "(Shop) "; an empty name hides the label.
void TfMain::ShowLoadedProject(TMainPage section, const QString& name)
{
    QLabel* label = section == TMainPage::SE    ? lbSEProjectLoaded
                    : section == TMainPage::PPC ? lbPPCProjectLoaded
                                                : nullptr;
    // Null for other sections, and also for SE or PPC when the section has no registered pages and
    // its label was never made.
    if (!label)
        return;
    label->setText(QStringLiteral("(") + name + QStringLiteral(") "));
    label->setVisible(!name.isEmpty());
}

void TfMain::FormClose()
{
    m_checks.Save();
    // Stored in Qt's own binary form, which PlaceWindow hands back to restoreGeometry at the next
    // start.
    SettingsStore::open()->setValue(kSavedPlacementKey, saveGeometry());
    if (m_firstUse)
        m_firstUse->hide();
    if (m_update)
        m_update->hide();
}

// Registers the navigator frames that implement IScheduledCheck; others are skipped. Bind comes
// after the loop, once all of them are known to m_checks.
void TfMain::BindScheduledChecks()
{
    for (const BuiltPage& b : m_built)
        if (auto* navigator = b.Entry.Navigator ? dynamic_cast<IScheduledCheck*>(b.Frame) : nullptr)
            m_checks.AddNavigator(navigator, b.Entry.ScheduleNames);
    m_checks.Bind();
}

void TfMain::PlaceWindow()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Worked out from the screen's size alone, so the result counts from the screen's corner. The
    // next step adds that corner: on a screen starting at 1920, 0 a place of 100, 50 becomes 2020,
    // 50.
    const QRect g = WindowPlacement::MainWindowGeometry(screen->size());
    const QRect placed = WindowPlacement::LargeScreenGeometry(
        screen->availableGeometry(), QRect(screen->geometry().topLeft() + g.topLeft(), g.size()));
    resize(placed.size());
    move(placed.topLeft());
    // Where the user left the window last time wins over both.
    const QByteArray saved = SettingsStore::open()->value(kSavedPlacementKey).toByteArray();
    // Nothing is saved before the first close. If the stored bytes cannot be used, the default
    // place set above remains.
    if (!saved.isEmpty() && !restoreGeometry(saved))
        qWarning("The saved place of the main window could not be used; it opens at its default place");
    // Drawn last, when the width is known. At least 1600 wide, so a window opened at 1200 can be
    // widened to 1600 without a bare strip on the right; one opened at 1920 gets 1920.
    m_banner->setPixmap(Pictures::Banner(std::max(width(), 1600), kBannerHeight, QStringLiteral("Quorvane"),
                                         QStringLiteral("Research tools for site owners and search advertisers")));
    m_banner->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// Returns the path of the first executable found. If there is none, it still returns the place
// beside the program, so the caller has to check the file again.
QString TfMain::BackupToolPath()
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QString beside = dir + QStringLiteral("/Stowmere");
    if (QFileInfo(beside).isExecutable())
        return beside;
    // Running from the build tree: ui/Quorvane and backup-tool/Stowmere.
    const QString built = QDir::cleanPath(dir + QStringLiteral("/../backup-tool/Stowmere"));
    if (QFileInfo(built).isExecutable())
        return built;
    return beside;
}

void TfMain::aBackupRestoreExecute()
{
    if (!AskQuestion(QStringLiteral("This will close Quorvane. Do you want to continue?")))
        return;
    const QString tool = BackupToolPath();
    // Checked before QueryClose, so a missing tool neither stops running checks nor closes the
    // program.
    if (!QFileInfo(tool).isExecutable()) {
        ShowInfoMessage(QStringLiteral("Backup Restore tool is not yet installed. Please try to reinstall Quorvane."));
        return;
    }
    // A positions or PPC update must not be cut off in the middle of writing.
    QueryClose([tool] {
        // The program quits only if the tool has started; otherwise it stays open. The path is
        // captured by value, as this may run later, after the checks have ended.
        if (ProgramRunner::Start(tool))
            ProgramRunner::QuitNow();
    });
}

void TfMain::aFindInGridExecute()
{
    const TMainPage page = CurrentPage();
    if (page != TMainPage::SE && page != TMainPage::PPC)
        return;
    QTabWidget* tabs = m_subPagers.value(page);
    // Null when the section has no tabs or the open tab is not a page with a results grid; the
    // shortcut then does nothing.
    auto* gridPage = tabs ? dynamic_cast<IResultsGridPage*>(tabs->currentWidget()) : nullptr;
    QAbstractItemView* grid = gridPage ? gridPage->ResultsGrid() : nullptr;
    if (!grid)
        return;
    // Made on first use and then kept, so the text and options last from one search to the next.
    // SetGrid is called each time, as the open tab may have changed, and makes the search start
    // afresh.
    if (!m_findInGrid)
        m_findInGrid = new TdFindInGrid(this);
    m_findInGrid->SetGrid(grid);
    m_findInGrid->Open();
}
