// The read-only queries of a search-engine project behind the report, the
// rank graph, the position details and the top sites. They read result_index
// (every hit of every check) and main_results (the latest state of each
// keyword on each engine). User texts and lists of them travel only as
// parameters; a list goes in as one JSON array read back with json_each.

#include "model/ProjectDateText.h"
#include "model/TDomainPatterns.h"
#include "model/TSearchEngineProject.h"
#include "model/TTopSitesTally.h"
#include "storage/TDBClass.h"
#include "storage/TdbSEProject.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

// An empty list becomes "[]", which json_each expands to no rows, so an IN built on it matches
// nothing. Quotes inside a text are escaped by the JSON writer, so one bound parameter can carry
// any number of texts.
QString jsonOf(const QStringList& texts)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

// The ids are written as JSON numbers, for example [3,7], so json_each hands them back as integers
// to compare with id columns.
QString jsonOf(const QList<int>& ids)
{
    QJsonArray a;
    for (int id : ids)
        a.append(id);
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// The query has to name its column "id". Rows where that is missing or Null are left out, so the
// result can be shorter than the row set, and an empty result means that nothing was found.
QList<int> idsOf(const TDbResults& rows)
{
    QList<int> ids;
    ids.reserve(rows.Rows.size());
    for (const TDbResult& row : rows.Rows) {
        const QVariant v = FieldByNameDef(row, QStringLiteral("id"), QVariant());
        if (!v.isNull())
            ids.append(v.toInt());
    }
    return ids;
}

// GetInteger reports a missing value as MissingInt. The rank columns use 0 for "no rank", so both
// cases come out as 0 and the marker never reaches a displayed rank.
int orZero(int value)
{
    return value == TDBClass::MissingInt ? 0 : value;
}

// The %1 takes the name of a placeholder, not a value: with ":S1" the text becomes IN (SELECT
// value FROM json_each(:S1)), and the list itself is bound as the JSON text from jsonOf.
const QString kInJson = QStringLiteral(" IN (SELECT value FROM json_each(%1))");

} // namespace

// The callers here don't test for a name that wasn't found; they bind the returned marker like any
// id in their next query.
int TSearchEngineProject::EngineIdOfName(const QString& name)
{
    return Db().GetInteger(QStringLiteral("SELECT id FROM search_engines WHERE name=:S0"), {name});
}

int TSearchEngineProject::KeywordIdOf(const QString& keyword)
{
    return Db().GetInteger(QStringLiteral("SELECT id FROM keywords WHERE keyword=:S0"), {keyword});
}

// Two passes fill the list, because a plain ascending sort by rank would put the unranked
// keywords, stored with rank 0, ahead of rank 1.
void TSearchEngineProject::GetTopKeywords(const QString& engineName, QStringList& list)
{
    constexpr int wanted = 20;
    const int se = EngineIdOfName(engineName);
    list.clear();
    // The %1 receives the rank condition, so both passes share one statement. In the =0 pass all
    // ranks are equal and the keyword alone decides the order; the second, case-sensitive sort key
    // settles keywords that differ only in case.
    const QString sql = QStringLiteral(
        "SELECT k.keyword AS keyword FROM main_results m INNER JOIN keywords k ON k.id=m.kw_id "
        "WHERE m.se_id=:S0 AND m.rank%1 ORDER BY m.rank, k.keyword COLLATE NOCASE, k.keyword LIMIT :S1");
    QStringList part;
    Db().GetColumn(sql.arg(QStringLiteral(">0")), QStringLiteral("keyword"), part, {se, wanted});
    list.append(part);
    // The second pass asks only for what is still lacking: with 12 ranked keywords its limit is 8,
    // and with 20 it isn't run.
    if (list.size() < wanted) {
        Db().GetColumn(sql.arg(QStringLiteral("=0")), QStringLiteral("keyword"), part,
                       {se, wanted - int(list.size())});
        list.append(part);
    }
}

// One list supplies the series and the other two are held at their first entry. The ids of all
// series are collected first, then one query finds which searches took place, and finally each
// series reads its best ranks and gets a point per chosen date.
TGraphResults TSearchEngineProject::GetGraphResults(const QStringList& domains, const QStringList& engines,
                                                    const QStringList& keywords)
{
    enum Dimension { ByDomain, ByEngine, ByKeyword };
    // The order of the tests sets the precedence: two domains and three engines give two domain
    // series, both for the first engine only. When no list has two items, the keywords form the
    // series, even if there is just one.
    const Dimension dim = domains.size() >= 2 ? ByDomain : engines.size() >= 2 ? ByEngine : ByKeyword;
    // value(0) yields an empty text for an empty list, so a missing filter needs no check here.
    const QString domain = domains.value(0);
    const QString engine = engines.value(0);
    const QString keyword = keywords.value(0);

    TGraphResults graph;
    QStringList items;
    switch (dim) {
    case ByDomain:
        graph.Caption = QStringLiteral("Domains filtered by ") + engine + QStringLiteral(" and ") + keyword;
        items = domains;
        break;
    case ByEngine:
        graph.Caption = QStringLiteral("Search Engines filtered by ") + domain + QStringLiteral(" and ") + keyword;
        items = engines;
        break;
    case ByKeyword:
        graph.Caption = QStringLiteral("Keywords filtered by ") + domain + QStringLiteral(" and ") + engine;
        items = keywords;
        break;
    }

    // These are the fixed ids of the two dimensions that don't vary; the loop over the items
    // replaces the one that does.
    const int kwId = KeywordIdOf(keyword);
    const int seId = EngineIdOfName(engine);

    QList<QDateTime> dates;
    // The text is kept in a variable because it is also embedded in checksOfDates below; both must
    // select the same dates, or points would be looked up at dates the series queries never read.
    const QString newestDates =
        QStringLiteral("SELECT [datetime] AS datetime FROM check_dates ORDER BY [datetime] DESC LIMIT 8");
    const TDbResults dateRows = Db().GetRows(newestDates);
    for (const TDbResult& row : dateRows.Rows)
        dates.append(FieldByNameDef(row, QStringLiteral("datetime"), QVariant()).toDateTime());
    // Points are only read at these dates, so a series looks at the checks of
    // these dates alone, however long the history: the check ids first, then
    // each check's hits through the index by check. Every check of such a
    // date counts, as the grouping by date and time has it.
    const QString checksOfDates =
        QStringLiteral("(SELECT id FROM check_dates WHERE [datetime] IN (") + newestDates
        + QStringLiteral(") OR ([datetime] IS NULL AND EXISTS (SELECT 1 FROM (") + newestDates
        + QStringLiteral(") WHERE datetime IS NULL))) d CROSS JOIN ");

    // Each series' ids first: the rows stored at the chosen checks are then
    // read for all of them in one query.
    struct SeriesIds
    {
        // Lists rather than single ids, so that an item with no match can be told from one with
        // ids: an empty list makes the later steps skip its query.
        QList<int> Keywords, Engines;
        TDomainPatterns Patterns;
    };
    QList<SeriesIds> seriesIds;
    seriesIds.reserve(items.size());
    QList<int> allKeywords, allEngines;
    for (const QString& item : items) {
        // Each series starts from the fixed keyword, engine and domain, and exactly one of the
        // three is then replaced by the item's own.
        SeriesIds ids{{kwId}, {seId}, TDomainPatterns::Graph(domain, UrlStartsWith())};
        if (dim == ByKeyword)
            ids.Keywords = idsOf(Db().GetRows(QStringLiteral("SELECT id FROM keywords WHERE keyword=:S0"), {item}));
        else if (dim == ByEngine)
            ids.Engines = idsOf(Db().GetRows(QStringLiteral("SELECT id FROM search_engines WHERE name=:S0"), {item}));
        else
            ids.Patterns = TDomainPatterns::Graph(item, UrlStartsWith());
        // For domain series the same two ids are added once per item; the repeats don't matter,
        // since the lists are only used inside IN.
        allKeywords += ids.Keywords;
        allEngines += ids.Engines;
        seriesIds.append(ids);
    }

    // Which keyword was searched on which engine at each chosen check: a hit
    // of the search, or the latest state of a search that listed nothing.
    // A series has no point at a check that searched none of its pairs.
    QHash<QDateTime, QSet<QPair<int, int>>> searched;
    if (!allKeywords.isEmpty() && !allEngines.isEmpty()) {
        // kInJson has already used up its own %1, so the one left stands for the table alias. With
        // "r" the condition reads r.kw_id IN (...) AND r.se_id IN (...). Both halves of the UNION
        // name the same :S0 and :S1, so two parameters serve them all.
        const QString pairs = QStringLiteral(".kw_id") + kInJson.arg(QStringLiteral(":S0")) + QStringLiteral(" AND %1.se_id")
                              + kInJson.arg(QStringLiteral(":S1"));
        const TDbResults rows = Db().GetRows(
            QStringLiteral("SELECT DISTINCT cd.[datetime] AS datetime, r.kw_id AS kw_id, r.se_id AS se_id FROM ")
                + checksOfDates
                + QStringLiteral("result_index r INNER JOIN check_dates cd ON cd.id=r.date_id WHERE r.date_id=d.id AND r")
                + pairs.arg(QStringLiteral("r"))
                + QStringLiteral(" UNION SELECT cd.[datetime], m.kw_id, m.se_id FROM ") + checksOfDates
                + QStringLiteral("main_results m INNER JOIN check_dates cd ON cd.id=m.date_id WHERE m.date_id=d.id AND m")
                + pairs.arg(QStringLiteral("m")),
            {jsonOf(allKeywords), jsonOf(allEngines)});
        for (const TDbResult& row : rows.Rows)
            searched[FieldByNameDef(row, QStringLiteral("datetime"), QVariant()).toDateTime()].insert(
                {FieldByNameDef(row, QStringLiteral("kw_id"), 0).toInt(),
                 FieldByNameDef(row, QStringLiteral("se_id"), 0).toInt()});
    }
    // One searched pair is enough. The query above covers the ids of all series together, so this
    // test narrows its answer to the pairs of a single series.
    const auto wasSearched = [&searched](const SeriesIds& ids, const QDateTime& when) {
        const auto at = searched.constFind(when);
        if (at == searched.constEnd())
            return false;
        for (int kw : ids.Keywords)
            for (int se : ids.Engines)
                if (at->contains({kw, se}))
                    return true;
        return false;
    };

    for (qsizetype s = 0; s < items.size(); ++s) {
        const SeriesIds& ids = seriesIds[s];
        TSeriesResults series;
        series.Name = items[s];

        // Holds only the dates at which the series had a hit; a date absent here may still have
        // been searched.
        QHash<QDateTime, int> best;
        if (!ids.Keywords.isEmpty() && !ids.Engines.isEmpty()) {
            QVariantList params{jsonOf(ids.Keywords), jsonOf(ids.Engines)};
            // CROSS JOIN makes SQLite take the chosen checks as the outer loop, and the unary plus
            // on url_domain_id keeps that condition from choosing an index. Together they hold the
            // plan to reading hits check by check.
            const QString sql =
                QStringLiteral("SELECT MIN(r.rank) AS rank, cd.[datetime] AS datetime FROM ") + checksOfDates
                + QStringLiteral("result_index r INNER JOIN check_dates cd ON cd.id=r.date_id "
                                 "WHERE r.date_id=d.id AND r.kw_id")
                + kInJson.arg(QStringLiteral(":S0")) + QStringLiteral(" AND r.se_id")
                + kInJson.arg(QStringLiteral(":S1")) + QStringLiteral(" AND +r.url_domain_id IN (")
                + ids.Patterns.IdsSql(params)
                + QStringLiteral(") GROUP BY cd.[datetime] ORDER BY MAX(r.date_id) DESC LIMIT 8");
            const TDbResults rows = Db().GetRows(sql, params);
            for (const TDbResult& row : rows.Rows) {
                const QDateTime when = FieldByNameDef(row, QStringLiteral("datetime"), QVariant()).toDateTime();
                best.insert(when, FieldByNameDef(row, QStringLiteral("rank"), 0).toInt());
            }
        }
        // Each series gets its points from the same date list, newest first, so the points line up
        // by position. A searched date without a hit gives 0, an unsearched one kGraphNoCheck.
        for (const QDateTime& when : dates)
            series.Points.append(
                {wasSearched(ids, when) ? best.value(when, 0) : kGraphNoCheck, GraphDateText(when), when});
        graph.Series.append(series);
    }
    return graph;
}

// Builds a tree of keyword, engine, domain and page in the order of the given lists. A combination
// without hits still gets its entry, with no pages. The cost is one query per combination and one
// more per page: 10 keywords, 2 engines and 3 domains make 60 page queries.
TSEReport TSearchEngineProject::GetReportResults(const QStringList& domains, const QStringList& engines,
                                                 const QStringList& keywords)
{
    TSEReport report;
    for (const QString& keyword : keywords) {
        TKeywordRanking kr;
        kr.Keyword = keyword;
        const int kwId = KeywordIdOf(keyword);
        for (const QString& engine : engines) {
            TSearchEngineRanking ser;
            ser.SearchEngine = engine;
            const int seId = EngineIdOfName(engine);
            for (const QString& domain : domains) {
                TDomainRanking dr;
                dr.Domain = domain;
                // The keyword and engine come first because the SQL names them :S0 and :S1. IdsSql
                // works on this same list, so the statement has to be built before the list is
                // handed to GetRows.
                QVariantList params{kwId, seId};
                // Ranks of 0 are excluded before MIN, which would otherwise report them as the
                // best. The pages come with the largest rank number first, so a page whose best is
                // 12 precedes one at 3.
                const QString sql =
                    QStringLiteral("WITH m AS (SELECT url_id, MIN(rank) AS rank, COUNT(*) AS cnt "
                                   "FROM result_index WHERE kw_id=:S0 AND se_id=:S1 AND rank>0 "
                                   "AND url_domain_id IN (")
                    + TDomainPatterns::Report(domain, UrlStartsWith()).IdsSql(params)
                    + QStringLiteral(") GROUP BY url_id) "
                                     "SELECT m.rank AS rank, m.cnt AS cnt, urls.url AS page, urls.id AS id "
                                     "FROM m LEFT JOIN urls ON urls.id=m.url_id WHERE urls.id > 0 "
                                     "ORDER BY m.rank DESC, urls.id ASC");
                const TDbResults rows = Db().GetRows(sql, params);
                for (const TDbResult& row : rows.Rows) {
                    TPageRank page;
                    page.BestRank = FieldByNameDef(row, QStringLiteral("rank"), 0).toInt();
                    page.Page = FieldByNameDef(row, QStringLiteral("page"), QString()).toString();
                    const int urlId = FieldByNameDef(row, QStringLiteral("id"), 0).toInt();
                    // The latest rank comes from the newest check that stored this page for the
                    // search, which need not be the project's newest check. Unlike the best rank,
                    // it can be 0.
                    page.LatestRank = orZero(Db().GetInteger(
                        QStringLiteral("SELECT rank FROM result_index WHERE kw_id=:S0 AND se_id=:S1 "
                                       "AND url_id=:S2 ORDER BY date_id DESC LIMIT 1"),
                        {kwId, seId, urlId}));
                    dr.Pages.append(page);
                }
                ser.Domains.append(dr);
            }
            kr.SearchEngines.append(ser);
        }
        report.append(kr);
    }
    return report;
}

TDbResults TSearchEngineProject::GetPositionDetails(const QString& keyword, const QString& engineName,
                                                    const QStringList& domains)
{
    const int kwId = KeywordIdOf(keyword);
    const int seId = EngineIdOfName(engineName);
    // The two newest checks of the whole project are compared, whatever they searched: with ids 3,
    // 7 and 9, current is 9 and previous is 7. A keyword that check 9 didn't cover therefore
    // yields no rows.
    const int current = Db().GetInteger(QStringLiteral("SELECT max(id) FROM check_dates"));
    const int previous = Db().GetInteger(QStringLiteral("SELECT max(id) FROM check_dates WHERE id<>:S0"), {current});

    TDbResults result;
    // The rows follow the order of the domains, then the order in which the hits were stored. A
    // hit matching two of the given domains is listed once for each.
    for (const QString& domain : domains) {
        QVariantList params{current, kwId, seId};
        const QString sql =
            QStringLiteral("SELECT r.rank AS rank, r.url_id AS url_id, u.url AS url, d.url_domain AS url_domain, "
                           "r.url_domain_id AS url_domain_id FROM result_index r "
                           "LEFT JOIN urls u ON u.id=r.url_id LEFT JOIN url_domains d ON d.id=r.url_domain_id "
                           "WHERE r.date_id=:S0 AND r.kw_id=:S1 AND r.se_id=:S2 AND +r.url_domain_id IN (")
            + TDomainPatterns::Prefix(domain, false).IdsSql(params) + QStringLiteral(") ORDER BY r.ID");
        TDbResults rows = Db().GetRows(sql, params);
        for (TDbResult& row : rows.Rows) {
            const int urlId = FieldByNameDef(row, QStringLiteral("url_id"), 0).toInt();
            const int domainId = FieldByNameDef(row, QStringLiteral("url_domain_id"), 0).toInt();
            // Looks for the same address, not just the same domain, so a page that was not stored
            // in the previous check gets 0 even if another page of its site ranked there.
            const int prev = Db().GetInteger(QStringLiteral("SELECT rank FROM result_index WHERE date_id=:S0 AND "
                                                            "kw_id=:S1 AND se_id=:S2 AND url_id=:S3 LIMIT 1"),
                                             {previous, kwId, seId, urlId});
            // The best rank over all checks of any page of the hit's domain, so it can be better
            // than any rank this address has had itself.
            const int top = Db().GetInteger(QStringLiteral("SELECT min(rank) FROM result_index WHERE kw_id=:S0 AND "
                                                           "se_id=:S1 AND url_domain_id=:S2 AND rank>0"),
                                            {kwId, seId, domainId});
            row.Fields.append({QStringLiteral("prev"), orZero(prev)});
            row.Fields.append({QStringLiteral("top"), orZero(top)});
            result.Rows.append(row);
        }
    }
    return result;
}

TTopSites TSearchEngineProject::GetTopSites(const QStringList& engineNames, const QStringList& keywords,
                                             int checkId, const QString& kind)
{
    // The selection is stored before anything can return, so GetTopSiteDetails works on the latest
    // call even when that call found no sites.
    TopSitesKind = kind;
    TopSitesDateId = checkId;
    // Names without a stored id drop out silently here, and the ranking covers the rest.
    TopSitesEngineIds = idsOf(Db().GetRows(
        QStringLiteral("SELECT id FROM search_engines WHERE name") + kInJson.arg(QStringLiteral(":S0")),
        {jsonOf(engineNames)}));
    TopSitesKeywordIds = idsOf(Db().GetRows(
        QStringLiteral("SELECT id FROM keywords WHERE keyword") + kInJson.arg(QStringLiteral(":S0")),
        {jsonOf(keywords)}));
    if (TopSitesEngineIds.isEmpty() || TopSitesKeywordIds.isEmpty())
        return {};

    const bool pages = kind == QLatin1String("page");
    // Only the counted column depends on the kind; the placeholders :S0 to :S2 match the order of
    // the values given to Rank below.
    const QString hits = QStringLiteral("SELECT %1, rankweight FROM result_index WHERE date_id=:S0 AND se_id")
                             .arg(pages ? QStringLiteral("url_id") : QStringLiteral("url_domain_id"))
                         + kInJson.arg(QStringLiteral(":S1")) + QStringLiteral(" AND kw_id")
                         + kInJson.arg(QStringLiteral(":S2"));
    TTopSitesTally tally(Db(), pages ? QStringLiteral("urls") : QStringLiteral("url_domains"),
                         pages ? QStringLiteral("url") : QStringLiteral("url_domain"), !pages);
    // Each search of the check stored at most the project's maximum of hits.
    const qsizetype expected = qsizetype(TopSitesEngineIds.size()) * TopSitesKeywordIds.size() * std::max(1, MaxResults());
    // The expected count is an upper estimate: 2 engines, 100 keywords and a maximum of 50 give
    // 10,000. The floor of 1 keeps it above zero when the project's maximum is 0.
    return tally.Rank(hits, {checkId, jsonOf(TopSitesEngineIds), jsonOf(TopSitesKeywordIds)}, expected);
}

// Depends on a preceding GetTopSites, whose check, engines and keywords it reuses; before the
// first such call the id lists are empty and so is the result.
TDbResults TSearchEngineProject::GetTopSiteDetails(const QString& item)
{
    if (TopSitesEngineIds.isEmpty() || TopSitesKeywordIds.isEmpty())
        return {};
    // These three values must stay first, as :S0 to :S2; the filter's own values are added behind
    // them.
    QVariantList params{TopSitesDateId, jsonOf(TopSitesEngineIds), jsonOf(TopSitesKeywordIds)};
    QString filter;
    if (TopSitesKind == QLatin1String("domain")) {
        filter = QStringLiteral("r.url_domain_id IN (") + TDomainPatterns::Prefix(item, true).IdsSql(params)
                 + QLatin1Char(')');
    } else {
        // The url id becomes the fourth value, hence :S3. Text that isn't a number converts to 0.
        params.append(item.trimmed().toInt());
        filter = QStringLiteral("r.url_id=:S3");
    }
    return Db().GetRows(
        QStringLiteral("SELECT r.ID AS id, r.rank AS rank, k.keyword AS keyword, s.name AS name, "
                       "cd.[datetime] AS datetime, urls.url AS url FROM result_index r "
                       "LEFT JOIN keywords k ON k.id=r.kw_id LEFT JOIN search_engines s ON s.id=r.se_id "
                       "LEFT JOIN check_dates cd ON cd.id=r.date_id LEFT JOIN urls ON urls.id=r.url_id "
                       "WHERE r.date_id=:S0 AND r.se_id")
            + kInJson.arg(QStringLiteral(":S1")) + QStringLiteral(" AND r.kw_id") + kInJson.arg(QStringLiteral(":S2"))
            + QStringLiteral(" AND ") + filter + QStringLiteral(" ORDER BY r.rank ASC, r.ID ASC"),
        params);
}
