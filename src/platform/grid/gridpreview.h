#pragma once
// The print preview of the grid: one page at a time, painted only when it is shown, so that
// a preview of a million rows opens at once and holds one page in memory. The tool bar
// moves between pages, zooms, turns the paper, opens the page set-up and asks to print,
// which closes it: the caller then prints on the printer as the preview left it.

#include <QDialog>
#include <QImage>

#include <memory>

class QAction;
class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;

namespace nelbo {

class GridPrinter;
class PrintInfo;
class TDBGrid;

class GridPreview : public QDialog {
    Q_OBJECT

public:
    GridPreview(const TDBGrid& grid, const PrintInfo& info, int rowSelector, QPrinter& printer,
                QWidget* parent = nullptr);
    ~GridPreview() override;

    int pageCount() const;
    int currentPage() const { return m_page; } // from 0
    // The user chose Print and confirmed the print dialog.
    bool printAsked() const { return m_printAsked; }
    void setCurrentPage(int page);
    // The layout the pages are painted from.
    const GridPrinter& layout() const { return *m_layout; }
    // One page painted at the given size in pixels.
    QImage renderPage(int page, const QSize& size) const;
    // The tool bar's commands by name: "First", "Previous", "Next", "Last", "FitWidth",
    // "FitPage", "ZoomIn", "ZoomOut", "Portrait", "Landscape", "PageSetup", "Print".
    QAction* action(const QString& name) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class PageView;

    void relayout();
    void fitToScreen();
    void showPage();
    void zoomBy(double factor);
    void setFit(int fit);
    void turn(bool landscape);
    void pageSetup();
    void print();

    const TDBGrid& m_grid;
    const PrintInfo& m_info;
    int m_rowSelector;
    QPrinter& m_printer;
    std::unique_ptr<GridPrinter> m_layout;
    int m_page = 0;
    bool m_printAsked = false;
    QScrollArea* m_scroll = nullptr;
    PageView* m_view = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageTotal = nullptr;
};

} // namespace nelbo
