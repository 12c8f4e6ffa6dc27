#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

// One statistics grid of the backlinks page: a value (a PageRank, an IP
// address, an anchor text, a top-level domain) and how many pages have it,
// in the order given. Shows one empty row while it holds nothing, so the
// grid keeps its shape.
class TBacklinkCountsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Entry
    {
        QString Value;
        int Count = 0;
    };

    TBacklinkCountsModel(const QString& valueHeader, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void SetEntries(const QList<Entry>& entries);
    void Clear() { SetEntries({}); }
    const QList<Entry>& Entries() const { return m_entries; }

private:
    QString m_valueHeader;
    QList<Entry> m_entries;
};
