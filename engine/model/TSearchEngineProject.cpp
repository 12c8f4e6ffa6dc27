#include "model/TSearchEngineProject.h"

#include "model/KeywordCleanUp.h"
#include "model/ProjectDateText.h"
#include "regex/UntRegExp.h"
#include "storage/TDBClass.h"
#include "storage/TDbError.h"
#include "storage/TDbQuery.h"
#include "storage/TDbTransaction.h"
#include "storage/TdbSEProject.h"
#include "storage/TdbSEProjects.h"

#include <QHash>

#include <array>

namespace {

const QString kUrlDomains = QStringLiteral("url_domains");
const QString kUrlDomain = QStringLiteral("url_domain");

// The most the SQLite build maps by default (just under 2 GB); pages beyond
// it are read as before.
constexpr qint64 kProjectMapBytes = 2147418112;

} // namespace

TSearchEngineProject::TSearchEngineProject(int id)
    : TBaseProject(id)
{
    SetCatalog(std::make_unique<TDBClass>(TdbSEProjects::DatabaseName));
    if (id >= 0) {
        OpenProjectFile(id);
        Load();
    }
}

void TSearchEngineProject::OpenProjectFile(int id)
{
    SetProjectDatabase(std::make_unique<TdbSEProject>(id));
    // The top-sites and report queries sort and group a whole check's hits;
    // kept in memory those sorts never go through temporary files.
    ProjectDatabase()->Execute(QStringLiteral("PRAGMA temp_store=MEMORY"));
    // The window's reports read this connection's pages straight from the
    // system's file cache: a session's first top-sites ranking reads some
    // 15 MB, which copied into fresh cache pages cost more than the ranking.
    // A mapped file must not shrink under the program (reading a page past
    // its end would stop the process): the program never vacuums, and the
    // backup tool puts a restored folder in place by renaming, which leaves
    // open files as they were. The update's own connection keeps its small
    // page cache, so a run's memory stays as it was.
    ProjectDatabase()->Execute(QStringLiteral("PRAGMA mmap_size=%1").arg(kProjectMapBytes));
}

TSearchEngineProject::~TSearchEngineProject() = default;

TdbSEProject* TSearchEngineProject::SEDatabase() const
{
    return static_cast<TdbSEProject*>(ProjectDatabase());
}

void TSearchEngineProject::SetDomain(const QString& domain)
{
    if (domain != m_domain) {
        m_domain = domain;
        SetModified(true);
    }
}

void TSearchEngineProject::SetMaxResults(int maxResults)
{
    if (maxResults != m_maxResults) {
        m_maxResults = maxResults;
        SetModified(true);
    }
}

void TSearchEngineProject::SetFilterBackLinks(bool on)
{
    Catalog().Execute(QStringLiteral("UPDATE projects SET filterbacklinks=:S0 WHERE id=:S1"), {on, Id()});
    m_filterBackLinks = on;
}

void TSearchEngineProject::IncludeSearchEngine(TSearchEngineSource engine)
{
    m_searchEngines.insert(engine);
    SetModified(true);
}

void TSearchEngineProject::ExcludeSearchEngine(TSearchEngineSource engine)
{
    m_searchEngines.remove(engine);
    SetModified(true);
}

QStringList TSearchEngineProject::Competition() const
{
    QStringList list;
    for (const auto& c : m_competition)
        list.append(c->Url());
    return list;
}

int TSearchEngineProject::IndexOfCompetition(const QString& domain) const
{
    for (size_t i = 0; i < m_competition.size(); ++i) {
        if (m_competition[i]->Url().compare(domain, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

bool TSearchEngineProject::AddCompetition(const QString& domain)
{
    const QString text = domain.trimmed();
    if (!ProjectDatabase() || !IsDomain(text) || IndexOfCompetition(text) >= 0)
        return false;
    auto url = std::make_unique<TProjectUrl>(ProjectDatabase()->Database());
    url->SetUrl(text);
    m_competition.push_back(std::move(url));
    SetModified(true);
    return true;
}

bool TSearchEngineProject::DeleteCompetition(const QString& domain)
{
    const int i = IndexOfCompetition(domain.trimmed());
    if (i < 0)
        return false;
    m_competition.erase(m_competition.begin() + i);
    SetModified(true);
    return true;
}

bool TSearchEngineProject::Load()
{
    if (Id() < 0 || !ProjectDatabase())
        return false;
    TDBClass& db = Db();

    LoadCatalogRow();

    m_domainId = db.GetOrInsertId(kUrlDomains, kUrlDomain, m_domain);

    m_competition.clear();
    const TDbResults competitors = db.GetRows(
        QStringLiteral("SELECT p.domain_id,d.url_domain FROM project_competition p "
                       "LEFT JOIN url_domains d ON d.id=p.domain_id ORDER BY p.id"));
    for (const TDbResult& row : competitors.Rows) {
        const QString domain = FieldByNameDef(row, kUrlDomain, QString()).toString();
        if (domain.isEmpty())
            continue;
        auto url = std::make_unique<TProjectUrl>(db.Database());
        url->SetData(FieldByNameDef(row, QStringLiteral("domain_id"), 0).toInt(), domain);
        m_competition.push_back(std::move(url));
    }

    m_searchEngines = TSearchEngines();
    const TDbResults engines = db.GetRows(QStringLiteral("SELECT se_id FROM project_searchengines"));
    for (const TDbResult& row : engines.Rows) {
        const QVariant id = FieldByNameDef(row, QStringLiteral("se_id"), QVariant());
        if (!id.isNull() && IsSearchEngineId(id.toInt()))
            IncludeSearchEngine(static_cast<TSearchEngineSource>(id.toInt()));
    }

    // Keywords that differ only in case are one keyword of the list: their
    // later copies, and rows left without a keyword, go before the grid is built.
    CleanUpKeywords(db, true);

    QStringList keywords;
    db.GetColumn(QStringLiteral("SELECT id,keyword FROM keywords ORDER BY keyword DESC"),
                 QStringLiteral("keyword"), keywords);
    keywords.removeAll(QString());
    SetStoredKeywords(keywords);

    LoadRankings();
    return true;
}

void TSearchEngineProject::LoadCatalogRow()
{
    // A Null column (a row added but never completed) reads as the field's
    // default, so that the project can still be opened and saved again.
    const TDbResult row = Catalog().GetRow(
        QStringLiteral("SELECT id,name,url,maxresults, filterbacklinks, googleloc, url_starts_with "
                       "FROM projects WHERE id=:S0"),
        {Id()});
    if (row.Fields.isEmpty())
        return;
    SetNameDirect(FieldByNameDef(row, QStringLiteral("name"), QString()).toString());
    m_domain = FieldByNameDef(row, QStringLiteral("url"), QString()).toString();
    m_filterBackLinks = FieldByNameDef(row, QStringLiteral("filterbacklinks"), false).toBool();
    m_maxResults = FieldByNameDef(row, QStringLiteral("maxresults"), DefaultMaxResults).toInt();
    SetGoogleLocation(FieldByNameDef(row, QStringLiteral("googleloc"), DefaultGoogleLocation).toString());
    m_urlStartsWith = FieldByNameDef(row, QStringLiteral("url_starts_with"), false).toBool();
}

void TSearchEngineProject::LoadRankings()
{
    m_keywordRankings.clear();
    // Keywords in ascending order without regard to case, the order of the
    // project's keyword list; the engines of a keyword in id order.
    //
    // A project holds a row per keyword and engine (100,000 for 20,000
    // keywords on five engines), so the rows are read one at a time rather
    // than as a whole result set, and the texts that repeat (the keyword of
    // its engines' rows, the engine names, the date of a check) are one
    // shared string each.
    enum { cKeyword, cKwId, cSeId, cRank, cPrevRank, cTopRank, cUrl, cDatetime, cMrId, cDateId };
    TDBClass& db = Db();
    TDbQuery query(db.Database(), db.EnableLogging());
    query.Open(QStringLiteral("SELECT k.keyword, k.id AS kw_id, p.se_id, mr.rank, mr.prev_rank, mr.top_rank, u.url, "
                              "cd.[datetime] AS datetime, mr.ID AS mr_id, cd.id AS date_id "
                              "FROM keywords k CROSS JOIN project_searchengines p "
                              "LEFT JOIN main_results mr ON (mr.kw_id=k.id AND mr.se_id=p.se_id) "
                              "LEFT JOIN check_dates cd ON (cd.id=mr.date_id) "
                              "LEFT JOIN urls u ON (u.id=mr.url_id) "
                              "ORDER BY k.keyword COLLATE NOCASE ASC, k.keyword ASC, k.id ASC, p.se_id ASC"),
               {});
    std::array<QString, SearchEngineSourceCount> engineNames;
    for (int e = 0; e < SearchEngineSourceCount; ++e)
        engineNames[e] = SearchEngineName(static_cast<TSearchEngineSource>(e));
    QHash<qint64, QString> checkDates;
    QString keyword;
    m_keywordRankings.reserve(qsizetype(m_searchEngines.count()) * Keywords().size());
    for (; !query.Eof(); query.Next()) {
        TKeywordRank r;
        const QString text = query.TextValue(cKeyword);
        if (text.isEmpty())
            continue;
        if (text != keyword)
            keyword = text;
        r.Keyword = keyword;
        const qint64 seId = query.IsNull(cSeId) ? -1 : query.IntValue(cSeId);
        if (IsSearchEngineId(int(seId)))
            r.SearchEngine = engineNames[seId];
        if (!query.IsNull(cMrId)) {
            r.Rank = int(query.IntValue(cRank));
            r.PrevRank = int(query.IntValue(cPrevRank));
            r.TopRank = int(query.IntValue(cTopRank));
            r.Url = query.TextValue(cUrl);
            if (!query.IsNull(cDatetime)) {
                const qint64 dateId = query.IntValue(cDateId);
                auto date = checkDates.constFind(dateId);
                if (date == checkDates.constEnd()) {
                    const QDateTime dt = query.Value(cDatetime).toDateTime();
                    date = checkDates.insert(dateId, dt.isValid() ? CheckDateText(dt) : QString());
                }
                r.CheckDate = *date;
            }
        }
        m_keywordRankings.append(r);
    }
    m_keywordRankings.squeeze();
}

void TSearchEngineProject::Save()
{
    if (!Modified())
        return;

    if (Id() == -1) {
        const int id = Catalog().InsertBlank(QStringLiteral("projects"), QStringLiteral("name"),
                                             QStringLiteral("id"));
        if (id == TDBClass::MissingInt)
            throw TDbError(QStringLiteral("The project could not be added to the catalogue"));
        SetId(id);
        OpenProjectFile(id);
    }

    Catalog().Execute(QStringLiteral("UPDATE projects SET name=:S0, url=:S1, maxresults=:S2, googleloc=:S3, "
                                     "url_starts_with=:S5 WHERE id=:S4"),
                      {Name(), m_domain, m_maxResults, GoogleLocation(), Id(), m_urlStartsWith});

    QList<TDbStatement> script;
    script.append({QStringLiteral("DELETE FROM project_competition"), {}});
    for (const auto& c : m_competition)
        script.append({QStringLiteral("INSERT into project_competition (domain_id) VALUES (:S0)"), {c->Id()}});
    script.append({QStringLiteral("DELETE FROM project_searchengines"), {}});
    for (TSearchEngineSource e : m_searchEngines.toList())
        script.append({QStringLiteral("INSERT into project_searchengines (se_id) VALUES (:S0)"), {int(e)}});
    script.append(KeywordStatements());

    TDBClass& db = Db();
    TDbTransaction transaction(db);
    db.ExecuteScript(script);
    transaction.Commit();
    KeywordsSaved();
    SetModified(false);
}
