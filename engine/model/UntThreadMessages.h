#pragma once

// Records that workers post to their boss and that bosses send to their
// window, each by a Qt signal of its own; a record sent to a window lives for
// that one delivery, so the window copies what it keeps.

#include "model/UntSearchEngineResults.h"

#include <QList>
#include <QMetaType>
#include <QString>

struct TBossStatus
{
    quintptr ThreadHandle = 0; // identity of the boss that reports
    int ActiveWorkers = 0;
    QString Text;
};

struct TSEWorkerResult
{
    int ID = 0;
    TSearchEngineSource Source = seGoogle;
    QString Keyword; // keyword or site searched
    TSearchResults Results;
    // Why the search failed, when Results.Outcome says it did (the adapter's reason).
    QString FailureReason;
};

// Rank of the project's site for one row of a positions run.
struct TSEWResult
{
    int ID = 0;   // index in the run's work list
    int Rank = 0; // 1-based position; 0 when absent
    QString Url;  // the matching address; empty when Rank is 0
};

// A search of one row that failed or was refused: nothing was stored and the
// row keeps the rank it had. Reason is shown to the user ("HTTP 500",
// "refused by the engine", "timed out").
struct TSEWFailure
{
    int ID = 0; // index in the run's work list
    TSearchEngineSource Source = seGoogle;
    QString Keyword;
    QString Reason;
    bool Blocked = false; // the engine refused the search (as opposed to a failed fetch)
};

struct TUrlInfoResult
{
    int ID = 0;
    QString Url;
    QString IP;
    int PageRank = 0;
    int TrafficRank = 0;
    // Why IP is empty, in a few words for the user; empty when it is not.
    QString IPFailure;
};

struct TLinkBackResult
{
    int ID = 0;
    QString Url;
    QString Anchor;
    quint8 Status = 0; // 0 followed link or no link found, 1 nofollow, 2 page not fetched
    int InternalLinks = 0;
    int ExternalLinks = 0;
};

struct TKeywordFinderResult
{
    QString Source;  // the keyword source's name less "kws"
    QString Keyword; // the keyword that was expanded
    TSuggestionResults Suggestions;
};

// Estimated daily searches, as decimal texts.
struct TKeywordPopularityResult
{
    QString Keyword;
    QString Combined;
    QString Google;
    QString Msn;
    QString Yahoo;
};
using TKeywordPopularityResults = QList<TKeywordPopularityResult>;

struct TKeywordPopularityMsg
{
    TKeywordPopularityResults Results;
};

struct TImportSitemapXmlResult
{
    QString Url;
    QString Keyword;
};

struct TPPCAd
{
    QString Title;
    QString Headline1;
    QString Headline2;
    QString DisplayUrl;
    QString ActualUrl;

    bool operator==(const TPPCAd&) const = default;
};
using TPPCAds = QList<TPPCAd>;

struct TPPCWorkerResult
{
    QString Keyword;
    TPPCAds Ads;
};

// A keyword whose ad page could not be fetched: its figures stay as stored.
struct TPPCFailure
{
    QString Keyword;
    QString Reason;
    bool Blocked = false;
};

// Decimal texts.
struct TPPCResult
{
    QString Keyword;
    QString Difference;
    QString Competition;
};

Q_DECLARE_METATYPE(TBossStatus)
Q_DECLARE_METATYPE(TSEWorkerResult)
Q_DECLARE_METATYPE(TSEWResult)
Q_DECLARE_METATYPE(TSEWFailure)
Q_DECLARE_METATYPE(TPPCFailure)
Q_DECLARE_METATYPE(TUrlInfoResult)
Q_DECLARE_METATYPE(TLinkBackResult)
Q_DECLARE_METATYPE(TKeywordFinderResult)
Q_DECLARE_METATYPE(TKeywordPopularityMsg)
Q_DECLARE_METATYPE(TImportSitemapXmlResult)
Q_DECLARE_METATYPE(TPPCAd)
Q_DECLARE_METATYPE(TPPCWorkerResult)
Q_DECLARE_METATYPE(TPPCResult)
