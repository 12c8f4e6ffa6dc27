#pragma once

// What crosses between the engine adapters, the project models, the task
// threads and the windows: plain value types with no behaviour beyond the
// rank weight. Records are copied freely between threads (implicitly shared
// Qt strings and lists), so no record owns anything that needs freeing.

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

// The ordinal is the engine id stored in every project file ("se_id" and the
// id of "search_engines"); never reorder.
enum TSearchEngineSource : quint8 {
    seAltavista = 0,
    seAsk = 1,
    seGoogle = 2,
    seMsnLive = 3,
    seYahoo = 4,
};
inline constexpr int SearchEngineSourceCount = 5;

// What a name that is not in SearchEngineNames turns into; no adapter answers to it.
inline constexpr quint8 UnknownSearchEngine = 255;

// A set of engines (the engines of a project or of a run).
class TSearchEngines
{
public:
    constexpr TSearchEngines() = default;
    constexpr TSearchEngines(std::initializer_list<TSearchEngineSource> engines)
    {
        for (TSearchEngineSource e : engines)
            m_bits |= bit(e);
    }

    constexpr bool contains(TSearchEngineSource e) const { return (m_bits & bit(e)) != 0; }
    constexpr void insert(TSearchEngineSource e) { m_bits |= bit(e); }
    constexpr void remove(TSearchEngineSource e) { m_bits &= static_cast<quint8>(~bit(e)); }
    constexpr bool isEmpty() const { return m_bits == 0; }
    constexpr int count() const
    {
        int n = 0;
        for (quint8 b = m_bits; b != 0; b &= static_cast<quint8>(b - 1))
            ++n;
        return n;
    }
    constexpr bool operator==(const TSearchEngines&) const = default;

    // Engines of the set in ordinal order.
    QList<TSearchEngineSource> toList() const;

private:
    static constexpr quint8 bit(TSearchEngineSource e) { return static_cast<quint8>(1u << e); }
    quint8 m_bits = 0;
};

enum TKeywordSource : quint8 {
    kwsYahoo = 0,
    kwsAsk = 1,
    kwsWordTracker = 2,
    kwsGoogle = 3,
};
inline constexpr int KeywordSourceCount = 4;

// Display names, indexed by ordinal. SearchEngineNames are also the "name"
// values of the "search_engines" rows.
inline constexpr std::array<const char*, SearchEngineSourceCount> SearchEngineNames{"Altavista", "Ask.com", "Google",
                                                                                    "MSN Live", "Yahoo"};
inline constexpr std::array<const char*, KeywordSourceCount> KeywordSourceNames{"Yahoo", "Ask.com", "Word Tracker",
                                                                                "Google"};

QString SearchEngineName(TSearchEngineSource engine);
QString KeywordSourceName(TKeywordSource source);
// The engine whose display name equals Name exactly; UnknownSearchEngine when none does.
quint8 SearchEngineFromName(const QString& name);
bool IsSearchEngineId(int id);

// How a search ended, so that a caller can tell a page without hits from a
// page it never saw. Only soHits and soNoHits say anything about where a site
// ranks; after any other outcome the hits held are a partial list at best and
// a missing site must not be taken as "not ranked".
enum TSearchOutcome : quint8 {
    soHits = 0,      // pages read, hits found
    soNoHits = 1,    // pages read, the engine listed nothing
    soFailed = 2,    // a page needed could not be fetched
    soBlocked = 3,   // the engine refused the request (403 or its refusal page)
    soCancelled = 4, // the caller stopped the run before it finished
};

inline constexpr bool IsSearchFailure(TSearchOutcome outcome)
{
    return outcome != soHits && outcome != soNoHits;
}

struct TsearchResult
{
    int Rank = 0;
    QString Title;
    QString Url;

    bool operator==(const TsearchResult&) const = default;
};

struct TSearchResults
{
    QList<TsearchResult> Results;
    double TotalResults = 0;
    TSearchOutcome Outcome = soNoHits;
};

struct TSuggestionResult
{
    QString Keyword;

    bool operator==(const TSuggestionResult&) const = default;
};
using TSuggestionResults = QList<TSuggestionResult>;

// One keyword on one engine of a search-engine project. Ranks: 0 = not found.
struct TKeywordRank
{
    QString Keyword;
    QString SearchEngine; // engine display name
    int Rank = 0;
    int PrevRank = 0;
    int TopRank = 0;
    QString CheckDate;
    QString Url;
};
using TKeywordRankings = QList<TKeywordRank>;

// Graph records: best rank at each check date (0 = none), newest check first.
// A series that has no stored row at a check (a run aborted before it reached
// the series' keyword, or one begun after) has kGraphNoCheck there: it was not
// searched, which is no "not found".
inline constexpr int kGraphNoCheck = -1;

struct TGraphResult
{
    int Rank = 0;
    QString DateText;    // "mm/dd/yy hh:mm:ssampm"
    QDateTime CheckTime; // the check's own date and time, as DateText gives it
};

struct TSeriesResults
{
    QString Name;
    QList<TGraphResult> Points;
};

struct TGraphResults
{
    QString Caption;
    QList<TSeriesResults> Series;
};

// Report records.
struct TPageRank
{
    int BestRank = 0;
    int LatestRank = 0; // 0 when the newest check that lists the domain does not list this page
    QString Page;
};

struct TDomainRanking
{
    QString Domain;
    QList<TPageRank> Pages;
};

struct TSearchEngineRanking
{
    QString SearchEngine;
    QList<TDomainRanking> Domains;
};

struct TKeywordRanking
{
    QString Keyword;
    QList<TSearchEngineRanking> SearchEngines;
};
using TSEReport = QList<TKeywordRanking>;

// One page (or domain) of a check's top sites: the summed rank weight of its
// hits, how many hits were summed, its address (or domain) and that row's id.
// A ranking can hold every address of a large check, so it is a plain list
// rather than gateway rows.
struct TTopSite
{
    double Rank = 0;
    int Cnt = 0;
    QString Page;
    qint64 Id = 0;
};
using TTopSites = QList<TTopSite>;

// Weight of a hit at a rank: 1 for rank 1 (and below), 10 per cent less for
// every further rank. Summed over a site's hits it ranks the top sites.
double RankWeight(int rank);

Q_DECLARE_METATYPE(TsearchResult)
Q_DECLARE_METATYPE(TSearchResults)
Q_DECLARE_METATYPE(TSuggestionResult)
Q_DECLARE_METATYPE(TKeywordRank)
Q_DECLARE_METATYPE(TGraphResults)
