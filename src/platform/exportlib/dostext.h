#pragma once
// Text in the DOS code page 850, the character set that readers of Lotus worksheets take
// their labels in (the Lotus International Character Set's common letters sit where
// code page 850 has them).

#include <QByteArray>
#include <QString>

namespace nelbo::oex {

// Characters the code page lacks become "?".
QByteArray toCodePage850(const QString& text);

} // namespace nelbo::oex
