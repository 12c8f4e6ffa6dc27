#include "tasks/TSearchEngineBoss.h"

#include "model/TSearchEngineProject.h"
#include "storage/TDBClass.h"
#include "storage/TDbError.h"
#include "storage/TDbTransaction.h"
#include "storage/TdbSEProject.h"
#include "tasks/TSearchEngineWorkers.h"
#include "util/ProcessMemory.h"

#include "storage/TDbQuery.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// A hit goes in with its address ids looked up inside the same statement; a
// look-up that finds no row leaves a Null, filled in once the search's hits
// are in. An address's id is that of its first row, as the key's index finds it.
const QString kInsertHit = QStringLiteral(
    "INSERT into result_index (se_id,kw_id,url_domain_id,url_id,rank,rankweight,date_id) "
    "VALUES (:S0,:S1,(SELECT min(id) FROM url_domains WHERE url_domain=:S2),"
    "(SELECT min(id) FROM urls WHERE url=:S3),:S4,:S5,:S6) RETURNING ID, url_domain_id, url_id");
const QString kAddDomain = QStringLiteral("INSERT into url_domains (url_domain) VALUES (:S0) RETURNING id");
const QString kAddUrl = QStringLiteral("INSERT into urls (url) VALUES (:S0) RETURNING id");
const QString kSetHitIds = QStringLiteral("UPDATE result_index SET url_domain_id=:S0, url_id=:S1 WHERE ID=:S2");
// The first row of the keyword on the engine, in one statement: the old rank
// becomes the previous one, and the best rank is kept unless the new one is
// better (a missing rank counts as 0, "not found"). SQLite has no LIMIT on
// UPDATE; the row is named by its own key.
const QString kUpdateState = QStringLiteral(
    "UPDATE main_results SET url_id=:S0, prev_rank=coalesce(rank,0), rank=:S1, "
    "top_rank=CASE WHEN :S1>0 AND (:S1<coalesce(top_rank,0) OR coalesce(top_rank,0)=0) THEN :S1 "
    "ELSE coalesce(top_rank,0) END, date_id=:S2 "
    "WHERE ID=(SELECT ID FROM main_results WHERE se_id=:S3 AND kw_id=:S4 LIMIT 1)");
const QString kInsertState = QStringLiteral(
    "INSERT into main_results (se_id,kw_id,url_id,rank,prev_rank,top_rank,date_id) "
    "VALUES (:S0,:S1,:S2,:S3,:S4,:S5,:S6)");

// Rows added to one of the two address tables for keys that had none when
// the search's hits went in; a key met again gets the row added first.
class NewAddresses
{
public:
    NewAddresses(const TDBClass& db, const QString& addSql)
        : m_add(db.Database(), db.EnableLogging())
    {
        m_add.Prepare(addSql);
    }

    qint64 IdOf(const QByteArray& key)
    {
        const auto known = m_added.constFind(key);
        if (known != m_added.constEnd())
            return *known;
        m_add.BindText(0, key);
        if (!m_add.Step())
            throw TDbError(QStringLiteral("An address row could not be added"));
        const qint64 id = m_add.IntValue(0);
        m_add.Reset();
        m_added.insert(key, id);
        return id;
    }

private:
    TDbQuery m_add;
    QHash<QByteArray, qint64> m_added;
};

// RankWeight of a hit, from a table for the ranks a search gives (the
// weight is worked out step by step, so the table saves the steps, not
// precision: its entries are RankWeight's own values).
double HitWeight(int rank)
{
    static const std::array<double, 1001> table = [] {
        std::array<double, 1001> t{};
        for (int r = 0; r <= 1000; ++r)
            t[r] = RankWeight(r);
        return t;
    }();
    return rank >= 0 && rank <= 1000 ? table[rank] : RankWeight(rank);
}

QString withoutWww(QString text)
{
    return text.remove(QStringLiteral("www."), Qt::CaseInsensitive);
}

// The address as it is stored: without "http://", "https://" or "ftp://"
// (anywhere, in any case), lower-cased. Runs for every hit, so the schemes
// are found by hand rather than with a pattern.
QString AddressKey(const QString& url)
{
    static const QLatin1String schemes[] = {QLatin1String("https"), QLatin1String("http"), QLatin1String("ftp")};
    QString text;
    text.reserve(url.size());
    qsizetype from = 0;
    for (;;) {
        const qsizetype colon = url.indexOf(QLatin1String("://"), from);
        if (colon < 0)
            break;
        qsizetype start = -1;
        for (const QLatin1String& scheme : schemes) {
            const qsizetype at = colon - scheme.size();
            if (at >= from && QStringView(url).mid(at, scheme.size()).compare(scheme, Qt::CaseInsensitive) == 0) {
                start = at;
                break;
            }
        }
        text.append(QStringView(url).mid(from, (start >= 0 ? start : colon + 3) - from));
        from = colon + 3;
    }
    text.append(QStringView(url).mid(from));
    return text.toLower();
}

// Page cache of the boss's connection, in KB.
constexpr int kStoreCacheKb = 8192;
// Searches stored between two hand-backs of freed memory: every worker's
// thread leaves its page texts freed in a heap of its own.
constexpr int kStoresPerMemoryReturn = 500;
// Searches stored in one transaction at most, so that the window hears of
// them in small steps even when the store falls far behind.
constexpr size_t kSearchesPerBatch = 16;

} // namespace

TSearchEngineBoss::Input TSearchEngineBoss::InputFor(TSearchEngineProject& project, const QDateTime& checkDate,
                                                     int searchDelay)
{
    Input input;
    input.CheckDate = checkDate;
    input.CheckID = project.AddCheckDate(checkDate);
    input.Domain = project.Domain();
    input.GoogleLocation = project.GoogleLocation();
    input.Keywords = project.KeywordRankings();
    input.MaxResults = project.MaxResults();
    input.SearchDelay = searchDelay;
    input.Sources = project.SearchEngines();
    input.UrlStartsWith = project.UrlStartsWith();
    return input;
}

TSearchEngineBoss::TSearchEngineBoss(int projectId, Input input, QObject* parent)
    : TBoss(parent)
    , m_db(std::make_unique<TdbSEProject>(projectId))
    , m_input(std::move(input))
    , m_domain(withoutWww(m_input.Domain).toLower())
{
    SearchDelay = m_input.SearchDelay;
    // The run only appends: a page cache the size of the reports' is memory
    // held for the whole run to no purpose.
    m_db->Execute(QStringLiteral("PRAGMA cache_size=-%1").arg(kStoreCacheKb));
}

TSearchEngineBoss::~TSearchEngineBoss()
{
    Shutdown();
    StopWorkers(true);
}

quint8 TSearchEngineBoss::SourceOfName(const QString& name)
{
    return SearchEngineFromName(name);
}

int TSearchEngineBoss::FailedSearches(TSearchEngineSource engine) const
{
    return engine < SearchEngineSourceCount ? m_failedSearches[engine].load() : 0;
}

int TSearchEngineBoss::FailedSearchCount() const
{
    int count = 0;
    for (const auto& n : m_failedSearches)
        count += n.load();
    return count;
}

QString TSearchEngineBoss::EndText(const QString& endText) const
{
    QStringList engines;
    for (int e = 0; e < SearchEngineSourceCount; ++e) {
        const auto engine = static_cast<TSearchEngineSource>(e);
        if (const int n = FailedSearches(engine))
            engines << SearchEngineName(engine) + QLatin1Char(' ') + QString::number(n);
    }
    return FinalStatus(WithFailures(endText, FailedSearchCount(), QStringLiteral("search"), QStringLiteral("searches"),
                                    engines));
}

void TSearchEngineBoss::ReportSearchFailure(const TSEWorkerResult& record)
{
    if (record.Source < SearchEngineSourceCount)
        ++m_failedSearches[record.Source];
    const QString reason = record.FailureReason.isEmpty() ? QStringLiteral("no page could be read")
                                                          : record.FailureReason;
    Send(&TSearchEngineBoss::searchFailed,
         TSEWFailure{record.ID, record.Source, record.Keyword, reason, record.Results.Outcome == soBlocked});
}

void TSearchEngineBoss::ReportStoreFailure(int row, const QString& reason)
{
    const TKeywordRank& unit = m_input.Keywords.at(row);
    Send(&TSearchEngineBoss::searchFailed,
         TSEWFailure{row, static_cast<TSearchEngineSource>(SourceOfName(unit.SearchEngine)), unit.Keyword,
                     StoreFailureText(reason), false});
}

void TSearchEngineBoss::Execute()
{
    m_nextIndex = 0;
    m_doneRows = 0;
    m_rowCount = static_cast<int>(m_input.Keywords.size());
    for (auto& n : m_failedSearches)
        n.store(0);

    try {
        m_db->DomainTable().FindOrInsert(m_domain);
    } catch (const TDbError&) {
    }

    ReportStatus(QStringLiteral("Starting up"), true);
    Refill();
    ReportDone();

    while ((m_nextIndex < m_rowCount || ActiveWorkers() > 0) && !Terminated()) {
        PumpResults();
        WaitForActivity(100);
        if (ActiveWorkers() < WorkersCount())
            Refill();
        PumpResults();
        WaitForActivity(100);
    }
    PumpResults();

    const bool handedOutAll = m_nextIndex >= m_rowCount;
    ReportStatus(EndText(Terminated() && !handedOutAll ? QStringLiteral("Update aborted")
                                                       : QStringLiteral("Update completed")),
                 true);
}

void TSearchEngineBoss::ReportDone()
{
    ReportStatus(QStringLiteral("Done ") + QString::number(m_doneRows) + QStringLiteral(" of ")
                     + QString::number(m_rowCount),
                 true);
}

void TSearchEngineBoss::Refill()
{
    // Two searches per engine; a work list whose engines were not given still
    // gets two, rather than waiting for ever on a cap of none.
    if (WorkersCount() == 0)
        SetWorkersCount(std::max(2, 2 * m_input.Sources.count()));
    const int cap = WorkersCount();
    for (int i = 0; i < cap; ++i) {
        if (m_nextIndex >= m_rowCount || ActiveWorkers() >= WorkersCount() || Terminated())
            break;
        // Searches are read faster than they are stored when the disk is
        // slow: a search is handed out only while few wait to be stored, so
        // the hits held in memory stay a handful of searches' worth instead
        // of growing with the work list.
        if (ActiveWorkers() + m_unstored + static_cast<int>(m_uncommitted.size()) + WaitingMessages()
            >= SearchesInFlightPerWorker * cap)
            break;
        SpawnWorker();
    }
}

std::unique_ptr<TWorker> TSearchEngineBoss::CreateWorker(int row)
{
    const TKeywordRank& unit = m_input.Keywords.at(row);
    auto worker = std::make_unique<TSearchEngineWorkers>(*this);
    worker->ID = row;
    worker->Country = m_input.GoogleLocation;
    worker->Keyword = unit.Keyword;
    worker->Source = SourceOfName(unit.SearchEngine);
    worker->MaxResults = m_input.MaxResults;
    worker->SearchDelay = SearchDelay;
    return worker;
}

void TSearchEngineBoss::SpawnWorker()
{
    std::unique_ptr<TWorker> worker = CreateWorker(m_nextIndex);
    ++m_nextIndex;
    AddWorker(std::move(worker));
}

void TSearchEngineBoss::PumpResults()
{
    auto records = TakeMessages();
    m_unstored = static_cast<int>(records.size());
    // The searches that came back together are stored in one transaction,
    // each in a savepoint of its own: a commit costs the system calls of
    // writing every page the searches touched, and the pages they share (the
    // newest page of each table and index) are written once. Only searches
    // already waiting here are grouped, so none waits for its commit longer
    // than the batch takes to store.
    for (auto& record : records) {
        if (Terminated()) {
            --m_unstored;
            continue; // freed below, unstored
        }
        Refill();
        const TSEWorkerResult& result = static_cast<TWorkerPostOf<TSEWorkerResult>&>(*record).Value;
        // A stop cuts searches short; that is no failure of the search.
        if (IsSearchFailure(result.Results.Outcome) && result.Results.Outcome != soCancelled)
            ReportSearchFailure(result);
        // A store that failed leaves the file as it was and is reported; the
        // run goes on and the row still counts as done.
        // Every row whose store failed is shown failed, with the reason.
        QString reason;
        const bool opened = m_batch || RunReportingFailure([&] { m_batch.emplace(*m_db); }, &reason);
        if (!opened || !RunReportingFailure([&] { StoreResult(result); }, &reason)) {
            if (opened && !m_db->InTransaction()) {
                // The error undid the whole batch, not just this search.
                if (!m_uncommitted.empty())
                    ReportTaskFailure(
                        QStringLiteral("%1 stored search(es) were undone by the error").arg(m_uncommitted.size()));
                for (const TSEWResult& r : m_uncommitted) {
                    ReportStoreFailure(r.ID, reason);
                    RowDone();
                }
                m_uncommitted.clear();
                m_batch.reset();
            }
            ReportStoreFailure(result.ID, reason);
            RowDone();
        }
        // The worker that posted this record has ended by now: its place is
        // handed on while the next record is stored.
        record.reset();
        --m_unstored;
        if (m_uncommitted.size() >= kSearchesPerBatch)
            CommitBatch();
        Refill();
        if (++m_storedSinceMemoryReturn >= kStoresPerMemoryReturn) {
            m_storedSinceMemoryReturn = 0;
            ReturnFreedMemory();
        }
    }
    CommitBatch();
}

void TSearchEngineBoss::CommitBatch()
{
    if (!m_batch)
        return;
    QString reason;
    const bool committed = RunReportingFailure([&] { m_batch->Commit(); }, &reason);
    m_batch.reset();
    // A batch that could not be committed stored nothing: its rows still
    // count as handled, and are shown failed instead of ranked.
    for (const TSEWResult& r : m_uncommitted) {
        if (committed)
            Send(&TSearchEngineBoss::rankFound, r);
        else
            ReportStoreFailure(r.ID, reason);
        RowDone();
    }
    m_uncommitted.clear();
}

void TSearchEngineBoss::RowDone()
{
    ++m_doneRows;
    ReportDone();
}

bool TSearchEngineBoss::IsProjectSite(const QString& domainKey) const
{
    const QString host = withoutWww(domainKey);
    if (host == m_domain)
        return true;
    if (!m_input.UrlStartsWith)
        return false;
    QString prefix = m_domain;
    if (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    return host.startsWith(prefix + QLatin1Char('/'));
}

void TSearchEngineBoss::StoreResult(const TSEWorkerResult& record)
{
    // A search that failed says nothing about where the site ranks: the
    // stored ranks stay as they were and no rank is reported for the row.
    if (IsSearchFailure(record.Results.Outcome)) {
        RowDone();
        return;
    }

    TdbSEProject& db = *m_db;
    const int kw = db.GetInteger(QStringLiteral("SELECT id FROM keywords WHERE keyword=:S0"), {record.Keyword});
    if (kw == TDBClass::MissingInt) {
        // Deleted from the project while the run went on.
        RowDone();
        return;
    }
    const int engine = static_cast<int>(record.Source);

    // Every hit with its two address keys; the site is the first hit that is
    // the project's, ranked by its position in the list.
    struct Kept
    {
        QString domainKey, urlKey;
        int rank;
    };
    QList<Kept> kept;
    kept.reserve(record.Results.Results.size());
    int foundRank = 0;
    qsizetype foundAt = -1;
    int position = 0;
    for (const TsearchResult& hit : record.Results.Results) {
        ++position;
        const QString domainKey = AddressKey(hit.Url);
        const QString urlKey = domainKey.left(255);
        if (urlKey.size() <= 5 || domainKey.size() <= 5)
            continue;
        if (foundRank == 0 && IsProjectSite(domainKey)) {
            foundRank = position;
            foundAt = kept.size();
        }
        kept.append({domainKey, urlKey, hit.Rank});
    }
    if (Terminated())
        return;

    // One savepoint per search; any statement that fails raises, so the
    // search is stored whole or not at all. The statements below are
    // declared after the transaction so that they are let go before it ends.
    TDbTransaction transaction(db);
    qint64 foundUrlId = 0;
    if (!kept.isEmpty()) {
        // Addresses met for the first time go in with Null ids (the insert
        // answers what it stored): they get their rows after the search's
        // hits, in list order, and their hits the new ids. A key met twice
        // finds the row its first hit added.
        struct Unnamed
        {
            qsizetype At;
            qint64 RowId, DomainId, UrlId; // 0: the key had no row
        };
        QVarLengthArray<Unnamed, 16> unnamed;
        {
            TDbQuery insert(db.Database(), db.EnableLogging());
            insert.Prepare(kInsertHit);
            insert.BindInt(0, engine);
            insert.BindInt(1, kw);
            insert.BindInt(6, m_input.CheckID);
            for (qsizetype i = 0; i < kept.size(); ++i) {
                if (Terminated())
                    return; // rolled back: nothing is stored after a stop
                const Kept& k = kept[i];
                const QByteArray domainKey = k.domainKey.toUtf8();
                insert.BindText(2, domainKey);
                insert.BindText(3, k.urlKey.size() == k.domainKey.size() ? domainKey : k.urlKey.toUtf8());
                insert.BindInt(4, k.rank);
                insert.BindFloat(5, HitWeight(k.rank));
                if (!insert.Step())
                    throw TDbError(QStringLiteral("A hit could not be stored"));
                const qint64 domainId = insert.IsNull(1) ? 0 : insert.IntValue(1);
                const qint64 urlId = insert.IsNull(2) ? 0 : insert.IntValue(2);
                if (domainId == 0 || urlId == 0)
                    unnamed.append({i, insert.IntValue(0), domainId, urlId});
                if (i == foundAt)
                    foundUrlId = urlId;
                insert.Reset();
            }
        }
        if (!unnamed.isEmpty()) {
            NewAddresses domains(db, kAddDomain);
            NewAddresses urls(db, kAddUrl);
            TDbQuery setIds(db.Database(), db.EnableLogging());
            setIds.Prepare(kSetHitIds);
            for (const Unnamed& u : unnamed) {
                const Kept& k = kept[u.At];
                const qint64 urlId = u.UrlId ? u.UrlId : urls.IdOf(k.urlKey.toUtf8());
                setIds.BindInt(0, u.DomainId ? u.DomainId : domains.IdOf(k.domainKey.toUtf8()));
                setIds.BindInt(1, urlId);
                setIds.BindInt(2, u.RowId);
                setIds.Step();
                setIds.Reset();
                if (u.At == foundAt)
                    foundUrlId = urlId;
            }
        }
    }
    if (Terminated())
        return;
    const QString foundUrl = foundAt >= 0 ? kept[foundAt].urlKey : QString();

    if (db.ExecuteScript({{kUpdateState, {foundUrlId, foundRank, m_input.CheckID, engine, kw}}}) == 0)
        db.ExecuteScript({{kInsertState, {engine, kw, foundUrlId, foundRank, 0, foundRank, m_input.CheckID}}});
    if (Terminated())
        return;
    transaction.Commit();
    m_uncommitted.push_back(TSEWResult{record.ID, foundRank, foundRank > 0 ? foundUrl : QString()});
}
