#pragma once

#include <QColor>

class QAbstractItemView;
class QApplication;

// The shared look of the windows: one appearance for every busy indicator of
// the tool pages and two colours. Set once at start-up by
// InitProgressAppearance(), before the main window exists; freed by the main
// window when it is destroyed. Pages only refer to them.
struct TProgressAppearance
{
    QColor ActiveSegments;
    QColor InactiveSegments;
    QColor TransitionSegments;
};

extern TProgressAppearance* ProgressAppearance;
extern QColor AccentColor; // section headings of the main window and the home page
extern QColor PanelColor;  // background of selected cells in the result grids

void InitProgressAppearance();
void FreeProgressAppearance();

namespace UiLook {

// Style, palette and style sheet of the whole program.
void ApplyApplicationStyle(QApplication& app);

// A style sheet for a section heading label in the accent colour.
QString HeadingStyle();

// The look of a result grid's selected cells: PanelColor with black text,
// also while the grid has no focus.
void ShowSelectionInPanelColor(QAbstractItemView* grid);

} // namespace UiLook
