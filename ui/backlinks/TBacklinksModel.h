#pragma once

#include "model/UntThreadMessages.h"
#include "tasks/backlinks/TBacklinksRun.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QStringList>

#include <vector>

// The rows of the backlinks grid: one per linking page an engine reported,
// in the order the hits arrived. The URL statistics and the link-back check
// each fill the first row of their address that they have not filled yet,
// told by the row's own fill flags (FillRole), never by an empty cell: an
// address found by two engines has two rows and each answer fills its own.
// Answers arrive in batches with one dataChanged over the rows they touch.
class TBacklinksModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        colEngine,
        colAddress,
        colAnchor,
        colIp,
        colPageRank,
        colTrafficRank,
        colLinkIn,
        colLinkOut,
        colFollow
    };
    static constexpr int ColumnCount = 9;

    enum Filled : int { FilledNone = 0, FilledInfo = 1, FilledLinkBack = 2 };
    // The row's Filled flags, as an int.
    static constexpr int FillRole = Qt::UserRole + 1;
    // The link-back status of the row (0 followed, 1 nofollow, 2 not
    // fetched); invalid until its answer came.
    static constexpr int FollowRole = Qt::UserRole + 2;

    static inline const QString kNotFetched = QStringLiteral("Not fetched");
    // The IP cell of a page whose host did not resolve; its tip says why.
    static inline const QString kNotResolved = QStringLiteral("not resolved");

    struct Row
    {
        QString Engine;
        QString Address;
        QString Anchor;
        QString Ip;
        QString IpFailure;
        int PageRank = 0;
        int TrafficRank = 0;
        int LinkIn = 0;
        int LinkOut = 0;
        quint8 Follow = 0;
        int Flags = FilledNone;
    };

    using Hits = TBacklinkHits;

    explicit TBacklinksModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString HeaderText(int column);
    const Row& RowAt(int row) const { return m_rows[static_cast<size_t>(row)]; }
    // The cell as the grid shows it.
    QString Text(int row, int column) const;

    void Clear();
    // Appends one row per address of each hit list, in order.
    void AppendHits(const QList<Hits>& hits);
    // Fills the first row of each answer's address still lacking that answer;
    // answers without such a row change nothing. One dataChanged per call.
    void ApplyBatch(const QList<TUrlInfoResult>& infos, const QList<TLinkBackResult>& linkBacks);

    // The export: the header line, then engine, address, anchor text, IP
    // address, PageRank and traffic rank of every row, in grid order.
    QStringList CsvLines() const;

private:
    // The first row of `address` without `flag`, or -1.
    int RowWaitingFor(const QString& address, int flag) const;
    int SetInfo(const TUrlInfoResult& info);
    int SetLinkBack(const TLinkBackResult& linkBack);

    std::vector<Row> m_rows;
    // Rows of each address, in grid order.
    QHash<QString, QList<int>> m_rowsOfAddress;
    QIcon m_followed;
    QIcon m_nofollow;
};
