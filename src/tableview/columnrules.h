#pragma once
// The rules of the table window's unbound columns, worked out once for a column from its
// caption, its tag and the descriptors of the fields it reads: the row number; a value under
// its flag (the value is the field of the column's hidden bound twin, captioned as the column
// followed by "ish"); a created column's figure, or the flag it shows in its place. A cell
// whose fields the recordset lacks, or whose figure cannot be worked out, shows empty, without
// a word.

#include "platform/grid/unboundrules.h"

namespace nelbo {

class Columns;

UnboundRule TableColumnRule(const Columns& columns, int column, const jet::Recordset& source);

} // namespace nelbo
