#pragma once
// What the table window's cells show beyond the stored values, worked out without widgets: a
// value with its flag symbol, a created column's figure, a code's title, the look of
// sector-level codes and the tips over cells and headings. The compare window shows its
// cells by the same rules.

#include <QString>

namespace nelbo {

// The text of a value cell: the value (Null as empty text) under its flag. Suffix flags p, q,
// r and s follow the value rounded to "#,##0"; flags from "a" to "c" and from "e" to "m"
// (compared as text, case-sensitive) become their symbol's meaning; any other flag shows
// alone; no flag leaves the value.
QString OverlayFlag(const QString& TempFld, const QString& FlagFld);

// A flag that shows in place of its value: any but none and the suffix flags p, q, r and s.
bool FlagReplacesValue(const QString& flag);

// What a created column shows in place of a figure when its operands carry these flags: the
// flag of an operand whose flag shows in place of its value (a suppressed figure is stored as
// 0 and must not read as one), "N" when both carry such flags and they differ, empty text when
// the figure can be worked out.
QString CreatedColumnFlag(const QString& flag1, const QString& flag2);

// The meaning of a flag symbol among the symbols 1 to 52 (exact match); empty when none.
QString ConvertFlag(const QString& FlagName);

// A created column's figure for one row: the two values as single-precision numbers, the
// operator ("+", "-", "*", "/") and the multiplier ("1" to "1000"). Division by zero gives "N".
// Text that is not a number raises 13; a multiplier outside 16 bits raises 6.
QString NewColumn(const QString& TempFld1, const QString& TempFld2, const QString& TempOp, const QString& ColMult);

// The stub table of a field, upper-cased (the dictionary's stubfile less folder and
// extension); empty when the field has none or no dictionary row. Query failures reach the
// caller.
QString FieldStubTable(const QString& field);

// The title shown for a code of a stub column by its stub table (upper case): area titles
// (zip-code areas while `zip`), NAICS 2002, materials, products, footnotes, symbols (the code
// itself as key) and units. A code without title, and any other table, shows the code.
QString StubCodeTitle(const QString& stubTable, const QString& code, bool zip);

// Sector-level industry codes (two-digit sectors and ranges such as 31-33) show bold in blue.
bool IsSectorLevelCode(const QString& text);

// The column a tip is asked for.
struct TipColumn {
    QString caption;
    QString numberFormat;
    QString dataField;
};

// The tip over a cell (row: its display row) or a heading (row -1), from the tip the grid
// proposes: headings give the long heading of their descriptor; figures give none; a symbol,
// alone or after a figure, gives its meaning; a numeric code of a coded column its title.
// Columns past 350 and tips switched off (toolTipsFlag other than 1) keep the proposed tip.
// Lookup failures keep the tip as it stood.
QString CellTipText(const TipColumn& column, int col, int row, const QString& proposed, short toolTipsFlag, bool vkd);

} // namespace nelbo
