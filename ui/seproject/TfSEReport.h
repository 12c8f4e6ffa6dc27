#pragma once

#include <QWidget>

class QAction;
class QChart;
class QChartView;
class QLabel;
class QPrinter;
class QPushButton;
class QStackedWidget;
class QToolButton;
class TBrowserView;

// "Project Report": the rank graph and the HTML report of the open
// search-engine project, with printing and saving of both.
class TfSEReport : public QWidget
{
    Q_OBJECT
public:
    enum Page { pgGraph = 0, pgReport = 1, pgHint = 2 };
    static inline const QString kHint = QStringLiteral("Generate a Graph or Report by clicking on one of the buttons above.");

    explicit TfSEReport(QWidget* parent = nullptr);
    ~TfSEReport() override;

    // A graph or report is being made.
    bool IsBusy() const;
    void ClearGraph();
    void Reset();
    void ActionsUpdate();

    void aGenerateGraphExecute();
    void aGenerateReportExecute();
    void aPrintGraphExecute();
    void aSaveGraphExecute();
    void aPrintReportExecute();
    void aSaveReportExecute();

    // The graph and report onto a printer (tests print to PDF).
    bool PrintGraph(QPrinter& printer);
    bool PrintReport(QPrinter& printer);
    // "report.html" of the temp folder.
    static QString ReportFile();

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

private:
    // Disables both generate actions and shows the waiting text; undone by Finish.
    void Begin(const QString& text);
    void Finish(Page page);
};

extern TfSEReport* SEReport;
