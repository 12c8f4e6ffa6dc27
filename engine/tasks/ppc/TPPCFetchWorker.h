#pragma once

#include "model/UntSearchEngineResults.h"
#include "model/UntThreadMessages.h"
#include "tasks/TWorker.h"

#include <QString>

// What an ad fetch worker hands its boss: the keyword's ads, and how the
// fetch ended, so that a page never seen is not taken for a page without ads.
struct TPPCWorkerReport
{
    TPPCWorkerResult Result;
    TSearchOutcome Outcome = soNoHits;
    // Why the page was not seen, when Outcome says so (the adapter's reason).
    QString FailureReason;
};

// One keyword of an ad check: asks the Google adapter for the text ads of
// the keyword's result page in the worker's location and posts them to its
// boss. It does not wait for the search delay.
class TPPCFetchWorker final : public TWorker
{
public:
    TPPCFetchWorker(TBoss& boss, const QString& keyword);

    QString GoogleLocation;
    const QString& Keyword() const { return m_keyword; }
    const TPPCAds& Ads() const { return m_ads; }

protected:
    void Execute() override;
    void DeliverResult() override;

private:
    QString m_keyword;
    TPPCAds m_ads;
    TSearchOutcome m_outcome = soNoHits;
    QString m_failureReason;
};
