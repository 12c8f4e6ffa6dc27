#pragma once

#include "model/UntSearchEngineResults.h"
#include "topsites/TSiteColouring.h"

#include <QAbstractTableModel>
#include <QColor>

#include <vector>

// The ranked top sites of one fetch: the engine's list as it came, and per
// shown row only its place in that list, its position and its colour. In
// domain mode the pages of one host share a row whose matches add up.
// Positions are dense ranks of the summed weights: equal sums share a
// position and the next lower sum takes the next number.
class TTopSitesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { colRank, colAddress, colMatched, colUrlId };
    static constexpr int ColumnCount = 4;

    static inline const QColor kOwnSite = QColor(Qt::blue);
    static inline const QColor kCompetitor = QColor(0x00, 0x80, 0x00);

    explicit TTopSitesModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString HeaderText(int column);

    // Takes the list over; `byDomain` merges the pages of one host.
    void Load(TTopSites sites, bool byDomain, const TSiteColouring& colouring);
    void Clear();

    int Position(int row) const { return m_rows[static_cast<size_t>(row)].Position; }
    int Matched(int row) const { return m_rows[static_cast<size_t>(row)].Matched; }
    TSiteColouring::Kind Kind(int row) const { return m_rows[static_cast<size_t>(row)].Kind; }
    QString Address(int row) const;
    // What the details of the row are asked by: the URL id in page mode,
    // the address in domain mode.
    QString DetailsKey(int row) const;
    QString Text(int row, int column) const;

private:
    struct Row
    {
        qsizetype Source = 0;
        int Position = 0;
        int Matched = 0;
        TSiteColouring::Kind Kind = TSiteColouring::Plain;
        // Domain mode: the host the row stands for.
        QString Host;
    };

    static bool SameSum(double a, double b);
    // The host a domain-mode row stands for.
    static QString HostOf(const QString& address);

    TTopSites m_sites;
    std::vector<Row> m_rows;
    bool m_byDomain = false;
};
