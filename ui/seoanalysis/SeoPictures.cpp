/*
 * Paints the page's small pictures with QPainter onto transparent pixmaps, all starting from
 * Blank. The indicators and the two stars are painted once, at their first request, and handed out
 * as shared copies after that, while EngineMark paints anew on each call. QPixmap needs a running
 * QGuiApplication, so nothing here may be called before there is one.
 */
#include "seoanalysis/SeoPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace SeoPictures {

namespace {

constexpr int kIndicatorSize = 16;
constexpr int kStarSize = 20;

QPixmap Blank(int size)
{
    QPixmap pixmap(size, size);
    // A new QPixmap has undefined content, so it must be filled before anything is painted on it.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap DrawIndicator(int image)
{
    QPixmap pixmap = Blank(kIndicatorSize);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::black, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (image == Yes) {
        pen.setColor(QColor(0x2e, 0x8b, 0x3a));
        p.setPen(pen);
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    } else if (image == No) {
        pen.setColor(QColor(0xc6, 0x28, 0x28));
        p.setPen(pen);
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    } else {
        pen.setColor(QColor(0x9e, 0x9e, 0x9e));
        p.setPen(pen);
        p.drawLine(QPointF(4, 8), QPointF(12, 8));
    }
    return pixmap;
}

QPixmap DrawStar(bool grey)
{
    QPixmap pixmap = Blank(kStarSize);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A five-pointed star reaches further above its centre than below it, so the centre is lowered
    // by 0.8: the top tip lies at 10.8 - 9.5 = 1.3 and the lower tips at about 18.5 of 20.
    const QPointF centre(kStarSize / 2.0, kStarSize / 2.0 + 0.8);
    for (int i = 0; i < 10; ++i) {
        // Even steps are the tips at radius 9.5, odd steps the notches at about 4.35.
        const double radius = (i % 2 == 0) ? kStarSize / 2.0 - 0.5 : kStarSize / 4.6;
        // Starts straight up, since y grows downwards, and turns 36 degrees a step.
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point = centre + QPointF(radius * qCos(angle), radius * qSin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    p.setPen(QPen(grey ? QColor(0x9a, 0x9a, 0x9a) : QColor(0xc7, 0x8a, 0x00), 1));
    p.setBrush(grey ? QColor(0xd6, 0xd6, 0xd6) : QColor(0xff, 0xc1, 0x07));
    p.drawPath(path);
    return pixmap;
}

} // namespace

QPixmap IndicatorPicture(int image)
{
    // The array order must follow the enum, because the picture number is the index.
    static const QPixmap pictures[] = {DrawIndicator(Yes), DrawIndicator(No), DrawIndicator(NotFetched)};
    return (image >= Yes && image <= NotFetched) ? pictures[image] : QPixmap();
}

QPixmap Star(bool grey)
{
    static const QPixmap coloured = DrawStar(false);
    static const QPixmap greyed = DrawStar(true);
    return grey ? greyed : coloured;
}

QPixmap EngineMark(const QString& letter, const QColor& colour)
{
    QPixmap pixmap = Blank(kIndicatorSize);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(0.5, 0.5, kIndicatorSize - 1, kIndicatorSize - 1));
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(pixmap.rect(), Qt::AlignCenter, letter);
    return pixmap;
}

} // namespace SeoPictures
