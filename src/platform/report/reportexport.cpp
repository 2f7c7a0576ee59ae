/*
 * Turns laid-out pages into a file, either as CSV text built from the column headings and detail
 * rows, or as PDF drawn page by page through the shared painter. exportReport writes through a
 * save file, so the target is replaced only when all the content was written and committed. Any
 * failure discards the partial output and raises a VbError that carries the device's error text.
 */
#include "platform/report/reportexport.h"

#include "platform/report/reportpainter.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

#include <QCoreApplication>
#include <QPdfWriter>
#include <QSaveFile>

namespace nelbo::report {

namespace {

QString csvField(const QString& text)
{
    // Quotes are added only when a field holds a comma, a double quote, CR or LF; for example 5"
    // becomes "5""" and a,b becomes "a,b".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvLine(const QStringList& fields)
{
    QStringList out;
    for (const QString& field : fields)
        out.append(csvField(field));
    // CRLF ends every line, including the last one.
    return out.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

} // namespace

ExportFormat exportFormatFor(const QString& path)
{
    return path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? ExportFormat::Csv : ExportFormat::Pdf;
}

bool writePdf(const ReportPages& pages, QIODevice& device)
{
    QPdfWriter writer(&device);
    writer.setTitle(pages.title);
    writer.setCreator(QCoreApplication::applicationName());
    // The last index is pageCount() - 1, so a report with no pages paints nothing but still opens
    // and closes the writer.
    return printPages(pages, writer, 0, pages.pageCount() - 1);
}

QByteArray csvText(const ReportPages& pages)
{
    QString text = csvLine(pages.columnHeadings);
    for (const QStringList& row : pages.detailRows)
        text += csvLine(row);
    return text.toUtf8();
}

void exportReport(const ReportPages& pages, const QString& path, ExportFormat format)
{
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        if (format == ExportFormat::Csv) {
            const QByteArray bytes = csvText(pages);
            // A short write counts as a failure, just like a failed open.
            ok = file.write(bytes) == bytes.size();
        } else {
            ok = writePdf(pages, file);
        }
    }
    if (!ok || !file.commit()) {
        // The error text is read before cancelWriting, so the message names the original cause.
        const QString why = file.errorString();
        file.cancelWriting();
        throw VbError(err::PathFileAccessError, QStringLiteral("The report cannot be written to '%1': %2").arg(path, why));
    }
}

} // namespace nelbo::report
