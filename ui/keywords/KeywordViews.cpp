#include "keywords/KeywordViews.h"

#include "base/SortArrowHeader.h"
#include "base/UiLook.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPalette>
#include <QTableView>

#include <algorithm>

namespace KeywordViews {

QTableView* Make(QAbstractItemModel* model, bool multiSelect, QWidget* parent)
{
    auto* view = new QTableView(parent);
    auto* sortHeader = new SortArrowHeader(view);
    // As the view's own header is set up.
    sortHeader->setSectionsClickable(true);
    sortHeader->setHighlightSections(true);
    view->setHorizontalHeader(sortHeader);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->setWordWrap(false);
    view->setShowGrid(false);
    // The palette rather than a style sheet: a style sheet slows every paint.
    QPalette palette = view->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, PanelColor);
        palette.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    view->setPalette(palette);
    // Count columns get a fixed width that holds their caption and a
    // seven-digit figure: sizing them to their contents would measure the
    // rows again at every live update.
    QHeaderView* header = view->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < model->columnCount(); ++c) {
        const QString caption = model->headerData(c, Qt::Horizontal).toString();
        const int text = std::max(header->fontMetrics().horizontalAdvance(caption),
                                  view->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
        header->resizeSection(c, text + 28);
    }
    header->setSortIndicator(-1, Qt::AscendingOrder);
    view->setSortingEnabled(true);
    return view;
}

QList<int> SelectedRows(const QTableView* view)
{
    QList<int> rows;
    if (!view->selectionModel())
        return rows;
    for (const QModelIndex& i : view->selectionModel()->selectedRows())
        rows.append(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace KeywordViews
