#pragma once
// Keeping a window where the user can see it: a stored or computed place may lie off every
// screen (a second monitor unplugged) or be larger than the screen.

#include <QRect>

namespace nelbo {

// The place nearest to `wanted` that lies wholly inside the available area of the screen that
// holds its centre (the primary screen when none does): the size shrinks to the area, then the
// place moves inside it.
QRect keepOnScreen(const QRect& wanted);

} // namespace nelbo
