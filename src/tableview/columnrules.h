#pragma once
// The rules of the unbound columns of the table and compare windows, worked out once for a column from its
// caption, its tag and the descriptors of the fields it reads: the row number; a value under
// its flag (the value is the field of the column's hidden bound twin, captioned as the column
// followed by "ish"); a created column's figure, or the flag it shows in its place. A cell
// whose fields the recordset lacks, or whose figure cannot be worked out, shows empty, without
// a word.

#include "platform/grid/unboundrules.h"
#include "tableview/headcols.h"

namespace nelbo {

class Column;
class Columns;

// A column of the create-column command: marked as worked out (or, in a window that does not
// mark it, captioned with "FIELD"), its tag the operands.
bool IsCreatedColumn(const Column& column);

// The rule of an unbound column, the fields' flag fields found through `describe` (given the
// field name in upper case).
UnboundRule UnboundColumnRule(const Columns& columns, int column, const jet::Recordset& source,
                              const DescriptorLookup& describe);

} // namespace nelbo
