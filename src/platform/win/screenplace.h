#pragma once
// Keeping a window where the user can see it: a stored or computed place may lie off every
// screen (a second monitor unplugged) or be larger than the screen.

#include <QRect>

namespace nelbo {

// The place nearest to `wanted` that lies wholly inside the available area of the screen that
// holds its centre (the primary screen when none does): the size shrinks to the area, then the
// place moves inside it.
QRect keepOnScreen(const QRect& wanted);

// The place of a window restored from the settings: its size is at least a third of the
// window's default size (a damaged file may hold none, or less than none) and at most the
// screen's, and the place is kept on the screen as above.
QRect restoredPlace(const QRect& stored, const QSize& defaultSize);

} // namespace nelbo
