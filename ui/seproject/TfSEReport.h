#pragma once

#include "base/PrintSupport.h"
#include "project/IProjectView.h"

#include <QPointer>

#include <QWidget>

class QAction;
class QChart;
class QChartView;
class QLabel;
class QPagedPaintDevice;
class QPushButton;
class QStackedWidget;
class QToolButton;
class TAppSettings;
class TBrowserView;
class TSearchEngineProject;
class TeSEProjectNav;

// "Project Report": the rank graph and the HTML report of the open
// search-engine project, with printing and saving of both. The page follows
// the navigator's project (its projectChanged signal): its actions are
// offered while one is open.
class TfSEReport : public QWidget, public ISEProjectView
{
    Q_OBJECT
public:
    enum Page { pgGraph = 0, pgReport = 1, pgHint = 2 };
    static inline const QString kHint = QStringLiteral(
        "Generate a Graph or Report by clicking on one of the buttons above.");

    TfSEReport(TeSEProjectNav& navigator, const TAppSettings& settings, QWidget* parent = nullptr);
    ~TfSEReport() override;

    // A graph or report is being made.
    bool IsBusy() const { return m_busy; }
    void ClearGraph();
    // The project changed: back to the hint, nothing made.
    void Reset();

    // ISEProjectView
    void ClearResults() override { Reset(); }
    bool HoldsProject() const override { return IsBusy(); }

    // "report.html" of the temp folder.
    static QString ReportFile();

private:
    void ProjectChanged(TSearchEngineProject* project);
    bool RefuseWhileUpdating() const;

    void ActionsUpdate();
    void aGenerateGraphExecute();
    void aGenerateReportExecute();
    void aPrintGraphExecute();
    void aSaveGraphExecute();
    void aPrintReportExecute();
    void aSaveReportExecute();
    bool PrintGraph(QPagedPaintDevice& device);
    bool PrintReport(QPagedPaintDevice& device);
    void ShowPrintFailure(PrintSupport::Outcome outcome, const QString& caption, const QString& text);

    // Disables both generate actions and shows the waiting text; undone by Finish.
    void Begin(const QString& text);
    void Finish(Page page);

    QPointer<TeSEProjectNav> m_nav;
    const TAppSettings& m_settings;
    // The navigator's open project, as its last projectChanged said.
    TSearchEngineProject* m_project = nullptr;
    bool m_busy = false;
    bool m_graphMade = false;
    bool m_reportMade = false;

    QPushButton* bGraph = nullptr;
    QPushButton* bReport = nullptr;
    QToolButton* btnOptions = nullptr;
    QStackedWidget* pcReports = nullptr;
    QChartView* chartView = nullptr;
    QChart* Chart1 = nullptr;
    TBrowserView* wbReport = nullptr;
    QLabel* lbGenerate = nullptr;
    QAction* aGenerateGraph = nullptr;
    QAction* aGenerateReport = nullptr;
    QAction* aPrintGraph = nullptr;
    QAction* aSaveGraph = nullptr;
    QAction* aPrintReport = nullptr;
    QAction* aSaveReport = nullptr;
};
