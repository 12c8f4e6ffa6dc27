#include "keywords/KeywordColumnWidth.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <algorithm>

KeywordColumnWidth::KeywordColumnWidth(QTableView* view)
    : QObject(view)
    , m_view(view)
{
    QAbstractItemModel* model = view->model();
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { Measure(first, last, false); });
    connect(model, &QAbstractItemModel::modelReset, this,
            [this] { Measure(0, m_view->model()->rowCount() - 1, true); });
    Measure(0, model->rowCount() - 1, true);
}

void KeywordColumnWidth::Measure(int first, int last, bool fresh)
{
    const QAbstractItemModel* model = m_view->model();
    const QFontMetrics metrics = m_view->fontMetrics();
    // A cell pads its text by the style's focus frame on both sides, plus a little air.
    const int padding = 2 * (m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1) + 8;
    int widest = fresh ? m_view->horizontalHeader()->sectionSizeHint(0) - padding : m_needed - padding;
    // No text is wider than its length times the widest character: only a
    // keyword that could beat the widest so far is measured.
    const int widestChar = std::max(1, metrics.maxWidth());
    for (int r = first; r <= last; ++r) {
        const QString keyword = model->index(r, 0).data().toString();
        if (keyword.size() * widestChar <= widest)
            continue;
        widest = std::max(widest, metrics.horizontalAdvance(keyword));
    }
    const int needed = widest + padding;
    if (needed != m_needed) {
        m_needed = needed;
        emit changed();
    }
}
