/*
 * Builds the names and lines of the record-layout file. FieldType maps ADO type codes to type
 * names. The other helpers pad the name, type and size columns. RecordLayoutFile wraps a target
 * file: open writes the heading and an empty line, writeLine adds one line per column, and commit
 * puts the file in place, while discard or destruction gives it up.
 */
#include "export/recordlayout.h"

#include "platform/jet/adotypes.h"
#include "platform/win/texttargetfile.h"
#include "platform/win/vberror.h"

#include <QDir>
#include <QFileInfo>

namespace nelbo {

namespace {

constexpr int NameColumnWidth = 60;
constexpr int TypeColumnWidth = 15;

} // namespace

QString ExportTableName(const QString& target)
{
    // A file name that begins with "." gives an empty table name.
    return QFileInfo(target).fileName().section(QLatin1Char('.'), 0, 0);
}

QString RecordLayoutPath(const QString& target)
{
    const QFileInfo info(target);
    // "/out/table.2002.wb1" gives "/out/table_RL.txt".
    return info.dir().filePath(ExportTableName(target) + QStringLiteral("_RL.txt"));
}

QString FieldType(int intType)
{
    using namespace jet;
    // Several codes share one name. Bare numbers are matched as they stand, next to the named
    // codes. Any other code gives "UNKNOWN".
    switch (intType) {
    case adBoolean:
    case 1:
        return QStringLiteral("dbBoolean");
    case adTinyInt:
        return QStringLiteral("dbByte");
    case adSmallInt:
    case adInteger:
    case adNumeric:
        return QStringLiteral("dbInteger");
    case adBigInt:
        return QStringLiteral("dbLong");
    case adCurrency:
        return QStringLiteral("dbCurrency");
    case adSingle:
        return QStringLiteral("dbSingle");
    case adDouble:
        return QStringLiteral("dbDouble");
    case adDate:
    case adBSTR:
        return QStringLiteral("dbDate");
    case 10:
    case adChar:
    case adWChar:
    case adVarChar:
    case adVarWChar:
        return QStringLiteral("dbText");
    case 12:
        return QStringLiteral("dbMemo");
    case 15:
    case adGUID:
        return QStringLiteral("dbGUID");
    default:
        return QStringLiteral("UNKNOWN");
    }
}

QString LayoutTypeFilled(const QString& typeName)
{
    // leftJustified pads but never cuts, so a type name longer than 15 stays whole and shifts the
    // size column.
    return typeName.leftJustified(TypeColumnWidth);
}

QString LayoutTypeShort(const QString& typeName)
{
    // "dbText" gives 12 characters, however long the other names are.
    return typeName + QString(6, QLatin1Char(' '));
}

QString RecordLayoutLine(const QString& name, const QString& typeColumn, const QString& size)
{
    return name.leftJustified(NameColumnWidth) + QLatin1Char('\t') + typeColumn + QLatin1Char('\t') + size;
}

QString RecordLayoutHeading()
{
    return RecordLayoutLine(QStringLiteral("Field Name"), LayoutTypeFilled(QStringLiteral("Type")), QStringLiteral("Size"));
}

RecordLayoutFile::RecordLayoutFile() = default;

RecordLayoutFile::~RecordLayoutFile()
{
    discard();
}

// If making the file throws, m_file stays empty after the discard, so isOpen is false and
// writeLine writes nothing.
void RecordLayoutFile::open(const QString& target)
{
    discard();
    m_file = std::make_unique<TextTargetFile>(RecordLayoutPath(target));
    write(RecordLayoutHeading());
    write(QString());
}

void RecordLayoutFile::writeLine(const QString& name, const QString& typeColumn, const QString& size)
{
    if (m_file)
        write(RecordLayoutLine(name, typeColumn, size));
}

void RecordLayoutFile::write(const QString& line)
{
    // Called only while the file is open (from open and from the guarded writeLine).
    m_file->write(QString(line + QStringLiteral("\r\n")));
}

void RecordLayoutFile::commit()
{
    if (!m_file)
        return;
    // The file is moved out first, so the object is closed even if commit throws; later writes and
    // the destructor's discard then do nothing.
    const std::unique_ptr<TextTargetFile> file = std::move(m_file);
    file->commit();
}

void RecordLayoutFile::discard()
{
    m_file.reset();
}

} // namespace nelbo
