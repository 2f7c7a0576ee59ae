#include "platform/win/runtime.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <climits>
#include <cmath>

namespace nelbo {

namespace {
int doEventsDepth = 0;
}

void DoEvents()
{
    struct Within {
        Within() { ++doEventsDepth; }
        ~Within() { --doEventsDepth; }
    } within;
    QCoreApplication::processEvents();
}

EventTurn::EventTurn() : m_depth(doEventsDepth) {}

bool EventTurn::isCurrent() const
{
    return doEventsDepth == m_depth;
}

void Sleep(int milliseconds)
{
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

int twipsToPixels(double twips)
{
    return static_cast<int>(std::clamp<long long>(roundHalfEven(twips / TwipsPerPixel), INT_MIN, INT_MAX));
}

int pixelsToTwips(int pixels)
{
    return pixels * TwipsPerPixel;
}

QRect twipsRect(int left, int top, int width, int height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

long long roundHalfEven(double value)
{
    // Converting a double beyond the integer's range is undefined: such values saturate, NaN gives 0.
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (std::isnan(value))
        return 0;
    if (value >= limit)
        return LLONG_MAX;
    if (value < -limit)
        return LLONG_MIN;
    return static_cast<long long>(std::nearbyint(value)); // the default rounding mode is to nearest, ties to even
}

} // namespace nelbo
