#include "base/PanelShare.h"

#include "base/FormParts.h"

#include <QEvent>
#include <QPushButton>
#include <QWidget>

namespace {

// Sets the panel's minimum width to its minimum size hint whenever its
// layout follows a change (a button shown, the style applied): a minimum
// taken once, when the page is built, is the unstyled one.
class MinimumFollowsHint : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::LayoutRequest || type == QEvent::StyleChange || type == QEvent::Polish
            || type == QEvent::Show) {
            auto* panel = static_cast<QWidget*>(watched);
            const int need = panel->minimumSizeHint().width();
            if (need > 0 && panel->minimumWidth() != need)
                panel->setMinimumWidth(need);
        }
        return false;
    }
};

} // namespace

namespace PanelShare {

void ByFactor(QWidget* panel)
{
    QSizePolicy policy = panel->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    panel->setSizePolicy(policy);
    // The buttons shown only while they apply (those of a list with rows)
    // count as shown: the first saved keyword would otherwise widen the
    // panel and move both panels.
    for (QPushButton* button : panel->findChildren<QPushButton*>())
        FormParts::KeepRoomWhenHidden(button);
    panel->setMinimumWidth(panel->minimumSizeHint().width());
    panel->installEventFilter(new MinimumFollowsHint(panel));
}

} // namespace PanelShare
