#pragma once
// DBF field names for the variable names, in order. A dBase name has at most 10 characters
// of A-Z, 0-9 and "_" and begins with a letter; the names of one table differ.
// - letters lose their accents and become upper case; any other character becomes "_";
// - a name that does not begin with a letter gets "F" before it ("" gives "F");
// - the name is cut to 10 characters;
// - a name already given to an earlier variable ends instead in "_1", "_2", ... (the first
//   number free), cut before that ending so that it keeps 10 characters.

#include <QStringList>

namespace nelbo::oex {

QStringList DbfFieldNames(const QStringList& names);

} // namespace nelbo::oex
