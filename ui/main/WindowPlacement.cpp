/*
 * Turns screen sizes into an opening rectangle by plain arithmetic, touching no window: one
 * function picks a size by steps and places it, the other may replace that result on a large
 * screen.
 */
#include "main/WindowPlacement.h"

namespace WindowPlacement {

// Later tests override earlier ones. A 1920 x 1080 screen gives width 1145 and height 830, so top
// = (1080 - 910) / 2 = 85 and left = 387; the height returned is 870.
QRect MainWindowGeometry(const QSize& screen, const QSize& design)
{
    int width = design.width();
    int height = design.height();
    if (screen.width() > 1130)
        width = 1045;
    if (screen.width() > 1250)
        width = 1145;
    if (screen.height() < 930)
        height = screen.height() - 110;
    if (screen.height() < 850)
        height = screen.height() - 140;
    if (screen.height() > 930)
        height = 830;
    int top = (screen.height() - (height + 80)) / 2;
    const int left = (screen.width() - width) / 2;
    if (screen.width() < 1025)
        top = 0;
    else if (screen.height() < 900 || top < 20)
        top = 0;
    height += 40;
    return QRect(left, top, width, height);
}

QRect LargeScreenGeometry(const QRect& available, const QRect& placed)
{
    if (available.width() < 1600 || available.height() < 1000)
        return placed;
    const QSize size(available.width() * 4 / 5, available.height() * 17 / 20);
    return QRect(available.topLeft()
                     + QPoint((available.width() - size.width()) / 2, (available.height() - size.height()) / 2),
                 size);
}

} // namespace WindowPlacement
