#include "tasks/ppc/TPPCFetchBoss.h"

#include "model/UntSearchEngineResults.h"
#include "model/ppc/TAdwordsAd.h"
#include "storage/TDBClass.h"
#include "storage/TDbError.h"
#include "storage/TDbResult.h"
#include "storage/TDbTransaction.h"
#include "storage/TdbPPCProject.h"
#include "tasks/ppc/TPPCFetchWorker.h"
#include "util/ListHelpers.h"
#include "util/UrlHelpers.h"

namespace {

constexpr int kPollMs = 150;
// Failed keywords named in the final status; the rest are counted.
constexpr int kNamedFailures = 5;

const QString kKeywordId = QStringLiteral("SELECT id FROM keywords WHERE keyword=:S0");
const QString kInsertAd = QStringLiteral(
    "INSERT into result_index (kw_id,ad_id,url_domain_id,url_id,rank,rankweight,date_id) "
    "VALUES (:S0,:S1,:S2,:S3,:S4,:S5,:S6)");
// An ad stored without a domain names no advertiser.
const QString kPreviousAdvertisers = QStringLiteral(
    "SELECT url_domain_id FROM result_index WHERE kw_id=:S0 AND date_id=:S1 AND url_domain_id IS NOT NULL");
const QString kFiguresRow = QStringLiteral("SELECT ID, date_id FROM main_results WHERE kw_id=:S0");
const QString kInsertFigures = QStringLiteral(
    "INSERT into main_results (kw_id, competition, difference, date_id) VALUES (:S0, :S1, :S2, :S3)");
const QString kUpdateFigures = QStringLiteral(
    "UPDATE main_results SET kw_id=:S0, competition=:S1, difference=:S2, date_id=:S3 WHERE ID=:S4");

// A keyword's rows are stored as one group: a statement that fails undoes
// the group instead of leaving figures that do not match the rows.
int Required(int idOrCount)
{
    if (idOrCount == TDBClass::MissingInt || idOrCount == 0)
        throw TDbError(QStringLiteral("A keyword's ads could not be stored"));
    return idOrCount;
}

// The host of an address, or nothing when it cannot be read.
QString ReadableHost(const QString& address)
{
    const QString host = GetUrlPart(address, upHost);
    return host == QLatin1String(kRegMatchFailed) ? QString() : host;
}

// The advertiser of an ad: the host of its target, or of the address it
// shows when the target has none (empty, relative, a bare scheme). Two ads
// whose hosts cannot be read are no one advertiser, so such an ad gets none.
QString AdvertiserHost(const TPPCAd& ad)
{
    const QString target = ReadableHost(ad.ActualUrl);
    if (!target.isEmpty())
        return target;
    // The shown address is written without a scheme ("shop.example/offers").
    const QString shown = ad.DisplayUrl.trimmed();
    const QString host = shown.isEmpty() ? QString() : ReadableHost(EnsureScheme(shown));
    return host.contains(QLatin1Char('.')) ? host : QString();
}

} // namespace

TPPCFetchBoss::TPPCFetchBoss(int projectId, Input input, QObject* parent)
    : TBoss(parent)
    , m_db(std::make_unique<TdbPPCProject>(projectId))
    , m_input(std::move(input))
    , m_projectId(projectId)
{
    SearchDelay = m_input.SearchDelay;
    SetStatusInterval(FetchStatusInterval);
    SetWorkersCount(FetchWorkersCount);
}

TPPCFetchBoss::~TPPCFetchBoss()
{
    Shutdown();
    StopWorkers(true);
}

QStringList TPPCFetchBoss::FailedKeywords() const
{
    std::lock_guard guard(m_failedLock);
    return m_failedKeywords;
}

QString TPPCFetchBoss::EndText() const
{
    const QStringList failed = FailedKeywords();
    QStringList named = failed.mid(0, kNamedFailures);
    if (failed.size() > kNamedFailures)
        named << QStringLiteral("%1 more").arg(failed.size() - kNamedFailures);
    return FinalStatus(WithFailures(QStringLiteral("Update completed"), static_cast<int>(failed.size()),
                                    QStringLiteral("ad check"), QStringLiteral("ad checks"), named));
}

void TPPCFetchBoss::ReportAdCheckFailure(const TPPCWorkerReport& report)
{
    {
        std::lock_guard guard(m_failedLock);
        m_failedKeywords.append(report.Result.Keyword);
    }
    const QString reason = report.FailureReason.isEmpty() ? QStringLiteral("no page could be read")
                                                          : report.FailureReason;
    Send(&TPPCFetchBoss::adCheckFailed, TPPCFailure{report.Result.Keyword, reason, report.Outcome == soBlocked});
}

void TPPCFetchBoss::Execute()
{
    m_nextIndex = 0;
    {
        std::lock_guard guard(m_failedLock);
        m_failedKeywords.clear();
    }
    ReportStatus(QStringLiteral("Starting up"), true);
    StartWorkers();

    const int count = static_cast<int>(m_input.Keywords.size());
    while ((m_nextIndex < count || ActiveWorkers() > 0) && !Terminated()) {
        WaitForActivity(kPollMs);
        PumpResults();
        if (ActiveWorkers() < WorkersCount())
            StartWorkers();
        WaitForActivity(kPollMs);
        ReportStatus(QStringLiteral("Done ") + QString::number(m_nextIndex - ActiveWorkers()) + QStringLiteral(" of ")
                         + QString::number(count),
                     false);
        PumpResults();
    }
    // A worker posts before it counts as ended, so its result may still be
    // waiting when the loop sees no worker left.
    PumpResults();
    ReportStatus(EndText(), true);
}

void TPPCFetchBoss::StartWorkers()
{
    while (ActiveWorkers() < WorkersCount() && !Terminated() && m_nextIndex < m_input.Keywords.size())
        StartWorker();
}

std::unique_ptr<TWorker> TPPCFetchBoss::CreateWorker(const QString& keyword)
{
    auto worker = std::make_unique<TPPCFetchWorker>(*this, keyword);
    worker->GoogleLocation = m_input.GoogleLocation;
    worker->SearchDelay = SearchDelay;
    return worker;
}

void TPPCFetchBoss::StartWorker()
{
    std::unique_ptr<TWorker> worker = CreateWorker(m_input.Keywords.at(m_nextIndex));
    ++m_nextIndex;
    AddWorker(std::move(worker));
}

void TPPCFetchBoss::PumpResults()
{
    auto records = TakeMessages();
    for (auto& record : records) {
        if (Terminated())
            continue; // freed below, unstored
        const TPPCWorkerReport& report = static_cast<TWorkerPostOf<TPPCWorkerReport>&>(*record).Value;
        if (IsSearchFailure(report.Outcome) && report.Outcome != soCancelled)
            ReportAdCheckFailure(report);
        // A keyword whose rows failed is rolled back whole and reported, and
        // shown failed since it keeps its old figures; the check goes on.
        QString reason;
        if (!RunReportingFailure([&] { StoreResult(report); }, &reason))
            Send(&TPPCFetchBoss::adCheckFailed, TPPCFailure{report.Result.Keyword, StoreFailureText(reason), false});
    }
}

void TPPCFetchBoss::StoreResult(const TPPCWorkerReport& report)
{
    // A page never seen (not fetched, refused, stopped) says nothing about
    // the ads: the keyword keeps its stored figures.
    if (IsSearchFailure(report.Outcome))
        return;

    const TPPCWorkerResult& result = report.Result;
    TdbPPCProject& db = *m_db;
    const int kwId = db.GetInteger(kKeywordId, {result.Keyword});
    if (kwId == TDBClass::MissingInt)
        return; // deleted from the project while the check ran

    TDbTransaction transaction(db);
    // The figures row names the keyword's own last stored check. A check in
    // which the keyword's page failed stored nothing for it, so counting
    // against the project's previous check would count every advertiser of
    // the keyword as changed.
    const TDbResult figures = db.GetRow(kFiguresRow, {kwId});
    const QVariant figuresId = FieldByNameDef(figures, QStringLiteral("ID"), QVariant());
    const QVariant lastCheck = FieldByNameDef(figures, QStringLiteral("date_id"), QVariant());
    const int previousCheck = lastCheck.isNull() ? m_input.PrevCheck : lastCheck.toInt();
    QStringList previous;
    db.GetColumn(kPreviousAdvertisers, QStringLiteral("url_domain_id"), previous, {kwId, previousCheck});

    QStringList advertisers;
    int position = 0;
    for (const TPPCAd& ad : result.Ads) {
        ++position;
        if (Terminated())
            return; // rolled back: nothing is stored after a stop
        TAdwordsAd stored(ad, m_projectId);
        stored.Save(db);
        const QString host = AdvertiserHost(ad);
        QVariant domainId; // none: stored without an advertiser
        if (!host.isEmpty()) {
            domainId = Required(db.GetOrInsertId(QStringLiteral("url_domains"), QStringLiteral("url_domain"), host));
            advertisers.append(QString::number(domainId.toInt()));
        }
        // The ad's save has just found or added the (cut) target address.
        const int urlId = Required(stored.TargetUrlId());
        Required(db.Execute(kInsertAd,
                            {kwId, stored.ID(), domainId, urlId, position, RankWeight(position), m_input.CheckID}));
    }

    const int competition = static_cast<int>(result.Ads.size());
    const int difference = CountListDifferences(previous, advertisers);

    if (figuresId.isNull())
        Required(db.Execute(kInsertFigures, {kwId, competition, difference, m_input.CheckID}));
    else
        Required(db.Execute(kUpdateFigures, {kwId, competition, difference, m_input.CheckID, figuresId.toInt()}));
    if (Terminated())
        return;
    transaction.Commit();

    Send(&TPPCFetchBoss::resultFound,
         TPPCResult{result.Keyword, QString::number(difference), QString::number(competition)});
}
