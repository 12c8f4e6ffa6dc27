#pragma once

#include "keywords/TKeywordTableModel.h"
#include "model/UntThreadMessages.h"
#include "tasks/keywords/TKeywordPopularityWorker.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTableView;
class QWidget;
class TCircularProgress;
class TKeywordFinderRun;
class TKeywordJob;
class TfKeywordSorter;

// The "Keyword Finder" page: from a seed keyword (or a text file of
// keywords) it starts a keyword finder run (TKeywordFinderRun), lists the
// keywords the run finds with their estimated daily searches, and lets the
// user keep some in a saved list, export either list as CSV and send the
// saved list to the keyword sorter.
//
// The run works without the page; the page starts and stops it and shows
// what it reports.
class TfKeywordFinder : public QWidget
{
    Q_OBJECT
public:
    // `sorter` gives the sorter page when the window has one; `showSorter`
    // brings it to the front.
    TfKeywordFinder(std::function<TfKeywordSorter*()> sorter, std::function<void()> showSorter,
                    QWidget* parent = nullptr);
    ~TfKeywordFinder() override;

    // A fetch or an import runs (the run is busy, or an import file is
    // being read).
    bool IsFetching() const;

    // Result list columns.
    enum { colKeyword, colGoogle, colYahoo, colBing, colCombined };

signals:
    // The run has ended and the page is idle again (tests wait for it).
    void runEnded();

private:
    void BuildForm();
    void CreateActions();
    void ShowPanel(int tag);
    void UpdateActions();
    void UpdateCounts();
    int TargetCount() const;
    QTableView* FocusedList() const;

    void aFetchKeywordsExecute();
    void KeywordsListed(const QStringList& keywords);
    void CountsFound(const TKeywordPopularityMsg& msg);
    void CountsFailed(const TKeywordCountsFailure& failure);
    void RunEnded(const QString& status);
    void aAbortFetchExecute();
    void aImportKeywordsExecute();
    // The import file has been read (or the read failed, with `error`, or was stopped).
    void ImportRead(const QString& fileName, const QString& error, QStringList keywords);
    void aImportBrowseExecute();
    void aMoveToSavedExecute();
    void aDeleteWordExecute();
    void aSelectAllExecute();
    void aClearListExecute();
    void aExportListExecute();
    void aExportCsvExecute();
    void aSendSorterExecute();

    std::function<TfKeywordSorter*()> m_sorter;
    std::function<void()> m_showSorter;

    TKeywordTableModel* m_results = nullptr;
    TKeywordTableModel* m_saved = nullptr;
    // Destroyed first, in the destructor: a running boss is stopped and waited for.
    std::unique_ptr<TKeywordFinderRun> m_run;
    // Reads an import file away from the window thread; m_reading while it does.
    TKeywordJob* m_readJob = nullptr;
    bool m_reading = false;
    bool Aborted = false;

    QGroupBox* agbHeader = nullptr;
    TCircularProgress* advProgress = nullptr;
    QPushButton* pSearchButton = nullptr;
    QPushButton* pImportButton = nullptr;
    QWidget* pSearchPanel = nullptr;
    QLineEdit* edKeyword = nullptr;
    QLabel* lbFetchCount = nullptr;
    QSlider* tbResults = nullptr;
    QPushButton* btnFetch = nullptr;
    QWidget* pImportPanel = nullptr;
    QLineEdit* edFile = nullptr;
    QPushButton* btnBrowse = nullptr;
    QPushButton* btnImportKeywords = nullptr;
    QLabel* lbStatus = nullptr;
    QLabel* lbThreads = nullptr;
    QLabel* lbKeywordCount = nullptr;
    QTableView* lvResults = nullptr;
    QPushButton* btnMove = nullptr;
    QPushButton* btnSaveList = nullptr;
    QGroupBox* AdvGroupBox1 = nullptr;
    QTableView* lvSaved = nullptr;
    QPushButton* btnSendSorter = nullptr;
    QPushButton* btnClearList = nullptr;

    QAction* aFetchKeywords = nullptr;
    QAction* aAbortFetch = nullptr;
    QAction* aSendSorter = nullptr;
    QAction* aImportBrowse = nullptr;
    QAction* aDeleteWord = nullptr;
    QAction* aMoveToSaved = nullptr;
    QAction* aImportKeywords = nullptr;
    QAction* aSelectAll = nullptr;
    QAction* aClearList = nullptr;
    QAction* aExportList = nullptr;
    QAction* aExportCsv = nullptr;
};
