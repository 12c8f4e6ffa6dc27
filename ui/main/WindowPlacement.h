#pragma once

#include <QRect>
#include <QSize>

// Where the main window opens on a screen of a given size (pixels): wider on
// wide screens, shorter on low ones, centred a little above the middle.
namespace WindowPlacement {

inline constexpr QSize kDesignSize{990, 625};

QRect MainWindowGeometry(const QSize& screen, const QSize& design = kDesignSize);

} // namespace WindowPlacement
