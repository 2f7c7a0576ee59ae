#pragma once
// Placing outside text into the program's SQL: values go between the SQL text's own single
// quotes with each quote doubled; a table name taken from a file name is bracketed.

#include <QString>

namespace nelbo {

// The value with every ' doubled, to stand between quotes: "O'Hare" gives "O''Hare".
QString SqlValue(const QString& value);

// The name in brackets ("TL0200A1" gives "[TL0200A1]"); a name already bracketed stays as it
// is. A name that cannot be bracketed (it holds "]") raises error 3125.
QString SqlName(const QString& name);

} // namespace nelbo
