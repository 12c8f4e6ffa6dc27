#pragma once

// Qt Test waits under the one hang-guard limit (HangGuard.h). They look at a
// real deadline while the events run, and fail once with the expression's
// value; Qt's QTRY_ macros would wait twice the limit again before failing. A
// check that failed meanwhile (in a slot the wait ran) ends the wait too.
#include "HangGuard.h"

#include <QTest>

#define QV_TRY_VERIFY(expr)                                                                                            \
    do {                                                                                                               \
        (void)QTest::qWaitFor([&]() { return bool(expr) || QTest::currentTestFailed(); }, HangGuard::LimitMs());       \
        QVERIFY(expr);                                                                                                 \
    } while (false)

#define QV_TRY_VERIFY2(expr, message)                                                                                  \
    do {                                                                                                               \
        (void)QTest::qWaitFor([&]() { return bool(expr) || QTest::currentTestFailed(); }, HangGuard::LimitMs());       \
        QVERIFY2(expr, message);                                                                                       \
    } while (false)

#define QV_TRY_COMPARE(expr, expected)                                                                                 \
    do {                                                                                                               \
        (void)QTest::qWaitFor([&]() { return (expr) == (expected) || QTest::currentTestFailed(); },                    \
                              HangGuard::LimitMs());                                                           \
        QCOMPARE(expr, expected);                                                                                      \
    } while (false)

// Calls a helper that checks on its own: a QVERIFY in it returns from the
// helper only, so a failed wait there stops the test here.
#define QV_CHECKED(call)                                                                                               \
    do {                                                                                                               \
        call;                                                                                                          \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)
