#pragma once

#include "model/UntThreadMessages.h"
#include "model/ppc/TPPCProject.h"

#include "project/TCheckRowsModel.h"

#include <QColor>
#include <QDateTime>
#include <QHash>

#include <vector>

// The rows of the PPC keywords grid: one per keyword of the open project with
// its latest ad figures, in the order of the project's KResults. A running ad
// fetch marks every row pending; results and failures arrive in batches and
// change their rows with one dataChanged per batch. A row whose ad page
// failed or was refused keeps its stored figures and is marked failed with
// the reason. The view sorts through a proxy (SortRole), so results always
// find their row.
class TPPCKeywordsModel : public TCheckRowsModel
{
    Q_OBJECT
public:
    enum Column { colKeyword, colAdsFound, colChangedAdvertisers, colDateChecked };
    static constexpr int ColumnCount = 4;
    // What the proxy sorts by: figures as numbers, dates as moments.
    static constexpr int SortRole = Qt::UserRole + 1;

    static inline const QString kPending = QStringLiteral("Pending update");

    struct Row
    {
        QString Cells[ColumnCount];
        QDateTime Checked; // invalid: never checked
        // Waiting for this fetch's result: "Pending update" over columns 1 to 3.
        bool Pending = false;
        // Why this fetch's ad page of the keyword failed; empty when it did not.
        QString Failure;
    };

    explicit TPPCKeywordsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    static QString HeaderText(int column);

    void Load(const TPPCMainResults& results);
    void Clear();
    const Row& RowAt(int row) const { return m_rows[static_cast<size_t>(row)]; }
    // The cell as shown ("Pending update" over a waiting row).
    QString Text(int row, int column) const;
    // The cell as written out (CSV): a waiting row gives its stored figures.
    QString ExportText(int row, int column) const;
    bool HasFailed(int row) const { return !RowAt(row).Failure.isEmpty(); }

    // Every row waits for this fetch, its stored figures kept.
    void BeginUpdate();
    // A batch of results and failures with one dataChanged over the rows they
    // touch; a keyword changes the first row that shows it, a keyword without
    // a row changes nothing. The keywords of the rows changed, in order.
    QStringList ApplyBatch(const QList<TPPCResult>& results, const QList<TPPCFailure>& failures,
                           const QDateTime& checkDate);

private:
    int RowOf(const QString& keyword) const;
    // Changes without signals; the row, or -1.
    int SetResult(const TPPCResult& result, const QDateTime& checkDate, const QString& dateText);
    int SetFailure(const TPPCFailure& failure);

    std::vector<Row> m_rows;
    // The first row of each keyword.
    QHash<QString, int> m_rowOf;
};
