#pragma once

// Choosing an entry of an open popup menu as a keyboard user does. A click
// made up by the test reaches an open menu only as far as the platform's
// popup handling lets it: offscreen, newer Qt closes the menu on a press no
// real pointer led to, where a user's click works. The keys work alike.

#include "QtHangGuard.h"

#include <QAction>
#include <QMenu>
#include <QtTest>

// Down until `entry` is the active one, then Return; the menu closes.
inline void ChooseByKeys(QMenu* menu, QAction* entry)
{
    QVERIFY(menu);
    QV_TRY_VERIFY(menu->isVisible());
    QVERIFY(entry);
    QVERIFY(menu->actions().contains(entry));
    QVERIFY2(entry->isEnabled(), qPrintable(entry->text()));
    for (qsizetype i = 0; i < menu->actions().size() && menu->activeAction() != entry; ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(menu->activeAction(), entry);
    QTest::keyClick(menu, Qt::Key_Return);
    QV_TRY_VERIFY(!menu->isVisible());
}
