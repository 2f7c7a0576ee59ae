#pragma once
// What a compare window makes of its query and of each field it shows: the where-part of
// the query (the row-count filter), its caption and grid title in words, and the column description of
// one field from the field dictionary and the per-file field catalogue under the compare
// window's own rules, with the grid columns that follow from it.

#include "tableview/columnplan.h"

#include <QString>

namespace nelbo {

// The text of the query from its first "where" (lower case, exact) to the end, "where"
// included; empty when the query has none.
QString WherePartOf(const QString& sql);

// The rows compared in words, as the table window lists its filters: the industry code with
// its title and the geographic level's name ("42 Wholesale trade, States"). A code without a
// title shows as it is. The grid's title.
QString CompareFilterWords(const QString& industryCode, const QString& geotype);
// The window caption: "Compare View: " and those words.
QString CompareCaptionOf(const QString& industryCode, const QString& geotype);

// Reads the field's dictionary row and its per-file row of the table. No dictionary row
// makes a flag field ("flag field", type "F"); a per-file row with a long name takes over the
// caption, long name, visibility, stub flag and description while the Format preference is
// on; without a per-file row, or with the preference off, the field shows as its own name.
// The stub caption always follows the dictionary's heading. Query failures reach the caller.
FieldDescription DescribeCompareField(const QString& fieldName, const QString& tableName, bool format);

// Numeric fields get a value column: 4-byte integers, singles and doubles (not bytes).
bool IsCompareValueType(int adoType);

// The number format of a value column: "#,##0" for 0 decimals, "#,##0." and 1 to 10 zeros,
// and ten decimals for anything else, an empty text included.
QString CompareValueFormat(const QString& decimals);

// The code columns whose sector-level codes are styled (NAICS 2003 codes are not).
bool IsCompareStyledField(const QString& fieldName);

// Stub tables whose titles come as a value list: the two NAICS bridges, the valid values and
// the zip-code areas. Every other stub column asks for its texts cell by cell.
bool IsCompareValueListTable(const QString& stubTable);

// The grid columns of one field.
struct CompareFieldColumns {
    QString dataCaption;     // the caption, followed by "ish" for a hidden bound twin
    bool dataVisible = false;
    bool valueColumn = false; // an unbound value column follows the twin
    QString valueFormat;
    bool dataStyled = false;  // per-cell style of code columns
    bool stubColumn = false;
    bool stubValueList = false; // else the texts come from the FormatText event
};
CompareFieldColumns PlanCompareColumns(const FieldDescription& field, int adoType, bool format);

} // namespace nelbo
