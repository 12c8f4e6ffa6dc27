/*
 * Turns the engine's ranked list into table rows. Load walks the list once, colours each address,
 * merges pages of one host in domain mode and numbers the rows that remain. A row keeps an index
 * into m_sites instead of a copy of the entry, so the two containers must be replaced together.
 * The text, colour and details key of a row are then read through that index or from the row
 * itself.
 */
#include "topsites/TTopSitesModel.h"

#include "util/UrlHelpers.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

TTopSitesModel::TTopSitesModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int TTopSitesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TTopSitesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString TTopSitesModel::HeaderText(int column)
{
    static const QString texts[ColumnCount] = {QStringLiteral(" Rank "), QStringLiteral(" Address "),
                                               QStringLiteral(" Matched"), QStringLiteral(" URLID")};
    return column >= 0 && column < ColumnCount ? texts[column] : QString();
}

QVariant TTopSitesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return HeaderText(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QString TTopSitesModel::Address(int row) const
{
    // No range check here: the caller must pass an existing row. Text checks the range before it
    // calls this.
    const Row& r = m_rows[static_cast<size_t>(row)];
    return m_byDomain ? r.Host : m_sites[r.Source].Page;
}

QString TTopSitesModel::DetailsKey(int row) const
{
    return m_byDomain ? Address(row) : QString::number(m_sites[m_rows[static_cast<size_t>(row)].Source].Id);
}

QString TTopSitesModel::Text(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return QString();
    switch (column) {
    case colRank:
        return QString::number(Position(row));
    case colAddress:
        return Address(row);
    case colMatched:
        return QString::number(Matched(row));
    case colUrlId:
        return QString::number(m_sites[m_rows[static_cast<size_t>(row)].Source].Id);
    default:
        return QString();
    }
}

QVariant TTopSitesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole)
        return Text(index.row(), index.column());
    // Only the address cell is coloured; a plain site gets no value, so the view uses its normal
    // text colour.
    if (role == Qt::ForegroundRole && index.column() == colAddress) {
        switch (Kind(index.row())) {
        case TSiteColouring::Own:
            return kOwnSite;
        case TSiteColouring::Competitor:
            return kCompetitor;
        case TSiteColouring::Plain:
            break;
        }
    }
    return {};
}

// The tolerance is 1e-9 for sums up to 1 and grows with larger ones: 0.5 and 0.5000000001 differ
// by 1e-10 and count as equal.
bool TTopSitesModel::SameSum(double a, double b)
{
    // Sums of the same weights added in another order may differ in the
    // last bits; they are still the same sum.
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

QString TTopSitesModel::HostOf(const QString& address)
{
    QString host = GetUrlPart(address, upHost);
    if (!host.isEmpty() && host != QLatin1String(kRegMatchFailed))
        return host;
    // The engine's reader wants two characters before the first dot: a short
    // host ("x.com/") is still a host, up to its first path or query sign.
    // Unreadable ones must not all meet in one row.
    static const QRegularExpression pathOrQuery(QStringLiteral("[/?#]"));
    // "x.com/a?b" is cut at index 5 and gives "x.com"; an address without any of these signs is
    // used whole.
    const qsizetype end = address.indexOf(pathOrQuery);
    return end < 0 ? address : address.left(end);
}

// Each entry is compared only with the shown row before it, so the list must come ordered by Rank
// for equal sums to meet.
void TTopSitesModel::Load(TTopSites sites, bool byDomain, const TSiteColouring& colouring)
{
    beginResetModel();
    m_sites = std::move(sites);
    m_byDomain = byDomain;
    m_rows.clear();
    m_rows.reserve(static_cast<size_t>(m_sites.size()));
    QHash<QString, size_t> rowOfHost;
    int position = 0;
    for (qsizetype i = 0; i < m_sites.size(); ++i) {
        const TTopSite& site = m_sites[i];
        const TSiteColouring::Kind kind = colouring.Of(site.Page);
        if (byDomain) {
            QString host = HostOf(site.Page);
            const auto known = rowOfHost.constFind(host);
            if (known != rowOfHost.constEnd()) {
                Row& merged = m_rows[*known];
                // The row keeps the place and Rank of the host's first page; later pages add only
                // their matches and, unless plain, their colour.
                merged.Matched += site.Cnt;
                if (kind != TSiteColouring::Plain)
                    merged.Kind = kind;
                continue;
            }
            // The size before push_back is the index the new row will get. The insert must come
            // before the host is moved into the row.
            rowOfHost.insert(host, m_rows.size());
            Row row{i, 0, site.Cnt, kind, std::move(host)};
            m_rows.push_back(std::move(row));
        } else {
            m_rows.push_back(Row{i, 0, site.Cnt, kind, QString()});
        }
        // Over the shown rows: a merged page never leaves a gap in the positions.
        const size_t shown = m_rows.size() - 1;
        // Ranks 5, 5, 3 give positions 1, 1, 2. With pages of host A at 5 and 4 and host B at 3,
        // A's second page is merged and skipped above, so B gets 2, not 3.
        if (shown == 0 || !SameSum(site.Rank, m_sites[m_rows[shown - 1].Source].Rank))
            ++position;
        m_rows.back().Position = position;
    }
    endResetModel();
}

void TTopSitesModel::Clear()
{
    // Rows index into the list, so both are emptied within one reset.
    beginResetModel();
    m_sites.clear();
    m_rows.clear();
    endResetModel();
}
