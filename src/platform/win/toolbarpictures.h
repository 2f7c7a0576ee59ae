#pragma once
// Toolbar pictures that several windows show: the desktop theme's where it has one, else the
// style's own or one drawn here, 20 by 20 pixels.

#include <QIcon>

namespace nelbo {

QIcon SavePicture();
QIcon PrintPicture();
// A page under a magnifier.
QIcon PrintPreviewPicture();

} // namespace nelbo
