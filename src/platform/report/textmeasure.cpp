#include "platform/report/textmeasure.h"

#include <QFontMetricsF>
#include <QImage>

namespace nelbo::report {

namespace {

constexpr double ReferenceDpi = 1200;

const QImage& reference()
{
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = int(ReferenceDpi / 0.0254 + 0.5);
        i.setDotsPerMeterX(dotsPerMeter);
        i.setDotsPerMeterY(dotsPerMeter);
        return i;
    }();
    return image;
}

constexpr double toPoints = 72.0 / ReferenceDpi;

} // namespace

double lineHeight(const QFont& font)
{
    return QFontMetricsF(font, &reference()).height() * toPoints;
}

double wrappedHeight(const QString& text, const QFont& font, double width)
{
    if (text.isEmpty())
        return lineHeight(font);
    const QFontMetricsF metrics(font, &reference());
    // Hinted screen fonts run a little wider than the reference; measuring in a slightly
    // narrower box reserves the line a screen may need.
    const QRectF box(0, 0, width * 0.97 / toPoints, 1e9);
    return metrics.boundingRect(box, Qt::TextWordWrap, text).height() * toPoints;
}

} // namespace nelbo::report
