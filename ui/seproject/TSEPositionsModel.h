#pragma once

#include "model/UntSearchEngineResults.h"
#include "model/UntThreadMessages.h"

#include <QAbstractTableModel>
#include <QColor>

#include <vector>

// The rows of the positions grid: one per keyword and engine of the open
// project, in the order of its KeywordRankings (the source row is the hidden
// ID). A running update marks every row pending and results change one row
// each; the view sorts through a proxy, so results always find their row.
class TSEPositionsModel : public QAbstractTableModel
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

    struct Row
    {
        QString Cells[7];
        int Id = 0;
        QColor Colour; // invalid: the grid's own colour
        bool Merged = false;
    };

    explicit TSEPositionsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString HeaderText(int column);

    // One row per ranking, keyword groups in alternating colours.
    void Load(const TKeywordRankings& rankings);
    void Clear();
    const Row& RowAt(int row) const { return m_rows[static_cast<size_t>(row)]; }
    QString Text(int row, int column) const;

    // Every row back to the grid's colour, Current into Previous (numbers
    // only), and "Pending update" over columns 2 to 6.
    void BeginUpdate();
    // One row's new rank; false when no row has the result's ID.
    bool ApplyResult(const TSEWResult& result, const QString& checkDateText);
    // Shows every row's cells again; rows without a result keep "Pending update".
    void EndUpdate();

    // A rank cell read as a number; 0 for anything that is not one.
    static int RankOf(const QString& text);

private:
    int RowOfId(int id) const;
    void RowChanged(int row);

    std::vector<Row> m_rows;
};
