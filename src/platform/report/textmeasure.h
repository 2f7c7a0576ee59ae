#pragma once
// Text sizes in points, measured at a high resolution so that the screen, the printer and
// PDF agree on where lines break.

#include <QFont>
#include <QString>
#include <QStringList>

namespace nelbo::report {

double lineHeight(const QFont& font);
// The lines of the text wrapped at word breaks within `width` points ("\n" breaks a line);
// every device draws these same lines, one line height apart.
QStringList wrappedLines(const QString& text, const QFont& font, double width);
// The height of those lines.
double wrappedHeight(const QString& text, const QFont& font, double width);

} // namespace nelbo::report
