#pragma once

#include "model/UntSearchEngineResults.h"
#include "model/UntThreadMessages.h"
#include "storage/TDbTransaction.h"
#include "tasks/TBoss.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class TSearchEngineProject;

class TdbSEProject;
class TDbTable;

// A positions update: checks where the project's site ranks for each row of
// the work list (a keyword on an engine), at most two searches per engine at
// a time, stores every hit of every search in the project file and reports
// each row's new rank.
//
// Reports: statusReported ("Starting up", "Done n of m", then "Update
// completed", or "Update aborted" when stopped before every row was handed
// out, followed by ", n searches failed (Google 2, Yahoo 1)" when any did),
// rankFound for each row stored and searchFailed for each row whose search
// failed or was refused.
class TSearchEngineBoss : public TBoss
{
    Q_OBJECT

public:
    // What the update works on, given whole at construction.
    struct Input
    {
        QDateTime CheckDate;
        // The check_dates row every stored row carries.
        int CheckID = 0;
        // The project's site; kept lower-cased without any "www.".
        QString Domain;
        QString GoogleLocation;
        // The work list: row i is unit i; only Keyword and SearchEngine are read.
        TKeywordRankings Keywords;
        int MaxResults = 0;
        // The project's engines; two workers per engine at most.
        TSearchEngines Sources;
        bool UrlStartsWith = false;
        // Handed to each worker, in whole seconds.
        int SearchDelay = 1;
    };

    // The input for a check of `project` now: adds the check's date to the
    // project and takes the rest from it.
    static Input InputFor(TSearchEngineProject& project, const QDateTime& checkDate, int searchDelay);

    // Opens the boss's own connection to the project file; raises TDbError
    // when it cannot be opened. The input is fixed for the whole run.
    TSearchEngineBoss(int projectId, Input input, QObject* parent = nullptr);
    ~TSearchEngineBoss() override;

    const Input& Inputs() const { return m_input; }
    const QString& Domain() const { return m_domain; }

    // Searches running or read and waiting to be stored, per worker place:
    // enough to keep storing busy while the next searches are read, few
    // enough that the hits held in memory do not grow with the work list.
    static constexpr int SearchesInFlightPerWorker = 8;

    int NextIndex() const { return m_nextIndex; }
    int RowCount() const { return m_rowCount; }

    // Searches of this run that failed or were refused, on one engine and in all.
    int FailedSearches(TSearchEngineSource engine) const;
    int FailedSearchCount() const;

    // The engine of a display name; 255 when none.
    static quint8 SourceOfName(const QString& name);

signals:
    // Kind 2: the new rank of one row (0 when the site is not among the hits).
    void rankFound(const TSEWResult& result);
    // One row whose search failed or was refused; nothing of it was stored.
    void searchFailed(const TSEWFailure& failure);

protected:
    void Execute() override;
    // The worker of one row of the work list; a test may put a scripted
    // worker in its place.
    virtual std::unique_ptr<TWorker> CreateWorker(int row);

private:
    void Refill();
    void SpawnWorker();
    void PumpResults();
    // Stores one search inside the open batch; its rank waits in
    // `m_uncommitted` until the batch is committed.
    void StoreResult(const TSEWorkerResult& record);
    // Commits the open batch and sends what it stored.
    void CommitBatch();
    // Counts one more row as handled and says so.
    void RowDone();
    void ReportSearchFailure(const TSEWorkerResult& record);
    // The row of the work list kept its stored rank because its store failed.
    void ReportStoreFailure(int row, const QString& reason);
    QString EndText(const QString& endText) const;
    void ReportDone();
    bool IsProjectSite(const QString& domainKey) const;

    std::unique_ptr<TdbSEProject> m_db;
    Input m_input;
    QString m_domain;
    int m_nextIndex = 0;
    int m_rowCount = 0;
    int m_storedSinceMemoryReturn = 0;
    // Records taken off the queue and not stored yet.
    int m_unstored = 0;
    // The searches that came back together, stored in one transaction.
    std::optional<TDbTransaction> m_batch;
    std::vector<TSEWResult> m_uncommitted;
    // Rows whose search came back and was handled: a worker posts before it
    // leaves the pool, so the pool's size cannot tell how many are done.
    int m_doneRows = 0;
    std::array<std::atomic_int, SearchEngineSourceCount> m_failedSearches{};
};
