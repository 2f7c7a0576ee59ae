#pragma once
// Arranging the main window's child windows: Tile Horizontal stacks them one above another,
// each the full width; Tile Vertical sets them side by side, each the full height; Cascade
// overlaps them, each a step down and right of the one before.

#include <QList>
#include <QRect>

namespace nelbo {

// The places of `count` windows tiled in `area`; horizontal stacks them.
QList<QRect> TileRects(const QRect& area, int count, bool horizontal);

// The places of `count` windows cascaded in `area`, `step` pixels apart (a title bar's height).
QList<QRect> CascadeRects(const QRect& area, int count, int step);

} // namespace nelbo
