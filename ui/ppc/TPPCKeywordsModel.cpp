/*
 * Table model of keywords with their ad counts, changed advertisers and check dates. Load replaces
 * all rows and builds the keyword-to-row map; the two must change together, since results are
 * matched to rows by keyword. During a check, BeginUpdate marks the rows as waiting, and
 * ApplyBatch then settles rows as results and failures come in. A row's waiting flag and failure
 * text decide what data() shows, while its cells keep the last stored figures until a new result
 * overwrites them.
 */
#include "ppc/TPPCKeywordsModel.h"

#include "model/ProjectDateText.h"

#include <QLocale>

#include <algorithm>

namespace {

// The moment a stored check text stands for, so that the date column sorts
// by time; read once per distinct text (a project has few checks).
QDateTime checkMoment(const QString& text, QHash<QString, QDateTime>& cache)
{
    if (text.isEmpty())
        return {};
    auto it = cache.constFind(text);
    if (it != cache.constEnd())
        return *it;
    // Parsed with the same format that check dates are written in; text that does not fit gives an
    // invalid moment, which is cached like any other.
    const QDateTime when = QLocale().toDateTime(text, CheckDateFormat());
    cache.insert(text, when);
    return when;
}

} // namespace

TPPCKeywordsModel::TPPCKeywordsModel(QObject* parent)
    : TCheckRowsModel(ColumnCount, &TPPCKeywordsModel::HeaderText, parent)
{
}

int TPPCKeywordsModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QString TPPCKeywordsModel::HeaderText(int column)
{
    static const QString headers[ColumnCount] = {QStringLiteral(" Keyword"), QStringLiteral(" Ads Found"),
                                                 QStringLiteral(" Changed Advertisers"),
                                                 QStringLiteral(" Date Checked")};
    return column >= 0 && column < ColumnCount ? headers[column] : QString();
}

QString TPPCKeywordsModel::ExportText(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= ColumnCount)
        return {};
    // Reads the stored cells without looking at the waiting flag, unlike Text, so an export during
    // a check gets the earlier figures instead of the waiting mark.
    return RowAt(row).Cells[column];
}

QString TPPCKeywordsModel::Text(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= ColumnCount)
        return {};
    const Row& r = RowAt(row);
    // A waiting row keeps its keyword, shows the mark under ads found and leaves the other columns
    // blank.
    if (r.Pending && column > colKeyword)
        return column == colAdsFound ? kPending : QString();
    return r.Cells[column];
}

QVariant TPPCKeywordsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& r = RowAt(index.row());
    const int column = index.column();
    if (!r.Failure.isEmpty()) {
        const FailedRow failed{r.Failure, r.Cells[colDateChecked], colAdsFound,
                               QStringLiteral("Ad check failed: %1\nThe figures shown are from the check of %2")};
        // Only roles and cells that the failed look covers return here; the rest fall through to
        // the normal handling below.
        if (const auto look = FailedLook(role, column, failed))
            return *look;
    }
    switch (role) {
    case Qt::DisplayRole:
        return Text(index.row(), column);
    case SortRole:
        if (column == colKeyword)
            return r.Cells[colKeyword];
        if (column == colDateChecked)
            return r.Pending ? QVariant(QDateTime()) : QVariant(r.Checked);
        // Waiting rows after every figure.
        return r.Pending ? -1 : r.Cells[column].toInt();
    case Qt::TextAlignmentRole:
        if ((column == colAdsFound || column == colChangedAdvertisers) && !r.Pending)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

void TPPCKeywordsModel::Load(const TPPCMainResults& results)
{
    // The reset makes views drop their old indexes, which is needed because rows are replaced and
    // not edited in place.
    beginResetModel();
    m_rows.clear();
    m_rowOf.clear();
    m_rows.reserve(static_cast<size_t>(results.size()));
    m_rowOf.reserve(results.size());
    // Shared by this load only: 200 keywords from one check cost a single date parse.
    QHash<QString, QDateTime> moments;
    for (const TPPCMainResult& result : results) {
        Row r;
        r.Cells[colKeyword] = result.Keyword;
        r.Cells[colAdsFound] = result.Competition;
        r.Cells[colChangedAdvertisers] = result.Difference;
        r.Cells[colDateChecked] = result.CheckDate;
        r.Checked = checkMoment(result.CheckDate, moments);
        // A keyword shown twice: its results go to the first row.
        if (!m_rowOf.contains(result.Keyword))
            m_rowOf.insert(result.Keyword, static_cast<int>(m_rows.size()));
        m_rows.push_back(std::move(r));
    }
    endResetModel();
}

void TPPCKeywordsModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    m_rowOf.clear();
    endResetModel();
}

int TPPCKeywordsModel::RowOf(const QString& keyword) const
{
    // Gives -1 for a keyword not in the list, which SetResult and SetFailure pass on to their
    // caller.
    return m_rowOf.value(keyword, -1);
}

void TPPCKeywordsModel::BeginUpdate()
{
    for (Row& r : m_rows) {
        // Only the flags change; the old cells must survive, because a row that fails shows them
        // again.
        r.Pending = true;
        r.Failure.clear();
    }
    // An empty list has no valid index for the signal's corners.
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

// Fills one row and returns its number, or -1 for an unknown keyword. It emits nothing, so the
// caller has to announce the change, as ApplyBatch does for a whole batch.
int TPPCKeywordsModel::SetResult(const TPPCResult& result, const QDateTime& checkDate, const QString& dateText)
{
    const int row = RowOf(result.Keyword);
    if (row < 0)
        return -1;
    Row& r = m_rows[static_cast<size_t>(row)];
    r.Pending = false;
    r.Failure.clear();
    r.Cells[colAdsFound] = result.Competition;
    r.Cells[colChangedAdvertisers] = result.Difference;
    r.Cells[colDateChecked] = dateText;
    r.Checked = checkDate;
    return row;
}

int TPPCKeywordsModel::SetFailure(const TPPCFailure& failure)
{
    const int row = RowOf(failure.Keyword);
    if (row < 0)
        return -1;
    Row& r = m_rows[static_cast<size_t>(row)];
    r.Pending = false;
    // The text must never be empty, since data() takes an empty failure as a row without one.
    // Cells and check time stay untouched, so the row goes on showing and sorting by its previous
    // check.
    r.Failure = failure.Reason.isEmpty() ? QStringLiteral("the ad page could not be read") : failure.Reason;
    return row;
}

QStringList TPPCKeywordsModel::ApplyBatch(const QList<TPPCResult>& results, const QList<TPPCFailure>& failures,
                                          const QDateTime& checkDate)
{
    // Formatted once, so all results of the batch carry the same text and moment.
    const QString dateText = CheckDateText(checkDate);
    QStringList changed;
    // Starts as an empty range that the first matched row replaces. Rows 7, 2 and 5 end as first 2
    // and last 7, so one signal covers rows 2 to 7, including untouched ones between them.
    int first = rowCount();
    int last = -1;
    auto touched = [&](int row, const QString& keyword) {
        if (row < 0)
            return;
        first = std::min(first, row);
        last = std::max(last, row);
        changed << keyword;
    };
    for (const TPPCResult& result : results)
        touched(SetResult(result, checkDate, dateText), result.Keyword);
    for (const TPPCFailure& failure : failures)
        touched(SetFailure(failure), failure.Keyword);
    // Still -1 when no keyword matched, and then views are told nothing.
    if (last >= 0)
        emit dataChanged(index(first, 0), index(last, ColumnCount - 1));
    // Matched keywords only, those with results before those that failed.
    return changed;
}
