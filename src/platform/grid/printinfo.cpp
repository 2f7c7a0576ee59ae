#include "platform/grid/printinfo.h"

#include "platform/grid/gridprinter.h"
#include "platform/grid/tdbgrid.h"
#include "platform/win/dialogs.h"

#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <cmath>

namespace nelbo {

namespace {

// Paper sizes by the printer-settings codes the program stores.
struct Paper {
    int code;
    QPageSize::PageSizeId id;
};
constexpr Paper Papers[] = {
    {1, QPageSize::Letter}, {3, QPageSize::Tabloid}, {4, QPageSize::Ledger}, {5, QPageSize::Legal},
    {7, QPageSize::Executive}, {8, QPageSize::A3}, {9, QPageSize::A4}, {11, QPageSize::A5},
    {12, QPageSize::JisB4}, {13, QPageSize::JisB5},
};

constexpr double TwipsPerPoint = 20;

} // namespace

PrintInfo::PrintInfo(TDBGrid* grid) : m_grid(grid)
{
}

PrintInfo::~PrintInfo() = default;

QPrinter& PrintInfo::Printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void PrintInfo::applyTo(QPrinter& printer) const
{
    QPageSize::PageSizeId id = QPageSize::Letter;
    for (const Paper& paper : Papers)
        if (paper.code == PageSize)
            id = paper.id;
    printer.setPageSize(QPageSize(id));
    printer.setPageOrientation(PageOrientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(MarginLeft / TwipsPerPoint, MarginTop / TwipsPerPoint,
                                     MarginRight / TwipsPerPoint, MarginBottom / TwipsPerPoint),
                           QPageLayout::Point);
}

void PrintInfo::takeFrom(const QPrinter& printer)
{
    const QPageLayout layout = printer.pageLayout();
    PageOrientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
    for (const Paper& paper : Papers)
        if (paper.id == layout.pageSize().id())
            PageSize = paper.code;
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    MarginLeft = std::round(margins.left() * TwipsPerPoint);
    MarginTop = std::round(margins.top() * TwipsPerPoint);
    MarginRight = std::round(margins.right() * TwipsPerPoint);
    MarginBottom = std::round(margins.bottom() * TwipsPerPoint);
}

bool PrintInfo::PageSetup()
{
    QPrinter& printer = Printer();
    applyTo(printer);
    if (!nelbo::PageSetup(printer))
        return false;
    takeFrom(printer);
    return true;
}

void PrintInfo::PrintData(int rowSelector)
{
    QPrinter& printer = Printer();
    applyTo(printer);
    GridPrinter(*m_grid, *this, rowSelector).print(printer);
}

void PrintInfo::PrintPreview(int rowSelector)
{
    QPrinter& printer = Printer();
    applyTo(printer);
    QPrintPreviewDialog dialog(&printer, m_grid->window());
    dialog.setWindowTitle(QStringLiteral("Print Preview"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [this, rowSelector](QPrinter* target) { GridPrinter(*m_grid, *this, rowSelector).print(*target); });
    showModal(dialog);
}

} // namespace nelbo
