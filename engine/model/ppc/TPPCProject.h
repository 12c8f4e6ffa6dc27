#pragma once

#include "model/TBaseProject.h"
#include "model/ppc/PPCReportRecords.h"

#include <QList>
#include <QString>

#include <optional>

// The latest figures of one keyword of a pay-per-click project.
struct TPPCMainResult
{
    int KeywordId = 0;
    QString Keyword;
    QString Competition = QStringLiteral("0"); // ads found at the keyword's latest check
    QString Difference = QStringLiteral("0");  // advertisers changed at that check
    QString CheckDate;                         // CheckDateText of that check; empty when never checked
};
using TPPCMainResults = QList<TPPCMainResult>;

// A pay-per-click project: a name, a Google location and keywords whose text
// ads the ad fetch task records check after check, with the report queries
// behind the PPC pages. The catalogue is "ppcprojects"; everything else lives
// in the project's own file. Lives on the main thread.
//
// Some queries work on what an earlier call chose: GetTopSites before
// GetDomainAds (the check), GetDomainsInRange before GetDomainKeywords,
// GetKeywordCheckCount and GetAdHistory (the date range), GetDomainKeywords
// before GetAdHistory (the domain), GetPopularKeywords before
// GetKeywordDomains (the date range). Date ranges run from the first check id
// to the last, both included.
class TPPCProject : public TBaseProject
{
public:
    // An existing project (id >= 0), opened and loaded at once; -1 makes a new
    // project without a file, which gets its id and file at its first Save().
    // Raises TDbError when the file cannot be opened or the project has no
    // catalogue row.
    explicit TPPCProject(int id);
    ~TPPCProject() override;

    // One entry per keyword, as the project was at its last load.
    const TPPCMainResults& KResults() const { return m_kResults; }

    // Removes keywords without text and the results of keywords that no
    // longer exist, then reads the project. True when the project has an id.
    bool Load() override;
    // Writes a modified project; a new one gets its catalogue row and file
    // first. Raises TDbError when that fails or its keywords cannot be written.
    void Save();

    // --- reports ---------------------------------------------------------------
    // Advertisers of one check, the heaviest first. Remembers the check for
    // GetDomainAds.
    TPPCTopSites GetTopSites(int dateId);
    // The domain's ads at that check, keywords descending.
    TPPCDomainAds GetDomainAds(int domainId);

    // Advertisers of the range, most ads first. Remembers the range.
    TPPCDomainCounts GetDomainsInRange(int firstDateId, int lastDateId);
    // The domain's keywords in the range, most ads first. Remembers the domain.
    TPPCDomainKeywords GetDomainKeywords(int domainId);
    // Checks of the range at which the keyword showed at least one ad.
    int GetKeywordCheckCount(int kwId);
    // The chosen domain's ads on the keyword in the range, newest check first.
    TPPCAdHistory GetAdHistory(int kwId);

    // One entry per keyword of KResults, in that order. Remembers the range.
    TPPCPopularKeywords GetPopularKeywords(int firstDateId, int lastDateId);
    // Advertisers of the keyword in that range, most ads first. Before any
    // GetPopularKeywords every check counts.
    TPPCDomainCounts GetKeywordDomains(int kwId);
    // Advertisers of any keyword in that range: every domain GetKeywordDomains
    // may list, most ads first.
    TPPCDomainCounts GetPopularDomains();

private:
    struct TDateRange
    {
        int First = 0;
        int Last = 0;
    };

    void LoadCatalogRow();
    void RemoveOrphans();
    void LoadKeywords();
    // The range of GetDomainsInRange; raises TDbError before one was chosen.
    TDateRange DomainRange() const;
    // The range of GetPopularKeywords; every check before one was chosen.
    TDateRange PopularRange() const;

    TPPCMainResults m_kResults;
    std::optional<TDateRange> m_popularRange;
    std::optional<TDateRange> m_domainRange;
    int m_topSitesDateId = 0;
    int m_chosenDomainId = 0;
};
