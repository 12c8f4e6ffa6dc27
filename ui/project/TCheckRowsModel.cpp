/*
 * Answers the column count and titles from what the subclass passed in, and gives a failed row's
 * look role by role.
 */
#include "project/TCheckRowsModel.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

TCheckRowsModel::TCheckRowsModel(int columns, QString (*headerText)(int), QObject* parent)
    : QAbstractTableModel(parent)
    , m_columns(columns)
    , m_headerText(headerText)
{
}

int TCheckRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant TCheckRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_headerText(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

std::optional<QVariant> TCheckRowsModel::FailedLook(int role, int column, const FailedRow& row)
{
    if (row.Reason.isEmpty())
        return std::nullopt;
    switch (role) {
    case Qt::BackgroundRole:
        return QVariant(kFailed);
    case Qt::ToolTipRole:
        // Both values go in with one arg call, so a %2 inside the reason stays as it is and does
        // not take the place of the date.
        return QVariant(row.ToolTip.arg(row.Reason, row.Checked.isEmpty() ? QStringLiteral("(none)") : row.Checked));
    case Qt::DecorationRole: {
        // An empty QVariant settles the role with no icon; nullopt would tell the caller that the
        // failure has no say in it.
        if (column != row.IconColumn)
            return QVariant();
        static const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        return QVariant(icon);
    }
    default:
        return std::nullopt;
    }
}
