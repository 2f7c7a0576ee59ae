/*
 * Prints a PDF document by rendering each selected page to an image and drawing it centred on the
 * printer's page. Each page is scaled to fit and rotated when its orientation differs from the
 * paper's. printPdfDocument picks the page range and drives the painter, and drawPage does the
 * geometry of one page.
 */
#include "platform/browser/pdfprinting.h"

#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace nelbo {

namespace {

// Pages are rendered no finer than this, which keeps a page's image within tens of megabytes
// even on a 1200 dpi printer.
constexpr double kMaxRenderDpi = 300.0;

void drawPage(QPainter& painter, QPdfDocument& document, int page, const QRectF& paper, double deviceDpi)
{
    const QSizeF points = document.pagePointSize(page);
    if (points.isEmpty())
        return;
    // The page is turned when exactly one of page and paper is landscape; for example, an 842×595
    // pt page on portrait paper is rotated 90°.
    const bool turn = (points.width() > points.height()) != (paper.width() > paper.height());
    const QSizeF upright = turn ? points.transposed() : points;
    const double scale = std::min(paper.width() / upright.width(), paper.height() / upright.height());
    const QSizeF target = upright * scale;

    // PDF points are 1/72 inch, so on a 600 dpi printer the cap gives 300/72 ≈ 4.17 pixels per
    // point. The image is rendered unrotated, in the page's own proportions.
    const double renderScale = std::min(deviceDpi, kMaxRenderDpi) / 72.0;
    const QSize pixels(std::lround(points.width() * renderScale), std::lround(points.height() * renderScale));
    const QImage image = document.render(page, pixels);
    if (image.isNull())
        return;

    painter.save();
    painter.translate(paper.center());
    if (turn)
        painter.rotate(90);
    const QSizeF drawn = turn ? target.transposed() : target;
    // After the translation and rotation this rectangle is centred on the origin. Its size is
    // swapped back when the page is turned, because the rotation swaps its axes on the paper.
    painter.drawImage(QRectF(QPointF(-drawn.width() / 2, -drawn.height() / 2), drawn), image);
    painter.restore();
}

} // namespace

bool printPdfDocument(QPdfDocument& document, QPrinter& printer)
{
    const int count = document.pageCount();
    if (count <= 0)
        return false;
    int first = 1;
    int last = count;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        // The printer's range counts from 1, while QPdfDocument pages count from 0. A range of 5
        // to 99 on a 10-page document prints pages 5 to 10, and a missing end means the last page.
        first = std::clamp(printer.fromPage(), 1, count);
        last = std::clamp(printer.toPage() > 0 ? printer.toPage() : count, first, count);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // This gives the printable area's size with its corner at 0,0, which is where the painter's
    // coordinates start.
    const QRectF paper = printer.pageRect(QPrinter::DevicePixel).translated(
        -printer.pageRect(QPrinter::DevicePixel).topLeft());
    for (int page = first; page <= last; ++page) {
        if (page > first)
            printer.newPage();
        drawPage(painter, document, page - 1, paper, printer.resolution());
    }
    return painter.end();
}

} // namespace nelbo
