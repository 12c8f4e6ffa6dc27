#pragma once

#include "pageanalysis/PageAnalysisRows.h"

#include <QAbstractTableModel>
#include <QStringList>

// The rows of the page-analysis grid: page, keyword and score. There is
// always at least one row, and the last row is where a new one is typed:
// typing into it appends an empty row below. While an analysis runs the
// model is read-only, because rows are handed out by their position.
class TPageAnalysisModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { PageColumn = 0, KeywordColumn = 1, ScoreColumn = 2 };
    static const QString EntryHint;
    // The grade texts from best to worst, then the empty text: the score
    // column sorts by place in this list, texts that are no grade last.
    static const QStringList GradeOrder;

    explicit TPageAnalysisModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    const TPageRows& Rows() const { return m_rows; }
    const TPageRow& Row(int row) const { return m_rows.at(row); }
    // Replaces every row (at least one empty row remains).
    void SetRows(TPageRows rows);
    // One empty row: the grid as a new project shows it.
    void Reset();
    // True while the grid is just the entry row, untouched.
    bool IsEmptyGrid() const;
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool ReadOnly() const { return m_readOnly; }

    void AppendRow(const TPageRow& row);
    void RemoveRow(int row);
    // Empties a row's cells, its score included.
    void ClearRow(int row);
    // Puts `row` into the last (entry) row and appends a new entry row below.
    void FillEntryRow(const TPageRow& row);
    // Sets one row's score; the views are told once per batch (FlushScores).
    void SetScore(int row, const QString& score);
    void FlushScores();
    // Before a run: pages normalised, keywords trimmed and lower-cased, the
    // lower of two rows with the same page and keyword removed, and rows
    // without a page removed unless last.
    void PrepareRows();
    // The first row other than `skip` with exactly this page and keyword; -1 when none.
    int FindRow(const QString& page, const QString& keyword, int skip = -1) const;

    // The score comparison: 0 equal, -1 when `b` ranks before `a`, else 1.
    static int CompareScores(const QString& a, const QString& b);

private:
    TPageRows m_rows;
    bool m_readOnly = false;
    int m_dirtyFirst = -1;
    int m_dirtyLast = -1;
};
