/*
 * Adds each page once to three tallies, so the counts in each list add up to the number of pages.
 */
#include "tasks/pages/UrlStatistics.h"

#include "util/UrlHelpers.h"

namespace {

// The member pointer key names the text field to compare, so one search serves both entry types.
template <class Stats, class Key>
void countIn(QList<Stats>& list, Key key, const QString& value)
{
    for (Stats& entry : list) {
        if (entry.*key == value) {
            ++entry.Count;
            return;
        }
    }
    Stats entry;
    entry.*key = value;
    entry.Count = 1;
    list.append(entry);
}

} // namespace

TUrlStatistics::TUrlStatistics()
    : m_pageRankCounts(PageRankSlots, 0)
{
}

void TUrlStatistics::Count(const QString& url, const QString& ip, int pageRank)
{
    countIn(m_ipCounts, &TIpStats::Ip, ip.isEmpty() ? UnresolvedIp : ip);
    // A PageRank of -1 or 11 goes to slot 0, which keeps the index within the eleven slots.
    ++m_pageRankCounts[pageRank >= 0 && pageRank < PageRankSlots ? pageRank : 0];
    countIn(m_tldCounts, &TTldStats::Tld, GetTopLevelDomain(url));
}
