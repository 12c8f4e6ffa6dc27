/*
 * Holds the backlink rows and turns their fill state into text, pictures, tips and colours.
 * AppendHits creates rows that know only their engine and address; ApplyBatch later completes them
 * through SetInfo and SetLinkBack, which both find their row with RowWaitingFor. That search
 * relies on m_rowsOfAddress, whose row numbers stay right because rows are only appended or all
 * cleared together. Text is the one source of cell text, used by the grid, the tips and the CSV
 * export alike.
 */
#include "backlinks/TBacklinksModel.h"

#include "base/CsvWriter.h"
#include "base/PlainToolTip.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

namespace {

constexpr int kPictureSize = 16;

// The follow pictures, drawn so that they need no image files: a green tick
// for a followed link, a grey struck circle for nofollow.
QIcon followPicture(bool followed)
{
    QPixmap pixmap(kPictureSize, kPictureSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = followed ? QColor(0x2E, 0x8B, 0x3A) : QColor(0x9A, 0x3B, 0x3B);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    // The inset of 1 on a 16 pixel picture gives a disc 14 wide, so its smoothed edge stays inside
    // the pixmap.
    p.drawEllipse(QRectF(1, 1, kPictureSize - 2, kPictureSize - 2));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (followed) {
        QPainterPath tick;
        tick.moveTo(4.5, 8.5);
        tick.lineTo(7, 11);
        tick.lineTo(11.5, 5);
        p.drawPath(tick);
    } else {
        p.drawLine(QPointF(5, 5), QPointF(11, 11));
        p.drawLine(QPointF(11, 5), QPointF(5, 11));
    }
    return QIcon(pixmap);
}

} // namespace

// Both pictures are drawn once here and shared by all rows. They are pixmaps, so a QGuiApplication
// has to exist before the model is made.
TBacklinksModel::TBacklinksModel(QObject* parent)
    : QAbstractTableModel(parent)
    , m_followed(followPicture(true))
    , m_nofollow(followPicture(false))
{
}

int TBacklinksModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TBacklinksModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString TBacklinksModel::HeaderText(int column)
{
    // The texts must stand in the order of the Column enum, since the column number is the index;
    // a new column needs its text here and a higher ColumnCount.
    static const QString headers[ColumnCount] = {
        QStringLiteral(" SE"),         QStringLiteral(" Address"),   QStringLiteral(" Anchor Text"),
        QStringLiteral(" IP Address"), QStringLiteral(" Page Rank"), QStringLiteral(" Traffic Rank"),
        QStringLiteral(" Link In"),    QStringLiteral(" Link Out"),  QStringLiteral(" Follow")};
    return column >= 0 && column < ColumnCount ? headers[column] : QString();
}

QString TBacklinksModel::Text(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return {};
    // The reference points into m_rows and is good only until rows are appended or cleared.
    const Row& r = RowAt(row);
    const bool info = r.Flags & FilledInfo;
    // A page the check could not fetch has no link figures to show.
    const bool linkBack = (r.Flags & FilledLinkBack) && r.Follow != 2;
    switch (column) {
    case colEngine:
        return r.Engine;
    case colAddress:
        return r.Address;
    case colAnchor:
        return linkBack ? r.Anchor : QString();
    case colIp:
        // Blank means no answer yet, while an answer with an empty address reads "not resolved".
        // The fill flag tells the two apart, just as it tells a PageRank of 0 from one still
        // awaited.
        if (!info)
            return {};
        return r.Ip.isEmpty() ? kNotResolved : r.Ip;
    case colPageRank:
        return info ? QString::number(r.PageRank) : QString();
    case colTrafficRank:
        return info ? QString::number(r.TrafficRank) : QString();
    case colLinkIn:
        return linkBack ? QString::number(r.LinkIn) : QString();
    case colLinkOut:
        return linkBack ? QString::number(r.LinkOut) : QString();
    case colFollow:
        // The cell carries text only for status 2. For 0 and 1 it stays empty and DecorationRole
        // supplies a picture, so text and picture do not appear together.
        return (r.Flags & FilledLinkBack) && r.Follow == 2 ? kNotFetched : QString();
    default:
        return {};
    }
}

QVariant TBacklinksModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& r = RowAt(index.row());
    const int column = index.column();
    const bool linkBack = r.Flags & FilledLinkBack;
    switch (role) {
    case Qt::DisplayRole:
        return Text(index.row(), column);
    case FillRole:
        return r.Flags;
    case FollowRole:
        // Follow starts at 0, which also means followed, so an unanswered row has to give an
        // invalid value here or it would pass for a followed link.
        return linkBack ? QVariant(int(r.Follow)) : QVariant();
    case Qt::DecorationRole:
        if (column == colFollow && linkBack && r.Follow < 2)
            return r.Follow == 0 ? m_followed : m_nofollow;
        return {};
    case Qt::ToolTipRole:
        if (column == colFollow && linkBack)
            return r.Follow == 0   ? QStringLiteral("Followed link")
                   : r.Follow == 1 ? QStringLiteral("nofollow link")
                                   : QStringLiteral("The page could not be fetched");
        if (column == colAddress || column == colAnchor)
            return PlainToolTip(Text(index.row(), column));
        if (column == colIp && (r.Flags & FilledInfo) && r.Ip.isEmpty())
            return PlainToolTip(QStringLiteral("The host could not be resolved: ")
                                + (r.IpFailure.isEmpty() ? QStringLiteral("no address") : r.IpFailure));
        return {};
    case Qt::ForegroundRole:
        if (column == colIp && (r.Flags & FilledInfo) && r.Ip.isEmpty())
            return QColor(Qt::darkGray);
        return {};
    case Qt::TextAlignmentRole:
        // Relies on the enum order: colPageRank up to colFollow are the short figures and the
        // picture, and the columns before them hold text.
        if (column >= colPageRank)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant TBacklinksModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return HeaderText(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void TBacklinksModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    // The index goes with the rows; a leftover entry would send RowWaitingFor to row numbers that
    // no longer exist.
    m_rowsOfAddress.clear();
    endResetModel();
}

void TBacklinksModel::AppendHits(const QList<Hits>& hits)
{
    int added = 0;
    for (const Hits& h : hits)
        added += static_cast<int>(h.Addresses.size());
    // Hit lists may all be empty, and beginInsertRows must not be given a last row that lies
    // before the first.
    if (added == 0)
        return;
    const int first = rowCount();
    // The range has to be known before the rows go in, hence the counting pass above. With 10 rows
    // present and lists of 3 and 2 addresses, first is 10 and the range is 10 to 14.
    beginInsertRows({}, first, first + added - 1);
    m_rows.reserve(m_rows.size() + static_cast<size_t>(added));
    for (const Hits& h : hits) {
        for (const QString& address : h.Addresses) {
            // Taken before push_back, when the size equals the number the new row will get.
            m_rowsOfAddress[address].append(static_cast<int>(m_rows.size()));
            Row row;
            row.Engine = h.Engine;
            row.Address = address;
            m_rows.push_back(std::move(row));
        }
    }
    endInsertRows();
}

// Finds the row by exact address text, then takes the first one whose flag is not set. If an
// address stands in rows 4 and 9, the first URL answer goes to row 4, the second to row 9, and a
// third gets -1. The two flags are tested separately, so a link-back answer still starts at row 4.
int TBacklinksModel::RowWaitingFor(const QString& address, int flag) const
{
    const auto it = m_rowsOfAddress.constFind(address);
    if (it == m_rowsOfAddress.cend())
        return -1;
    for (int row : *it)
        if (!(m_rows[static_cast<size_t>(row)].Flags & flag))
            return row;
    return -1;
}

int TBacklinksModel::SetInfo(const TUrlInfoResult& info)
{
    const int row = RowWaitingFor(info.Url, FilledInfo);
    if (row < 0)
        return -1;
    Row& r = m_rows[static_cast<size_t>(row)];
    // An address whose host did not resolve is answered too: the row is
    // filled, with an empty IP address and why.
    r.Ip = info.IP;
    r.IpFailure = info.IPFailure;
    r.PageRank = info.PageRank;
    r.TrafficRank = info.TrafficRank;
    // Setting the flag makes the new values visible to Text and moves the next answer for this
    // address on to its next row.
    r.Flags |= FilledInfo;
    return row;
}

int TBacklinksModel::SetLinkBack(const TLinkBackResult& linkBack)
{
    const int row = RowWaitingFor(linkBack.Url, FilledLinkBack);
    if (row < 0)
        return -1;
    Row& r = m_rows[static_cast<size_t>(row)];
    r.Anchor = linkBack.Anchor;
    r.LinkIn = linkBack.InternalLinks;
    r.LinkOut = linkBack.ExternalLinks;
    r.Follow = linkBack.Status;
    r.Flags |= FilledLinkBack;
    return row;
}

void TBacklinksModel::ApplyBatch(const QList<TUrlInfoResult>& infos, const QList<TLinkBackResult>& linkBacks)
{
    // These start values make an empty range: the first touched row lowers first and raises last,
    // and last stays -1 if no answer found a row.
    int first = rowCount();
    int last = -1;
    const auto touched = [&](int row) {
        if (row < 0)
            return;
        first = std::min(first, row);
        last = std::max(last, row);
    };
    for (const TUrlInfoResult& info : infos)
        touched(SetInfo(info));
    for (const TLinkBackResult& linkBack : linkBacks)
        touched(SetLinkBack(linkBack));
    // The signal spans the lowest to the highest touched row. Rows 7, 3 and 12 give 3 to 12, so
    // untouched rows between them are read again too, at the price of one signal instead of three.
    if (last >= 0)
        emit dataChanged(index(first, 0), index(last, ColumnCount - 1));
}

QStringList TBacklinksModel::CsvLines() const
{
    QStringList lines;
    lines.reserve(rowCount() + 1);
    lines << QStringLiteral("se,address,anchorText,ipAddress,pageRank,trafficRank");
    for (int r = 0; r < rowCount(); ++r) {
        QStringList fields;
        // The loop bounds must match the six names in the header line. Going through Text puts the
        // grid's wording into the export, so an unanswered figure is an empty field and an
        // unresolved host reads "not resolved".
        for (int c = colEngine; c <= colTrafficRank; ++c)
            fields << Text(r, c);
        lines << CsvWriter::Line(fields);
    }
    return lines;
}
