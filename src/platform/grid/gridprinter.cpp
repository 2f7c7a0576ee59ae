/*
 * Lays the grid's output out on printer pages and paints them. The constructor measures in the
 * printer's fonts, deals the GridOutput columns into bands that fit the printable width, and works
 * out how many rows fit under the headers on the first page and on the rest. Pages go band by band
 * within each chunk of rows: page p shows band p modulo the band count of chunk p divided by it.
 * paintPage draws one page for the preview or the printer, and print walks every page, throwing a
 * VbError when the printer fails.
 */
#include "platform/grid/gridprinter.h"

#include "platform/grid/printinfo.h"
#include "platform/grid/tdbgrid.h"
#include "platform/win/vberror.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

namespace nelbo {

namespace {

constexpr long PrinterError = 482;

[[noreturn]] void printerFailed()
{
    throw VbError(PrinterError, QStringLiteral("Printer error"));
}

const QColor HeadingFill(230, 230, 230);

// The widest whitespace-separated word, 0 for blank text: the narrowest a wrapping heading may be.
double longestWord(const QFontMetricsF& metrics, const QString& text)
{
    double longest = 0;
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        longest = qMax(longest, metrics.horizontalAdvance(word));
    return longest;
}

} // namespace

GridPrinter::GridPrinter(const TDBGrid& grid, const PrintInfo& info, int rowSelector, QPrinter& printer)
    : m_grid(grid), m_info(info), m_out(grid, rowSelector)
{
    const double dpi = printer.resolution();
    m_area = QRectF(QPointF(0, 0), printer.pageLayout().paintRectPixels(int(dpi)).size());
    // Two points at 72 to the inch: 16.7 pixels at 600 dpi, on each side of every cell.
    m_pad = dpi / 36; // two points
    m_cellFont = grid.font();
    m_headFont = grid.HeadFont();
    m_captionFont = grid.font();
    m_captionFont.setBold(true);
    if (grid.CaptionStyle().FontSize > 0)
        m_captionFont.setPointSizeF(grid.CaptionStyle().FontSize);
    const QFontMetricsF cellMetrics(m_cellFont, &printer);
    const QFontMetricsF headMetrics(m_headFont, &printer);
    const QFontMetricsF captionMetrics(m_captionFont, &printer);

    // Columns into bands that fit the page's width; headings wrap within their columns and
    // the tallest sets the height of them all.
    m_bands.emplace_back();
    double used = 0;
    double headingText = headMetrics.height();
    for (int c : m_out.columns()) {
        // At least as wide as the heading's longest word and the column's figures and codes,
        // measured in the printer's fonts, as the grid shows them.
        const double whole = qMax(longestWord(headMetrics, m_out.heading(c)), double(grid.widestWholeText(c, &printer)));
        // Column widths are in twips, 1440 to the inch: 1440 twips at 600 dpi give 600 pixels. A
        // column is widened to its whole text plus padding and a pixel, never beyond the printable
        // width.
        const double width = qMin(m_area.width(), qMax(m_out.width(c) * dpi / 1440.0, whole + 2 * m_pad + 1));
        // A new band starts only when the current one already holds a column, so every band has at
        // least one, even a column as wide as the page.
        if (!m_bands.back().columns.empty() && used + width > m_area.width()) {
            m_bands.emplace_back();
            used = 0;
        }
        m_bands.back().columns.push_back(c);
        m_bands.back().widths.push_back(width);
        used += width;
        // The huge height leaves the wrap bounded by the width alone.
        const QRectF inner(0, 0, qMax(1.0, width - 2 * m_pad), 1e9);
        headingText = qMax(headingText, headMetrics.boundingRect(inner, Qt::TextWordWrap, m_out.heading(c)).height());
    }

    for (int s = 0; s < grid.Splits().Count(); ++s)
        m_splitCaptions = m_splitCaptions || !grid.Splits().Item(s).Caption().isEmpty();
    // Split captions wrap within their width.
    double splitText = cellMetrics.height();
    for (Band& band : m_bands) {
        band.splits = splitRuns(band, cellMetrics);
        for (const SplitRun& run : band.splits) {
            const QRectF inner(0, 0, qMax(1.0, run.width - 2 * m_pad), 1e9);
            splitText = qMax(splitText, cellMetrics.boundingRect(inner, Qt::TextWordWrap, splitCaption(run.split)).height());
        }
    }
    m_gridCaption = !grid.Caption().isEmpty();
    m_captionHeight = captionMetrics.height() + 2 * m_pad;
    m_splitHeight = splitText + 2 * m_pad;
    m_headingHeight = headingText + 2 * m_pad;
    m_rowHeight = cellMetrics.height() + 2 * m_pad;

    // Rows left under the headers a page repeats, at least 1 so that tall headers still let pages
    // advance: a 6000-high area with a 200 caption, a 300 heading and 150 rows fits (6000 - 500) /
    // 150 = 36 rows on the first page.
    const auto fit = [this](bool first) {
        const double top = (m_gridCaption && (first || m_info.RepeatGridHeader) ? m_captionHeight : 0) +
                           (m_splitCaptions && (first || m_info.RepeatSplitHeaders) ? m_splitHeight : 0) +
                           (first || m_info.RepeatColumnHeaders ? m_headingHeight : 0);
        return qMax<qsizetype>(1, qsizetype((m_area.height() - top) / m_rowHeight));
    };
    m_firstFit = fit(true);
    m_restFit = fit(false);
    const qsizetype rest = qMax<qsizetype>(0, m_out.rowCount() - m_firstFit);
    // One chunk for the first page plus the rest rounded up: 100 rows with 36 first and 40 after
    // leave 64, so (64 + 39) / 40 = 2 and 3 chunks. With no rows there is still one chunk, so the
    // headers print.
    m_chunks = int(1 + (rest + m_restFit - 1) / m_restFit);
}

GridPrinter::Rows GridPrinter::rowsOn(int page) const
{
    const int chunk = page / int(m_bands.size());
    Rows rows;
    // With 36 and 40, chunk 2 starts at row 76 and, of 100 rows, holds the 24 that are left.
    rows.first = chunk == 0 ? 0 : m_firstFit + qsizetype(chunk - 1) * m_restFit;
    rows.count = qBound<qsizetype>(0, m_out.rowCount() - rows.first, chunk == 0 ? m_firstFit : m_restFit);
    return rows;
}

std::vector<GridPrinter::SplitRun> GridPrinter::splitRuns(const Band& band, const QFontMetricsF& metrics) const
{
    std::vector<SplitRun> runs;
    for (size_t k = 0; k < band.columns.size(); ++k) {
        const int split = m_out.splitOf(band.columns[k]);
        // Neighbouring columns of one split make one run, whose width is their sum.
        if (runs.empty() || runs.back().split != split)
            runs.push_back({split, 0});
        runs.back().width += band.widths[k];
    }
    // A band of a few narrow columns keeps its caption readable rather than many lines tall.
    if (runs.size() == 1) {
        const double oneLine = metrics.horizontalAdvance(splitCaption(runs.front().split)) + 2 * m_pad + 1;
        runs.front().width = qMin(m_area.width(), qMax(runs.front().width, oneLine));
    }
    return runs;
}

QString GridPrinter::splitCaption(int split) const
{
    return m_grid.Splits().Item(split).Caption();
}

void GridPrinter::paintCell(QPainter& painter, const QRectF& cell, const QString& text, Qt::Alignment align,
                            const QColor& fill, const Style& look, Overflow overflow) const
{
    static const QPen linePen(QColor(128, 128, 128), 0);
    if (fill.isValid())
        painter.fillRect(cell, fill);
    // Borders are drawn when the grid has row dividers, and always around the filled header cells.
    if (m_grid.RowDividerStyle() != 0 || fill.isValid()) {
        painter.setPen(linePen);
        painter.drawRect(cell);
    }
    // The font is restored at the end, so bold does not carry into the next cell.
    const QFont before = painter.font();
    if (look.Bold) {
        QFont bold = before;
        bold.setBold(true);
        painter.setFont(bold);
    }
    painter.setPen(look.ForeColor.isValid() ? look.ForeColor : QColor(Qt::black));
    const QRectF inner = cell.adjusted(m_pad, m_pad, -m_pad, -m_pad);
    // Header texts wrap; Ellipsis texts are cut to the width unless they hold line breaks, which
    // are drawn as they are; other texts are squeezed across when too wide.
    if (overflow == Overflow::Wrap) {
        painter.drawText(inner, int(align | Qt::AlignVCenter) | Qt::TextWordWrap, text);
    } else if (overflow == Overflow::Ellipsis || text.contains(QLatin1Char('\n'))) {
        const QString shown = text.contains(QLatin1Char('\n'))
                                  ? text
                                  : painter.fontMetrics().elidedText(text, Qt::ElideRight, int(inner.width()));
        painter.drawText(inner, int(align | Qt::AlignVCenter), shown);
    } else if (const double needed = QFontMetricsF(painter.font(), painter.device()).horizontalAdvance(text);
               needed > inner.width()) {
        // Squeezed across to the cell's width, every character kept.
        const double scale = inner.width() / needed;
        painter.save();
        painter.translate(inner.left(), inner.top());
        painter.scale(scale, 1);
        painter.drawText(QRectF(0, 0, needed, inner.height()), int(align | Qt::AlignVCenter), text);
        painter.restore();
    } else {
        painter.drawText(inner, int(align | Qt::AlignVCenter), text);
    }
    painter.setFont(before);
}

void GridPrinter::paintPage(QPainter& painter, int page) const
{
    const int chunk = page / int(m_bands.size());
    // Bands vary fastest: with 3 bands, page 4 is band 1 of chunk 1.
    const Band& band = m_bands[size_t(page % int(m_bands.size()))];
    const bool first = chunk == 0;
    const Rows rows = rowsOn(page);
    double y = 0;
    if (m_gridCaption && (first || m_info.RepeatGridHeader)) {
        painter.setFont(m_captionFont);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, y, m_area.width(), m_captionHeight), Qt::AlignCenter, m_grid.Caption());
        y += m_captionHeight;
    }
    if (m_splitCaptions && (first || m_info.RepeatSplitHeaders)) {
        painter.setFont(m_cellFont);
        double x = 0;
        for (const SplitRun& run : band.splits) {
            paintCell(painter, QRectF(x, y, run.width, m_splitHeight), splitCaption(run.split), Qt::AlignHCenter,
                      HeadingFill, Style(), Overflow::Wrap);
            x += run.width;
        }
        y += m_splitHeight;
    }
    if (first || m_info.RepeatColumnHeaders) {
        painter.setFont(m_headFont);
        double x = 0;
        for (size_t k = 0; k < band.columns.size(); ++k) {
            paintCell(painter, QRectF(x, y, band.widths[k], m_headingHeight), m_out.heading(band.columns[k]),
                      Qt::AlignLeft, HeadingFill, Style(), Overflow::Wrap);
            x += band.widths[k];
        }
        y += m_headingHeight;
    }
    painter.setFont(m_cellFont);
    for (qsizetype i = rows.first; i < rows.first + rows.count; ++i) {
        double x = 0;
        for (size_t k = 0; k < band.columns.size(); ++k) {
            const int c = band.columns[k];
            const QString text = m_out.text(i, c);
            paintCell(painter, QRectF(x, y, band.widths[k], m_rowHeight), text,
                      m_out.alignedRight(i, c) ? Qt::AlignRight : Qt::AlignLeft, QColor(), m_out.style(i, c),
                      m_grid.keptWhole(c, text) ? Overflow::Narrow : Overflow::Ellipsis);
            x += band.widths[k];
        }
        y += m_rowHeight;
    }
}

bool GridPrinter::print(QPrinter& printer, const WriteProgress& progress) const
{
    QPainter painter;
    // A printer that cannot start throws error 482, "Printer error".
    if (!painter.begin(&printer))
        printerFailed();
    const int pages = pageCount();
    for (int page = 0; page < pages; ++page) {
        // A new sheet before every page but the first; failing to get one ends the painter and
        // throws.
        if (page > 0 && !printer.newPage()) {
            painter.end();
            printerFailed();
        }
        paintPage(painter, page);
        // A false from the progress aborts the job and returns false, unless that page was the
        // last, which ends normally.
        if (progress && !progress(page + 1, pages) && page + 1 < pages) {
            printer.abort();
            painter.end();
            return false;
        }
    }
    painter.end();
    return true;
}

} // namespace nelbo
