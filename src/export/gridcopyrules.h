#pragma once
// The rules by which the grid copy turns grid columns and cell texts into a table: column
// names from captions, and the number stored for what a numeric value column shows.

#include <QString>
#include <QVariant>

namespace nelbo {

// The table column's name for a grid column: line breaks become one blank; a hidden flag
// column ("flag field") is named by its field, a blank and the caption; dots are dropped,
// blanks trimmed at both ends, and the name cut to 60 characters.
QString GridColumnName(const QString& caption, const QString& dataField);

// What a numeric value column's display text stores: the number it shows (thousands
// separators allowed), the number before one trailing flag letter ("1,235p" gives 1235), and
// Null for an empty cell or a text that holds no number (a flag alone, a flag's meaning), so
// that a withheld figure never reads as a real zero.
QVariant NumericCellValue(const QString& text);

} // namespace nelbo
