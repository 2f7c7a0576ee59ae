/*
 * Builds the reference browser's six pictures in enum order. The folder and document pictures come
 * from the desktop theme where it has them, and from the style's standard icons otherwise. The
 * print, save and preview pictures come from the toolbar set.
 */
#include "quickreports/refdocsimages.h"

#include "platform/win/toolbarpictures.h"
#include "quickreports/refdocsnodes.h"

#include <QApplication>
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

} // namespace

QList<QIcon> RefDocImages()
{
    return {themed("folder-open", standard(QStyle::SP_DirOpenIcon)),
            themed("text-x-generic", standard(QStyle::SP_FileIcon)),
            PrintPicture(),
            SavePicture(),
            PrintPreviewPicture(),
            themed("folder", standard(QStyle::SP_DirClosedIcon))};
}

QIcon RefDocImage(int index)
{
    const QList<QIcon> images = RefDocImages();
    // The list is rebuilt on every call. The enum counts from 1, so imgBook (6) reads entry 5, and
    // any index outside 1..6 gives an empty icon.
    return index >= imgOpenBook && index <= imgBook ? images.at(index - 1) : QIcon();
}

} // namespace nelbo
