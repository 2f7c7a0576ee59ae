#pragma once
// Lays the grid out on pages: the grid caption, the split captions and the column headings
// (on the first page, or on every page as the print settings say), then the rows, as many as
// fit on a page. Columns that are too wide for one page go on further pages beside it.
// Every row has the same height, so the page breaks are worked out once without reading
// a row; a page reads and paints only its own rows.

#include "platform/grid/gridoutput.h"
#include "platform/win/writeprogress.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRectF>

#include <vector>

class QPainter;
class QPrinter;

namespace nelbo {

class PrintInfo;
class TDBGrid;

class GridPrinter {
public:
    // The layout for the printer's paper, margins and resolution as they are now.
    GridPrinter(const TDBGrid& grid, const PrintInfo& info, int rowSelector, QPrinter& printer);

    int pageCount() const { return m_chunks * int(m_bands.size()); }
    // The rows a page shows, by their position among the rows put out.
    struct Rows {
        qsizetype first = 0;
        qsizetype count = 0;
    };
    Rows rowsOn(int page) const;

    // Paints one page; the painter's device resolves fonts at the printer's resolution.
    void paintPage(QPainter& painter, int page) const;

    // Prints every page on the printer. After each page `progress` hears the pages done; when
    // it answers false the print stops there, with whole pages only, and the job is aborted
    // where the printer can; the answer is then false. A printer that fails raises 482.
    bool print(QPrinter& printer, const WriteProgress& progress = {}) const;

private:
    // Neighbouring columns of a band under one split, and the width of its caption.
    struct SplitRun {
        int split = 0;
        double width = 0;
    };
    struct Band {
        std::vector<int> columns;
        std::vector<double> widths; // printer pixels
        std::vector<SplitRun> splits;
    };

    // The split captions over a band: each over its own columns; the only one of a band as wide
    // as its text needs, up to the page's width.
    std::vector<SplitRun> splitRuns(const Band& band, const QFontMetricsF& metrics) const;
    QString splitCaption(int split) const;

    // How a cell's text that is wider than its cell is drawn: on one line cut short with an
    // ellipsis (a title), broken at words (a heading), or narrowed to fit whole (a figure or a
    // code, which must never lose a character).
    enum class Overflow { Ellipsis, Wrap, Narrow };
    void paintCell(QPainter& painter, const QRectF& cell, const QString& text, Qt::Alignment align,
                   const QColor& fill, const Style& look, Overflow overflow) const;

    const TDBGrid& m_grid;
    const PrintInfo& m_info;
    GridOutput m_out;
    QRectF m_area;
    double m_pad = 0;
    QFont m_cellFont;
    QFont m_headFont;
    QFont m_captionFont;
    std::vector<Band> m_bands;
    bool m_gridCaption = false;
    bool m_splitCaptions = false;
    double m_captionHeight = 0;
    double m_splitHeight = 0;
    double m_headingHeight = 0;
    double m_rowHeight = 0;
    qsizetype m_firstFit = 1; // rows on the first pages
    qsizetype m_restFit = 1;  // rows on each later page
    int m_chunks = 1;         // runs of rows, each across every band
};

} // namespace nelbo
