#include "platform/win/runtime.h"

#include <QCoreApplication>
#include <QThread>
#include <cmath>

namespace nelbo {

void DoEvents()
{
    QCoreApplication::processEvents();
}

void Sleep(int milliseconds)
{
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

int twipsToPixels(double twips)
{
    return static_cast<int>(roundHalfEven(twips / TwipsPerPixel));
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
    return static_cast<long long>(std::nearbyint(value)); // the default rounding mode is to nearest, ties to even
}

} // namespace nelbo
