#pragma once
// The look of a caption, a row or a cell: what is left unset keeps the grid's own.

#include <QColor>
#include <QPixmap>

namespace nelbo {

enum PictureDrawMode : int {
    PictureCenter = 0,
    PictureTile = 1,
    PictureStretch = 2,
};

struct Style {
    QColor ForeColor;      // invalid: the grid's text colour
    QColor BackColor;      // invalid: the grid's background
    bool Bold = false;
    double FontSize = 0;   // points; 0: the grid's font size
    QPixmap BackgroundPicture;
    int BackgroundPictureDrawMode = PictureCenter;
};

} // namespace nelbo
