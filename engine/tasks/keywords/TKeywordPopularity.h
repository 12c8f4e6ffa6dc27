#pragma once

#include "model/UntThreadMessages.h"
#include "tasks/TBoss.h"
#include "tasks/keywords/TKeywordPopularityWorker.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>

class TKeywordPopularity;

// What the popularity boss is given: the feed of keywords, asked once per
// cycle on the main thread while the boss waits; the handler calls
// AddKeyword and SetMasterDone on the boss it is given.
struct TKeywordPopularityInput
{
    std::function<void(TKeywordPopularity& boss)> GetNewKeywords;
};

// Estimated daily searches of the keywords the owner keeps handing over:
// sent to the keyword-data service in batches of up to 49, at most two
// batches in flight, each batch's figures passed on to the window.
//
// The boss ends once
// MasterDone is set, nothing waits and no worker runs. Reports: countsFound
// per batch answered, countsFailed (logged too) per batch whose
// call failed or was refused, and a forced status every cycle.
class TKeywordPopularity : public TBoss
{
    Q_OBJECT

public:
    static constexpr int Workers = 2;
    static constexpr int BatchSize = 49;

    explicit TKeywordPopularity(TKeywordPopularityInput input, QObject* parent = nullptr);
    ~TKeywordPopularity() override;

    // True once no further keywords will be handed over.
    void SetMasterDone(bool done) { m_masterDone.store(done); }
    bool MasterDone() const { return m_masterDone.load(); }
    // Appends a keyword to send (from the feed).
    void AddKeyword(const QString& keyword);
    // Keywords waiting to be sent.
    int TotalKeywords() const;

    // The batch result being passed on; complete while countsFound is emitted.
    const TKeywordPopularityMsg& Result() const { return m_result; }

signals:
    // The figures of one batch.
    void countsFound(const TKeywordPopularityMsg& result);
    // The batch's keywords received no figures, and why.
    void countsFailed(const TKeywordCountsFailure& failure);

protected:
    void Execute() override;
    void HandleResult(TWorkerPost& record) override;

private:
    void StartWorkers();
    void StartWorker(const QStringList& batch);
    // Up to BatchSize waiting keywords, taken from the front.
    QStringList TakeBatch();

    const TKeywordPopularityInput m_input;
    std::atomic_bool m_masterDone{false};
    mutable std::mutex m_keywordsLock;
    QStringList m_keywords;
    TKeywordPopularityMsg m_result;
};
