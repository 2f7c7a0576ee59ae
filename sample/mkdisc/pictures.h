#pragma once
// The pictures the program loads, drawn by the tool: the second edition's main-panel logo, the
// office logo and seal, the About box's icon, the grid caption's gradients and the splash logo.

#include <QString>
#include <QStringList>

namespace nelbo::mkdisc {

// Writes the Auxil pictures and the program folder's pictures; returns the files written.
QStringList writePictures(const QString& auxil, const QString& programFolder);

} // namespace nelbo::mkdisc
