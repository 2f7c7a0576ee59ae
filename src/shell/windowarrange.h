#pragma once
// Tiling the main window's child windows: Tile Horizontal stacks them one above another,
// each the full width; Tile Vertical sets them side by side, each the full height.

#include <QList>
#include <QRect>

namespace nelbo {

// The places of `count` windows tiled in `area`; horizontal stacks them.
QList<QRect> TileRects(const QRect& area, int count, bool horizontal);

} // namespace nelbo
