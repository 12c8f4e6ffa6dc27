/*
 * Paints the tool's picture at a requested size: a rounded blue tile, a white box with a lid, and
 * an arrow on top. Coordinates are fractions of the size, so the proportions stay the same at any
 * scale.
 */
#include "window/Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap ToolPicture(int size, qreal devicePixelRatio)
{
    // Size 64 at ratio 2 gives 128 x 128 real pixels, still painted in 64 units. The ratio must be
    // set before the painter opens, which takes its scale from it.
    QPixmap picture(QSize(size, size) * devicePixelRatio);
    picture.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap has undefined contents, which would show at the rounded corners.
    picture.fill(Qt::transparent);

    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;

    QLinearGradient tile(0, 0, 0, s);
    tile.setColorAt(0, QColor(0x4f, 0x8d, 0xf7));
    tile.setColorAt(1, QColor(0x25, 0x5f, 0xd6));
    painter.setPen(Qt::NoPen);
    painter.setBrush(tile);
    painter.drawRoundedRect(QRectF(0, 0, s, s), s * 0.22, s * 0.22);

    // Box body and lid.
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(s * 0.22, s * 0.40, s * 0.56, s * 0.38), s * 0.05, s * 0.05);
    painter.drawRoundedRect(QRectF(s * 0.18, s * 0.27, s * 0.64, s * 0.11), s * 0.04, s * 0.04);

    // A down arrow into the box.
    QPainterPath arrow;
    // Starts at the tip and runs around the outline, mirrored about x = 0.50.
    arrow.moveTo(s * 0.50, s * 0.72);
    arrow.lineTo(s * 0.38, s * 0.57);
    arrow.lineTo(s * 0.45, s * 0.57);
    arrow.lineTo(s * 0.45, s * 0.45);
    arrow.lineTo(s * 0.55, s * 0.45);
    arrow.lineTo(s * 0.55, s * 0.57);
    arrow.lineTo(s * 0.62, s * 0.57);
    arrow.closeSubpath();
    painter.setBrush(QColor(0x25, 0x5f, 0xd6));
    painter.drawPath(arrow);
    return picture;
}
