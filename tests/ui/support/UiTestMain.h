#pragma once

// main() for a window test program: temporary XDG folders and HOME, a pinned
// locale, no desktop keychain, and dialogs, the desktop opener and program
// starts all answered by seams, so that nothing modal ever blocks and nothing
// outside the test is touched.

#include "QtHangGuard.h"

#include <QApplication>
#include <QtTest>

namespace UiTestEnvironment {
// Call before the QApplication exists.
void PrepareProcess();
// Call once the QApplication exists.
void PrepareApplication();
} // namespace UiTestEnvironment

#define QV_UI_TEST_MAIN(TestObject)                                                                                    \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        UiTestEnvironment::PrepareProcess();                                                                           \
        QApplication app(argc, argv);                                                                                  \
        UiTestEnvironment::PrepareApplication();                                                                       \
        TestObject tc;                                                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
