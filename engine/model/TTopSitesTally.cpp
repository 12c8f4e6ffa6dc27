#include "model/TTopSitesTally.h"

#include "storage/TDBClass.h"
#include "storage/TDbQuery.h"
#include "util/LargeBlocks.h"
#include "util/SharedTexts.h"

#include <algorithm>
#include <cstdint>
#include <future>
#include <vector>

namespace {

// Scanning a range of ids reads every row of it; looking ids up one by one
// costs a tree descent each, a few times a row of a scan. Below this share of
// wanted ids in their range the look-ups are cheaper.
constexpr double kScanDensity = 0.3;

// About the length of a stored address, with its closing zero.
constexpr qsizetype kCharsPerAddress = 48;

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

TTopSites TTopSitesTally::SumHits(const QString& hitsSql, const QVariantList& params, qsizetype expectedHits)
{
    // Each address's hits are added up in the order they were read, so that
    // its sum is the same on every call: the key is the id, then the place
    // in the reading, packed in one number so that the sort needs no buffer
    // (the memory a large check's first report touches is what it costs).
    constexpr int kPlaceBits = 24;
    struct Hit
    {
        quint64 Key;
        double Weight;
    };
    std::vector<Hit, LargeBlockAllocator<Hit>> hits;
    hits.reserve(size_t(std::clamp<qsizetype>(expectedHits, 1 << 10, 1 << 22)));
    bool packed = true;
    {
        TDbQuery q(m_db.Database(), m_db.EnableLogging());
        q.Open(hitsSql, params);
        for (; !q.Eof(); q.Next()) {
            if (q.IsNull(0))
                continue;
            const qint64 id = q.IntValue(0);
            if (id < 0 || id >= (qint64(1) << (64 - kPlaceBits)))
                packed = false;
            hits.push_back({quint64(id), q.FloatValue(1)});
        }
    }
    if (packed && hits.size() < (size_t(1) << kPlaceBits)) {
        for (size_t i = 0; i < hits.size(); ++i)
            hits[i].Key = (hits[i].Key << kPlaceBits) | i;
        std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.Key < b.Key; });
        for (Hit& h : hits)
            h.Key >>= kPlaceBits;
    } else {
        std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
            return qint64(a.Key) < qint64(b.Key);
        });
    }
    TTopSites sums;
    sums.reserve(qsizetype(hits.size()));
    AdviseHugePages(sums.constData(), size_t(sums.capacity()) * sizeof(TTopSite));
    for (const Hit& h : hits) {
        const qint64 id = qint64(h.Key);
        if (!sums.isEmpty() && sums.last().Id == id) {
            sums.last().Rank += h.Weight;
            ++sums.last().Cnt;
        } else {
            sums.append({h.Weight, 1, QString(), id});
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
    // The texts live and die with the ranking: they share one block.
    SharedTexts texts;
    texts.Reserve(sites.size(), sites.size() * kCharsPerAddress);
    std::vector<qsizetype, LargeBlockAllocator<qsizetype>> owners;
    owners.reserve(size_t(sites.size()));
    qsizetype at = 0;
    for (; !q.Eof() && at < sites.size(); q.Next()) {
        const qint64 id = q.IntValue(0);
        while (at < sites.size() && sites[at].Id < id)
            ++at;
        if (at < sites.size() && sites[at].Id == id) {
            // A Null text still counts as found: the address row exists.
            texts.Add(q.Utf8Value(1));
            owners.push_back(at);
            ++at;
        }
    }
    for (qsizetype i = 0; i < texts.Count(); ++i)
        sites[owners[size_t(i)]].Page = texts.Text(i);
}

TTopSites TTopSitesTally::Rank(const QString& hitsSql, const QVariantList& params, qsizetype expectedHits)
{
    TTopSites sites = SumHits(hitsSql, params, expectedHits);

    // The order depends on the sums alone, so it is worked out on another
    // core while the texts are read; `At` ascending is id ascending.
    struct Key
    {
        double Rank;
        qsizetype At;
    };
    std::vector<Key, LargeBlockAllocator<Key>> order;
    order.reserve(size_t(sites.size()));
    for (qsizetype i = 0; i < sites.size(); ++i)
        order.push_back({sites[i].Rank, i});
    auto sorted = std::async(sites.size() > kParallelFrom ? std::launch::async : std::launch::deferred, [&order] {
        std::sort(order.begin(), order.end(),
                  [](const Key& a, const Key& b) { return a.Rank != b.Rank ? a.Rank > b.Rank : a.At < b.At; });
    });
    ReadTexts(sites);
    sorted.get();

    // The sites are moved into their ranked places within the list itself,
    // one cycle of the permutation at a time (a second list would be as much
    // fresh memory again); a place done is marked by its `At` turned negative.
    for (qsizetype start = 0; start < sites.size(); ++start) {
        if (order[size_t(start)].At < 0)
            continue;
        TTopSite held = std::move(sites[start]);
        qsizetype to = start;
        for (;;) {
            const qsizetype from = order[size_t(to)].At;
            order[size_t(to)].At = -1;
            if (from == start) {
                sites[to] = std::move(held);
                break;
            }
            sites[to] = std::move(sites[from]);
            to = from;
        }
    }
    if (!m_keepUnnamed)
        sites.removeIf([](const TTopSite& site) { return site.Page.isNull(); });
    return sites;
}
