#pragma once

#include "storage/TDbResult.h"

#include <QAbstractTableModel>

// Where one top site ranked: the detail rows of the engine's answer as they
// came (keyword, engine, page, rank, check time), shown without copying.
class TTopSiteDetailsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { colKeyword, colSearchEngine, colPage, colRank, colDate };
    static constexpr int ColumnCount = 5;

    explicit TTopSiteDetailsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString HeaderText(int column);

    void Load(TDbResults details);
    void Clear();
    QString Text(int row, int column) const;

private:
    TDbResults m_details;
};
