#include "tasks/TSearchEngineBoss.h"

#include "storage/TDBClass.h"
#include "storage/TDbError.h"
#include "storage/TDbTransaction.h"
#include "storage/TdbSEProject.h"
#include "tasks/TSearchEngineWorkers.h"

#include "storage/TDbQuery.h"

#include <algorithm>
#include <array>

namespace {

const QString kFindDomain = QStringLiteral("SELECT min(id) FROM url_domains WHERE url_domain=:S0");
const QString kAddDomain = QStringLiteral("INSERT into url_domains (url_domain) VALUES (:S0) RETURNING id");
const QString kFindUrl = QStringLiteral("SELECT min(id) FROM urls WHERE url=:S0");
const QString kAddUrl = QStringLiteral("INSERT into urls (url) VALUES (:S0) RETURNING id");
const QString kInsertHit = QStringLiteral(
    "INSERT into result_index (se_id,kw_id,url_domain_id,url_id,rank,rankweight,date_id) "
    "VALUES (:S0,:S1,:S2,:S3,:S4,:S5,:S6)");
const QString kCurrentState =
    QStringLiteral("SELECT ID AS id,rank,top_rank FROM main_results WHERE se_id=:S0 AND kw_id=:S1 LIMIT 1");
// SQLite has no LIMIT on UPDATE; the row is named by its own key.
const QString kUpdateState = QStringLiteral(
    "UPDATE main_results SET url_id=:S0,rank=:S1,prev_rank=:S2,top_rank=:S3,date_id=:S4 WHERE ID=:S5");
const QString kInsertState = QStringLiteral(
    "INSERT into main_results (se_id,kw_id,url_id,rank,prev_rank,top_rank,date_id) "
    "VALUES (:S0,:S1,:S2,:S3,:S4,:S5,:S6)");

// The id of an address key in one of the two address tables, its row added
// when there is none. An address's id is that of its first row, as the
// key's index finds it; a key met twice in one search gets one row.
class AddressIds
{
public:
    AddressIds(const TDBClass& db, const QString& findSql, const QString& addSql)
        : m_find(db.Database(), db.EnableLogging())
        , m_add(db.Database(), db.EnableLogging())
    {
        m_find.Prepare(findSql);
        m_add.Prepare(addSql);
    }

    qint64 IdOf(const QByteArray& key)
    {
        m_find.BindText(0, key);
        const bool found = m_find.Step() && !m_find.IsNull(0);
        const qint64 id = found ? m_find.IntValue(0) : 0;
        m_find.Reset();
        if (found)
            return id;
        m_add.BindText(0, key);
        if (!m_add.Step())
            throw TDbError(QStringLiteral("An address row could not be added"));
        const qint64 added = m_add.IntValue(0);
        m_add.Reset();
        return added;
    }

private:
    TDbQuery m_find;
    TDbQuery m_add;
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

} // namespace

TSearchEngineBoss::TSearchEngineBoss(int projectId, QObject* parent)
    : TBoss(parent)
    , m_db(std::make_unique<TdbSEProject>(projectId))
{
}

TSearchEngineBoss::~TSearchEngineBoss()
{
    Shutdown();
    StopWorkers(true);
}

void TSearchEngineBoss::SetDomain(const QString& domain)
{
    m_domain = withoutWww(domain).toLower();
}

quint8 TSearchEngineBoss::SourceOfName(const QString& name)
{
    return SearchEngineFromName(name);
}

void TSearchEngineBoss::Execute()
{
    m_nextIndex = 0;
    m_rowCount = static_cast<int>(Keywords.size());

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
    ReportStatus(Terminated() && !handedOutAll ? QStringLiteral("Update aborted")
                                               : QStringLiteral("Update completed"),
                 true);
}

void TSearchEngineBoss::ReportDone()
{
    ReportStatus(QStringLiteral("Done ") + QString::number(m_nextIndex - ActiveWorkers()) + QStringLiteral(" of ")
                     + QString::number(m_rowCount),
                 true);
}

void TSearchEngineBoss::Refill()
{
    // Two searches per engine; a work list whose engines were not given still
    // gets two, rather than waiting for ever on a cap of none.
    if (WorkersCount() == 0)
        SetWorkersCount(std::max(2, 2 * Sources.count()));
    const int cap = WorkersCount();
    for (int i = 0; i < cap; ++i) {
        if (m_nextIndex >= m_rowCount || ActiveWorkers() >= WorkersCount() || Terminated())
            break;
        SpawnWorker();
    }
}

std::unique_ptr<TWorker> TSearchEngineBoss::CreateWorker(int row)
{
    const TKeywordRank& unit = Keywords.at(row);
    auto worker = std::make_unique<TSearchEngineWorkers>(*this);
    worker->ID = row;
    worker->Country = GoogleLocation;
    worker->Keyword = unit.Keyword;
    worker->Source = SourceOfName(unit.SearchEngine);
    worker->MaxResults = MaxResults;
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
    for (auto& record : records) {
        if (Terminated())
            continue; // freed below, unstored
        Refill();
        try {
            StoreResult(static_cast<TWorkerPostOf<TSEWorkerResult>&>(*record).Value);
        } catch (...) {
            // A store that failed leaves the file as it was; the run goes on.
        }
        // The worker that posted this record has ended by now: its place is
        // handed on while the next record is stored.
        Refill();
    }
}

bool TSearchEngineBoss::IsProjectSite(const QString& domainKey) const
{
    const QString host = withoutWww(domainKey);
    if (host == m_domain)
        return true;
    if (!UrlStartsWith)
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
        ReportDone();
        return;
    }

    TdbSEProject& db = *m_db;
    const int kw = db.GetInteger(QStringLiteral("SELECT id FROM keywords WHERE keyword=:S0"), {record.Keyword});
    if (kw == TDBClass::MissingInt) {
        // Deleted from the project while the run went on.
        ReportDone();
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

    // One transaction per search; any statement that fails raises, so the
    // search is stored whole or not at all. The statements below are
    // declared after the transaction so that they are let go before it ends.
    TDbTransaction transaction(db);
    qint64 foundUrlId = 0;
    if (!kept.isEmpty()) {
        AddressIds domains(db, kFindDomain, kAddDomain);
        AddressIds urls(db, kFindUrl, kAddUrl);
        TDbQuery insert(db.Database(), db.EnableLogging());
        insert.Prepare(kInsertHit);
        insert.BindInt(0, engine);
        insert.BindInt(1, kw);
        insert.BindInt(6, CheckID);
        for (qsizetype i = 0; i < kept.size(); ++i) {
            if (Terminated())
                return; // rolled back: nothing is stored after a stop
            const Kept& k = kept[i];
            const QByteArray domainKey = k.domainKey.toUtf8();
            const qint64 domainId = domains.IdOf(domainKey);
            const qint64 urlId =
                k.urlKey.size() == k.domainKey.size() ? urls.IdOf(domainKey) : urls.IdOf(k.urlKey.toUtf8());
            insert.BindInt(2, domainId);
            insert.BindInt(3, urlId);
            insert.BindInt(4, k.rank);
            insert.BindFloat(5, HitWeight(k.rank));
            insert.Step();
            insert.Reset();
            if (i == foundAt)
                foundUrlId = urlId;
        }
    }
    if (Terminated())
        return;
    const QString foundUrl = foundAt >= 0 ? kept[foundAt].urlKey : QString();

    const TDbResult current = db.GetRow(kCurrentState, {engine, kw});
    const QVariant currentId = FieldByNameDef(current, QStringLiteral("id"), QVariant());
    if (!currentId.isNull()) {
        int best = FieldByNameDef(current, QStringLiteral("top_rank"), 0).toInt();
        if (foundRank > 0 && (foundRank < best || best == 0))
            best = foundRank;
        const int previous = FieldByNameDef(current, QStringLiteral("rank"), 0).toInt();
        db.ExecuteScript({{kUpdateState, {foundUrlId, foundRank, previous, best, CheckID, currentId}}});
    } else {
        db.ExecuteScript({{kInsertState, {engine, kw, foundUrlId, foundRank, 0, foundRank, CheckID}}});
    }
    if (Terminated())
        return;
    transaction.Commit();

    emit rankFound(TSEWResult{record.ID, foundRank, foundRank > 0 ? foundUrl : QString()});
    ReportDone();
}
