#pragma once

#include "model/UntSearchEngineResults.h"
#include "util/SharedTexts.h"

#include <QString>
#include <QVariantList>

#include <vector>

class TDBClass;

// Sums the rank weights of one check's hits per address (or per domain) and
// answers the ranked list with the address texts. A large check holds
// hundreds of thousands of hits, so the sums are made here in one pass over
// the hits instead of by SQLite's sorter, and the texts are read in id order
// in one statement: the whole ranking costs a few statements whatever its size.
// Its buffers come from the ordinary heap: the program keeps freed memory for
// reuse (KeepFreedMemoryForReuse), so a repeat ranking touches no fresh page.
// Blocks of its own on huge pages saved the first ranking's page faults and no
// CPU time that bench_positions_queries could see, and cost a repeat ranking
// thousands of faults where huge pages are off.
class TTopSitesTally
{
public:
    // `hitsSql` selects two columns: the address id (Null rows are skipped)
    // and the hit's rank weight. `textTable`/`textColumn` hold the texts by id.
    // An id with no row in `textTable` is listed with a null page when
    // `keepUnnamed`, else left out.
    TTopSitesTally(TDBClass& db, QString textTable, QString textColumn, bool keepUnnamed);

    // The heaviest first, ties by id ascending. `expectedHits` is about how
    // many hits the statement gives (memory is made ready for that many).
    TTopSites Rank(const QString& hitsSql, const QVariantList& params, qsizetype expectedHits);

private:
    // An entry of a list sorted by `Key` as a plain number, with what goes
    // with it.
    struct Keyed
    {
        quint64 Key;
        quint64 Value;
    };
    using KeyedList = std::vector<Keyed>;

    // Sorts by `Key`, equal keys kept in their order; `spare` is room of the
    // same size, its contents left over.
    static void SortStable(KeyedList& entries, KeyedList& spare);
    struct Tally;
    using Tallies = std::vector<Tally>;

    // Sums per id, in ascending id order, texts not read yet.
    Tallies SumHits(const QString& hitsSql, const QVariantList& params, qsizetype expectedHits);
    // Reads the text of every id that has a text row; answers the texts,
    // each site pointing at its own.
    SharedTexts ReadTexts(Tallies& sites);

    TDBClass& m_db;
    QString m_table;
    QString m_column;
    bool m_keepUnnamed;
    // The hits, then the ranking's order, and the radix sort's spare room.
    KeyedList m_keyed;
    KeyedList m_spare;
};
