#pragma once
// Drawing laid-out pages on any paint device: the screen (through an image), a printer or a
// PDF file. Items are placed in points and scaled by the device's resolution.

#include "platform/report/reportpages.h"

#include <QImage>

class QPainter;
class QPagedPaintDevice;

namespace nelbo::report {

// Draws page `index` (0-based); the painter's origin is the top-left corner of the paper.
void paintPage(QPainter& painter, const ReportPages& pages, int index);

// The page as a white sheet at `dpi` dots per inch.
QImage pageImage(const ReportPages& pages, int index, double dpi);

// Pages first to last (0-based) on a printer or PDF writer, each on a sheet of the report's
// paper. False when the device cannot be painted on.
bool printPages(const ReportPages& pages, QPagedPaintDevice& device, int first, int last);

} // namespace nelbo::report
