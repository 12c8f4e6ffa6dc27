#pragma once

#include "base/KeywordRows.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

// The keyword lists of the keyword pages: a model over the rows rather than
// an item per cell, so that lists of 100,000 keywords load and sort at once.
// Column 0 sorts as text by code value; every other column as a number, a
// leading "-" dropped first so that "-" counts as 0. The model keeps the
// order it was last sorted in (SortAgain), and only the first
// `shownColumns` columns are shown; the others are carried along.
class TKeywordTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    TKeywordTableModel(const QStringList& headers, int shownColumns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    const TKeywordRows& Rows() const { return m_rows; }
    const TKeywordRow& Row(int row) const { return m_rows.at(row); }
    QString Keyword(int row) const { return m_rows.at(row).value(0); }
    // Replaces every row (one reset, however many rows), in the order given:
    // the list has no sort column afterwards.
    void SetRows(TKeywordRows rows);
    // Appends rows at the end, each padded to the model's width; a sorted
    // list is sorted again.
    void Append(const TKeywordRows& rows);
    void Clear() { SetRows({}); }
    // Removes the rows at these indexes (any order, repeats allowed).
    void RemoveRowsAt(QList<int> rows);
    // Sets cells of the first row whose keyword equals `keyword`, letters
    // compared without regard to case (a failure it had is forgotten); false
    // when no row has it. Emits nothing: the caller ends a batch with
    // EndUpdates().
    bool SetCounts(const QString& keyword, const QStringList& counts);
    // One dataChanged for what SetCounts changed since the last call; then,
    // when the list has a sort column, the one changed row moves to its
    // place, or the list is sorted again when several changed.
    void EndUpdates();
    // Sets every count of the rows that SetCounts never reached to `mark`
    // (a row whose figures round to 0 keeps them; a failed row keeps its
    // mark). Returns how many were marked.
    int MarkMissing(const QString& mark);
    // The counts of the first row holding `keyword` could not be had: they
    // are set to `mark` and the row carries `reason` as its tool tip. A row
    // that received counts keeps them (false then, or when no row has it).
    // Emits nothing: the caller ends a batch with EndUpdates().
    bool SetFailed(const QString& keyword, const QString& reason, const QString& mark);
    // Why the counts of `row` failed; empty when they did not.
    QString FailureOf(int row) const;
    // The first row whose keyword equals `keyword` without regard to case; -1 when none.
    int FindKeyword(const QString& keyword) const;

    int SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortOrder() const { return m_sortOrder; }
    // Sorts by the last sort column again (after rows changed).
    void SortAgain();

    // How two rows compare in `column`, as the lists sort them.
    static bool Less(const TKeywordRow& a, const TKeywordRow& b, int column);
    // A count text as a number: "-" and anything without digits count as 0.
    static qint64 CountValue(const QString& text);

private:
    TKeywordRow Padded(TKeywordRow row) const;
    void BuildIndex() const;
    // Notes a changed row for the next EndUpdates.
    void MarkChanged(const QString& keyword, int row);
    // Moves one row to where the sort order puts it among the others.
    void Reposition(int row);

    QStringList m_headers;
    int m_shown = 1;
    TKeywordRows m_rows;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    // Case-folded keyword -> first row holding it; rebuilt after rows move.
    mutable QHash<QString, int> m_index;
    mutable bool m_indexValid = false;
    // The case-folded keyword of each row, while the index is valid.
    mutable QStringList m_folded;
    // Case-folded keywords that received counts.
    QSet<QString> m_received;
    // Case-folded keyword -> why its counts failed.
    QHash<QString, QString> m_failures;
    // Case-folded keywords whose counts changed since the last EndUpdates.
    QSet<QString> m_changed;
    int m_dirtyFirst = -1;
    int m_dirtyLast = -1;
};
