#pragma once
// What a compare window's cells show and tell beyond the table window's rules
// (tableview/celldisplay.h): the code titles of its stub columns and the tips over its cells
// and headings. None of it touches a widget.

#include "compare/compareheads.h"

#include <QString>

namespace nelbo {

// The text of a stub column's cell: the code's title as the table window shows it (areas
// always from the census geography), except that footnote ids stay ids; any other table, and
// a code the lookups lack, shows the code itself.
QString CompareStubText(const QString& stubTable, const QString& code);

// The tip over a cell (heading false) or a heading of a column, given its caption and number
// format, from the tip the grid proposes: a heading gives the long heading registered under
// its caption (so a "Meaning of" column keeps its caption); a figure gives none; a flag, alone
// or after a figure, its meaning; a numeric code none. width receives the tip box's width in
// twips: 0 sizes it to the text, 4000 wraps a data tip longer than 50 characters.
QString CompareCellTip(const QString& caption, const QString& numberFormat, bool heading, const QString& proposed,
                       const DescriptorLookup& describe, double& width);

} // namespace nelbo
