#include "platform/grid/printinfo.h"

#include "platform/grid/gridpreview.h"
#include "platform/grid/gridprinter.h"
#include "platform/grid/tdbgrid.h"
#include "platform/win/dialogs.h"
#include "platform/win/targetfile.h"

#include <QDir>
#include <QLibrary>
#include <QLibraryInfo>
#include <QLocale>
#include <QPageSize>
#include <QPrinter>
#include <QThreadPool>

#include <cmath>
#include <memory>
#include <mutex>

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

// A print to a PDF file goes to a scratch file beside it (made as any new file of the user's,
// as the umask leaves it), which takes the file's place only when every page is printed: a
// stopped or failed print leaves the file that was there.
class PdfReplacement {
public:
    explicit PdfReplacement(QPrinter& printer) : m_printer(printer), m_target(printer.outputFileName())
    {
        if (printer.outputFormat() != QPrinter::PdfFormat || m_target.isEmpty())
            return;
        try {
            m_partial = std::make_unique<TargetFile>(m_target, TargetFile::ReplaceReadOnly);
        } catch (const VbError&) {
            return; // printed in place; the printer reports a folder it cannot write
        }
        printer.setOutputFileName(m_partial->scratchPath());
    }
    ~PdfReplacement()
    {
        if (m_partial)
            m_printer.setOutputFileName(m_target);
    }
    PdfReplacement(const PdfReplacement&) = delete;
    PdfReplacement& operator=(const PdfReplacement&) = delete;

    // False when the whole file could not take the old one's place (the old file stays).
    bool complete()
    {
        if (!m_partial)
            return true;
        try {
            m_partial->commit();
        } catch (const VbError&) {
            return false;
        }
        return true;
    }

private:
    QPrinter& m_printer;
    QString m_target;
    std::unique_ptr<TargetFile> m_partial;
};

bool printOn(QPrinter& printer, const GridPrinter& pages, const WriteProgress& progress)
{
    PdfReplacement pdf(printer);
    return pages.print(printer, progress) && pdf.complete();
}

// The first printer made loads Qt's printing plugin and the print system's many libraries, a
// wait the first preview would show: they are loaded beside the windows once a grid is made.
void loadPrintSupportAhead()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QThreadPool::globalInstance()->start([] {
            const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/printsupport"));
            for (const QString& name : plugins.entryList(QDir::Files)) {
                QLibrary plugin(plugins.filePath(name));
                plugin.load(); // kept loaded: Qt takes it from here
            }
        });
    });
}

} // namespace

PrintInfo::PrintInfo(TDBGrid* grid) : m_grid(grid)
{
    loadPrintSupportAhead();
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

bool PrintInfo::pagesAgreed(int pages, const QString& title, const QString& question)
{
    if (pages <= PagesToAsk)
        return true;
    const QString count = QLocale(QLocale::English, QLocale::UnitedStates).toString(pages);
    return MsgBox(question.arg(count), vbYesNo | vbQuestion, title) == vbYes;
}

bool PrintInfo::PrintData(int rowSelector, const WriteProgress& progress)
{
    QPrinter& printer = Printer();
    applyTo(printer);
    const GridPrinter pages(*m_grid, *this, rowSelector, printer);
    if (!pagesAgreed(pages.pageCount(), QStringLiteral("Print"), QStringLiteral("The grid prints on %1 pages. Print them all?")))
        return false;
    return printOn(printer, pages, progress);
}

bool PrintInfo::PrintPreview(int rowSelector, const WriteProgress& progress)
{
    QPrinter& printer = Printer();
    applyTo(printer);
    GridPreview preview(*m_grid, *this, rowSelector, printer, m_grid->window());
    if (!pagesAgreed(preview.pageCount(), QStringLiteral("Print Preview"),
                     QStringLiteral("The preview has %1 pages. Show them?")))
        return true;
    // The preview's Print prints on the printer as the preview left it (paper, orientation).
    showModal(preview);
    return !preview.printAsked() || printOn(printer, GridPrinter(*m_grid, *this, rowSelector, printer), progress);
}

} // namespace nelbo
