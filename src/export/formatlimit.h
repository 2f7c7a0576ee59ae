#pragma once
// A save that asks more of its format than the format holds (rows, columns, a number, a text or
// a row too large, characters it has no place for) is refused in the program's words, as that
// format's limit: a plain box, without the error box's heading or number.

#include <QString>

namespace nelbo {

class VbError;

// Whether the error is a format's limit: the save's own check of the rows and columns a
// format holds, or what a Jet table refuses as more than it holds.
bool IsFormatLimit(const VbError& error);

// Says the limit.
void ShowFormatLimit(const QString& text);

} // namespace nelbo
