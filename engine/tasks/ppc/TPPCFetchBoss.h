#pragma once

#include "model/UntThreadMessages.h"
#include "tasks/TBoss.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

class TdbPPCProject;
struct TPPCWorkerReport;

// An ad check of a pay-per-click project: fetches the text ads Google shows
// for every keyword, at most four keywords at a time, stores every ad with
// its position and rank weight, and works out per keyword the competition
// (ads shown) and the difference (advertisers changed since the previous
// check).
//
// Reports: statusReported ("Starting up", "Done n of m" every second time,
// then "Update completed", also after a stop, followed by ", n ad checks
// failed (keywords)" when any did), resultFound for each keyword stored and
// adCheckFailed for each keyword whose page failed or was refused.
class TPPCFetchBoss : public TBoss
{
    Q_OBJECT

public:
    static constexpr int FetchStatusInterval = 2;
    static constexpr int FetchWorkersCount = 4;

    // What the check works on, given whole at construction.
    struct Input
    {
        QDateTime CheckDate;
        // The check_dates row of this check: every row written carries it.
        int CheckID = 0;
        // The check before this one; 0 for none. A keyword's difference is
        // counted against its own last stored check, this one only when the
        // keyword has none.
        int PrevCheck = 0;
        QString GoogleLocation;
        QStringList Keywords;
        // Handed to each worker, in whole seconds.
        int SearchDelay = 1;
    };

    // Opens the boss's own connection to the project file; raises TDbError
    // when it cannot be opened. The input is fixed for the whole run.
    TPPCFetchBoss(int projectId, Input input, QObject* parent = nullptr);
    ~TPPCFetchBoss() override;

    const Input& Inputs() const { return m_input; }

    int ProjectId() const { return m_projectId; }
    int NextIndex() const { return m_nextIndex; }
    // Keywords of this check whose ad page failed or was refused.
    QStringList FailedKeywords() const;

signals:
    // Kind 2: one keyword's new figures.
    void resultFound(const TPPCResult& result);
    // One keyword whose ad page failed or was refused; its figures stay as stored.
    void adCheckFailed(const TPPCFailure& failure);

protected:
    void Execute() override;
    // The worker of one keyword; a test may put a scripted worker in its place.
    virtual std::unique_ptr<TWorker> CreateWorker(const QString& keyword);

private:
    void StartWorkers();
    void StartWorker();
    void PumpResults();
    void StoreResult(const TPPCWorkerReport& report);
    void ReportAdCheckFailure(const TPPCWorkerReport& report);
    QString EndText() const;

    std::unique_ptr<TdbPPCProject> m_db;
    Input m_input;
    int m_projectId;
    int m_nextIndex = 0;
    mutable std::mutex m_failedLock;
    QStringList m_failedKeywords; // guarded by m_failedLock
};
