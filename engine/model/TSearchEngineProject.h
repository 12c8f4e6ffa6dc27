#pragma once

#include "model/TBaseProject.h"
#include "model/TProjectUrl.h"
#include "model/UntSearchEngineResults.h"
#include "storage/TDbResult.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TdbSEProject;

// A rank-tracking project: the site to track (Domain), its competitors, the
// engines to ask, the keywords, and the latest ranking of every keyword on
// every engine. Settings live in the catalogue "searchengines", everything
// else in the project's own file. The read-only report, graph and top-site
// queries are in TSearchEngineProjectQueries.cpp.
class TSearchEngineProject : public TBaseProject
{
public:
    // Results read per search when nothing else is known.
    static constexpr int DefaultMaxResults = 50;

    // An existing project (id >= 0), opened and loaded at once; -1 makes a
    // new, empty project without a file, which gets both at its first Save().
    // Raises TDbError when the project file cannot be opened.
    explicit TSearchEngineProject(int id);
    ~TSearchEngineProject() override;

    // --- settings -------------------------------------------------------------
    const QString& Domain() const { return m_domain; }
    void SetDomain(const QString& domain);
    int DomainId() const { return m_domainId; }
    int MaxResults() const { return m_maxResults; }
    void SetMaxResults(int maxResults);
    bool FilterBackLinks() const { return m_filterBackLinks; }
    // Written to the catalogue at once; not part of Save().
    void SetFilterBackLinks(bool on);
    // Domain is an address prefix: any address starting with it and "/"
    // counts as the site. Does not mark the project modified.
    bool UrlStartsWith() const { return m_urlStartsWith; }
    void SetUrlStartsWith(bool on) { m_urlStartsWith = on; }

    const TSearchEngines& SearchEngines() const { return m_searchEngines; }
    void IncludeSearchEngine(TSearchEngineSource engine);
    void ExcludeSearchEngine(TSearchEngineSource engine);

    // --- competitors (compared without regard to case) -------------------------
    QStringList Competition() const;
    const TProjectUrl& Competitor(int index) const { return *m_competition.at(static_cast<size_t>(index)); }
    // Needs the project file (a saved project). False when IsDomain rejects
    // the text or it is already listed.
    bool AddCompetition(const QString& domain);
    bool DeleteCompetition(const QString& domain);
    int IndexOfCompetition(const QString& domain) const;

    // One row per keyword and project engine, keywords in ascending order.
    const TKeywordRankings& KeywordRankings() const { return m_keywordRankings; }

    // Re-reads everything from the catalogue and the project file. Reads
    // only: no keyword, result or check is ever removed here. True when the
    // project has an id.
    bool Load() override;
    // Writes the catalogue row and the project file when the project is
    // modified; a new project gets its id and file here. The project file's
    // part is one transaction; a failure raises TDbError and the project
    // stays modified.
    void Save();

    TdbSEProject* SEDatabase() const;

    // --- queries (TSearchEngineProjectQueries.cpp) -----------------------------
    // Up to 20 keywords of the engine: the ranked ones by rank then keyword,
    // then unranked ones by keyword.
    void GetTopKeywords(const QString& engineName, QStringList& list);
    // Best rank per check of each item of the list that has two or more
    // items (domains, else engines, else keywords), at the eight newest checks.
    TGraphResults GetGraphResults(const QStringList& domains, const QStringList& engines,
                                  const QStringList& keywords);
    TSEReport GetReportResults(const QStringList& domains, const QStringList& engines,
                               const QStringList& keywords);
    // Columns rank, url_id, url, url_domain, url_domain_id, prev, top.
    TDbResults GetPositionDetails(const QString& keyword, const QString& engineName,
                                  const QStringList& domains);
    // The heaviest site first (rank weight, then id). `kind` is "page" or
    // "domain"; the choice is remembered for GetTopSiteDetails.
    TTopSites GetTopSites(const QStringList& engineNames, const QStringList& keywords, int checkId,
                           const QString& kind);
    // Columns id, rank, keyword, name, datetime, url; `item` is a url id (kind
    // "page") or a domain (kind "domain").
    TDbResults GetTopSiteDetails(const QString& item);

    QString TopSitesKind;
    int TopSitesDateId = 0;
    QList<int> TopSitesEngineIds;
    QList<int> TopSitesKeywordIds;

    // Engine or keyword id by name; -9999 when not found.
    int EngineIdOfName(const QString& name);
    int KeywordIdOf(const QString& keyword);

private:
    void OpenProjectFile(int id);
    void LoadCatalogRow();
    void LoadRankings();

    QString m_domain;
    int m_domainId = 0;
    int m_maxResults = DefaultMaxResults;
    bool m_filterBackLinks = false;
    bool m_urlStartsWith = false;
    TSearchEngines m_searchEngines;
    std::vector<std::unique_ptr<TProjectUrl>> m_competition;
    TKeywordRankings m_keywordRankings;
};
