/*
 * Shows one report page as an image on a grey desk inside a scroll area. Every change of pages,
 * page index or zoom goes through render. render rasterises the page at the screen's logical DPI
 * times the effective zoom and the device pixel ratio, then hands the image to the inner Sheet,
 * which sizes itself to the image plus the desk margin. In the fit modes, a resize re-renders only
 * when the fitted zoom differs from the zoom of the picture last shown.
 */
#include "platform/report/reportpageview.h"

#include "platform/report/reportpainter.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace nelbo::report {

namespace {
constexpr int Desk = 16; // grey margin around the sheet, pixels
constexpr int MinZoom = 10;
constexpr int MaxZoom = 400;
const QColor DeskColor(0x80, 0x80, 0x80);
} // namespace

class ReportPageView::Sheet : public QWidget {
public:
    using QWidget::QWidget;
    void setPicture(const QImage& image)
    {
        m_image = image;
        const QSizeF size = image.deviceIndependentSize();
        // The size is in logical pixels: the image size is rounded up, then Desk is added on each
        // side. For example, a 612×792 image at ratio 1 gives 644×824.
        setFixedSize(int(std::ceil(size.width())) + 2 * Desk, int(std::ceil(size.height())) + 2 * Desk);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (m_image.isNull())
            return;
        const QRectF sheet(QPointF(Desk, Desk), m_image.deviceIndependentSize());
        // The shadow is filled before the image, so only a 3-pixel strip shows to the right and
        // below.
        painter.fillRect(sheet.translated(3, 3), QColor(0x50, 0x50, 0x50)); // shadow
        painter.drawImage(sheet.topLeft(), m_image);
    }

private:
    QImage m_image;
};

ReportPageView::ReportPageView(QWidget* parent)
    : QScrollArea(parent)
    , m_sheet(new Sheet)
{
    setWidget(m_sheet);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette desk = viewport()->palette();
    desk.setColor(QPalette::Window, DeskColor);
    viewport()->setPalette(desk);
    viewport()->setAutoFillBackground(true);
    // The sheet keeps the fixed size set by setPicture, and the scroll bars appear when it is
    // larger than the viewport.
    setWidgetResizable(false);
    setFocusPolicy(Qt::StrongFocus);
}

void ReportPageView::setPages(std::shared_ptr<const ReportPages> pages, int index)
{
    m_pages = std::move(pages);
    // The index is clamped into range, and a report with no pages still gets 0.
    m_index = m_pages ? std::clamp(index, 0, std::max(0, m_pages->pageCount() - 1)) : 0;
    render();
}

void ReportPageView::setPage(int index)
{
    if (!m_pages)
        return;
    index = std::clamp(index, 0, std::max(0, m_pages->pageCount() - 1));
    if (index == m_index)
        return;
    m_index = index;
    render();
    // The view returns to the top only on a real page change, because an unchanged index returns
    // early.
    verticalScrollBar()->setValue(0);
}

void ReportPageView::setZoom(int zoom)
{
    // The codes 1 and 2 lie below MinZoom, so clamping can never turn a percentage into a fit
    // code.
    m_zoom = (zoom == FitWidth || zoom == FitPage) ? zoom : std::clamp(zoom, MinZoom, MaxZoom);
    render();
}

int ReportPageView::effectiveZoom() const
{
    if (m_zoom != FitWidth && m_zoom != FitPage)
        return m_zoom;
    // Without pages, a 612×792 point sheet stands in for the paper.
    const QSizeF paper = m_pages ? m_pages->pageSize() : QSizeF(612, 792);
    const double dpi = logicalDpiX();
    const double width = paper.width() * dpi / 72.0;
    const double height = paper.height() * dpi / 72.0;
    // Room inside the desk margins; the scroll bar's width is kept free so fitting does not flip it on and off.
    const QSize room = maximumViewportSize() - QSize(2 * Desk + verticalScrollBar()->sizeHint().width(), 2 * Desk);
    double factor = room.width() / width;
    if (m_zoom == FitPage)
        factor = std::min(factor, room.height() / height);
    // For example, 612 points at 96 dpi is 816 pixels, and a room 800 pixels wide gives a factor
    // of 0.98, which becomes 98 per cent.
    return std::clamp(int(std::floor(factor * 100)), MinZoom, MaxZoom);
}

void ReportPageView::scrollToPoint(double y)
{
    const double scale = logicalDpiY() / 72.0 * effectiveZoom() / 100.0;
    // The scale converts points to pixels at the current zoom. Subtracting 4 leaves y four pixels
    // below the top edge, and the scroll bar keeps the value within its range.
    verticalScrollBar()->setValue(int(Desk + y * scale) - 4);
}

void ReportPageView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    if ((m_zoom == FitWidth || m_zoom == FitPage) && effectiveZoom() != m_rendered)
        render();
}

void ReportPageView::render()
{
    if (!m_pages || m_pages->pageCount() == 0) {
        m_sheet->setPicture({});
        return;
    }
    // The zoom of this render is remembered so that resizeEvent can skip re-rendering when the
    // fitted zoom comes out the same.
    m_rendered = effectiveZoom();
    const double ratio = devicePixelRatioF();
    // The pixel ratio is folded into the DPI so the image stays sharp on dense screens.
    // setDevicePixelRatio then brings its logical size back to the zoomed size.
    QImage image = pageImage(*m_pages, m_index, logicalDpiX() * m_rendered / 100.0 * ratio);
    image.setDevicePixelRatio(ratio);
    m_sheet->setPicture(image);
}

} // namespace nelbo::report
