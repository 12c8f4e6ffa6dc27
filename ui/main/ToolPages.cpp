#include "main/ToolPages.h"

#include "backlinks/TfSEBacklinks.h"
#include "keywords/TfKeywordFinder.h"
#include "keywords/TfKeywordSorter.h"
#include "main/TfMain.h"
#include "model/TSearchEngineProject.h"
#include "model/ppc/TPPCProject.h"
#include "pageanalysis/TfPageAnalysis.h"
#include "ppc/TePPCProjectNav.h"
#include "ppc/TfPPCKeywords.h"
#include "ppc/TfPPCPopularKeywords.h"
#include "ppc/TfPPCTopSites.h"
#include "ppc/TfPPCWebsiteKeywords.h"
#include "seoanalysis/TfSeoAnalysis.h"
#include "seproject/TeSEProjectNav.h"
#include "seproject/TfSEPositions.h"
#include "seproject/TfSEReport.h"
#include "settings/TAppSettings.h"
#include "topsites/TfSETopSites.h"

#include <QList>

#include <type_traits>

namespace {

// A project navigator, wired to the window that holds it: the
// loaded-project label, the section shown when a project opens, the project
// buttons only on the section's first page, and the schedule editor's task
// names.
template <class Nav, class Project>
QWidget* createNavigator(TfMain& main, TMainPage section)
{
    auto* nav = new Nav(main.Settings(), main.ScheduledChecks().Events(), &main);
    nav->OnProjectChanged(&main, [&main, section](Project* project) {
        main.ShowLoadedProject(section, project ? project->Name() : QString());
    });
    QObject::connect(nav, &Nav::showSectionRequested, &main, [&main, section] { main.ShowPage(section); });
    QObject::connect(&main, &TfMain::SubPageChanged, nav, [nav, &main, section](TMainPage page, int) {
        if (page == section)
            nav->SetProjectButtonsShown(main.CurrentSubIndex(section) == 0);
    });
    nav->SetTaskNamer([&main](const QString& eventName) { return main.ScheduledChecks().TaskName(eventName); });
    nav->LoadProjectList();
    return nav;
}

QWidget* createSENavigator(TfMain& main)
{
    return createNavigator<TeSEProjectNav, TSearchEngineProject>(main, TMainPage::SE);
}

QWidget* createPPCNavigator(TfMain& main)
{
    return createNavigator<TePPCProjectNav, TPPCProject>(main, TMainPage::PPC);
}

// A project page gets the navigator built before it (and the settings when
// it reads them); without a navigator in this build it is left out.
template <class Nav, class Page>
QWidget* createProjectPage(TfMain& main)
{
    Nav* nav = main.FindPage<Nav>();
    if (!nav)
        return nullptr;
    if constexpr (std::is_constructible_v<Page, Nav&, const TAppSettings&, QWidget*>)
        return new Page(*nav, main.Settings(), &main);
    else
        return new Page(*nav, &main);
}

template <class Page>
QWidget* createSEPage(TfMain& main)
{
    return createProjectPage<TeSEProjectNav, Page>(main);
}

template <class Page>
QWidget* createPPCPage(TfMain& main)
{
    return createProjectPage<TePPCProjectNav, Page>(main);
}

// The tool pages of this build. Each tool adds its entry here, e.g.
//   {.Section = TMainPage::SE, .SubIndex = 1, .Caption = QStringLiteral("Top sites for keywords"),
//    .Create = createSEPage<TfSETopSites>, .HomeTag = 4, .HomeCaption = QStringLiteral("Top sites for keywords")},
QList<TToolPage> builtIn()
{
    QList<TToolPage> list;
    // Search-engine projects: the navigator first, so the pages find it.
    TToolPage nav;
    nav.Section = TMainPage::SE;
    nav.Navigator = true;
    nav.ScheduleNames = QStringLiteral("SE_p");
    nav.Create = createSENavigator;
    list.append(nav);
    TToolPage positions;
    positions.Section = TMainPage::SE;
    positions.SubIndex = 0;
    positions.Caption = QStringLiteral("Position / Ranking");
    positions.Create = createSEPage<TfSEPositions>;
    positions.BusyMessage = kPositionsBusyMessage;
    positions.HomeTag = 3;
    positions.HomeCaption = positions.Caption;
    list.append(positions);
    TToolPage report;
    report.Section = TMainPage::SE;
    report.SubIndex = 3;
    report.Caption = QStringLiteral("Project Report");
    report.Create = createSEPage<TfSEReport>;
    report.HomeTag = 6;
    report.HomeCaption = report.Caption;
    list.append(report);
    // Keyword tools, in the order of their home links.
    TToolPage finder;
    finder.Section = TMainPage::Keywords;
    finder.SubIndex = 0;
    finder.Caption = QStringLiteral("Keyword Finder");
    finder.Create = [](TfMain& main) -> QWidget* {
        // It looks the sorter up only when it sends, so the order of the two entries does not matter.
        return new TfKeywordFinder([&main] { return main.FindPage<TfKeywordSorter>(); },
                                   [&main] { main.ShowPage(TMainPage::Keywords, 1); }, &main);
    };
    finder.HomeTag = 1;
    finder.HomeCaption = finder.Caption;
    list.append(finder);
    TToolPage sorter;
    sorter.Section = TMainPage::Keywords;
    sorter.SubIndex = 1;
    sorter.Caption = QStringLiteral("Keyword Sorter");
    sorter.Create = [](TfMain& main) -> QWidget* { return new TfKeywordSorter(&main); };
    sorter.HomeTag = 2;
    sorter.HomeCaption = sorter.Caption;
    list.append(sorter);
    TToolPage pageAnalysis;
    pageAnalysis.Section = TMainPage::PageAnalysis;
    pageAnalysis.Caption = QStringLiteral("Page Analysis");
    pageAnalysis.Create = [](TfMain& main) -> QWidget* { return new TfPageAnalysis(main.Settings(), &main); };
    pageAnalysis.HomeTag = 11;
    pageAnalysis.HomeCaption = QStringLiteral("Analyze website");
    list.append(pageAnalysis);
    TToolPage topSites;
    topSites.Section = TMainPage::SE;
    topSites.SubIndex = 1;
    topSites.Caption = QStringLiteral("Top sites for keywords");
    topSites.Create = [](TfMain& main) -> QWidget* {
        TeSEProjectNav* nav = main.FindPage<TeSEProjectNav>();
        if (!nav)
            return nullptr;
        // The backlinks and page analysis pages are looked up when a check
        // or an analysis starts, whenever the window built them.
        TfSETopSites::Links links;
        links.Backlinks = [&main] { return main.FindPageWith<IBacklinkCheck>(); };
        links.ShowBacklinks = [&main] { main.ShowPage(TMainPage::SE, 2); };
        links.PageAnalysis = [&main] { return main.FindPageWith<IPageAnalysisStart>(); };
        links.ShowPageAnalysis = [&main] { main.ShowPage(TMainPage::PageAnalysis); };
        return new TfSETopSites(*nav, std::move(links), &main);
    };
    topSites.HomeTag = 4;
    topSites.HomeCaption = topSites.Caption;
    list.append(topSites);
    TToolPage seoAnalysis;
    seoAnalysis.Section = TMainPage::SeoAnalysis;
    seoAnalysis.Caption = QStringLiteral("SEO Analysis");
    seoAnalysis.Create = [](TfMain& main) -> QWidget* {
        // A competitor stored in the open search-engine project shows there at once.
        return new TfSeoAnalysis(
            [&main](int projectId) {
                if (TeSEProjectNav* nav = main.FindPage<TeSEProjectNav>())
                    nav->ReloadProject(projectId);
            },
            &main);
    };
    seoAnalysis.HomeTag = 16;
    seoAnalysis.HomeCaption = QStringLiteral("Analyze keyword");
    list.append(seoAnalysis);
    TToolPage backlinks;
    backlinks.Section = TMainPage::SE;
    backlinks.SubIndex = 2;
    backlinks.Caption = QStringLiteral("Backlinks to site");
    backlinks.Create = createSEPage<TfSEBacklinks>;
    backlinks.HomeTag = 5;
    backlinks.HomeCaption = backlinks.Caption;
    list.append(backlinks);
    // PPC projects: the navigator first, so the pages find it; it takes the
    // scheduled events the search-engine navigator does not.
    TToolPage ppcNav;
    ppcNav.Section = TMainPage::PPC;
    ppcNav.Navigator = true;
    ppcNav.ScheduleNames = QStringLiteral("*");
    ppcNav.Create = createPPCNavigator;
    list.append(ppcNav);
    TToolPage ppcKeywords;
    ppcKeywords.Section = TMainPage::PPC;
    ppcKeywords.SubIndex = 0;
    ppcKeywords.Caption = QStringLiteral("Keywords / Details");
    ppcKeywords.Create = [](TfMain& main) -> QWidget* {
        auto* page = static_cast<TfPPCKeywords*>(createPPCPage<TfPPCKeywords>(main));
        if (page)
            QObject::connect(page, &TfPPCKeywords::generalSettingsRequested, &main,
                             [&main] { main.ShowPage(TMainPage::Settings, 0); });
        return page;
    };
    ppcKeywords.BusyMessage = kPPCBusyMessage;
    ppcKeywords.HomeTag = 7;
    ppcKeywords.HomeCaption = ppcKeywords.Caption;
    list.append(ppcKeywords);
    // The PPC reports, each with its home link.
    const auto ppcReport = [&list](int subIndex, const QString& caption, auto create, int homeTag) {
        TToolPage report;
        report.Section = TMainPage::PPC;
        report.SubIndex = subIndex;
        report.Caption = caption;
        report.Create = create;
        report.HomeTag = homeTag;
        report.HomeCaption = caption;
        list.append(report);
    };
    ppcReport(1, QStringLiteral("Top sites for keywords"), createPPCPage<TfPPCTopSites>, 8);
    ppcReport(2, QStringLiteral("Most popular keywords"), createPPCPage<TfPPCPopularKeywords>, 9);
    ppcReport(3, QStringLiteral("Websites keyword list"), createPPCPage<TfPPCWebsiteKeywords>, 10);
    return list;
}

QList<TToolPage>& pages()
{
    static QList<TToolPage> list = builtIn();
    return list;
}

} // namespace

namespace ToolPages {

const QList<TToolPage>& All()
{
    return pages();
}

void Add(const TToolPage& page)
{
    pages().append(page);
}

void ResetToBuiltIn()
{
    pages() = builtIn();
}

void Clear()
{
    pages().clear();
}

} // namespace ToolPages
