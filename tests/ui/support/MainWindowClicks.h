#pragma once

// Reaching a tool page of the main window as a user does: a click on its
// section in the left-hand list, then on the page's tab.

#include "FindNamed.h"
#include "main/TfMain.h"

#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

inline void ClickToToolPage(TfMain& main, const QString& section, QWidget* frame)
{
    QVERIFY(frame);
    auto* nav = named<QListWidget>(main, "pMainNav");
    const QList<QListWidgetItem*> items = nav->findItems(section, Qt::MatchExactly);
    QVERIFY2(!items.isEmpty(), qPrintable(section));
    QTest::mouseClick(nav->viewport(), Qt::LeftButton, {}, nav->visualItemRect(items.first()).center());
    QTabWidget* tabs = nullptr;
    for (QWidget* w = frame->parentWidget(); w && !tabs; w = w->parentWidget())
        tabs = qobject_cast<QTabWidget*>(w);
    QVERIFY(tabs);
    const int tab = tabs->indexOf(frame);
    QVERIFY(tab >= 0);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab).center());
    QV_TRY_VERIFY(frame->isVisible());
}
