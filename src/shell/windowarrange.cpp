#include "shell/windowarrange.h"

namespace nelbo {

QList<QRect> TileRects(const QRect& area, int count, bool horizontal)
{
    QList<QRect> rects;
    const int length = horizontal ? area.height() : area.width();
    for (int i = 0; i < count; ++i) {
        // Spread the remainder over the first windows so the tiles fill the area exactly.
        const int start = length * i / count;
        const int end = length * (i + 1) / count;
        if (horizontal)
            rects << QRect(area.left(), area.top() + start, area.width(), end - start);
        else
            rects << QRect(area.left() + start, area.top(), end - start, area.height());
    }
    return rects;
}

} // namespace nelbo
