#pragma once
// Text for XML and HTML files: only the characters XML 1.0 allows in a document.

#include <QString>
#include <QStringView>

namespace nelbo {

// The text without the characters XML 1.0 forbids even as references: controls other than
// tab, line feed and carriage return, unpaired surrogates, U+FFFE and U+FFFF.
QString xmlAllowed(QStringView text);

} // namespace nelbo
