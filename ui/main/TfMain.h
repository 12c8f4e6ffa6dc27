#pragma once

#include "base/IProgramWindow.h"
#include "main/ToolPages.h"
#include "project/TScheduledChecks.h"

#include <QMainWindow>
#include <QMap>

#include <memory>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QStackedWidget;
class QTabWidget;
class TAppSettings;
class TBrowserView;
class TdFindInGrid;
class TdFirstUse;
class TdSoftwareUpdate;
class TResourcePages;
class TfHome;
class TdbHelp;
class TdbPPCProjects;
class TdbSEProjects;

// The main window: the pager of tool pages on the left, menus and actions,
// the close rule, the first-use tips, the find dialog and the window's place.
// It owns the program's settings object, the scheduled checks and the
// resource pages, and hands the pages it builds what they use.
class TfMain : public QMainWindow, public IProgramWindow
{
    Q_OBJECT
public:
    explicit TfMain(QWidget* parent = nullptr);
    ~TfMain() override;

    // Set by a close query that lets the window close.
    bool CloseRequested = false;

    // Switches the pager to `page` and, for a page with a sub-pager, to its
    // sub-page `subIndex`. Pages that do not exist in this build are ignored.
    void ShowPage(TMainPage page, int subIndex = -1);
    TMainPage CurrentPage() const;
    // The sub-page index shown on `page` (-1 without a sub-pager).
    int CurrentSubIndex(TMainPage page) const;
    bool HasPage(TMainPage page) const { return m_pageIndex.contains(page); }
    // The frame of a tool page (nullptr when it does not exist).
    QWidget* ToolFrame(TMainPage page, int subIndex) const;

    using TCloseAnswer = TScheduledChecks::TCloseAnswer;
    // The close rule: refused (with a message and the busy page shown) while
    // a registered page is busy; then the scheduled checks' own rule
    // (TScheduledChecks::OfferToStop), with `whenStopped` run once the
    // stopped checks have ended. Now sets CloseRequested.
    TCloseAnswer CloseQuery(const std::function<void()>& whenStopped);
    void QueryClose(const std::function<void()>& proceed) override;
    bool IsClosing() const override { return CloseRequested; }
    QWidget* ProgramWindow() override { return this; }

    // The program's settings, read by every page.
    TAppSettings& Settings() const { return *m_settings; }
    // The update dialog (created hidden with the window).
    TdSoftwareUpdate* UpdateDialog() const { return m_update; }
    // The first built tool frame (navigator or page) of type T; nullptr when
    // this build has none.
    template <class T>
    T* FindPage() const
    {
        for (const BuiltPage& b : m_built)
            if (T* page = qobject_cast<T*>(b.Frame))
                return page;
        return nullptr;
    }
    // The first page that implements the interface `T` (PageInterfaces.h).
    template <class T>
    T* FindPageWith() const
    {
        for (const BuiltPage& b : m_built)
            if (T* page = dynamic_cast<T*>(b.Frame))
                return page;
        return nullptr;
    }

    // The scheduled project checks, run by the navigators this window built.
    TScheduledChecks& ScheduledChecks() { return m_checks; }
    // The useful resources and bonuses pages and the menu of resource links.
    TResourcePages& Resources() const { return *m_resources; }
    // The grid find dialog (dlgFindInGrid); nullptr until Ctrl+F first finds a grid.
    TdFindInGrid* FindInGridDialog() const { return m_findInGrid; }
    // The first-use tip window; nullptr until a section first asks for one.
    TdFirstUse* FirstUseDialog() const { return m_firstUse; }

    // "(" + name + ") " beside the project section's heading; hidden when
    // the name is empty (no project open).
    void ShowLoadedProject(TMainPage section, const QString& name);

    // Where the backup tool is looked for: beside this program, then in the build tree.
    static QString BackupToolPath();

signals:
    // A sub-pager switched page (navigators show their buttons on their own pages).
    void SubPageChanged(TMainPage page, int subIndex);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct BuiltPage
    {
        TToolPage Entry;
        QWidget* Frame = nullptr;
    };

    void FormCreate();
    void CreateActionsAndMenus();
    void CreatePages();
    QWidget* SectionPage(TMainPage page, const QString& heading, QLabel** projectLabel = nullptr);
    void AddPage(TMainPage page, QWidget* widget, const QString& caption, bool tabVisible);
    void BindScheduledChecks();
    void PlaceWindow();
    void PageShown(int stackIndex);
    void ShowFirstRun(TMainPage page);
    void FormClose();
    void aBackupRestoreExecute();
    void aFindInGridExecute();
    void NavClicked(int row);
    // The smallest size that shows every page without squeezing a field.
    void FitMinimumSize();

    // "(A project is loaded) " beside the two project sections' headings.
    QLabel* lbSEProjectLoaded = nullptr;
    QLabel* lbPPCProjectLoaded = nullptr;

    QAction* aClose = nullptr;
    QAction* aGeneralSettings = nullptr;
    QAction* aInternetSettings = nullptr;
    QAction* aHelp = nullptr;
    QAction* aContactSupport = nullptr;
    QAction* aBackupRestore = nullptr;
    QAction* aAbout = nullptr;
    QAction* aUsefulResources = nullptr;
    QAction* aViewBonuses = nullptr;
    QAction* aFindInGrid = nullptr;
    QAction* aCheckUpdates = nullptr;

    QListWidget* pMainNav = nullptr;
    QStackedWidget* pPages = nullptr;
    QTabWidget* pSettings = nullptr;
    TBrowserView* wbLinks = nullptr;
    TBrowserView* wbBonuses = nullptr;
    TfHome* m_home = nullptr;
    TdFirstUse* m_firstUse = nullptr;
    TdSoftwareUpdate* m_update = nullptr;
    TAppSettings* m_settings = nullptr;

    std::unique_ptr<TdbSEProjects> m_seProjects;
    std::unique_ptr<TdbPPCProjects> m_ppcProjects;
    std::unique_ptr<TdbHelp> m_help;
    TScheduledChecks m_checks;
    std::unique_ptr<TResourcePages> m_resources;
    QMap<TMainPage, int> m_pageIndex; // page -> stack index
    QMap<TMainPage, QTabWidget*> m_subPagers;
    QList<BuiltPage> m_built;
    QMenu* m_resourcesMenu = nullptr;
    TdFindInGrid* m_findInGrid = nullptr;
    QLabel* m_banner = nullptr;
};
