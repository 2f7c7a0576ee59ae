#pragma once
// Typed text placed into a LIKE pattern of the program's SQL: matched literally, so the
// wildcards a user types (% * _ # [) stand for themselves, and quotes are doubled.

#include <QString>

namespace nelbo {

// "50%_O'Brien" gives "50[%][_]O''Brien", to stand between the pattern's own quotes and
// wildcards.
QString LikeLiteral(const QString& typed);

} // namespace nelbo
