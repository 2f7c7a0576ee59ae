#pragma once
// Lays the grid out on pages: the grid caption, the split captions and the column headings
// (on the first page, or on every page as the print settings say), then the rows, as many as
// fit on a page. Columns that are too wide for one page go on further pages beside it.

class QPrinter;

namespace nelbo {

class PrintInfo;
class TDBGrid;

class GridPrinter {
public:
    GridPrinter(const TDBGrid& grid, const PrintInfo& info, int rowSelector);
    // Prints on the printer as it is set up; gives the number of pages (482 when the printer
    // cannot print).
    int print(QPrinter& printer) const;

private:
    const TDBGrid& m_grid;
    const PrintInfo& m_info;
    int m_rowSelector;
};

} // namespace nelbo
