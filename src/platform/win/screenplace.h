#pragma once
// Keeping a window where the user can see it: a stored or computed place may lie off every
// screen (a second monitor unplugged) or be larger than the screen, and a window's frame
// (title bar and borders) must fit as well as what it holds.

#include <QMargins>
#include <QRect>

class QWidget;

namespace nelbo {

// The place nearest to `wanted` that lies wholly inside the available area of the screen that
// holds its centre (the primary screen when none does): the size shrinks to the area, then the
// place moves inside it.
QRect keepOnScreen(const QRect& wanted);

// The room that a top-level window's frame takes around what it holds: what the window system
// reports, but at least a title bar two and a half lines of the desktop's font high and thin
// borders. A window not shown yet, or a platform without frames, reports no frame or too
// little, and a desktop's title bar may be taller than ours would be. None for a window
// without a frame (a menu, a tip, a splash).
QMargins frameRoom(const QWidget& window);

// Where a top-level window lies with its frame counted as above: at its frame's corner, with
// what it holds grown by the frame's room.
QRect framePlace(const QWidget& window);

// Moves and sizes a top-level window to `wanted` (its frame's top-left corner and the size of
// what it holds, as move and resize take them), brought to the nearest place at which its
// whole frame lies on the screen as keepOnScreen does.
void placeOnScreen(QWidget& window, const QRect& wanted);

// Places a window restored from the settings as above: its size is at least a third of the
// window's default size (a damaged file may hold none, or less than none).
void restorePlace(QWidget& window, const QRect& stored, const QSize& defaultSize);

} // namespace nelbo
