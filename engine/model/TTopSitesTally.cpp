#include "model/TTopSitesTally.h"

#include "storage/TDBClass.h"
#include "storage/TDbQuery.h"
#include "util/LargeBlocks.h"
#include "util/SharedTexts.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <future>
#include <utility>
#include <vector>

namespace {

// Scanning a range of ids reads every row of it; looking ids up one by one
// costs a tree descent each, a few times a row of a scan. Below this share of
// wanted ids in their range the look-ups are cheaper.
constexpr double kScanDensity = 0.3;

// About the length of a stored address, with its closing zero.
constexpr qsizetype kCharsPerAddress = 48;

// From this many addresses on, the ranking's order is found by a radix sort.
constexpr size_t kRadixFrom = 4096;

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

// A site's place in the ranking: its sum turned into a key that sorts
// heaviest first as a plain number, and its place in the id order.
struct RankKey
{
    quint64 Key;
    qsizetype At;
};
using RankOrder = std::vector<RankKey, LargeBlockAllocator<RankKey>>;

// The bits of a double compare as the doubles do once negative ones are
// turned over and positive ones get the sign bit; the whole is inverted so
// that the heaviest comes first.
quint64 HeaviestFirstKey(double rank)
{
    const auto bits = std::bit_cast<quint64>(rank);
    constexpr quint64 kSign = quint64(1) << 63;
    const quint64 ascending = (bits & kSign) ? ~bits : bits | kSign;
    return ~ascending;
}

// Sorts by key, equal keys kept in their order (id ascending). A large check
// takes a radix sort in 16-bit digits, passes over a digit all keys share
// skipped, at a fraction of a comparison sort's cost; a small one does not
// repay the radix sort's table of 65,536 counts.
void SortStable(RankOrder& order)
{
    if (order.size() < kRadixFrom) {
        std::stable_sort(order.begin(), order.end(), [](const RankKey& a, const RankKey& b) { return a.Key < b.Key; });
        return;
    }
    constexpr int kDigitBits = 16;
    constexpr size_t kBuckets = size_t(1) << kDigitBits;
    RankOrder spare(order.size());
    std::vector<size_t> starts(kBuckets);
    for (int shift = 0; shift < 64; shift += kDigitBits) {
        std::fill(starts.begin(), starts.end(), 0);
        for (const RankKey& k : order)
            ++starts[(k.Key >> shift) & (kBuckets - 1)];
        if (starts[(order.front().Key >> shift) & (kBuckets - 1)] == order.size())
            continue;
        size_t at = 0;
        for (size_t& start : starts)
            at += std::exchange(start, at);
        for (const RankKey& k : order)
            spare[starts[(k.Key >> shift) & (kBuckets - 1)]++] = k;
        order.swap(spare);
    }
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
    RankOrder order;
    order.reserve(size_t(sites.size()));
    for (qsizetype i = 0; i < sites.size(); ++i)
        order.push_back({HeaviestFirstKey(sites[i].Rank), i});
    auto sorted = std::async(sites.size() > kParallelFrom ? std::launch::async : std::launch::deferred,
                             [&order] { SortStable(order); });
    ReadTexts(sites);
    sorted.get();

    // The sites are moved into a new list in ranked order: one read at
    // random each, where moving them within the list read and wrote at random.
    TTopSites ranked;
    ranked.reserve(sites.size());
    AdviseHugePages(ranked.constData(), size_t(ranked.capacity()) * sizeof(TTopSite));
    for (const RankKey& k : order) {
        TTopSite& site = sites[k.At];
        if (m_keepUnnamed || !site.Page.isNull())
            ranked.append(std::move(site));
    }
    return ranked;
}
