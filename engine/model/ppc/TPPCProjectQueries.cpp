// The report queries of a pay-per-click project. Ids and date ranges travel
// as parameters, so each statement is prepared once per connection however
// often a page asks; ties are broken by id so that every call lists rows in
// the same order.

#include "model/ppc/TPPCProject.h"

#include "storage/TDBClass.h"
#include "storage/TDbError.h"
#include "storage/TDbResult.h"
#include "util/TextHelpers.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <limits>

namespace {

// Advertisers counted over the result rows chosen by `where` (whose
// parameters start at :S0): url_domain, url_domain_id, cnt; most ads first.
// An ad stored without a domain (its addresses could not be read) is no
// advertiser, here and in every figure below that counts advertisers.
QString DomainCounts(const QString& where)
{
    return QStringLiteral("SELECT ud.url_domain, m.url_domain_id, m.cnt FROM "
                          "(SELECT count(id) AS cnt, url_domain_id FROM result_index WHERE ")
           + where
           + QStringLiteral(" AND url_domain_id IS NOT NULL GROUP BY url_domain_id) m "
                            "LEFT JOIN url_domains ud ON ud.id=m.url_domain_id "
                            "ORDER BY m.cnt DESC, m.url_domain_id");
}

const QString kDomainsInRange = DomainCounts(QStringLiteral("date_id>=:S0 AND date_id<=:S1"));


const QString kTopSites = QStringLiteral(
    "SELECT m.rank, m.cnt, url_domains.url_domain, m.url_domain_id AS did FROM "
    "(SELECT COUNT(id) AS cnt, SUM(rankweight) AS rank, url_domain_id FROM result_index "
    "WHERE date_id=:S0 AND url_domain_id IS NOT NULL GROUP BY url_domain_id) m "
    "LEFT JOIN url_domains ON url_domains.id=m.url_domain_id "
    "ORDER BY m.rank DESC, m.cnt DESC, m.url_domain_id");

const QString kDomainAds = QStringLiteral(
    "SELECT k.keyword, r.ad_id, r.rank FROM result_index r LEFT JOIN keywords k ON k.id=r.kw_id "
    "WHERE r.url_domain_id=:S0 AND r.date_id=:S1 "
    "ORDER BY k.keyword COLLATE NOCASE DESC, k.keyword DESC, r.kw_id, r.rank, r.ID");

const QString kDomainKeywords = QStringLiteral(
    "SELECT m.cnt, m.kw_id, k.keyword, d.[datetime] AS datetime FROM "
    "(SELECT COUNT(id) AS cnt, MAX(date_id) AS date_id, kw_id FROM result_index "
    "WHERE url_domain_id=:S0 AND date_id>=:S1 AND date_id<=:S2 GROUP BY kw_id) m "
    "LEFT JOIN keywords k ON k.id=m.kw_id "
    "LEFT JOIN check_dates d ON d.id=m.date_id "
    "ORDER BY m.cnt DESC, m.kw_id");

const QString kKeywordCheckCount = QStringLiteral(
    "SELECT COUNT(DISTINCT date_id) FROM result_index WHERE kw_id=:S0 AND date_id>=:S1 AND date_id<=:S2");

const QString kAdHistory = QStringLiteral(
    "SELECT r.kw_id,r.ad_id,r.rank,d.[datetime] AS datetime FROM result_index r "
    "LEFT JOIN check_dates d ON d.id=r.date_id "
    "WHERE r.url_domain_id=:S0 AND r.kw_id=:S1 AND r.date_id>=:S2 AND r.date_id<=:S3 "
    "ORDER BY r.date_id DESC, r.rank, r.ID");

// Per keyword: the checks of the range with at least one ad, and the sum,
// smallest and largest of their ad counts (an ad without a domain was shown all the same).
const QString kCheckFigures = QStringLiteral(
    "SELECT kw_id, COUNT(*) AS checks, SUM(cnt) AS competition, MIN(cnt) AS min_cnt, MAX(cnt) AS max_cnt FROM "
    "(SELECT kw_id, COUNT(*) AS cnt FROM result_index "
    "WHERE date_id>=:S0 AND date_id<=:S1 GROUP BY kw_id, date_id) GROUP BY kw_id");

// Per keyword and number of ads in the range: how many of its advertisers
// showed that many. Their sum is its distinct advertisers.
const QString kAdvertiserCounts = QStringLiteral(
    "SELECT kw_id, cnt, COUNT(*) AS domains FROM "
    "(SELECT kw_id, COUNT(id) AS cnt FROM result_index "
    "WHERE date_id>=:S0 AND date_id<=:S1 AND url_domain_id IS NOT NULL GROUP BY kw_id, url_domain_id) "
    "GROUP BY kw_id, cnt");

struct TCheckFigures
{
    int Checks = 0;
    int Competition = 0;
    int Min = 0;
    int Max = 0;
};

QVariant ValueOf(const TDbResult& row, const char* column)
{
    return FieldByNameDef(row, QLatin1String(column), QVariant());
}

int IntOf(const TDbResult& row, const char* column)
{
    return ValueOf(row, column).toInt();
}

QString TextOf(const TDbResult& row, const char* column)
{
    return ValueOf(row, column).toString();
}

TPPCDomainCounts DomainCountsOf(const TDbResults& rows)
{
    TPPCDomainCounts counts;
    counts.reserve(rows.Rows.size());
    for (const TDbResult& r : rows.Rows)
        counts.append({TextOf(r, "url_domain"), IntOf(r, "url_domain_id"), IntOf(r, "cnt")});
    return counts;
}

// The general floating format with `digits` significant digits, in the locale's form.
QString GeneralText(double value, int digits)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', digits);
}

} // namespace

TPPCProject::TDateRange TPPCProject::DomainRange() const
{
    if (!m_domainRange)
        throw TDbError(QStringLiteral("No date range has been chosen"));
    return *m_domainRange;
}

TPPCTopSites TPPCProject::GetTopSites(int dateId)
{
    m_topSitesDateId = dateId;
    const TDbResults rows = Db().GetRows(kTopSites, {dateId});
    TPPCTopSites sites;
    sites.reserve(rows.Rows.size());
    for (const TDbResult& r : rows.Rows)
        sites.append({ValueOf(r, "rank").toDouble(), IntOf(r, "cnt"), TextOf(r, "url_domain"), IntOf(r, "did")});
    return sites;
}

TPPCDomainAds TPPCProject::GetDomainAds(int domainId)
{
    const TDbResults rows = Db().GetRows(kDomainAds, {domainId, m_topSitesDateId});
    TPPCDomainAds ads;
    ads.reserve(rows.Rows.size());
    for (const TDbResult& r : rows.Rows)
        ads.append({TextOf(r, "keyword"), IntOf(r, "ad_id"), IntOf(r, "rank")});
    return ads;
}

TPPCDomainCounts TPPCProject::GetDomainsInRange(int firstDateId, int lastDateId)
{
    m_domainRange = TDateRange{firstDateId, lastDateId};
    return DomainCountsOf(Db().GetRows(kDomainsInRange, {firstDateId, lastDateId}));
}

TPPCDomainKeywords TPPCProject::GetDomainKeywords(int domainId)
{
    const TDateRange range = DomainRange();
    m_chosenDomainId = domainId;
    const TDbResults rows = Db().GetRows(kDomainKeywords, {domainId, range.First, range.Last});
    TPPCDomainKeywords keywords;
    keywords.reserve(rows.Rows.size());
    for (const TDbResult& r : rows.Rows)
        keywords.append({IntOf(r, "cnt"), IntOf(r, "kw_id"), TextOf(r, "keyword"),
                         ValueOf(r, "datetime").toDateTime()});
    return keywords;
}

int TPPCProject::GetKeywordCheckCount(int kwId)
{
    const TDateRange range = DomainRange();
    const int count = Db().GetInteger(kKeywordCheckCount, {kwId, range.First, range.Last});
    return count == TDBClass::MissingInt ? 0 : count;
}

TPPCAdHistory TPPCProject::GetAdHistory(int kwId)
{
    const TDateRange range = DomainRange();
    const TDbResults rows = Db().GetRows(kAdHistory, {m_chosenDomainId, kwId, range.First, range.Last});
    TPPCAdHistory history;
    history.reserve(rows.Rows.size());
    for (const TDbResult& r : rows.Rows)
        history.append({IntOf(r, "ad_id"), IntOf(r, "rank"), ValueOf(r, "datetime").toDateTime()});
    return history;
}

TPPCPopularKeywords TPPCProject::GetPopularKeywords(int firstDateId, int lastDateId)
{
    m_popularRange = TDateRange{firstDateId, lastDateId};
    const TDbParams range{firstDateId, lastDateId};
    TDBClass& db = Db();

    // Two passes over the range for the whole list rather than two queries
    // per keyword: a long keyword list costs no more than the rows it has.
    QHash<int, TCheckFigures> figures;
    try {
        for (const TDbResult& row : db.GetRows(kCheckFigures, range).Rows) {
            figures.insert(IntOf(row, "kw_id"), TCheckFigures{IntOf(row, "checks"), IntOf(row, "competition"),
                                                              IntOf(row, "min_cnt"), IntOf(row, "max_cnt")});
        }
    } catch (const TDbError&) {
        figures.clear(); // the ad counts could not be read: every keyword has none
    }
    QHash<int, int> uniqueDomains;
    QHash<int, QList<int>> adCounts;
    for (const TDbResult& row : db.GetRows(kAdvertiserCounts, range).Rows) {
        const int kwId = IntOf(row, "kw_id");
        uniqueDomains[kwId] += IntOf(row, "domains");
        adCounts[kwId].append(IntOf(row, "cnt"));
    }

    TPPCPopularKeywords result;
    result.reserve(m_kResults.size());
    for (const TPPCMainResult& k : KResults()) {
        const TCheckFigures f = figures.value(k.KeywordId);
        const int unique = uniqueDomains.value(k.KeywordId);
        QList<int> counts = adCounts.value(k.KeywordId);
        std::sort(counts.begin(), counts.end());
        result.append({k.Keyword, k.KeywordId, f.Checks, f.Competition, f.Min, f.Max, unique,
                       GeneralText(SafeDivide(f.Competition, f.Checks), 4),
                       GeneralText(SafeDivide(unique, f.Competition), 6), counts});
    }
    return result;
}

TPPCProject::TDateRange TPPCProject::PopularRange() const
{
    return m_popularRange.value_or(TDateRange{std::numeric_limits<int>::min(), std::numeric_limits<int>::max()});
}

TPPCDomainCounts TPPCProject::GetKeywordDomains(int kwId)
{
    const TDateRange range = PopularRange();
    static const QString sql = DomainCounts(QStringLiteral("kw_id=:S0 AND date_id>=:S1 AND date_id<=:S2"));
    return DomainCountsOf(Db().GetRows(sql, {kwId, range.First, range.Last}));
}

TPPCDomainCounts TPPCProject::GetPopularDomains()
{
    const TDateRange range = PopularRange();
    return DomainCountsOf(Db().GetRows(kDomainsInRange, {range.First, range.Last}));
}
