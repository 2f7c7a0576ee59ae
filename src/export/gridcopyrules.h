#pragma once
// The rules by which the table copies turn grid columns and cell texts into a table: valid and
// distinct table and column names, and the number stored for what a numeric value column shows.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

namespace nelbo {

// A name the database takes for a table or a column: without the characters it refuses
// (".", "!", "`", "[", "]" and control characters), without blanks at either end, cut to 60
// characters (never within a character); `fallback` when nothing is left. Every name a save
// makes keeps to those 60 characters, within the 64 a Jet name holds and the record layout's
// name column.
QString TableObjectName(const QString& name, const QString& fallback);

// Valid names (TableObjectName), each followed by its ending (none where `endings` gives none:
// " flag" for what a created column shows in place of a number), made distinct without regard
// to case: a name met before takes " 2", " 3", ... before its ending. Each name is cut before
// what follows it, so that the whole keeps to 60 characters.
QStringList DistinctNames(const QStringList& names, const QStringList& endings = {});

// The table column's name for a grid column: line breaks become one blank; a hidden flag
// column ("flag field") is named by its field, a blank and the caption; then made a valid name
// (TableObjectName), "Column" when nothing is left.
QString GridColumnName(const QString& caption, const QString& dataField);

// What a numeric value column's display text (UTF-8) stores: the number it shows (thousands
// separators or an exponent allowed, as IsNumeric reads it), the number before one trailing
// flag letter ("1,235p" gives 1235), and none for an empty cell or a text that holds no number
// (a flag alone, a flag's meaning), so that a withheld figure never reads as a real zero.
std::optional<double> NumericCellValue(QByteArrayView text);

// What a created column shows in place of a number (a flag, or N), appended; nothing when it
// shows a number.
void AppendShownFlag(QByteArrayView text, QByteArray& out);

// The text without blanks at either end (as QString::trimmed takes them off), appended.
void AppendTrimmed(QByteArrayView text, QByteArray& out);

} // namespace nelbo
