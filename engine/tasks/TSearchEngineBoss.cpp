#include "tasks/TSearchEngineBoss.h"

#include "storage/TDBClass.h"
#include "storage/TDbError.h"
#include "storage/TDbTransaction.h"
#include "storage/TdbSEProject.h"
#include "tasks/TSearchEngineWorkers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace {

// The address keys of one search (a JSON array) that have no row yet.
const QString kAddDomains = QStringLiteral(
    "INSERT into url_domains (url_domain) SELECT DISTINCT value FROM json_each(:S0) "
    "WHERE NOT EXISTS (SELECT 1 FROM url_domains WHERE url_domain=value)");
const QString kAddUrls = QStringLiteral(
    "INSERT into urls (url) SELECT DISTINCT value FROM json_each(:S0) "
    "WHERE NOT EXISTS (SELECT 1 FROM urls WHERE url=value)");
// Every hit of one search, in list order: :S3 is a JSON array of
// [url_domains key, urls key, rank, rank weight]. An address's id is that of
// its first row, as a look-up through the key's index gives it.
const QString kInsertHits = QStringLiteral(
    "INSERT into result_index (se_id,kw_id,url_domain_id,url_id,rank,rankweight,date_id) "
    "SELECT :S0, :S1, (SELECT min(id) FROM url_domains WHERE url_domain=value->>0), "
    "(SELECT min(id) FROM urls WHERE url=value->>1), value->>2, value->>3, :S2 "
    "FROM json_each(:S3) ORDER BY key");
const QString kUrlId = QStringLiteral("SELECT min(id) FROM urls WHERE url=:S0");
// Inside the store's own write transaction nobody else adds hits, so the
// hits of this search are those after the largest id seen before.
const QString kLastHitId = QStringLiteral("SELECT max(ID) FROM result_index");
const QString kHitsWithoutIds = QStringLiteral(
    "SELECT count(*) FROM result_index WHERE ID>:S0 AND (url_domain_id IS NULL OR url_id IS NULL)");
const QString kRemoveHits = QStringLiteral("DELETE FROM result_index WHERE ID>:S0");
const QString kCurrentState =
    QStringLiteral("SELECT ID AS id,rank,top_rank FROM main_results WHERE se_id=:S0 AND kw_id=:S1 LIMIT 1");
// SQLite has no LIMIT on UPDATE; the row is named by its own key.
const QString kUpdateState = QStringLiteral(
    "UPDATE main_results SET url_id=:S0,rank=:S1,prev_rank=:S2,top_rank=:S3,date_id=:S4 WHERE ID=:S5");
const QString kInsertState = QStringLiteral(
    "INSERT into main_results (se_id,kw_id,url_id,rank,prev_rank,top_rank,date_id) "
    "VALUES (:S0,:S1,:S2,:S3,:S4,:S5,:S6)");

QString JsonArray(const QStringList& texts)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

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
// (anywhere, in any case), lower-cased.
QString AddressKey(const QString& url)
{
    static const QRegularExpression schemes(QStringLiteral("(https?|ftp)://"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString text = url;
    text.remove(schemes);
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
    QStringList domainKeys, urlKeys;
    int foundRank = 0;
    QString foundUrl;
    int position = 0;
    for (const TsearchResult& hit : record.Results.Results) {
        ++position;
        const QString domainKey = AddressKey(hit.Url);
        const QString urlKey = domainKey.left(255);
        if (urlKey.size() <= 5 || domainKey.size() <= 5)
            continue;
        kept.append({domainKey, urlKey, hit.Rank});
        domainKeys.append(domainKey);
        urlKeys.append(urlKey);
        if (foundRank == 0 && IsProjectSite(domainKey)) {
            foundRank = position;
            foundUrl = urlKey;
        }
    }
    if (Terminated())
        return;

    // One transaction per search; any statement that fails raises, so the
    // search is stored whole or not at all.
    TDbTransaction transaction(db);
    int foundUrlId = 0;
    if (!kept.isEmpty()) {
        QJsonArray rows;
        for (const Kept& k : kept)
            rows.append(QJsonArray{k.domainKey, k.urlKey, k.rank, HitWeight(k.rank)});
        if (Terminated())
            return; // rolled back: nothing is stored after a stop
        // Every hit goes in with its address ids looked up inside the
        // statement. When an address has no row yet (its id came out Null),
        // the hits are taken out again, the new addresses get their rows and
        // the hits go in once more: a check of known addresses, the usual
        // case, costs one statement.
        const QString hits = QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
        const int before = std::max(0, db.GetInteger(kLastHitId));
        db.ExecuteScript({{kInsertHits, {engine, kw, CheckID, hits}}});
        if (db.GetInteger(kHitsWithoutIds, {before}) > 0) {
            db.ExecuteScript({{kRemoveHits, {before}},
                              {kAddDomains, {JsonArray(domainKeys)}},
                              {kAddUrls, {JsonArray(urlKeys)}},
                              {kInsertHits, {engine, kw, CheckID, hits}}});
        }
        if (foundRank > 0)
            foundUrlId = db.GetInteger(kUrlId, {foundUrl});
    }
    if (Terminated())
        return;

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
