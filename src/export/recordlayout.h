#pragma once
// The record-layout file written beside a saved MDB, DBF, WK1 or WB1 file: a heading, an
// empty line and one line per column of the saved table (name, type name, size), separated
// by TABs and filled with blanks, with CR LF line ends, in the ANSI code page (UTF-8 with a
// byte-order mark when a name does not fit it).

#include <QString>

#include <memory>

namespace nelbo {

class TextTargetFile;

// The saved table's name: the target's file name up to its first "." (all of it when it has
// none). "/out/table.2002.wb1" gives "table".
QString ExportTableName(const QString& target);
// The layout file beside the target, in its folder: the table name and "_RL.txt".
QString RecordLayoutPath(const QString& target);

// The type name of an ADO data type code: "dbText", "dbDouble", ... or "UNKNOWN".
QString FieldType(int intType);

// The type column of a layout line: the type name filled with blanks to 15 characters, or
// followed by exactly 6 blanks (the form of the grid copy's unbound columns).
QString LayoutTypeFilled(const QString& typeName);
QString LayoutTypeShort(const QString& typeName);

// One line without its line end: the name filled with blanks to 60 characters, TAB, the type
// column, TAB, the size text (empty for the unbound value columns of the grid copy).
QString RecordLayoutLine(const QString& name, const QString& typeColumn, const QString& size);
// The heading line (81 characters).
QString RecordLayoutHeading();

// The file being written. It takes the place of an earlier file of its name only on commit,
// so a save that fails or is aborted leaves the earlier layout as it was.
class RecordLayoutFile {
public:
    RecordLayoutFile();
    ~RecordLayoutFile();
    RecordLayoutFile(const RecordLayoutFile&) = delete;
    RecordLayoutFile& operator=(const RecordLayoutFile&) = delete;

    // Starts the file for a target and writes the heading and the empty line; throws VbError
    // when the file cannot be made.
    void open(const QString& target);
    bool isOpen() const { return m_file != nullptr; }
    // Writes a line; nothing when the file is not open.
    void writeLine(const QString& name, const QString& typeColumn, const QString& size);
    // Puts the file in place; throws VbError when that fails.
    void commit();
    // Gives the file up.
    void discard();

private:
    void write(const QString& line);

    std::unique_ptr<TextTargetFile> m_file;
};

} // namespace nelbo
