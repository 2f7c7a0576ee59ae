#pragma once
// Opening a file or a web address with the desktop's own program for it.

#include <QString>

namespace nelbo {

// A text with a scheme ("https://...", "mailto:...") opens as an address, anything else as a
// local file. False, after telling the user, when the desktop has nothing to open it with
// (no web browser installed, say). Tests catch the opening with
// QDesktopServices::setUrlHandler.
bool OpenWithDesktop(const QString& pathOrUrl);

} // namespace nelbo
