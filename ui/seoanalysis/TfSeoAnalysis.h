#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class TSeoAnalysisBoss;
class TSeoAnalysisModel;
struct TSearchResults;
struct TSeoAnalysisInfo;

// The keyword difficulty page: a phrase, a Google country and 10 or 20
// results; the pages that rank for the phrase with their figures as the
// analysis reports them, and, when every one of the top ten was analysed, a
// rating from "Easy" to "Extremely Difficult" with the engines' totals. The
// last phrases are kept; the grid is saved as an HTML report; a listed site
// can be added as a competitor of a search-engine project.
class TfSeoAnalysis : public QWidget
{
    Q_OBJECT
public:
    // Runs after a competitor was stored in the project with that id.
    using TCompetitorAdded = std::function<void(int projectId)>;

    explicit TfSeoAnalysis(TCompetitorAdded competitorAdded, QWidget* parent = nullptr);
    ~TfSeoAnalysis() override;

    bool IsRunning() const { return m_boss != nullptr; }

    // Adds `website` to a search-engine project chosen in the dialog.
    void SaveCompetition(const QString& website);

signals:
    // An analysis ended and the page is idle again (tests wait for it).
    void analysisEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    void UpdateActions();
    void ShowRating(bool shown);
    void ShowStatus(const QString& text, bool failure);

    void aAnalyzeExecute();
    void aAbortExecute();
    void aSaveExecute();
    void aCopyWebsiteExecute();
    void aSaveCompetitionExecute();
    void RememberPhrase(const QString& phrase);

    void BossAssignUrls(const TSearchResults& results, double googleTotal, double yahooTotal);
    void BossAssignUrlDetails(const TSeoAnalysisInfo& details);
    void BossTerminate();
    void ComputeRating();

    void GridContextMenu(const QPoint& pos);
    void GridDoubleClicked(const QModelIndex& index);

    TCompetitorAdded m_competitorAdded;
    std::unique_ptr<TSeoAnalysisBoss> m_boss;
    TSeoAnalysisModel* m_model = nullptr;
    QString ReportPhrase;
    QString ReportLocation;
    // The data row last right-clicked; -1 until one is (the menu never acts on the header).
    int SelectedRow = -1;
    bool m_rated = false;
    QStringList m_failures;

    QLabel* lbAnalyzePhrase = nullptr;
    QComboBox* cbPhrase = nullptr;
    QLabel* lbInitialSearchLocation = nullptr;
    QComboBox* cbGoogleLocation = nullptr;
    QLabel* lbGetTop = nullptr;
    QComboBox* cbGetTop = nullptr;
    QPushButton* btnAnalyze = nullptr;
    QPushButton* btnSave = nullptr;
    QWidget* advProgress = nullptr;
    QLabel* lbDifficultyRating = nullptr;
    QLabel* lbRating = nullptr;
    QLabel* iStar1 = nullptr;
    QLabel* iStar2 = nullptr;
    QLabel* iStar3 = nullptr;
    QLabel* iStar4 = nullptr;
    QLabel* iStar5 = nullptr;
    QLabel* lbSECompetition = nullptr;
    QLabel* igoogle = nullptr;
    QLabel* iyahoo = nullptr;
    QLabel* lbGoogleCompetingCount = nullptr;
    QLabel* lbYahooCompetingCount = nullptr;
    QTableView* sgResults = nullptr;
    QMenu* pmResults = nullptr;
    QLabel* lbStatus = nullptr;

    QAction* aAnalyze = nullptr;
    QAction* aAbort = nullptr;
    QAction* aSave = nullptr;
    QAction* aSaveCompetition = nullptr;
    QAction* aCopyWebsite = nullptr;
};
