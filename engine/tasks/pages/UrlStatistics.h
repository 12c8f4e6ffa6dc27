#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// The running statistics of a URL statistics run.

// Pages with one PageRank (index 0 to 10).
using TPRStats = int;

struct TIpStats
{
    QString Ip;
    int Count = 0;

    bool operator==(const TIpStats&) const = default;
};

struct TTldStats
{
    QString Tld;
    int Count = 0;

    bool operator==(const TTldStats&) const = default;
};

// Pages per PageRank, IP address and top-level domain. IP and top-level
// entries keep the order in which their value first appeared; texts are
// compared exactly. Pages whose host did not resolve (an empty IP text) are
// counted together under UnresolvedIp, which no address can be mistaken for.
class TUrlStatistics
{
public:
    static constexpr int PageRankSlots = 11;
    static inline const QString UnresolvedIp = QStringLiteral("(not resolved)");

    TUrlStatistics();

    // Counts one page. A PageRank outside 0..10 is counted under 0.
    void Count(const QString& url, const QString& ip, int pageRank);

    const QList<TPRStats>& PageRankCounts() const { return m_pageRankCounts; }
    const QList<TIpStats>& IpCounts() const { return m_ipCounts; }
    const QList<TTldStats>& TldCounts() const { return m_tldCounts; }

private:
    QList<TPRStats> m_pageRankCounts;
    QList<TIpStats> m_ipCounts;
    QList<TTldStats> m_tldCounts;
};

Q_DECLARE_METATYPE(TIpStats)
Q_DECLARE_METATYPE(TTldStats)
