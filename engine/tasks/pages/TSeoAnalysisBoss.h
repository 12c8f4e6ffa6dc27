#pragma once

#include "model/UntSearchEngineResults.h"
#include "tasks/TBoss.h"
#include "tasks/pages/TSeoAnalysisInfo.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TSeoAnalysisWorker;

// Receives Google's result list once it is known (main thread).
using TAssignUrls = std::function<void(QObject* sender, const TSearchResults& results)>;
// Receives each analysed address (main thread).
using TAssignUrlDetails = std::function<void(QObject* sender, const TSeoAnalysisInfo& details)>;

// What a keyword difficulty analysis is asked.
struct TSeoAnalysisInput
{
    // The Google location searched (its name).
    QString GoogleLocation;
    QString Keyword;
    // How many of Google's results are analysed.
    int MaxResults = 10;
    // Run on the main thread while the boss waits.
    TAssignUrls OnAssignUrls = {};
    TAssignUrlDetails OnAssignUrlDetails = {};
};

// A keyword difficulty analysis: Google's top results for the phrase and
// the totals Google and Yahoo give for it, then every result address
// analysed by a worker of its own, ten at a time.
//
// Reports: statusReported "Fetching 20 urls" at the start and "Update
// completed" or "Update aborted" (stopped while addresses waited) at the
// end, all forced. The input's OnAssignUrls and OnAssignUrlDetails run on
// the main thread while the boss waits; after a stop nothing more is handed on.
class TSeoAnalysisBoss : public TBoss
{
    Q_OBJECT

public:
    static constexpr int Workers = 10;

    explicit TSeoAnalysisBoss(TSeoAnalysisInput input, QObject* parent = nullptr);
    ~TSeoAnalysisBoss() override;

    const QString& GoogleLocation() const { return m_input.GoogleLocation; }
    const QString& Keyword() const { return m_input.Keyword; }
    int MaxResults() const { return m_input.MaxResults; }

    // Readable inside OnAssignUrls (and afterwards from the main thread).
    const TSearchResults& GoogleResults() const { return m_googleResults; }
    double GoogleTotal() const { return m_googleTotal; }
    double YahooTotal() const { return m_yahooTotal; }
    // The record being handed to OnAssignUrlDetails.
    const TSeoAnalysisInfo& Info() const { return m_info; }

protected:
    void Execute() override;
    // A page analysis that broke off is reported as the task's failure
    // (taskFailed, the program's log); its record is still handed on.
    void HandleResult(TWorkerPost& record) override;
    // The worker for one address; a family of tests may give its own.
    virtual std::unique_ptr<TSeoAnalysisWorker> NewWorker();

private:
    void Search();
    void StartWorkers();

    const TSeoAnalysisInput m_input;
    TSearchResults m_googleResults;
    double m_googleTotal = 0;
    double m_yahooTotal = 0;
    QStringList m_urls;
    TSeoAnalysisInfo m_info;
};
