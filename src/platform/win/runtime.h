#pragma once
// Small run-time services: yielding to the event loop, pausing the one thread,
// twips and pixels, and rounding halves to even.

#include <QRect>

namespace nelbo {

void DoEvents();

// The turn of events in which some code runs (a save). What runs within a DoEvents that it calls
// was started by the user while it let the windows answer: a box or a status text of another
// command, not that code's own.
class EventTurn {
public:
    EventTurn();
    // Whether what runs now is that code's own.
    bool isCurrent() const;

private:
    int m_depth; // DoEvents under way where it began
};
void Sleep(int milliseconds);

inline constexpr int TwipsPerPixel = 15;
int twipsToPixels(double twips);
int pixelsToTwips(int pixels);
// A place and size given in twips, in pixels.
QRect twipsRect(int left, int top, int width, int height);

// Round to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4). Values
// beyond the range saturate; NaN gives 0.
long long roundHalfEven(double value);

} // namespace nelbo
