#pragma once
// Opening a file or a web address with the desktop's own program for it.

#include <QString>

namespace nelbo {

// A text with a scheme ("https://...", "mailto:...") opens as an address, anything else as a
// local file. False when the desktop has nothing to open it with. Tests catch the opening with
// QDesktopServices::setUrlHandler.
bool OpenWithDesktop(const QString& pathOrUrl);

} // namespace nelbo
