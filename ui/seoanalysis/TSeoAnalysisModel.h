#pragma once

#include "seoanalysis/DifficultyRating.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

struct TSearchResults;
struct TSeoAnalysisInfo;

// One ranking page of a keyword difficulty analysis as the grid shows it.
struct TSeoRow
{
    QString Rank;
    QString Website;
    QString PR;
    QString Age;
    QString BL;
    QString BLS;
    QString TBL;
    QString GCA;
    QString CEXT;
    // Pictures of the indicator columns (SeoPictures::Indicator); -1: none.
    int Dmoz = -1;
    int Yahd = -1;
    int Title = -1;
    int Desc = -1;
    int H1 = -1;
    // The row got its page's details (whatever its figures are).
    bool Filled = false;
    // Why the page's own figures are missing or partial; empty when whole.
    QString Failure;
};

// The keyword difficulty grid: the ranking pages in rank order, filled in as
// their analyses arrive. It holds at most the 10 or 20 pages asked for.
class TSeoAnalysisModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        RankColumn,
        WebsiteColumn,
        PRColumn,
        AgeColumn,
        BLColumn,
        BLSColumn,
        TBLColumn,
        DmozColumn,
        YahdColumn,
        TitleColumn,
        DescColumn,
        H1Column,
        GCAColumn,
        CEXTColumn,
        ColumnCount
    };
    enum Role {
        // The indicator's picture number (int), -1 when the cell has none.
        IndicatorRole = Qt::UserRole + 1,
        // Whether the row got its page's details (bool).
        FilledRole,
    };

    explicit TSeoAnalysisModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Back to one empty row.
    void Clear();
    // One row per hit (at least one, empty) with its rank and address.
    void SetHits(const TSearchResults& results);
    // Fills the first row of the record's address that has no details yet;
    // its index, or -1 when there is none.
    int FillDetails(const TSeoAnalysisInfo& info);

    const TSeoRow& Row(int row) const { return m_rows.at(row); }
    // A data row with a rank: there is something to save or act on.
    bool HasResults() const;
    // What the rating reads of each row, in rank order.
    QList<DifficultyRating::TPage> RatingPages() const;

    static QString HeaderText(int column);
    static bool IsIndicatorColumn(int column) { return column >= DmozColumn && column <= H1Column; }
    // The cell as the grid shows it in text (an indicator's picture number as text).
    QString CellText(int row, int column) const;
    int Indicator(int row, int column) const;

private:
    QList<TSeoRow> m_rows;
};
