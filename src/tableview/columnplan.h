#pragma once
// What the data dictionary says of each field of an opened table: its caption, long
// heading, type, flag field, decimals, description, stub table and show switches, and the
// grid columns that follow from them (the bound data column, a value column beside a hidden
// bound twin for numeric data items, a stub column for coded fields).

#include <QString>
#include <QStringList>

namespace nelbo {

// How the table was opened.
struct ColumnContext {
    QString CurrentTblName; // the table's catalogue key
    bool vkd = false;       // second edition
    bool zip = false;       // zip-code edition
    bool format = true;     // the Format preference
};

// The column description of one field.
struct FieldDescription {
    QString fieldName;
    QString caption;
    QString longName;
    QString stubCaption;
    QString type;            // "A" when the dictionary gives none, "F" for a flag field
    QString flagField;
    QString decimals;
    QString description;
    QString stubTable;
    QString categoryCaption; // the caption of the field's filter category
    bool showCol = false;
    bool showRow = false;
    bool showStub = false;
    long sortOrder = 0;      // sortcolm of the per-file row taken; the previous field's without one
    bool hasFileRows = false;
    // Second edition: the per-file row belongs to a sibling table of the family, so the field
    // has no stub column, no category and a hidden value column.
    bool siblingOnly = false;
};

// Reads the field's dictionary row: its stub table (the table inside a named database file),
// caption and long name (each falling back on the one before it, the field name first), type
// letter ("A" when empty), flag field, decimals, description and show switches. Without a
// row the field is a flag field: caption and long name "flag field", type "F", decimals "0".
// True when the row exists. Query failures reach the caller.
bool ReadFieldDictionary(FieldDescription& field);

// Reads the field's dictionary row and per-file rows. A Null in either counts as empty (a
// flag as not set, a caption as the field name, a sort order as the previous one), so that
// one gap in a dictionary does not stop the table. Query failures reach the caller.
FieldDescription DescribeField(const QString& fieldName, const ColumnContext& context, long previousSortOrder);

// The caption of a stub column: "Meaning of " and the caption, in every edition (a caption
// ending in "." reads as a typing slip).
QString StubCaptionOf(const QString& caption);

// A field gets a value column only when it is a 4-byte integer, a single, a double or a
// byte (ADO 3, 4, 5, 17).
bool IsValueColumnType(int adoType);

// "#,##0" for 0 decimals, "#,##0." and 1 to 10 zeros, "#,##0.0000000000" for any other
// number; a decimals text that is not a number counts as 0.
QString ValueNumberFormat(const QString& decimals);

// The code columns whose two-character codes and code ranges are shown bold in blue.
bool IsStyledCodeField(const QString& fieldName);

// Stub tables whose titles come from a value list (the others are shown per cell).
bool HasValueItemList(const QString& stubTable);

// The grid columns of one field.
struct FieldColumns {
    QString dataCaption;     // the caption followed by "ish" for a bound twin
    bool dataVisible = false;
    bool dataIsText = false; // left-aligned, 1500 wide
    bool dataStyled = false; // per-cell style for code columns
    bool valueColumn = false;
    QString valueFormat;
    bool valueVisible = false;
    bool stubColumn = false;
    bool stubValueList = false; // else "FormatText Event"
    bool category = false;      // the field is listed as a filter category
};
FieldColumns PlanFieldColumns(const FieldDescription& field, int adoType, const ColumnContext& context);


// The column progress of field i of n, in percent.
int ColumnProgress(int i, int fieldCount);

// The position (from 1) at which a second-edition column of sort order `currentCol` goes:
// the first column whose field sorts later in the table's per-file catalogue, or the column
// count when none does. columnFields: the field of each grid column, column 0 first; a
// column without a catalogue row takes the sort order of the column before it.
int GetColNum(const QStringList& columnFields, const QString& TableName, long currentCol);

} // namespace nelbo
