#include "LayoutCheck.h"

#include "HangGuard.h"

#include "base/UiLook.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <cstdlib>

namespace {

bool isInput(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
           || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractButton*>(w)
           || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w)
           || qobject_cast<const QAbstractItemView*>(w);
}

QString describe(const QWidget* w)
{
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    return QStringLiteral("%1 '%2' %3 in %4")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text,
             w->window()->objectName());
}

// Where a widget's rectangle leaves an ancestor's, up to the window or to the
// scroll area that shows it (which scrolls instead of clipping).
QString clipping(const QWidget* w)
{
    const QRect own(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    for (const QWidget* a = w->parentWidget(); a; a = a->parentWidget()) {
        if (qobject_cast<const QScrollArea*>(a) || a->objectName() == QLatin1String("qt_scrollarea_viewport"))
            return {};
        const QRect area(a->mapTo(w->window(), QPoint(0, 0)), a->size());
        if (!area.contains(own))
            return QStringLiteral("clipped by %1 (%2 outside %3)")
                .arg(QString::fromLatin1(a->metaObject()->className()) + QLatin1Char(' ') + a->objectName())
                .arg(QStringLiteral("%1,%2 %3x%4").arg(own.x()).arg(own.y()).arg(own.width()).arg(own.height()),
                     QStringLiteral("%1,%2 %3x%4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height()));
        if (a->isWindow())
            break;
    }
    return {};
}

// The screen description lives as long as the process.
QString screenConfigPath(const QSize& size)
{
    const QString path = QDir::temp().filePath(QStringLiteral("qv-screen-%1x%2-%3.json")
                                                   .arg(size.width())
                                                   .arg(size.height())
                                                   .arg(QCoreApplication::applicationPid()));
    QFile config(path);
    if (config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        config.write(QStringLiteral(R"({"screens": [{"name": "s%1x%2", "x": 0, "y": 0, "width": %1, "height": %2,)"
                                    R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                         .arg(size.width())
                         .arg(size.height())
                         .toUtf8());
    return path;
}

} // namespace

namespace LayoutCheck {

// Every fault of the visible fields of `top`, one line each.
QStringList Faults(QWidget* top)
{
    QStringList faults;
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    widgets.prepend(top);
    for (QWidget* w : widgets) {
        if (!w->isVisible() || w->window() != top)
            continue;
        // Parts of a field (a spin box's text, a list's header) go with it.
        const bool part = qobject_cast<QHeaderView*>(w) || (w->parentWidget() && isInput(w->parentWidget()))
                          || w->objectName().startsWith(QLatin1String("qt_"));
        if (isInput(w) && !part) {
            const int need = w->minimumSizeHint().height();
            if (need > 0 && w->height() < need)
                faults << QStringLiteral("%1: %2 px high, needs %3").arg(describe(w)).arg(w->height()).arg(need);
            // A button squeezed below its caption shows it cut ("ave r").
            if (auto* button = qobject_cast<QPushButton*>(w); button && button->width() < button->sizeHint().width())
                faults << QStringLiteral("%1: %2 px wide, its caption needs %3")
                              .arg(describe(w))
                              .arg(w->width())
                              .arg(button->sizeHint().width());
            const QString clip = clipping(w);
            if (!clip.isEmpty())
                faults << describe(w) + QStringLiteral(": ") + clip;
        }
        if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                const int need = tabs->fontMetrics().horizontalAdvance(tabs->tabText(i));
                if (tabs->tabRect(i).width() < need || !tabs->rect().contains(tabs->tabRect(i)))
                    faults << QStringLiteral("tab '%1' of %2 clipped").arg(tabs->tabText(i), top->objectName());
            }
        }
        if (auto* header = qobject_cast<QHeaderView*>(w); header && header->orientation() == Qt::Horizontal) {
            const QAbstractItemModel* model = header->model();
            for (int i = 0; model && i < header->count(); ++i) {
                if (header->isSectionHidden(i))
                    continue;
                const QString text = model->headerData(i, Qt::Horizontal).toString();
                const int need = header->fontMetrics().horizontalAdvance(text);
                if (header->sectionSize(i) < need)
                    faults << QStringLiteral("column '%1' of %2 clipped").arg(text, top->objectName());
            }
        }
    }
    // A page wider than the scroll area that shows it makes the user scroll
    // sideways to reach its buttons.
    for (QScrollArea* area : top->findChildren<QScrollArea*>()) {
        if (!area->isVisible() || area->window() != top || !area->widget())
            continue;
        const int need = area->widget()->minimumSizeHint().width();
        if (need > area->viewport()->width())
            faults << QStringLiteral("%1 '%2' needs %3 px, its scroll area shows %4")
                          .arg(QString::fromLatin1(area->widget()->metaObject()->className()),
                               area->widget()->objectName())
                          .arg(need)
                          .arg(area->viewport()->width());
    }
    // A window larger than the screen cuts off its own edge.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    if (top->isWindow() && (top->width() > screen.width() || top->height() > screen.height()))
        faults << QStringLiteral("%1 is %2x%3, larger than the screen")
                      .arg(top->objectName())
                      .arg(top->width())
                      .arg(top->height());
    return faults;
}

// Lets the layouts follow a change (a new tab's bold caption, a panel shown)
// as they do before the user sees it.
void Relayout()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }
}

bool Settle(QWidget* w)
{
    w->show();
    if (!QTest::qWaitForWindowExposed(w, HangGuard::LimitMs()))
        return false;
    Relayout();
    return true;
}

QStringList FaultsOnEveryTab(QWidget* top)
{
    QStringList faults;
    for (QTabWidget* tabs : top->findChildren<QTabWidget*>()) {
        if (!tabs->isVisible())
            continue;
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            Relayout();
            faults << Faults(top);
        }
    }
    faults << Faults(top);
    faults.removeDuplicates();
    return faults;
}

void PrepareScreen(const QSize& size)
{
    static const QString path = screenConfigPath(size);
    std::atexit([] { QFile::remove(path); });
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
}

void ApplyProgramLook()
{
    UiLook::ApplyApplicationStyle(*qApp);
}

} // namespace LayoutCheck
