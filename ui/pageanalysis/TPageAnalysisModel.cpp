/*
 * Holds the rows of the page-analysis grid and presents them to Qt views as an editable table. The
 * grid keeps at least one row; the last one normally serves as the blank entry row, and filling it
 * appends another. Scores are written by SetScore without a signal and shown by a later
 * FlushScores, which announces them as one range. PrepareRows normalises the entries and removes
 * duplicates. While the read-only flag is set, editing and sorting by the user are refused, but
 * the other methods still change rows.
 */
#include "pageanalysis/TPageAnalysisModel.h"

#include "pageanalysis/PageProjectFile.h"
#include "util/UrlHelpers.h"

#include <QSet>

#include <QBrush>
#include <QColor>

#include <algorithm>
#include <numeric>

// Display text alone: it is never stored in a row, so it cannot end up in a saved project.
const QString TPageAnalysisModel::EntryHint =
    QStringLiteral("Enter web address here or use the Import from Sitemap button below.");

// Best grade first; CompareScores uses the positions. The empty string at the end gives rows
// without a score a place of their own, 10, apart from texts that are no grade.
const QStringList TPageAnalysisModel::GradeOrder{QStringLiteral("A+"), QStringLiteral("A"), QStringLiteral("B+"),
                                                 QStringLiteral("B"),  QStringLiteral("C+"), QStringLiteral("C"),
                                                 QStringLiteral("D+"), QStringLiteral("D"), QStringLiteral("E"),
                                                 QStringLiteral("F"),  QString()};

// The row list starts with one default row, so there is a place to type from the beginning.
TPageAnalysisModel::TPageAnalysisModel(QObject* parent)
    : QAbstractTableModel(parent)
    , m_rows(1)
{
}

// Returns 0 below a valid index because a table has no child rows; columnCount follows the same
// rule.
int TPageAnalysisModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TPageAnalysisModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : PageProjectFile::Columns;
}

QVariant TPageAnalysisModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const TPageRow& r = m_rows.at(index.row());
    const QString& text = index.column() == PageColumn ? r.Page : index.column() == KeywordColumn ? r.Keyword : r.Score;
    // The hint shows while the grid is one wholly empty row. EditRole still returns the empty
    // text, so an editor opens blank and not filled with the hint.
    const bool hint = index.row() == 0 && index.column() == PageColumn && IsEmptyGrid();
    switch (role) {
    case Qt::DisplayRole:
        return hint ? EntryHint : text;
    case Qt::EditRole:
        return text;
    case Qt::ForegroundRole:
        return hint ? QVariant(QBrush(QColor(Qt::gray))) : QVariant();
    case Qt::ToolTipRole:
        return index.column() == ScoreColumn && !text.isEmpty() ? QVariant(text) : QVariant();
    default:
        return {};
    }
}

QVariant TPageAnalysisModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < PageProjectFile::Columns)
        return PageProjectFile::Headers().at(section);
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

Qt::ItemFlags TPageAnalysisModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() != ScoreColumn && !m_readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

// Writing the text a cell already has returns true without signals, and so adds no row.
bool TPageAnalysisModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() == ScoreColumn || m_readOnly)
        return false;
    TPageRow& r = m_rows[index.row()];
    QString& cell = index.column() == PageColumn ? r.Page : r.Keyword;
    const QString text = value.toString();
    if (cell == text)
        return true;
    cell = text;
    emit dataChanged(index, index);
    // The hint in the Page cell depends on the whole row, so a change to the keyword has to
    // repaint that cell as well.
    if (index.row() == 0 && index.column() == KeywordColumn)
        emit dataChanged(this->index(0, PageColumn), this->index(0, PageColumn)); // the hint comes or goes
    // Text in the last row uses up the entry row, so a new one follows. The append may move the
    // rows in memory, so `r` and `cell` must not be used after it.
    if (index.row() == m_rows.size() - 1 && !text.isEmpty())
        AppendRow({});
    return true;
}

void TPageAnalysisModel::sort(int column, Qt::SortOrder order)
{
    if (m_readOnly || column < 0 || column >= PageProjectFile::Columns)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are collected before the rows move and remapped before layoutChanged;
    // otherwise selections and the current cell would stay on the old row numbers.
    const QModelIndexList before = persistentIndexList();
    // Sorts row numbers instead of rows, which leaves the old place of each row known for the
    // remapping.
    QList<int> positions(m_rows.size());
    std::iota(positions.begin(), positions.end(), 0);
    // The empty entry row stays where new rows are typed: last.
    const bool entryRow = m_rows.size() > 1 && m_rows.constLast().Page.isEmpty() && m_rows.constLast().Keyword.isEmpty();
    const auto sortedEnd = entryRow ? positions.end() - 1 : positions.end();
    const auto key = [this, column](int i) -> const QString& {
        const TPageRow& r = m_rows.at(i);
        return column == PageColumn ? r.Page : column == KeywordColumn ? r.Keyword : r.Score;
    };
    // The stable sort keeps rows with equal keys in their present order. Descending tests c > 0
    // and does not negate the ascending test, since equal keys must compare as not less.
    std::stable_sort(positions.begin(), sortedEnd, [&](int a, int b) {
        const int c = column == ScoreColumn ? CompareScores(key(a), key(b)) : key(a).compare(key(b));
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    TPageRows sorted;
    sorted.reserve(m_rows.size());
    // The inverse of positions: with positions 2, 0, 1 the old row 2 moves to 0, row 0 to 1 and
    // row 1 to 2.
    QList<int> newPlace(m_rows.size());
    for (int i = 0; i < positions.size(); ++i) {
        sorted.append(m_rows.at(positions.at(i)));
        newPlace[positions.at(i)] = i;
    }
    m_rows = std::move(sorted);
    QModelIndexList after;
    for (const QModelIndex& i : before)
        after << index(newPlace.value(i.row()), i.column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// A higher place sorts first, so ascending order runs from no score (10) over "F" (9) to "A+" (0),
// then other texts (-1). Two different error texts compare as equal.
int TPageAnalysisModel::CompareScores(const QString& a, const QString& b)
{
    // A text that is no grade ("Page error 404", "No phrase entered") ranks after every grade.
    const auto place = [](const QString& s) {
        const qsizetype i = GradeOrder.indexOf(s);
        return i < 0 ? -1 : int(i);
    };
    const int pa = place(a);
    const int pb = place(b);
    if (pa == pb)
        return 0;
    return pb < pa ? -1 : 1;
}

// Replaces everything through a model reset, which invalidates existing indexes. The pending score
// range is dropped because its row numbers belong to the old rows.
void TPageAnalysisModel::SetRows(TPageRows rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    if (m_rows.isEmpty())
        m_rows.append(TPageRow{});
    m_dirtyFirst = m_dirtyLast = -1;
    endResetModel();
}

void TPageAnalysisModel::Reset()
{
    SetRows({});
}

bool TPageAnalysisModel::IsEmptyGrid() const
{
    return m_rows.size() == 1 && m_rows.front() == TPageRow{};
}

void TPageAnalysisModel::AppendRow(const TPageRow& row)
{
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.append(row);
    endInsertRows();
}

// Removing the sole row puts a blank one in its place, which keeps the grid from becoming empty.
void TPageAnalysisModel::RemoveRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    if (m_rows.isEmpty())
        AppendRow({});
}

// Emits nothing, so a run of results costs one repaint at FlushScores. Scores set at rows 7 and 3
// give the range 3 to 7; -1 means nothing is pending.
void TPageAnalysisModel::SetScore(int row, const QString& score)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].Score = score;
    m_dirtyFirst = m_dirtyFirst < 0 ? row : std::min(m_dirtyFirst, row);
    m_dirtyLast = std::max(m_dirtyLast, row);
}

void TPageAnalysisModel::FlushScores()
{
    if (m_dirtyFirst < 0)
        return;
    const int first = m_dirtyFirst;
    // Rows may have been removed since the scores were set, so the end is limited to the last
    // existing row.
    const int last = std::min<int>(m_dirtyLast, int(m_rows.size()) - 1);
    m_dirtyFirst = m_dirtyLast = -1;
    if (first <= last)
        emit dataChanged(index(first, ScoreColumn), index(last, ScoreColumn));
}

// Compares exactly, case included, and returns the first match or -1. `skip` leaves one row out,
// so a row can be checked against the others.
int TPageAnalysisModel::FindRow(const QString& page, const QString& keyword, int skip) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (i != skip && m_rows.at(i).Page == page && m_rows.at(i).Keyword == keyword)
            return i;
    return -1;
}

// Normalising comes before the duplicate test, so keywords "SEO " and "seo" for the same page
// count as one entry; the first is kept.
void TPageAnalysisModel::PrepareRows()
{
    TPageRows rows = m_rows;
    for (TPageRow& r : rows) {
        if (!r.Page.isEmpty())
            r.Page = NormalizeUrl(r.Page);
        r.Keyword = r.Keyword.toLower().trimmed();
    }
    QSet<QPair<QString, QString>> seen;
    TPageRows kept;
    kept.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const TPageRow& r = rows.at(i);
        const bool last = i == rows.size() - 1;
        // Rows without a page are dropped, except the last, which is kept as the entry row even if
        // it holds a keyword. Rows with a page are dropped when the pair was seen before.
        if (r.Page.isEmpty() ? !last : seen.contains({r.Page, r.Keyword}))
            continue;
        if (!r.Page.isEmpty())
            seen.insert({r.Page, r.Keyword});
        kept.append(r);
    }
    // The reset is skipped when nothing changed, so views keep their selection and scroll
    // position.
    if (kept != m_rows)
        SetRows(std::move(kept));
}

// Empties the row but leaves it in place, so the numbers of the rows after it do not shift.
void TPageAnalysisModel::ClearRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row] = {};
    emit dataChanged(index(row, 0), index(row, ScoreColumn));
}

// Overwrites the last row without checking that it is blank, then appends a new entry row. It
// relies on the grid having at least one row.
void TPageAnalysisModel::FillEntryRow(const TPageRow& row)
{
    const int last = int(m_rows.size()) - 1;
    m_rows[last] = row;
    emit dataChanged(index(last, 0), index(last, ScoreColumn));
    AppendRow({});
}
