/*
 * Holds the grid's rows as text cells and carries them through an update run. Load builds the
 * rows, BeginUpdate sets their stored cells aside and shows them as pending, results and failures
 * then find their row by ID, and EndUpdate gives the stored cells back to rows still waiting. The
 * Merged flag ties these steps together: while it is set, Kept rather than Cells is the record of
 * what was stored. SetResult and SetFailure change a row silently, and the Apply methods around
 * them send the signal.
 */
#include "seproject/TSEPositionsModel.h"

TSEPositionsModel::TSEPositionsModel(QObject* parent)
    : TCheckRowsModel(ColumnCount, &TSEPositionsModel::HeaderText, parent)
{
}

int TSEPositionsModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent reports no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QString TSEPositionsModel::HeaderText(int column)
{
    static const QString headers[ColumnCount] = {QStringLiteral(" Keyword"),      QStringLiteral(" Search Engine"),
                                                 QStringLiteral(" Current"),      QStringLiteral(" Previous"),
                                                 QStringLiteral(" Top"),          QStringLiteral(" Best page"),
                                                 QStringLiteral(" Date Checked"), QStringLiteral(" ID")};
    return column >= 0 && column < ColumnCount ? headers[column] : QString();
}

QString TSEPositionsModel::Text(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const Row& r = RowAt(row);
    // Cells ends at the date column, so the ID is made from its number and must be tested first;
    // indexing Cells with colID would read past the array.
    return column == colID ? QString::number(r.Id) : column >= 0 && column < colID ? r.Cells[column] : QString();
}

QVariant TSEPositionsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& r = RowAt(index.row());
    const int column = index.column();
    // A failed row's special look goes first; where FailedLook returns nothing, the ordinary rules
    // below apply.
    if (!r.Failure.isEmpty()) {
        const FailedRow failed{r.Failure, r.Cells[colDateChecked], colCurrent,
                               QStringLiteral("Search failed: %1\nThe rank shown is from the check of %2")};
        if (const auto look = FailedLook(role, column, failed))
            return *look;
    }
    switch (role) {
    case Qt::DisplayRole:
        // A merged row shows only "Pending update" across columns 2 to 6.
        if (r.Merged && column > colCurrent && column <= colDateChecked)
            return QString();
        return Text(index.row(), column);
    case RawTextRole:
        return Text(index.row(), column);
    case Qt::BackgroundRole:
        return r.Colour.isValid() ? QVariant(r.Colour) : QVariant();
    case Qt::TextAlignmentRole:
        // Ranks are centred, but a waiting row's current cell holds the pending text and is
        // aligned like other text.
        if (column >= colCurrent && column <= colTop && !(r.Merged && column == colCurrent))
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

void TSEPositionsModel::Load(const TKeywordRankings& rankings)
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(static_cast<size_t>(rankings.size()));
    QColor colour = kAlternate;
    QString previousKeyword;
    for (int i = 0; i < rankings.size(); ++i) {
        const TKeywordRank& k = rankings[i];
        // Starting from kAlternate makes the first group plain: keywords a, a, b give plain,
        // plain, tinted. Rows of one keyword must be adjacent to share a group.
        if (k.Keyword != previousKeyword)
            colour = colour == kAlternate ? QColor() : kAlternate;
        previousKeyword = k.Keyword;
        Row row;
        row.Cells[colKeyword] = k.Keyword;
        row.Cells[colSearchEngine] = k.SearchEngine;
        row.Cells[colCurrent] = QString::number(k.Rank);
        row.Cells[colPrevious] = QString::number(k.PrevRank);
        row.Cells[colTop] = QString::number(k.TopRank);
        row.Cells[colBestPage] = k.Url;
        row.Cells[colDateChecked] = k.CheckDate;
        // The position in the rankings becomes the ID, so a result must carry that same number to
        // reach its row.
        row.Id = i;
        row.Colour = colour;
        m_rows.push_back(std::move(row));
    }
    endResetModel();
}

void TSEPositionsModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int TSEPositionsModel::RankOf(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

namespace {

// Tells a real 0 from text that is no number, which RankOf reports alike. SetResult needs this so
// that a stored rank of 0 still moves to the previous column.
bool isNumber(const QString& text)
{
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

// Call this for a waiting row only: otherwise Kept is empty or left from an earlier run and would
// overwrite good cells.
void TSEPositionsModel::RestoreKept(Row& r)
{
    for (int i = 0; i < KeptCount; ++i)
        r.Cells[KeptFirst + i] = r.Kept[i];
    r.Merged = false;
}

QString TSEPositionsModel::ExportText(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const Row& r = RowAt(row);
    if (r.Merged && column >= KeptFirst && column < KeptFirst + KeptCount)
        return r.Kept[column - KeptFirst];
    return Text(row, column);
}

void TSEPositionsModel::BeginUpdate()
{
    for (Row& r : m_rows) {
        r.Colour = QColor();
        r.Failure.clear();
        // A row still waiting from a run before has its stored cells in Kept.
        if (!r.Merged)
            for (int i = 0; i < KeptCount; ++i)
                r.Kept[i] = r.Cells[KeptFirst + i];
        // Set after the copy, which tests this flag. Only the current cell is then overwritten;
        // the other stored cells stay in place and data() blanks them for display.
        r.Merged = true;
        r.Cells[colCurrent] = kPending;
    }
    // Without rows the last index would be -1, which makes no valid range to signal.
    if (!m_rows.empty())
        RowsChanged(0, rowCount() - 1);
}

int TSEPositionsModel::RowOfId(int id) const
{
    // Rows keep the order of the rankings, so the id is normally the row.
    if (id >= 0 && id < rowCount() && m_rows[static_cast<size_t>(id)].Id == id)
        return id;
    for (int i = 0; i < rowCount(); ++i)
        if (m_rows[static_cast<size_t>(i)].Id == id)
            return i;
    return -1;
}

void TSEPositionsModel::RowChanged(int row)
{
    RowsChanged(row, row);
}

void TSEPositionsModel::RowsChanged(int first, int last)
{
    emit dataChanged(index(first, 0), index(last, ColumnCount - 1));
}

// A row stored with current 8, previous 12 and top 5 that now gets rank 3 ends with current 3,
// previous 8, top 3 and the kBetter colour. An unknown ID changes nothing and gives -1.
int TSEPositionsModel::SetResult(const TSEWResult& result, const QString& checkDateText)
{
    const int row = RowOfId(result.ID);
    if (row < 0)
        return -1;
    Row& r = m_rows[static_cast<size_t>(row)];
    // The rank this check replaces: the stored one while the row waited, the
    // shown one for a run the page joined after it had started.
    const QString before = r.Merged ? r.Kept[0] : r.Cells[colCurrent];
    if (isNumber(before))
        r.Cells[colPrevious] = before;
    else if (r.Merged)
        r.Cells[colPrevious] = r.Kept[colPrevious - KeptFirst];
    if (r.Merged)
        r.Cells[colTop] = r.Kept[colTop - KeptFirst];
    // Cleared once Kept has been read for the last time, so that a later EndUpdate does not put
    // the old cells back over this result.
    r.Merged = false;
    r.Failure.clear();
    r.Cells[colCurrent] = QString::number(result.Rank);
    r.Cells[colBestPage] = result.Url;
    r.Cells[colDateChecked] = checkDateText;

    const int current = RankOf(r.Cells[colCurrent]);
    const int top = RankOf(r.Cells[colTop]);
    // Rank 0 means not found and never becomes the top; a top of 0 means there is none yet, so any
    // found rank replaces it.
    if (current != 0 && (top == 0 || top > current))
        r.Cells[colTop] = r.Cells[colCurrent];

    // The zero cases come before the plain comparison, because 0 would otherwise count as better
    // than 4. Going from 4 to 0 is worse, from 0 to 7 better, and equal ranks leave the colour
    // alone.
    if (RankOf(r.Cells[colTop]) >= 1) {
        const int previous = RankOf(r.Cells[colPrevious]);
        if (current == 0 && previous > 0)
            r.Colour = kWorse;
        else if (current > 0 && previous == 0)
            r.Colour = kBetter;
        else if (current < previous)
            r.Colour = kBetter;
        else if (current > previous)
            r.Colour = kWorse;
    }
    return row;
}

int TSEPositionsModel::SetFailure(int id, const QString& reason)
{
    const int row = RowOfId(id);
    if (row < 0)
        return -1;
    Row& r = m_rows[static_cast<size_t>(row)];
    // A row that already has its result is not waiting and keeps its cells.
    if (r.Merged)
        RestoreKept(r);
    r.Failure = reason.isEmpty() ? QStringLiteral("the search failed") : reason;
    return row;
}

bool TSEPositionsModel::ApplyResult(const TSEWResult& result, const QString& checkDateText)
{
    const int row = SetResult(result, checkDateText);
    if (row >= 0)
        RowChanged(row);
    return row >= 0;
}

bool TSEPositionsModel::ApplyFailure(int id, const QString& reason)
{
    const int row = SetFailure(id, reason);
    if (row >= 0)
        RowChanged(row);
    return row >= 0;
}

QList<int> TSEPositionsModel::ApplyBatch(const QList<TSEWResult>& results, const QList<Failure>& failures,
                                         const QString& checkDateText)
{
    QList<int> changed;
    // These start values are an empty range that the first noted row replaces. Changes in rows 2
    // and 7 give one signal for 2 to 7, untouched rows between included.
    int first = rowCount();
    int last = -1;
    auto note = [&](int row, int id) {
        if (row < 0)
            return;
        // IDs are not merged: one that has both a result and a failure is listed twice.
        changed << id;
        first = std::min(first, row);
        last = std::max(last, row);
    };
    for (const TSEWResult& r : results)
        note(SetResult(r, checkDateText), r.ID);
    for (const Failure& f : failures)
        note(SetFailure(f.Id, f.Reason), f.Id);
    if (last >= 0)
        RowsChanged(first, last);
    return changed;
}

void TSEPositionsModel::EndUpdate()
{
    for (Row& r : m_rows)
        if (r.Merged)
            RestoreKept(r);
    if (!m_rows.empty())
        RowsChanged(0, rowCount() - 1);
}
