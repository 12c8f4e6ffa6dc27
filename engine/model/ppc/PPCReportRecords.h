#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// What the report queries of a pay-per-click project answer, one record per
// row. A domain id of 0 stands for an ad whose domain is not known.

// One advertiser of a check: the summed rank weight and the count of its ads.
struct TPPCTopSite
{
    double Rank = 0;
    int Cnt = 0;
    QString Domain;
    int DomainId = 0;
};
using TPPCTopSites = QList<TPPCTopSite>;

// One ad of an advertiser at a check: the keyword it showed on and its position.
struct TPPCDomainAd
{
    QString Keyword;
    int AdId = 0;
    int Rank = 0;
};
using TPPCDomainAds = QList<TPPCDomainAd>;

// One advertiser and how many ads it showed.
struct TPPCDomainCount
{
    QString Domain;
    int DomainId = 0;
    int Cnt = 0;
};
using TPPCDomainCounts = QList<TPPCDomainCount>;

// One keyword an advertiser showed ads on in a range: how many, and the time
// of the latest check of the range that had one (invalid when unknown).
struct TPPCDomainKeyword
{
    int Cnt = 0;
    int KwId = 0;
    QString Keyword;
    QDateTime Latest;
};
using TPPCDomainKeywords = QList<TPPCDomainKeyword>;

// One ad of an advertiser on a keyword: the check's time and the position.
struct TPPCAdSighting
{
    int AdId = 0;
    int Rank = 0;
    QDateTime When;
};
using TPPCAdHistory = QList<TPPCAdSighting>;

// The figures of one keyword over a range: the checks with at least one ad,
// the ads in all, the fewest and most at one check, the distinct advertisers,
// and two figures already written as the pages show them: ads per check
// (4 significant digits) and advertisers per ad (6). AdCounts holds each
// number of ads one advertiser or another showed, once, smallest first:
// with Checks, what the shares of its advertisers are made of.
struct TPPCPopularKeyword
{
    QString Keyword;
    int KwId = 0;
    int Checks = 0;
    int Competition = 0;
    int Min = 0;
    int Max = 0;
    int UniqueDomains = 0;
    QString Average;
    QString Rank;
    QList<int> AdCounts;
};
using TPPCPopularKeywords = QList<TPPCPopularKeyword>;
