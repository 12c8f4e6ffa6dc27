#include "model/TTopSitesTally.h"

#include "storage/TDBClass.h"
#include "storage/TDbQuery.h"

#include <algorithm>
#include <future>
#include <vector>

namespace {

// Scanning a range of ids reads every row of it; looking ids up one by one
// costs a tree descent each, a few times a row of a scan. Below this share of
// wanted ids in their range the look-ups are cheaper.
constexpr double kScanDensity = 0.3;

// Below this many addresses the ranking is sorted on the calling thread.
constexpr qsizetype kParallelFrom = 20000;

QString JsonIds(const TTopSites& sites)
{
    QByteArray text;
    text.reserve(sites.size() * 8 + 2);
    text.append('[');
    for (const TTopSite& site : sites) {
        if (text.size() > 1)
            text.append(',');
        text.append(QByteArray::number(site.Id));
    }
    text.append(']');
    return QString::fromLatin1(text);
}

} // namespace

TTopSitesTally::TTopSitesTally(TDBClass& db, QString textTable, QString textColumn, bool keepUnnamed)
    : m_db(db)
    , m_table(std::move(textTable))
    , m_column(std::move(textColumn))
    , m_keepUnnamed(keepUnnamed)
{
}

TTopSites TTopSitesTally::SumHits(const QString& hitsSql, const QVariantList& params)
{
    struct Hit
    {
        qint64 Id;
        double Weight;
    };
    std::vector<Hit> hits;
    hits.reserve(1 << 16);
    {
        TDbQuery q(m_db.Database(), m_db.EnableLogging());
        q.Open(hitsSql, params);
        for (; !q.Eof(); q.Next()) {
            if (!q.IsNull(0))
                hits.push_back({q.IntValue(0), q.FloatValue(1)});
        }
    }
    // A stable sort keeps each address's hits in the order they were read, so
    // its sum adds up in the same order on every call.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.Id < b.Id; });
    TTopSites sums;
    sums.reserve(qsizetype(hits.size()));
    for (const Hit& h : hits) {
        if (!sums.isEmpty() && sums.last().Id == h.Id) {
            sums.last().Rank += h.Weight;
            ++sums.last().Cnt;
        } else {
            sums.append({h.Weight, 1, QString(), h.Id});
        }
    }
    return sums;
}

void TTopSitesTally::ReadTexts(TTopSites& sites)
{
    // `sites` is in ascending id order.
    if (sites.isEmpty())
        return;
    const qint64 first = sites.first().Id;
    const qint64 last = sites.last().Id;
    TDbQuery q(m_db.Database(), m_db.EnableLogging());
    if (double(sites.size()) >= kScanDensity * double(last - first + 1)) {
        q.Open(QStringLiteral("SELECT id, %1 FROM %2 WHERE id BETWEEN :S0 AND :S1 ORDER BY id")
                   .arg(m_column, m_table),
               {first, last});
    } else {
        q.Open(QStringLiteral("SELECT t.id, t.%1 FROM json_each(:S0) j CROSS JOIN %2 t ON t.id=j.value "
                              "ORDER BY j.key")
                   .arg(m_column, m_table),
               {JsonIds(sites)});
    }
    qsizetype at = 0;
    for (; !q.Eof() && at < sites.size(); q.Next()) {
        const qint64 id = q.IntValue(0);
        while (at < sites.size() && sites[at].Id < id)
            ++at;
        if (at < sites.size() && sites[at].Id == id) {
            // A Null text still counts as found: the address row exists.
            sites[at].Page = q.TextValue(1);
            ++at;
        }
    }
}

TTopSites TTopSitesTally::Rank(const QString& hitsSql, const QVariantList& params)
{
    TTopSites sites = SumHits(hitsSql, params);

    // The order depends on the sums alone, so it is worked out on another
    // core while the texts are read; `At` ascending is id ascending.
    struct Key
    {
        double Rank;
        qsizetype At;
    };
    std::vector<Key> order;
    order.reserve(size_t(sites.size()));
    for (qsizetype i = 0; i < sites.size(); ++i)
        order.push_back({sites[i].Rank, i});
    auto sorted = std::async(sites.size() > kParallelFrom ? std::launch::async : std::launch::deferred, [&order] {
        std::sort(order.begin(), order.end(),
                  [](const Key& a, const Key& b) { return a.Rank != b.Rank ? a.Rank > b.Rank : a.At < b.At; });
    });
    ReadTexts(sites);
    sorted.get();

    TTopSites ranked;
    ranked.reserve(sites.size());
    for (const Key& key : order) {
        TTopSite& site = sites[key.At];
        if (m_keepUnnamed || !site.Page.isNull())
            ranked.append(std::move(site));
    }
    return ranked;
}
