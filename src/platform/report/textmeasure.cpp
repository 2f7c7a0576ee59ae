/*
 * Measures text in points by laying it out against a 1×1 image set to 1200 dots per inch, then
 * scaling its units back to points. wrappedLines breaks each "\n"-separated paragraph with
 * QTextLayout in a slightly narrower box and trims the spaces that end each line. wrappedHeight
 * multiplies that line count by lineHeight.
 */
#include "platform/report/textmeasure.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

#include <algorithm>

namespace nelbo::report {

namespace {

constexpr double ReferenceDpi = 1200;

const QImage& reference()
{
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        // 1200 / 0.0254 is about 47244.09 dots per metre; adding 0.5 before truncating rounds it
        // to 47244.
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

QStringList wrappedLines(const QString& text, const QFont& font, double width)
{
    // Hinted screen fonts run a little wider than the reference; breaking in a slightly
    // narrower box leaves the room a screen may need on each line.
    const double lineWidth = width * 0.97 / toPoints;
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font, &reference());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(lineWidth);
            QString part = paragraph.mid(line.textStart(), line.textLength());
            // Spaces where a line breaks belong to that line in the layout; they are dropped so
            // that the stored text ends at its last visible character.
            while (!part.isEmpty() && part.back().isSpace())
                part.chop(1);
            lines << part;
        }
        layout.endLayout();
        if (paragraph.isEmpty())
            lines << QString();
    }
    return lines;
}

double wrappedHeight(const QString& text, const QFont& font, double width)
{
    // At least one line height, even when no line was produced.
    return std::max<qsizetype>(wrappedLines(text, font, width).size(), 1) * lineHeight(font);
}

} // namespace nelbo::report
