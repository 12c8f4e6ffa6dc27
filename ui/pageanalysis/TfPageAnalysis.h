#pragma once

#include "base/PageInterfaces.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class TBrowserView;
class TImportSitemapBoss;
struct TImportSitemapXmlResult;
class TPageAnalysisModel;
class TPageAnalysisThread;
class TAppSettings;
class TCircularProgress;

// The page-analysis page: pages and keywords in a grid, typed in or imported
// from an XML sitemap, each graded by a background analysis (at most five at
// a time) and given an HTML report. Lists are kept as named projects (a
// ".dat" file each) in the data folder's "pageanalysis" folder, their
// reports in a folder named after the project's hash ("none" for the
// unsaved project).
class TfPageAnalysis : public QWidget, public IBusyPage, public IResultsGridPage, public IPageAnalysisStart
{
    Q_OBJECT
public:
    static constexpr int MaxRunning = 5;
    static const QString UnsavedProject;

    explicit TfPageAnalysis(TAppSettings& settings, QWidget* parent = nullptr);
    ~TfPageAnalysis() override;

    bool IsBusy() const override { return m_busy; }
    QAbstractItemView* ResultsGrid() override;

    // Puts one page and keyword into an empty grid (another page hands them
    // over); refused while busy.
    void SetPageAndKeyword(const QString& page, const QString& keyword) override;
    bool AnalysisRunning() const override { return m_busy; }
    void AnalyzeHandedPage() override;

    QString PageAnalysisFolder() const { return m_folder; }
    QString ReportFolder() const { return m_reportFolder; }
    QString ProjectName() const { return m_projectName; }
    // The report file of a report key "[ keyword ] - page".
    QString ReportFile(const QString& reportKey) const;
    static QString ReportKey(const QString& phrase, const QString& page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    void UpdateActions();
    void SetBusy(bool on);
    void ShowStatus(const QString& text, bool failure);

    void AnalyzePages();
    void PrepareGrid();
    void StartAnalyses();
    void CheckAllDone();
    void AnalysisEnded(TPageAnalysisThread* thread);
    void Stop();

    void OpenProject(const QString& name);
    void RefreshProjectList(bool keepSelection);
    void LoadProject();
    void NewProject();
    bool SaveProject();
    bool SaveGrid(const QString& name);
    void DeleteProject();

    void ShowSettings();
    void ImportSitemap();
    void SitemapAddress(const TImportSitemapXmlResult& address);
    void SitemapEnded();

    void ShowSelectedReport();
    void SaveReport();

    bool DeleteRowKey(int row);
    void NormalizePageCell(const QModelIndex& index);
    void OpenPageCell(const QModelIndex& index);
    void SortByColumn(int column);

    TAppSettings& m_settings;
    QString m_folder;
    QString m_projectName;
    QString m_reportFolder;
    int m_runningCount = 0;
    int m_rowsTaken = 0;
    bool m_stopRequested = false;
    bool m_busy = false;
    QStringList m_ignoreWords;
    std::vector<std::unique_ptr<TPageAnalysisThread>> m_threads;
    std::unique_ptr<TImportSitemapBoss> m_sitemapBoss;
    int m_importedRows = 0;
    bool m_importFailed = false;
    TPageAnalysisModel* m_model = nullptr;
    QTimer m_scoreFlush;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;

    QLabel* lbAnalyzePage = nullptr;
    TCircularProgress* advProgress = nullptr;
    QComboBox* cbAnalysisProjects = nullptr;
    QPushButton* btnAnalyze = nullptr;
    QPushButton* bSettings = nullptr;
    QPushButton* btnProjectOptions = nullptr;
    QMenu* pProjectOptions = nullptr;
    QTabWidget* pPageReport = nullptr;
    QWidget* pPagesKeywords = nullptr;
    QWidget* pReportSummary = nullptr;
    QTableView* sgPagesKeywords = nullptr;
    QLabel* lbDeleteInstructions = nullptr;
    QPushButton* btnImportFromSitemap = nullptr;
    TBrowserView* wbReport = nullptr;
    QLabel* lbViewFor = nullptr;
    QComboBox* cbUrls = nullptr;
    QPushButton* btnSave = nullptr;
    QLabel* lbStatus = nullptr;

    QAction* aAnalyzePage = nullptr;
    QAction* aStop = nullptr;
    QAction* aLoadProject = nullptr;
    QAction* aSaveProject = nullptr;
    QAction* aDeleteProject = nullptr;
    QAction* aNewProject = nullptr;
    QAction* aImportSitemap = nullptr;
    QAction* aSettings = nullptr;
    QAction* aSave = nullptr;
};
