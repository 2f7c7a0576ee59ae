/*
 * Draws eleven 16-pixel icons in code and returns them in a fixed order, so callers index the list
 * by position. Each icon is a lambda painted through drawn, which supplies a transparent,
 * antialiased canvas, and letter is the shared helper for a round lettered badge.
 */
#include "search/imagelist.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace nelbo {

namespace {

// Runs draw on a fresh 16 x 16 pixmap that is filled transparent first, because a new QPixmap's
// pixels are undefined; every lambda below draws within 0 to 16.
QIcon drawn(const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return QIcon(pixmap);
}

// Draws a filled 14-pixel circle inset by one pixel with the text centred in white 11-pixel bold;
// the pen is cleared for the circle so it has no outline.
void letter(QPainter& p, const QColor& fill, const QString& text)
{
    p.setBrush(fill);
    p.setPen(Qt::NoPen);
    p.drawEllipse(1, 1, 14, 14);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, text);
}

} // namespace

// The order of the appends is the list's index order, so inserting or moving one icon shifts every
// later picture.
QList<QIcon> DataSetImages()
{
    QList<QIcon> images;
    images << drawn([](QPainter& p) { // RedX
        p.setPen(QPen(QColor(200, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(3, 3, 13, 13);
        p.drawLine(13, 3, 3, 13);
    });
    images << drawn([](QPainter& p) { letter(p, QColor(0, 90, 200), QStringLiteral("i")); }); // Info
    images << drawn([](QPainter& p) { // Sun
        p.setPen(QPen(QColor(230, 160, 0), 1.5));
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(8, 8);
            // Each ray is drawn along the y axis after a rotation about the centre; eight steps of
            // 45 degrees make a full ring from radius 5 to 7.
            p.rotate(45 * i);
            p.drawLine(0, 5, 0, 7);
            p.restore();
        }
        p.setBrush(QColor(255, 210, 0));
        p.drawEllipse(QPointF(8, 8), 3.5, 3.5);
    });
    images << drawn([](QPainter& p) { // Moon
        QPainterPath moon;
        moon.addEllipse(2, 2, 12, 12);
        QPainterPath bite;
        // The crescent is the moon circle minus a circle offset up and to the right.
        bite.addEllipse(6, 0, 11, 11);
        p.fillPath(moon.subtracted(bite), QColor(90, 90, 160));
    });
    images << drawn([](QPainter& p) { // Face
        p.setBrush(QColor(255, 220, 60));
        p.setPen(QColor(120, 90, 0));
        p.drawEllipse(1, 1, 14, 14);
        p.setBrush(Qt::black);
        p.drawEllipse(5, 5, 2, 2);
        p.drawEllipse(9, 5, 2, 2);
        p.setBrush(Qt::NoBrush);
        p.drawArc(4, 5, 8, 7, 200 * 16, 140 * 16);
    });
    images << drawn([](QPainter& p) { // InProgress: half a circle filled
        p.setPen(QPen(QColor(0, 130, 0), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(2, 2, 12, 12);
        p.setBrush(QColor(240, 170, 0));
        // Qt angles are in sixteenths of a degree, so starting at 90 (the top) and sweeping 180
        // counter-clockwise fills the left half.
        p.drawPie(2, 2, 12, 12, 90 * 16, 180 * 16);
    });
    images << drawn([](QPainter& p) { // Save: a disk
        p.setBrush(QColor(40, 70, 150));
        p.setPen(Qt::NoPen);
        p.drawRect(2, 2, 12, 12);
        p.setBrush(Qt::white);
        p.drawRect(4, 3, 8, 4);
        p.drawRect(5, 10, 6, 4);
    });
    images << drawn([](QPainter& p) { // Print
        p.setPen(QColor(60, 60, 60));
        p.setBrush(Qt::white);
        p.drawRect(4, 1, 8, 5);
        p.setBrush(QColor(120, 120, 120));
        p.drawRect(1, 6, 14, 6);
        p.setBrush(Qt::white);
        p.drawRect(4, 10, 8, 5);
    });
    images << drawn([](QPainter& p) { // Preview: a magnifier
        p.setPen(QPen(QColor(60, 60, 60), 2));
        p.setBrush(QColor(210, 230, 255));
        p.drawEllipse(2, 2, 8, 8);
        p.drawLine(9, 9, 14, 14);
    });
    images << drawn([](QPainter& p) { // Check
        p.setPen(QPen(QColor(0, 150, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygon({QPoint(3, 8), QPoint(6, 12), QPoint(13, 3)}));
    });
    images << drawn([](QPainter& p) { // lt
        p.setPen(QPen(QColor(60, 60, 60), 2));
        p.drawLine(11, 3, 5, 8);
        p.drawLine(5, 8, 11, 13);
    });
    return images;
}

} // namespace nelbo
