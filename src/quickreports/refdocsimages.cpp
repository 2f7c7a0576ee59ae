#include "quickreports/refdocsimages.h"

#include "quickreports/refdocsnodes.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace nelbo {

namespace {

QIcon standard(QStyle::StandardPixmap pixmap)
{
    return QApplication::style()->standardIcon(pixmap);
}

// The desktop theme's picture where it has one.
QIcon themed(const char* name, const QIcon& fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(name), fallback);
}

QIcon printerPicture(bool magnifier)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(45, 55, 75), 1.4));
    if (!magnifier) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 2.5, 9, 6));
        p.setBrush(QColor(165, 178, 200));
        p.drawRoundedRect(QRectF(2.5, 8.5, 15, 6), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 12.5, 9, 5));
    } else {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 2.5, 10, 14));
        p.setBrush(QColor(205, 225, 250));
        p.drawEllipse(QPointF(12, 11), 4, 4);
        p.setPen(QPen(QColor(45, 55, 75), 2.4));
        p.drawLine(QPointF(15, 14), QPointF(18.5, 17.5));
    }
    return QIcon(pixmap);
}

} // namespace

QList<QIcon> RefDocImages()
{
    return {themed("folder-open", standard(QStyle::SP_DirOpenIcon)),
            themed("text-x-generic", standard(QStyle::SP_FileIcon)),
            themed("document-print", printerPicture(false)),
            themed("document-save", standard(QStyle::SP_DialogSaveButton)),
            themed("document-print-preview", printerPicture(true)),
            themed("folder", standard(QStyle::SP_DirClosedIcon))};
}

QIcon RefDocImage(int index)
{
    const QList<QIcon> images = RefDocImages();
    return index >= imgOpenBook && index <= imgBook ? images.at(index - 1) : QIcon();
}

} // namespace nelbo
