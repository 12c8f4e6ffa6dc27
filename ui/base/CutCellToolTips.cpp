#include "base/CutCellToolTips.h"

#include "base/PlainToolTip.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace {

// The text the view paints in the cell (a delegate may format the value).
QString ShownText(const QAbstractItemView& view, const QModelIndex& index)
{
    const QVariant value = index.data(Qt::DisplayRole);
    if (const auto* styled = qobject_cast<const QStyledItemDelegate*>(view.itemDelegateForIndex(index)))
        return styled->displayText(value, view.locale());
    return value.toString();
}

class CutCellFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Cheap for every other event of the program: the type is all that is read.
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        auto* view = qobject_cast<QAbstractItemView*>(watched->parent());
        if (!view || view->viewport() != watched || qobject_cast<QHeaderView*>(view))
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = view->indexAt(help->pos());
        // The view shows a cell's own tip, and hides the tip over a cell without one.
        if (!index.isValid() || !index.data(Qt::ToolTipRole).toString().isEmpty()
            || !CutCellToolTips::IsCut(*view, index))
            return false;
        QToolTip::showText(help->globalPos(), PlainToolTipLines(ShownText(*view, index)), view->viewport(),
                           view->visualRect(index));
        return true;
    }
};

} // namespace

namespace CutCellToolTips {

void Install(QCoreApplication& app)
{
    static const QString name = QStringLiteral("CutCellToolTips");
    if (app.findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new CutCellFilter(&app);
    filter->setObjectName(name);
    app.installEventFilter(filter);
}

bool IsCut(const QAbstractItemView& view, const QModelIndex& index)
{
    // The delegate's width is what the text needs to be painted whole: the
    // same measure the column fitting gives a column.
    return !ShownText(view, index).isEmpty() && view.sizeHintForIndex(index).width() > view.visualRect(index).width();
}

} // namespace CutCellToolTips
