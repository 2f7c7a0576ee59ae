#pragma once
// Text in the Lotus multi-byte character set, as readers of Lotus worksheets take their
// labels: the DOS code page 850 for the characters it has (the Lotus International Character
// Set's common letters sit where code page 850 has them), and for any other the group 0x14
// sequence, 0x14 and the character's UTF-16 unit high byte first. A character beyond the
// first 65,536 (an emoji) has no sequence.

#include <QByteArray>
#include <QStringView>

namespace nelbo::oex {

// Appends the text; false, appending nothing, when a character has no sequence.
bool appendLmbcs(QStringView text, QByteArray& out);

} // namespace nelbo::oex
