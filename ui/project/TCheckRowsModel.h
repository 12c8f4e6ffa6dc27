#pragma once

#include <QAbstractTableModel>
#include <QColor>

#include <optional>

// What the grids of a project's checks (positions, PPC keywords) share: a
// fixed set of named columns, and the look of a row whose check failed this
// run: tinted, a warning icon in one column, and a tool tip with the reason
// and the date of the stored figures the row still shows.
class TCheckRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // A row whose check failed this run; the reason is its tool tip.
    static inline const QColor kFailed = QColor(0xF8, 0xD2, 0xCF);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    // `headerText` names each of the `columns` columns.
    TCheckRowsModel(int columns, QString (*headerText)(int), QObject* parent);

    struct FailedRow
    {
        // Why the row's check failed; empty when it did not.
        QString Reason;
        // The date of the figures still shown.
        QString Checked;
        // The column with the warning icon.
        int IconColumn = 0;
        // The tool tip's lines, with %1 for the reason and %2 for the date.
        QString ToolTip;
    };
    // A failed row's background, tool tip or icon for `role`; nothing when
    // the row did not fail or the role is none of these.
    static std::optional<QVariant> FailedLook(int role, int column, const FailedRow& row);

private:
    int m_columns;
    QString (*m_headerText)(int);
};
