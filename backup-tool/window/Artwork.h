#pragma once

#include <QPixmap>

// The tool's picture (an archive box on a blue tile), drawn rather than
// shipped so that it stays sharp at any scale. Also the window icon.
QPixmap ToolPicture(int size, qreal devicePixelRatio = 1.0);
