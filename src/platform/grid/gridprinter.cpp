#include "platform/grid/gridprinter.h"

#include "platform/grid/gridoutput.h"
#include "platform/grid/printinfo.h"
#include "platform/grid/tdbgrid.h"
#include "platform/win/vberror.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

namespace nelbo {

namespace {

constexpr long PrinterError = 482;

struct Band {
    std::vector<int> columns;
    std::vector<double> widths; // device pixels
};

} // namespace

GridPrinter::GridPrinter(const TDBGrid& grid, const PrintInfo& info, int rowSelector)
    : m_grid(grid), m_info(info), m_rowSelector(rowSelector)
{
}

int GridPrinter::print(QPrinter& printer) const
{
    const GridOutput out(m_grid, m_rowSelector);
    QPainter painter;
    if (!painter.begin(&printer))
        throw VbError(PrinterError, QStringLiteral("Printer error"));

    const double dpi = printer.resolution();
    const QRectF area(QPointF(0, 0), printer.pageLayout().paintRectPixels(int(dpi)).size());
    const double pad = dpi / 36; // two points
    const QFont cellFont = m_grid.font();
    const QFont headFont = m_grid.HeadFont();
    QFont captionFont = m_grid.font();
    captionFont.setBold(true);
    if (m_grid.CaptionStyle().FontSize > 0)
        captionFont.setPointSizeF(m_grid.CaptionStyle().FontSize);
    const QFontMetricsF cellMetrics(cellFont, &printer);
    const QFontMetricsF headMetrics(headFont, &printer);
    const QFontMetricsF captionMetrics(captionFont, &printer);

    // Columns into bands that fit the page's width.
    std::vector<Band> bands(1);
    double used = 0;
    int headingLines = 1;
    for (int c : out.columns()) {
        const double width = qMin(area.width(), out.width(c) * dpi / 1440.0);
        if (!bands.back().columns.empty() && used + width > area.width()) {
            bands.emplace_back();
            used = 0;
        }
        bands.back().columns.push_back(c);
        bands.back().widths.push_back(width);
        used += width;
        headingLines = qMax(headingLines, int(out.heading(c).count(QLatin1Char('\n'))) + 1);
    }

    bool anySplitCaption = false;
    for (int s = 0; s < m_grid.Splits().Count(); ++s)
        anySplitCaption = anySplitCaption || !m_grid.Splits().Item(s).Caption().isEmpty();
    const bool gridCaption = !m_grid.Caption().isEmpty();
    const double captionHeight = captionMetrics.height() + 2 * pad;
    const double splitHeight = cellMetrics.height() + 2 * pad;
    const double headingHeight = headMetrics.height() * headingLines + 2 * pad;
    const double rowHeight = cellMetrics.height() + 2 * pad;
    const bool lines = m_grid.RowDividerStyle() != 0;
    const QPen linePen(QColor(128, 128, 128), 0);

    const QColor headingFill(230, 230, 230);
    const auto drawCell = [&](const QRectF& cell, const QString& text, Qt::Alignment align, const QColor& fill,
                              const Style& look) {
        if (fill.isValid())
            painter.fillRect(cell, fill);
        if (lines || fill.isValid()) {
            painter.setPen(linePen);
            painter.drawRect(cell);
        }
        const QFont before = painter.font();
        if (look.Bold) {
            QFont bold = before;
            bold.setBold(true);
            painter.setFont(bold);
        }
        painter.setPen(look.ForeColor.isValid() ? look.ForeColor : QColor(Qt::black));
        const QRectF inner = cell.adjusted(pad, pad, -pad, -pad);
        const QString shown = text.contains(QLatin1Char('\n'))
                                  ? text
                                  : painter.fontMetrics().elidedText(text, Qt::ElideRight, int(inner.width()));
        painter.drawText(inner, int(align | Qt::AlignVCenter), shown);
        painter.setFont(before);
    };

    int pages = 0;
    qsizetype next = 0;
    bool firstChunk = true;
    do {
        const bool withCaption = gridCaption && (firstChunk || m_info.RepeatGridHeader);
        const bool withSplits = anySplitCaption && (firstChunk || m_info.RepeatSplitHeaders);
        const bool withHeadings = firstChunk || m_info.RepeatColumnHeaders;
        const double top = (withCaption ? captionHeight : 0) + (withSplits ? splitHeight : 0) +
                           (withHeadings ? headingHeight : 0);
        const qsizetype fit = qMax<qsizetype>(1, qsizetype((area.height() - top) / rowHeight));
        const qsizetype chunk = qMin(fit, out.rowCount() - next);
        for (const Band& band : bands) {
            if (pages > 0 && !printer.newPage()) {
                painter.end();
                throw VbError(PrinterError, QStringLiteral("Printer error"));
            }
            ++pages;
            double y = 0;
            if (withCaption) {
                painter.setFont(captionFont);
                painter.setPen(Qt::black);
                painter.drawText(QRectF(0, y, area.width(), captionHeight), Qt::AlignCenter, m_grid.Caption());
                y += captionHeight;
            }
            if (withSplits) {
                painter.setFont(cellFont);
                double x = 0;
                for (size_t k = 0; k < band.columns.size();) {
                    const int split = out.splitOf(band.columns[k]);
                    double width = 0;
                    while (k < band.columns.size() && out.splitOf(band.columns[k]) == split)
                        width += band.widths[k++];
                    drawCell(QRectF(x, y, width, splitHeight), m_grid.Splits().Item(split).Caption(), Qt::AlignHCenter,
                             headingFill, Style());
                    x += width;
                }
                y += splitHeight;
            }
            if (withHeadings) {
                painter.setFont(headFont);
                double x = 0;
                for (size_t k = 0; k < band.columns.size(); ++k) {
                    drawCell(QRectF(x, y, band.widths[k], headingHeight), out.heading(band.columns[k]), Qt::AlignLeft,
                             headingFill, Style());
                    x += band.widths[k];
                }
                y += headingHeight;
            }
            painter.setFont(cellFont);
            for (qsizetype i = next; i < next + chunk; ++i) {
                double x = 0;
                for (size_t k = 0; k < band.columns.size(); ++k) {
                    const int c = band.columns[k];
                    drawCell(QRectF(x, y, band.widths[k], rowHeight), out.text(i, c),
                             out.alignedRight(i, c) ? Qt::AlignRight : Qt::AlignLeft, QColor(), out.style(i, c));
                    x += band.widths[k];
                }
                y += rowHeight;
            }
        }
        next += chunk;
        firstChunk = false;
    } while (next < out.rowCount());
    painter.end();
    return pages;
}

} // namespace nelbo
