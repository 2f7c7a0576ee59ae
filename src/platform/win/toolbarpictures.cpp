/*
 * Each picture is taken from the desktop theme by its standard name. Only when the theme has none
 * is the fallback made: the style's own save icon, or a transparent 20 by 20 pixmap drawn
 * antialiased with a 1.4-wide pen in Ink.
 */
#include "platform/win/toolbarpictures.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <functional>

namespace nelbo {

namespace {

const QColor Ink(45, 55, 75);

QIcon drawn(const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Ink, 1.4));
    draw(p);
    return QIcon(pixmap);
}

QIcon themed(const char* name, const std::function<QIcon()>& fallback)
{
    const QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
    return icon.isNull() ? fallback() : icon;
}

} // namespace

QIcon SavePicture()
{
    return themed("document-save", [] { return QApplication::style()->standardIcon(QStyle::SP_DialogSaveButton); });
}

QIcon PrintPicture()
{
    return themed("document-print", [] {
        return drawn([](QPainter& p) {
            p.setBrush(Qt::white);
            // Edges sit on half pixels so that the thin outlines fall on pixel centres and stay
            // sharp.
            p.drawRect(QRectF(5.5, 2.5, 9, 6));
            p.setBrush(QColor(165, 178, 200));
            p.drawRoundedRect(QRectF(2.5, 8.5, 15, 6), 2, 2);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(5.5, 12.5, 9, 5));
        });
    });
}

QIcon PrintPreviewPicture()
{
    return themed("document-print-preview", [] {
        return drawn([](QPainter& p) {
            p.setBrush(Qt::white);
            p.drawRect(QRectF(2.5, 2.5, 10, 14));
            p.setBrush(QColor(205, 225, 250));
            // The lens, radius 4 around (12, 11), overlaps the page's lower right; the thicker pen
            // then draws its handle outward from the rim.
            p.drawEllipse(QPointF(12, 11), 4, 4);
            p.setPen(QPen(Ink, 2.4));
            p.drawLine(QPointF(15, 14), QPointF(18.5, 17.5));
        });
    });
}

} // namespace nelbo
