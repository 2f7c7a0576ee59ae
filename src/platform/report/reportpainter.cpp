/*
 * Draws page items on any paint device by scaling their point coordinates by the device's logical
 * DPI over 72. paintPage draws lines, boxes and texts. pageImage wraps paintPage in a white image
 * at a chosen DPI for the viewer. printPages puts the report's paper on the device with no
 * margins, calls paintPage once per page, and starts a new sheet between pages. Each text is
 * either elided on a single line or drawn as lines broken by wrappedLines.
 */
#include "platform/report/reportpainter.h"

#include "platform/report/textmeasure.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace nelbo::report {

namespace {

Qt::Alignment alignmentOf(const Style& style)
{
    Qt::Alignment flags;
    switch (style.align) {
    case Align::Left: flags = Qt::AlignLeft; break;
    case Align::Center: flags = Qt::AlignHCenter; break;
    case Align::Right: flags = Qt::AlignRight; break;
    }
    switch (style.valign) {
    case VAlign::Top: flags |= Qt::AlignTop; break;
    case VAlign::Middle: flags |= Qt::AlignVCenter; break;
    case VAlign::Bottom: flags |= Qt::AlignBottom; break;
    }
    return flags;
}

// Lines broken where the report measured them, so that a screen's wider glyphs never add a
// line that runs into the item below.
void drawLines(QPainter& painter, const QRectF& rect, const Style& style, const QStringList& lines, double lineHeight)
{
    // The block height is the line count times the line height: Middle centres the block and
    // Bottom pushes it down. For example, 3 lines of 12 pixels in a 60-pixel box under Middle
    // start 12 pixels below the top.
    const double block = lines.size() * lineHeight;
    double top = rect.top();
    if (style.valign == VAlign::Middle)
        top += (rect.height() - block) / 2;
    else if (style.valign == VAlign::Bottom)
        top += rect.height() - block;
    // Only the horizontal alignment is kept, because each line gets its own top-aligned rectangle.
    // TextDontClip lets a line that is too long spill over instead of vanishing.
    const int flags = int(alignmentOf(style) & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
    for (const QString& line : lines) {
        painter.drawText(QRectF(rect.left(), top, rect.width(), lineHeight), flags, line);
        top += lineHeight;
    }
}

} // namespace

void paintPage(QPainter& painter, const ReportPages& pages, int index)
{
    // An index out of range draws nothing.
    if (index < 0 || index >= pages.pageCount())
        return;
    const QPaintDevice* device = painter.device();
    // At 72 dpi the scale is 1; at 300 dpi one point is about 4.17 dots.
    const double sx = device->logicalDpiX() / 72.0;
    const double sy = device->logicalDpiY() / 72.0;
    auto scaled = [&](const QRectF& r) { return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy); };
    // Thin lines stay visible on the screen.
    auto penWidth = [&](double points) { return std::max(points * sx, 1.0); };

    // save and restore leave the caller's pen, brush, font and render hints as they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const PageItem& item : pages.pages.at(index).items) {
        const QRectF rect = scaled(item.rect);
        switch (item.kind) {
        case PageItem::Kind::Line:
            painter.setPen(QPen(item.style.color, penWidth(item.lineWidth)));
            painter.drawLine(rect.topLeft(), rect.topRight());
            break;
        case PageItem::Kind::Box:
            // An invalid fill colour means no fill, and a lineWidth of 0 means no border.
            if (item.fill.isValid())
                painter.fillRect(rect, item.fill);
            if (item.lineWidth > 0) {
                painter.setPen(QPen(item.style.color, penWidth(item.lineWidth)));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(rect);
            }
            break;
        case PageItem::Kind::Text: {
            if (item.style.background.isValid())
                painter.fillRect(rect, item.style.background);
            // itemText fills in the page numbers for this page index, so page fields render
            // correctly on every sheet.
            const QString text = pages.itemText(item, index);
            if (text.isEmpty())
                break;
            const QFont font = styleFont(item.style, pages.fontFamily);
            painter.setFont(font);
            painter.setPen(item.style.color);
            // A box of one line cuts its text short with an ellipsis; a taller one wraps.
            const bool wrap = item.wrap || text.contains(QLatin1Char('\n')) || item.rect.height() >= 1.8 * lineHeight(font);
            if (wrap) {
                drawLines(painter, rect, item.style, wrappedLines(text, font, item.rect.width()), lineHeight(font) * sy);
            } else {
                // Metrics are taken for the target device, so elision fits the width at that
                // device's resolution.
                const QFontMetricsF metrics(font, painter.device());
                painter.drawText(rect, int(alignmentOf(item.style)) | Qt::TextSingleLine | Qt::TextDontClip,
                                 metrics.elidedText(text, Qt::ElideRight, rect.width()));
            }
            break;
        }
        }
    }
    painter.restore();
}

QImage pageImage(const ReportPages& pages, int index, double dpi)
{
    const QSizeF paper = pages.pageSize();
    // Each side is at least one pixel. For example, an A4 sheet of 595×842 points at 96 dpi gives
    // 794×1123 pixels.
    QImage image(std::max(1, int(std::lround(paper.width() * dpi / 72.0))), std::max(1, int(std::lround(paper.height() * dpi / 72.0))),
                 QImage::Format_ARGB32_Premultiplied);
    // Storing the DPI on the image makes its logicalDpiX and logicalDpiY report dpi, which is what
    // paintPage scales by.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, pages, index);
    return image;
}

bool printPages(const ReportPages& pages, QPagedPaintDevice& device, int first, int last)
{
    // The whole sheet is ours: the report keeps its own margins.
    QPageLayout layout = pages.pageLayout;
    // Full-page mode with zero margins puts the painter's origin at the paper's corner, matching
    // the item coordinates.
    layout.setMode(QPageLayout::FullPageMode);
    layout.setMargins(QMarginsF(0, 0, 0, 0));
    device.setPageLayout(layout);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    first = std::max(first, 0);
    // The range is clamped to existing pages; if last falls below first, no page is painted but
    // the painter still begins and ends.
    last = std::min(last, pages.pageCount() - 1);
    for (int i = first; i <= last; ++i) {
        // newPage is called only between pages, so the output has no blank leading sheet.
        if (i > first)
            device.newPage();
        paintPage(painter, pages, i);
    }
    return painter.end();
}

} // namespace nelbo::report
