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

// Each window is as large as the area leaves once the title bars above it are stepped past,
// and never less than two thirds of the area; a long cascade starts again at the top.
QList<QRect> CascadeRects(const QRect& area, int count, int step)
{
    step = qMax(1, step);
    const QSize least = area.size() * 2 / 3;
    const QSize size = (area.size() - QSize(step, step) * qMax(0, count - 1)).expandedTo(least);
    const int steps = qMax(1, qMin(area.width() - size.width(), area.height() - size.height()) / step + 1);
    QList<QRect> rects;
    for (int i = 0; i < count; ++i) {
        const int k = i % steps;
        rects << QRect(area.topLeft() + QPoint(k * step, k * step), size);
    }
    return rects;
}

} // namespace nelbo
