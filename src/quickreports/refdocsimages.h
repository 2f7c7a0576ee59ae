#pragma once
// The pictures of the reference windows: the browser's image list ilstHelp ("OpenBook",
// "File", "Print", "Save", "PrintPreview", "Book", in the order of RefDocImage), whose Save,
// Print and PrintPreview pictures the maps window's notes toolbar shows too.

#include <QIcon>
#include <QList>

namespace nelbo {

QList<QIcon> RefDocImages();

// One picture of the list by its RefDocImage index.
QIcon RefDocImage(int index);

} // namespace nelbo
