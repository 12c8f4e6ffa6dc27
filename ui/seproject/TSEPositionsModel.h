#pragma once

#include "model/UntSearchEngineResults.h"
#include "model/UntThreadMessages.h"

#include "project/TCheckRowsModel.h"

#include <QColor>

#include <vector>

// The rows of the positions grid: one per keyword and engine of the open
// project, in the order of its KeywordRankings (the source row is the hidden
// ID). A running update marks every row pending; results arrive in batches
// and change their rows with one dataChanged per batch. A row that gets no
// rank (its search failed, or the run was aborted before it) shows again
// what was stored, so the grid never shows a rank that was not checked.
// The view sorts through a proxy, so results always find their row.
class TSEPositionsModel : public TCheckRowsModel
{
    Q_OBJECT
public:
    enum Column { colKeyword, colSearchEngine, colCurrent, colPrevious, colTop, colBestPage, colDateChecked, colID };
    static constexpr int ColumnCount = 8;
    // The cell's own text, also while the row is shown merged.
    static constexpr int RawTextRole = Qt::UserRole + 1;

    static inline const QString kPending = QStringLiteral("Pending update");
    static inline const QColor kBetter = QColor(0xFF, 0xFF, 0xA6);
    static inline const QColor kWorse = QColor(0xE9, 0xF1, 0xFA);
    static inline const QColor kAlternate = QColor(0xF9, 0xF9, 0xF9);

    // Columns 2 to 6: what a row shows until its check gives it something new.
    static constexpr int KeptFirst = colCurrent;
    static constexpr int KeptCount = colDateChecked - colCurrent + 1;

    struct Row
    {
        QString Cells[7];
        int Id = 0;
        QColor Colour; // invalid: the grid's own colour
        // Waiting for this run's result: shown merged under "Pending update".
        bool Merged = false;
        // The stored cells 2 to 6 while the row waits.
        QString Kept[KeptCount];
        // Why this run's search of the row failed; empty when it did not.
        QString Failure;
    };

    struct Failure
    {
        int Id = 0;
        QString Reason;
    };

    explicit TSEPositionsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    static QString HeaderText(int column);

    // One row per ranking, keyword groups in alternating colours.
    void Load(const TKeywordRankings& rankings);
    void Clear();
    const Row& RowAt(int row) const { return m_rows[static_cast<size_t>(row)]; }
    QString Text(int row, int column) const;

    // The text written out for a cell (CSV): a waiting row gives its stored
    // cells, never "Pending update".
    QString ExportText(int row, int column) const;

    // Every row back to the grid's colour, its stored cells kept, and
    // "Pending update" over columns 2 to 6.
    void BeginUpdate();
    // One row's new rank; false when no row has the result's ID.
    bool ApplyResult(const TSEWResult& result, const QString& checkDateText);
    // A batch of ranks and failures with one dataChanged over the rows they
    // touch; the IDs of the rows changed, in the order given.
    QList<int> ApplyBatch(const QList<TSEWResult>& results, const QList<Failure>& failures,
                          const QString& checkDateText);
    // The search of a row failed: the row shows its stored cells again and
    // is marked failed with the reason.
    bool ApplyFailure(int id, const QString& reason);
    // Rows that got nothing show what is stored again.
    void EndUpdate();
    bool HasFailed(int row) const { return !RowAt(row).Failure.isEmpty(); }

    // A rank cell read as a number; 0 for anything that is not one.
    static int RankOf(const QString& text);

private:
    int RowOfId(int id) const;
    void RowChanged(int row);
    void RowsChanged(int first, int last);
    // Changes without signals; the source row, or -1.
    int SetResult(const TSEWResult& result, const QString& checkDateText);
    int SetFailure(int id, const QString& reason);
    static void RestoreKept(Row& r);

    std::vector<Row> m_rows;
};
