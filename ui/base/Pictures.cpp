/*
 * Paints the program's pictures with QPainter, anew on each call. A picture starts as a
 * transparent pixmap from canvas(), painted in logical pixels whatever the screen's pixel ratio,
 * so the sizes and offsets below need no scaling of their own. LogoMark() is the shared piece:
 * AppIcon() gathers it at several sizes, and Splash() and Banner() place it beside their texts.
 */
#include "base/Pictures.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// The result measures w by h logical pixels: with a ratio of 2, canvas(48, 48) holds 96 x 96
// device pixels but is still painted from 0 to 48. The fill is needed because a new QPixmap starts
// with undefined content.
QPixmap canvas(int w, int h)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pm(QSize(w, h) * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    return pm;
}

} // namespace

namespace Pictures {

QPixmap MessagePicture(Glyph glyph, int size)
{
    QPixmap pm = canvas(size, size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill;
    QString mark;
    switch (glyph) {
    case Glyph::General:
        fill = QColor(0x50, 0x8B, 0x8E);
        mark = QStringLiteral("\u2709");
        break;
    case Glyph::Information:
        fill = QColor(0x2F, 0x7F, 0xC1);
        mark = QStringLiteral("i");
        break;
    case Glyph::Stop:
        fill = QColor(0xC6, 0x3E, 0x3E);
        mark = QStringLiteral("!");
        break;
    case Glyph::Question:
        fill = QColor(0x50, 0x8B, 0x8E);
        mark = QStringLiteral("?");
        break;
    }
    // The light spot sits above and to the left of the middle: for size 48 its centre is (16.8,
    // 14.4) and the radius 38.4.
    QRadialGradient g(size * 0.35, size * 0.3, size * 0.8);
    g.setColorAt(0, fill.lighter(125));
    g.setColorAt(1, fill);
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    // One pixel stays free all round so that the smoothed edge is not cut off: size 48 gives a
    // circle 46 wide.
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(static_cast<int>(size * 0.55));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, mark);
    return pm;
}

QPixmap LogoMark(int size)
{
    QPixmap pm = canvas(size, size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size, size);
    g.setColorAt(0, QColor(0x5F, 0xA8, 0xAB));
    g.setColorAt(1, QColor(0x2F, 0x5F, 0x62));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0, 0, size, size), size * 0.22, size * 0.22);
    QPainterPath line;
    line.moveTo(size * 0.18, size * 0.70);
    line.lineTo(size * 0.40, size * 0.48);
    line.lineTo(size * 0.56, size * 0.60);
    line.lineTo(size * 0.82, size * 0.28);
    // The floor of 1.5 keeps the line visible in small marks: size 16 would give only 1.44, while
    // size 64 gives 5.76.
    p.setPen(QPen(Qt::white, std::max(1.5, size * 0.09), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);
    p.setBrush(QColor(0xC6, 0xF3, 0xEE));
    p.setPen(Qt::NoPen);
    // Centred on the last point of the line above, so the two have to be moved together.
    p.drawEllipse(QPointF(size * 0.82, size * 0.28), size * 0.08, size * 0.08);
    return pm;
}

QIcon AppIcon()
{
    QIcon icon;
    // Each size is painted on its own rather than scaled from a large one, so the minimum line
    // width takes effect in the small icons.
    for (int s : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(LogoMark(s));
    return icon;
}

QPixmap Splash(int width, int height, const QString& title, const QString& subtitle, const QString& version)
{
    QPixmap pm = canvas(width, height);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width, height);
    g.setColorAt(0, QColor(0x2F, 0x5F, 0x62));
    g.setColorAt(1, QColor(0x6A, 0xA6, 0xA6));
    p.fillRect(QRect(0, 0, width, height), g);
    p.setPen(QPen(QColor(255, 255, 255, 36), 2));
    for (int i = 0; i < 5; ++i) {
        QPainterPath path;
        // Each line starts higher and climbs further than the one before. For a height of 300 the
        // first runs from 300 up to 165 and the fifth from 216 up to 9, so they fan out to the
        // right.
        const qreal base = height * (1.0 - i * 0.07);
        path.moveTo(0, base);
        path.cubicTo(width * 0.35, base - height * 0.05, width * 0.6, base - height * 0.35,
                     width, base - height * (0.45 + i * 0.06));
        p.drawPath(path);
    }
    const int mark = 64;
    const int left = 36;
    p.drawPixmap(QPoint(left, height / 2 - mark + 6), LogoMark(mark));
    QFont f = p.font();
    // Font sizes are set in pixels, not points, to stay in step with the text boxes, which are
    // counted in pixels too.
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    const int textLeft = left + mark + 18;
    p.drawText(QRect(textLeft, height / 2 - mark, width - textLeft - 16, mark / 2 + 12), Qt::AlignLeft | Qt::AlignBottom,
               title);
    f.setBold(false);
    f.setPixelSize(14);
    p.setFont(f);
    p.setPen(QColor(255, 255, 255, 220));
    // Both text boxes hang on the middle of the picture: for a height of 300 the title's box ends
    // at 130 and this one starts at 132. A change to the mark's size or to either offset has to
    // keep them apart.
    p.drawText(QRect(textLeft, height / 2 - mark / 2 + 14, width - textLeft - 24, 44),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, subtitle);
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(QColor(255, 255, 255, 170));
    p.drawText(QRect(0, height - 30, width - 16, 22), Qt::AlignRight | Qt::AlignVCenter, version);
    return pm;
}

QPixmap Banner(int width, int height, const QString& title, const QString& subtitle)
{
    QPixmap pm = canvas(width, height);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width, 0);
    g.setColorAt(0, QColor(0x2F, 0x5F, 0x62));
    g.setColorAt(0.6, QColor(0x50, 0x8B, 0x8E));
    g.setColorAt(1, QColor(0x7F, 0xB5, 0xB3));
    p.fillRect(QRect(0, 0, width, height), g);
    // A few soft rising lines on the right: the product's theme, quietly.
    p.setPen(QPen(QColor(255, 255, 255, 40), 2));
    for (int i = 0; i < 4; ++i) {
        QPainterPath path;
        const qreal base = height * (0.95 - i * 0.12);
        path.moveTo(width * 0.55, base);
        path.cubicTo(width * 0.70, base - height * 0.1, width * 0.82, base - height * 0.45,
                     width, base - height * (0.5 + i * 0.1));
        p.drawPath(path);
    }
    // Leaves 15 pixels above and below the mark, so the height has to be more than 30. A height of
    // 80 gives a mark of 50, and the texts then start at 82.
    const int mark = height - 30;
    p.drawPixmap(QPoint(18, (height - mark) / 2), LogoMark(mark));
    QFont f = p.font();
    f.setPixelSize(static_cast<int>(height * 0.34));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    const int textLeft = 18 + mark + 14;
    p.drawText(QRect(textLeft, 8, width - textLeft, height / 2 + 4), Qt::AlignLeft | Qt::AlignBottom, title);
    f.setBold(false);
    f.setPixelSize(static_cast<int>(height * 0.17));
    p.setFont(f);
    p.setPen(QColor(255, 255, 255, 215));
    // For a height of 80 the title's box spans 8 to 52 and this one 54 to 80, with fonts of 27 and
    // 13 pixels.
    p.drawText(QRect(textLeft, height / 2 + 14, width - textLeft, height / 2 - 14), Qt::AlignLeft | Qt::AlignTop,
               subtitle);
    return pm;
}

} // namespace Pictures
