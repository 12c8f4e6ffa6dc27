#pragma once

// Checks a window as it shows on a 1366 x 768 screen: every visible field at
// least at its own minimum height and not clipped by what holds it (a scroll
// area scrolls instead), whole tab captions and column headers, and the window
// no larger than the screen. A test program that uses it starts through
// QV_UI_TEST_MAIN_1366 so that the offscreen screen has that size and the
// program's own look decides what fits.

#include <QSize>
#include <QStringList>

class QString;
class QWidget;

namespace LayoutCheck {

// Every fault of the visible fields of `top`, one line each.
QStringList Faults(QWidget* top);
// The faults of `top` with each page of each visible pager opened in turn.
QStringList FaultsOnEveryTab(QWidget* top);
// Every text of a visible label, button, tab, group title, column header or
// combo box of `top` that is cut, one line each. A status line may be cut
// only when its text is longer than its whole line, and then its tool tip
// holds the whole text and stays on the screen.
QStringList TextFaults(QWidget* top);
// Every cell in view of the visible grids and lists of `top` whose text is
// cut without a tool tip holding the whole text.
QStringList CutCellsWithoutTip(QWidget* top);
// Lets the layouts follow a change (a tab's caption, a panel shown) as they
// do before the user sees it.
void Relayout();
// Shows `w`, waits until it is exposed and lets its layouts settle.
bool Settle(QWidget* w);
// No update check and no first-use tip over the pages of a new window.
void QuietStart();
// Saves a picture of `w`'s window when QV_SCREENSHOT_DIR names a folder, as
// "<name>_<screen width>x<height>.png". On a real screen (-platform xcb)
// QV_SCREENSHOT_PAUSE_MS keeps the window still that long after writing
// "<name>_....ready", for a picture of the whole screen.
void SaveShot(QWidget& w, const QString& name);
// Call before the QApplication exists: the offscreen screen is `size`.
void PrepareScreen(const QSize& size = QSize(1366, 768));
// Call once the QApplication exists: the program's font and padding.
void ApplyProgramLook();

} // namespace LayoutCheck

#define QV_UI_TEST_MAIN_1366(TestObject) QV_UI_TEST_MAIN_SCREEN(TestObject, QSize(1366, 768))

// The same on an offscreen screen of `screenSize`.
#define QV_UI_TEST_MAIN_SCREEN(TestObject, screenSize)                                                                 \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        LayoutCheck::PrepareScreen(screenSize);                                                                        \
        UiTestEnvironment::PrepareProcess();                                                                           \
        QApplication app(argc, argv);                                                                                  \
        UiTestEnvironment::PrepareApplication();                                                                       \
        LayoutCheck::ApplyProgramLook();                                                                               \
        TestObject tc;                                                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
