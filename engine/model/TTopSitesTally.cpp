#include "model/TTopSitesTally.h"

#include "storage/TDBClass.h"
#include "storage/TDbQuery.h"
#include "util/SharedTexts.h"

#include <algorithm>
#include <array>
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

// From this many entries on, an order is found by a radix sort.
constexpr size_t kRadixFrom = 4096;

// Below this many addresses the ranking is sorted on the calling thread.
constexpr qsizetype kParallelFrom = 20000;

constexpr quint64 kSignBit = quint64(1) << 63;

// The bits of a double compare as the doubles do once negative ones are
// turned over and positive ones get the sign bit; the whole is inverted so
// that the heaviest comes first.
quint64 HeaviestFirstKey(double rank)
{
    const auto bits = std::bit_cast<quint64>(rank);
    const quint64 ascending = (bits & kSignBit) ? ~bits : bits | kSignBit;
    return ~ascending;
}

} // namespace

// The sums of one address while the ranking is made: small, so that the
// hundreds of thousands of them stay cheap until the ranked list is built.
struct TTopSitesTally::Tally
{
    qint64 Id;
    double Rank;
    qint32 Cnt;
    qint32 Text; // number of its text in the ranking's texts, -1 for none
};

TTopSitesTally::TTopSitesTally(TDBClass& db, QString textTable, QString textColumn, bool keepUnnamed)
    : m_db(db)
    , m_table(std::move(textTable))
    , m_column(std::move(textColumn))
    , m_keepUnnamed(keepUnnamed)
{
}

// A large list takes a radix sort in 11-bit digits, at a fraction of a
// comparison sort's cost: the counts of every digit are made in one pass over
// the list, and a digit all keys share costs no pass at all (ids use few of
// their 64 bits). A small list does not repay the tables of counts.
void TTopSitesTally::SortStable(KeyedList& entries, KeyedList& spare)
{
    if (entries.size() < kRadixFrom) {
        std::stable_sort(entries.begin(), entries.end(), [](const Keyed& a, const Keyed& b) { return a.Key < b.Key; });
        return;
    }
    constexpr int kDigitBits = 11;
    constexpr int kDigits = (64 + kDigitBits - 1) / kDigitBits;
    constexpr quint64 kMask = (quint64(1) << kDigitBits) - 1;
    std::vector<std::array<quint32, kMask + 1>> counts(kDigits);
    for (const Keyed& e : entries)
        for (int d = 0; d < kDigits; ++d)
            ++counts[size_t(d)][(e.Key >> (d * kDigitBits)) & kMask];
    spare.resize(entries.size());
    for (int d = 0; d < kDigits; ++d) {
        const int shift = d * kDigitBits;
        auto& starts = counts[size_t(d)];
        if (starts[(entries.front().Key >> shift) & kMask] == entries.size())
            continue;
        quint32 at = 0;
        for (quint32& start : starts)
            at += std::exchange(start, at);
        for (const Keyed& e : entries)
            spare[starts[(e.Key >> shift) & kMask]++] = e;
        entries.swap(spare);
    }
}

TTopSitesTally::Tallies TTopSitesTally::SumHits(const QString& hitsSql, const QVariantList& params,
                                                qsizetype expectedHits)
{
    // Each hit: its address id, turned into a key that sorts as the id does
    // (sign bit flipped), and its weight.
    m_keyed.clear();
    m_keyed.reserve(size_t(std::clamp<qsizetype>(expectedHits, 1 << 10, 1 << 22)));
    {
        TDbQuery q(m_db.Database(), m_db.EnableLogging());
        q.Open(hitsSql, params);
        for (; !q.Eof(); q.Next()) {
            if (!q.IsNull(0))
                m_keyed.push_back({quint64(q.IntValue(0)) ^ kSignBit, std::bit_cast<quint64>(q.FloatValue(1))});
        }
    }
    // A stable sort: each address's hits are added up in the order they were
    // read, so that its sum is the same on every call.
    SortStable(m_keyed, m_spare);
    Tallies sums;
    sums.reserve(m_keyed.size());
    for (const Keyed& h : m_keyed) {
        const auto id = qint64(h.Key ^ kSignBit);
        const auto weight = std::bit_cast<double>(h.Value);
        if (!sums.empty() && sums.back().Id == id) {
            sums.back().Rank += weight;
            ++sums.back().Cnt;
        } else {
            sums.push_back({id, weight, 1, -1});
        }
    }
    return sums;
}

SharedTexts TTopSitesTally::ReadTexts(Tallies& sites)
{
    // `sites` is in ascending id order.
    SharedTexts texts;
    if (sites.empty())
        return texts;
    const qint64 first = sites.front().Id;
    const qint64 last = sites.back().Id;
    const auto count = qsizetype(sites.size());
    TDbQuery q(m_db.Database(), m_db.EnableLogging());
    if (double(count) >= kScanDensity * double(last - first + 1)) {
        q.Open(QStringLiteral("SELECT id, %1 FROM %2 WHERE id BETWEEN :S0 AND :S1 ORDER BY id").arg(m_column, m_table),
               {first, last});
    } else {
        QByteArray ids;
        ids.reserve(count * 8 + 2);
        ids.append('[');
        for (const Tally& site : sites)
            ids.append(QByteArray::number(site.Id)).append(',');
        ids.back() = ']';
        q.Open(QStringLiteral("SELECT t.id, t.%1 FROM json_each(:S0) j CROSS JOIN %2 t ON t.id=j.value "
                              "ORDER BY j.key")
                   .arg(m_column, m_table),
               {QString::fromLatin1(ids)});
    }
    // The texts are gathered in id order, at no allocation each, and handed
    // out in ranked order below.
    texts.Reserve(count, count * kCharsPerAddress);
    size_t at = 0;
    for (; !q.Eof() && at < sites.size(); q.Next()) {
        const qint64 id = q.IntValue(0);
        while (at < sites.size() && sites[at].Id < id)
            ++at;
        if (at < sites.size() && sites[at].Id == id) {
            // A Null text still counts as found: the address row exists.
            sites[at].Text = qint32(texts.Add(q.Utf8Value(1)));
            ++at;
        }
    }
    return texts;
}

TTopSites TTopSitesTally::Rank(const QString& hitsSql, const QVariantList& params, qsizetype expectedHits)
{
    Tallies sites = SumHits(hitsSql, params, expectedHits);

    // The order depends on the sums alone, so it is worked out on another
    // core while the texts are read. Each entry: the sum turned into a key
    // that sorts heaviest first, and the site's place in the id order (so
    // that ties stay in id order). It takes the buffers the hits were sorted
    // in, as large as it needs and already touched.
    KeyedList& order = m_keyed;
    order.clear();
    for (size_t i = 0; i < sites.size(); ++i)
        order.push_back({HeaviestFirstKey(sites[i].Rank), quint64(i)});
    auto sorted = std::async(qsizetype(sites.size()) > kParallelFrom ? std::launch::async : std::launch::deferred,
                             [this] { SortStable(m_keyed, m_spare); });
    SharedTexts texts = ReadTexts(sites);
    sorted.get();

    // The list is made once, in ranked order.
    TTopSites ranked;
    ranked.reserve(qsizetype(sites.size()));
    // The sites and their texts are read in ranked order, at random: each is
    // asked for a few places ahead, the site first and then its text, so that
    // its memory is there when it is needed.
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i + 2 * kAhead < order.size())
            __builtin_prefetch(&sites[size_t(order[i + 2 * kAhead].Value)]);
        if (i + kAhead < order.size()) {
            const Tally& later = sites[size_t(order[i + kAhead].Value)];
            if (later.Text >= 0)
                texts.Prefetch(later.Text);
        }
        const Tally& site = sites[size_t(order[i].Value)];
        if (site.Text >= 0)
            ranked.append({site.Rank, site.Cnt, texts.Text(site.Text), site.Id});
        else if (m_keepUnnamed)
            ranked.append({site.Rank, site.Cnt, QString(), site.Id});
    }
    return ranked;
}
