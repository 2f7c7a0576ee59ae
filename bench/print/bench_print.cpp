// bench_print [ROWS] [PAGES]: the grid bound to a generated table of ROWS rows (1,000,000 by
// default): the print preview's first and last page with the peak memory, then a print to a
// PDF file stopped after PAGES pages (200 by default). It fails when the preview window is not
// shown with its pages or the PDF file is not written.

#include "numberedtable.h"
#include "processmemory.h"
#include "proof.h"

#include "platform/grid/gridpreview.h"
#include "platform/grid/gridprinter.h"
#include "platform/grid/printinfo.h"
#include "platform/grid/tdbgrid.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextStream>

using namespace nelbo;

namespace {

// Prints one figure as "name: figure" on its own line of standard output.
void report(const QString& name, const QString& figure)
{
    QTextStream(stdout) << name << ": " << figure << Qt::endl;
}

// Milliseconds as seconds with two decimals: 1234 gives "1.23 s".
QString seconds(qint64 ms)
{
    return QStringLiteral("%1 s").arg(ms / 1000.0, 0, 'f', 2);
}

// A table shaped like a published one: an area code and title, then figures.
jet::ConnectionPtr establishments(const QString& path, int rows)
{
    // Each row comes from its number i; for i = 42 that is GEO_ID "05000US00042", GEO_TTL "County
    // 42", ESTAB 42 (42 % 977), EMP 294 (42 * 7 % 100003) and PAYANN 136.5.
    return bench::numberedTable(path, QStringLiteral("Est"),
                                {{QStringLiteral("GEO_ID"), jet::adVarWChar, 12},
                                 {QStringLiteral("GEO_TTL"), jet::adVarWChar, 40},
                                 {QStringLiteral("ESTAB"), jet::adInteger, 0},
                                 {QStringLiteral("EMP"), jet::adInteger, 0},
                                 {QStringLiteral("PAYANN"), jet::adDouble, 0}},
                                rows, "printf('05000US%05d', i), 'County ' || i, i % 977, i * 7 % 100003, i * 3.25");
}

} // namespace

int main(int argc, char** argv)
{
    // With no platform chosen by the caller, the offscreen one lets the preview window be shown
    // and painted without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    const int pages = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 200;
    // A count that is not a number reads as 0 through toInt, so it fails here too.
    bench::require(rows > 0 && pages > 0, QStringLiteral("no rows to preview or no pages to print"));
    QTemporaryDir folder;
    const jet::ConnectionPtr conn = establishments(folder.filePath(QStringLiteral("big.db")), rows);

    TDBGrid grid;
    grid.setCaption(QStringLiteral("Establishments by county"));
    auto rs = jet::Recordset::create();
    rs->Open(QStringLiteral("select * from Est"), conn, jet::adOpenStatic, jet::adLockReadOnly);
    grid.setDataSource(rs);
    PrintInfo& info = grid.PrintInfo();
    QPrinter& printer = info.Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    info.applyTo(printer);
    // Taken before the preview exists, so it can be set against the peak reported after the
    // preview's pages are painted.
    report(QStringLiteral("memory before the preview"), QStringLiteral("%1 MB").arg(bench::currentMb(), 0, 'f', 1));

    QElapsedTimer timer;
    timer.start();
    {
        GridPreview preview(grid, info, AllRows, printer);
        preview.show();
        preview.grab(); // paints the first page
        bench::require(preview.isVisible() && preview.pageCount() > 0, QStringLiteral("the preview window shows no pages"));
        // The first page's time covers showing the window as well as painting it.
        const qint64 first = timer.elapsed();
        timer.restart();
        // Jumping to the last page is timed on its own, from the restart above.
        preview.setCurrentPage(preview.pageCount() - 1);
        preview.grab();
        const qint64 last = timer.elapsed();
        report(QStringLiteral("preview of %1 rows").arg(QLocale(QLocale::English).toString(rows)),
               QStringLiteral("first page %1, peak memory %2 MB").arg(seconds(first)).arg(bench::peakMb(), 0, 'f', 1));
        report(QStringLiteral("preview, last of its %1 pages").arg(preview.pageCount()), seconds(last));
    }

    // The PDF's name is set only after the preview, just before the print that writes it.
    printer.setOutputFileName(folder.filePath(QStringLiteral("print.pdf")));
    const GridPrinter layout(grid, info, AllRows, printer);
    qint64 done = 0;
    timer.restart();
    // The callback is given the pages done so far and returns whether to go on: with PAGES 200 it
    // returns false once 200 are done, and `done` keeps the last count.
    layout.print(printer, [pages, &done](qint64 pagesDone, qint64) {
        done = pagesDone;
        return done < pages;
    });
    const qint64 printed = timer.elapsed();
    bench::require(QFileInfo(folder.filePath(QStringLiteral("print.pdf"))).size() > 0, QStringLiteral("no PDF file was written"));
    // A table of fewer pages than PAGES is printed whole, so 120 pages against PAGES 200 must give
    // done == 120.
    bench::require(done == std::min<qint64>(pages, layout.pageCount()),
                   QStringLiteral("%1 of the first %2 pages were printed").arg(done).arg(pages));
    report(QStringLiteral("print to PDF, first %1 of %2 pages").arg(done).arg(layout.pageCount()),
           QStringLiteral("%1, %2 ms a page, peak memory %3 MB")
               .arg(seconds(printed))
               .arg(double(printed) / double(done), 0, 'f', 1)
               .arg(bench::peakMb(), 0, 'f', 1));
    return 0;
}
