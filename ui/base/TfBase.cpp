#include "base/TfBase.h"

#include "base/Pictures.h"

#include <QCoreApplication>
#include <QLayout>
#include <QShowEvent>

TfBase::TfBase(QWidget* parent)
    : QDialog(parent)
{
}

void TfBase::ApplyBase(QWidget& window)
{
    window.setWindowIcon(Pictures::AppIcon());
}

void TfBase::FormCreate()
{
    ApplyBase(*this);
}

void TfBase::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        // The children have just shown: a drop-down list sizes itself to its
        // entries at its first show, and its parents hear of that through
        // posted layout requests that would come after the window is placed
        // and on screen, resizing it from its corner away from the centre.
        // They are handled now, the innermost first, and the window takes
        // its final size before the dialog places it.
        const QList<QWidget*> children = findChildren<QWidget*>();
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            QCoreApplication::sendPostedEvents(*it, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(this, QEvent::LayoutRequest);
        if (layout())
            layout()->activate();
    }
    QDialog::showEvent(event);
}
