#include "seproject/TSEPositionsModel.h"

TSEPositionsModel::TSEPositionsModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int TSEPositionsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TSEPositionsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString TSEPositionsModel::HeaderText(int column)
{
    static const QString headers[ColumnCount] = {
        QStringLiteral(" Keyword"), QStringLiteral(" Search Engine"), QStringLiteral(" Current"),
        QStringLiteral(" Previous"), QStringLiteral(" Top"), QStringLiteral(" Best page"),
        QStringLiteral(" Date Checked"), QStringLiteral(" ID")};
    return column >= 0 && column < ColumnCount ? headers[column] : QString();
}

QString TSEPositionsModel::Text(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const Row& r = RowAt(row);
    return column == colID ? QString::number(r.Id) : column >= 0 && column < colID ? r.Cells[column] : QString();
}

QVariant TSEPositionsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& r = RowAt(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // A merged row shows only "Pending update" across columns 2 to 6.
        if (r.Merged && column > colCurrent && column <= colDateChecked)
            return QString();
        return Text(index.row(), column);
    case RawTextRole:
        return Text(index.row(), column);
    case Qt::BackgroundRole:
        return r.Colour.isValid() ? QVariant(r.Colour) : QVariant();
    case Qt::TextAlignmentRole:
        if (column >= colCurrent && column <= colTop && !(r.Merged && column == colCurrent))
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant TSEPositionsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return HeaderText(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void TSEPositionsModel::Load(const TKeywordRankings& rankings)
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(static_cast<size_t>(rankings.size()));
    QColor colour = kAlternate;
    QString previousKeyword;
    for (int i = 0; i < rankings.size(); ++i) {
        const TKeywordRank& k = rankings[i];
        if (k.Keyword != previousKeyword)
            colour = colour == kAlternate ? QColor() : kAlternate;
        previousKeyword = k.Keyword;
        Row row;
        row.Cells[colKeyword] = k.Keyword;
        row.Cells[colSearchEngine] = k.SearchEngine;
        row.Cells[colCurrent] = QString::number(k.Rank);
        row.Cells[colPrevious] = QString::number(k.PrevRank);
        row.Cells[colTop] = QString::number(k.TopRank);
        row.Cells[colBestPage] = k.Url;
        row.Cells[colDateChecked] = k.CheckDate;
        row.Id = i;
        row.Colour = colour;
        m_rows.push_back(std::move(row));
    }
    endResetModel();
}

void TSEPositionsModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int TSEPositionsModel::RankOf(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

void TSEPositionsModel::BeginUpdate()
{
    for (Row& r : m_rows) {
        r.Colour = QColor();
        // Only a rank moves on: "Pending update" left by an aborted run does not.
        bool isNumber = false;
        r.Cells[colCurrent].trimmed().toInt(&isNumber);
        if (isNumber)
            r.Cells[colPrevious] = r.Cells[colCurrent];
        r.Merged = true;
        r.Cells[colCurrent] = kPending;
    }
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

int TSEPositionsModel::RowOfId(int id) const
{
    // Rows keep the order of the rankings, so the id is normally the row.
    if (id >= 0 && id < rowCount() && m_rows[static_cast<size_t>(id)].Id == id)
        return id;
    for (int i = 0; i < rowCount(); ++i)
        if (m_rows[static_cast<size_t>(i)].Id == id)
            return i;
    return -1;
}

void TSEPositionsModel::RowChanged(int row)
{
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

bool TSEPositionsModel::ApplyResult(const TSEWResult& result, const QString& checkDateText)
{
    const int row = RowOfId(result.ID);
    if (row < 0)
        return false;
    Row& r = m_rows[static_cast<size_t>(row)];
    r.Merged = false;
    r.Cells[colCurrent] = QString::number(result.Rank);
    r.Cells[colBestPage] = result.Url;
    r.Cells[colDateChecked] = checkDateText;

    const int current = RankOf(r.Cells[colCurrent]);
    const int top = RankOf(r.Cells[colTop]);
    if (current != 0 && (top == 0 || top > current))
        r.Cells[colTop] = r.Cells[colCurrent];

    if (RankOf(r.Cells[colTop]) >= 1) {
        const int previous = RankOf(r.Cells[colPrevious]);
        if (current == 0 && previous > 0)
            r.Colour = kWorse;
        else if (current > 0 && previous == 0)
            r.Colour = kBetter;
        else if (current < previous)
            r.Colour = kBetter;
        else if (current > previous)
            r.Colour = kWorse;
    }
    RowChanged(row);
    return true;
}

void TSEPositionsModel::EndUpdate()
{
    for (Row& r : m_rows)
        r.Merged = false;
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}
