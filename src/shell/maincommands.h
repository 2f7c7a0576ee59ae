#pragma once
// Helpers of the main window's File commands that touch no widget.

#include <QString>

namespace nelbo {

// A data file chosen in the second edition is passed on with "N" before the extension of its
// file name ("/d/ABC.mdb" -> "/d/ABCN.mdb"); opening it drops that letter again. A file name
// without an extension raises 5.
QString WithEditionLetter(const QString& path);

} // namespace nelbo
