#pragma once
// Small run-time services: yielding to the event loop, pausing the one thread,
// twips and pixels, and rounding halves to even.

#include <QRect>

namespace nelbo {

void DoEvents();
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
