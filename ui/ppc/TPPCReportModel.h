#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariantList>

#include <vector>

// The rows of one PPC report grid (top sites, popular keywords, a website's
// keywords and checks): the cells as the page writes them, with a sort key
// per cell so that numbers sort as numbers and check times as times. The
// views sort through a proxy (TPPCReportGrid); the model keeps the order the
// query gave.
class TPPCReportModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int SortRole = Qt::UserRole + 1;

    struct Row
    {
        QStringList Cells;
        // Per cell; an invalid key (or none) sorts the cell as a number when
        // it reads as one ("75%" included), otherwise by its text.
        QVariantList Keys;
    };

    explicit TPPCReportModel(const QStringList& headers, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const QStringList& Headers() const { return m_headers; }
    void SetRows(std::vector<Row> rows);
    void Clear();
    // One row's cells changed (one dataChanged over that row).
    void SetRow(int row, Row value);
    QString Text(int row, int column) const;

    // The sort key a cell gets without one of its own.
    static QVariant DefaultKey(const QString& text);

private:
    QStringList m_headers;
    std::vector<Row> m_rows;
};
