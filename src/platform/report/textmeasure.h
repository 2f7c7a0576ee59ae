#pragma once
// Text sizes in points, measured at a high resolution so that the screen, the printer and
// PDF agree on where lines break.

#include <QFont>
#include <QString>

namespace nelbo::report {

double lineHeight(const QFont& font);
// The height of the text wrapped at word breaks within `width` points.
double wrappedHeight(const QString& text, const QFont& font, double width);

} // namespace nelbo::report
