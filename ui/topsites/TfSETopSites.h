#pragma once

#include "base/PageInterfaces.h"
#include "project/TeProjectNav.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class IBacklinkCheck;
class IPageAnalysisStart;
class QAction;
class QMenu;
class QPushButton;
class QTableView;
class TSearchEngineProject;
class TTopSiteDetailsModel;
class TTopSitesModel;

// "Top sites for keywords": the pages (or domains) that ranked in the open
// project's results at one check, heaviest first, the own site and the
// competitors in colour; where a chosen site ranked; and a backlink check or
// a page analysis of a listed address.
class TfSETopSites : public QWidget, public IResultsGridPage, public ISEProjectView
{
    Q_OBJECT
public:
    // How the page reaches the pages it hands work to; each is looked up
    // when needed, so the order in which the window builds pages does not matter.
    struct Links
    {
        std::function<IBacklinkCheck*()> Backlinks;
        std::function<void()> ShowBacklinks;
        std::function<IPageAnalysisStart*()> PageAnalysis;
        std::function<void()> ShowPageAnalysis;
    };

    TfSETopSites(SEProjectNav& navigator, Links links, QWidget* parent = nullptr);
    ~TfSETopSites() override;

    // A fetch runs.
    bool IsBusy() const { return m_busy; }

    // IResultsGridPage: the ranked list is what Ctrl+F searches.
    QAbstractItemView* ResultsGrid() override;

    // ISEProjectView
    void ClearResults() override;
    bool HoldsProject() const override { return IsBusy(); }
    void CheckStarting() override { ClearResults(); }

signals:
    // A fetch ended, whether it found rows, none, or failed.
    void FetchEnded();

private:
    enum class Grid { None, Results, SubResults };

    void ProjectChanged(TSearchEngineProject* project);
    void ActionsUpdate();

    void aFetchTopSitesExecute();
    void aBackLinkCheckExecute();
    void aPageAnalysisExecute();
    void aVisitUrlExecute();
    void aExportasCSVExecute();
    // In the desktop browser, when it is a web address.
    void OpenAddress(const QString& address);

    void ShowDetails(int row);
    void sgResultsClick(const QModelIndex& index);
    void sgResultsDblClick(const QModelIndex& index);
    void ContextMenu(Grid grid, const QPoint& pos);
    // The grid the popup actions work on: the focused one, else the one last used.
    Grid ActiveGrid() const;
    QString SelectedAddress() const;
    bool HasData() const;
    QStringList CsvLines() const;

    QPointer<SEProjectNav> m_nav;
    Links m_links;
    TSearchEngineProject* m_project = nullptr;
    bool m_busy = false;

    // "page" or "domain": the grouping of the last fetch.
    QString Mode;
    int SelectedRow = -1;
    int SelectedSubRow = -1;
    Grid m_lastGrid = Grid::None;

    TTopSitesModel* m_sites = nullptr;
    TTopSiteDetailsModel* m_details = nullptr;

    QPushButton* btnGather = nullptr;
    QWidget* advProgress = nullptr;
    QPushButton* btnExportasCSV = nullptr;
    QTableView* sgResults = nullptr;
    QTableView* sgSubResults = nullptr;
    QMenu* pmMain = nullptr;
    QAction* aFetchTopSites = nullptr;
    QAction* aBackLinkCheck = nullptr;
    QAction* aPageAnalysis = nullptr;
    QAction* aVisitUrl = nullptr;
    QAction* aExportasCSV = nullptr;
};
