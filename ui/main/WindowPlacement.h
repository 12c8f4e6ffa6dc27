#pragma once

#include <QRect>
#include <QSize>

// Where the main window opens on a screen of a given size (pixels): wider on
// wide screens, shorter on low ones, centred a little above the middle.
namespace WindowPlacement {

inline constexpr QSize kDesignSize{990, 625};

QRect MainWindowGeometry(const QSize& screen, const QSize& design = kDesignSize);

// On a large screen (from 1600 x 1000 pixels available) the window opens at
// a good share of the available area, centred in it, instead of the size
// above, which leaves most of such a screen unused; elsewhere `placed`
// stands. `available` is the screen's area without its panels.
QRect LargeScreenGeometry(const QRect& available, const QRect& placed);

} // namespace WindowPlacement
