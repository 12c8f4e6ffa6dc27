#pragma once

#include <QIcon>
#include <QPixmap>

// The program's pictures, drawn at run time so they stay sharp at any scale
// and need no image files.
namespace Pictures {

enum class Glyph { General, Information, Stop, Question };

// A round message picture of `size` pixels.
QPixmap MessagePicture(Glyph glyph, int size = 48);
// The program's mark (a rising line in a rounded square).
QPixmap LogoMark(int size);
QIcon AppIcon();
// The start-up window's picture.
QPixmap Splash(int width, int height, const QString& title, const QString& subtitle, const QString& version);
// The header banner behind the window title area.
QPixmap Banner(int width, int height, const QString& title, const QString& subtitle);

} // namespace Pictures
