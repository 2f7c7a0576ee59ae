#pragma once
// Writing a laid-out report to a file: PDF, or the detail lines as CSV.

#include "platform/report/reportpages.h"

#include <QByteArray>
#include <QString>

class QIODevice;

namespace nelbo::report {

enum class ExportFormat { Pdf, Csv };

// CSV for a name ending in ".csv" (any case), PDF for any other.
ExportFormat exportFormatFor(const QString& path);

// Writes the whole file or nothing: a failure leaves an earlier file of that name as it was.
// Throws VbError 75 naming the file.
void exportReport(const ReportPages& pages, const QString& path, ExportFormat format);

bool writePdf(const ReportPages& pages, QIODevice& device);
// Column headings, then one line per detail line; fields quoted where they need it.
QByteArray csvText(const ReportPages& pages);

} // namespace nelbo::report
