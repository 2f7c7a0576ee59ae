/*
 * Holds what the export writers share: turning a record's UTF-8 text into a typed value, counting
 * the texts cut to fit, choosing a writer for a format code, reporting each format's capacity, and
 * checking a target path before output. makeTableWriter and oexCapacity take the same sheet
 * formats, so the limits that are reported match those a SheetWriter enforces.
 */
#include "platform/exportlib/tablewriter.h"

#include "platform/exportlib/dbfwriter.h"
#include "platform/exportlib/oex.h"
#include "platform/exportlib/sheetformat.h"
#include "platform/exportlib/sheetwriter.h"
#include "platform/win/numberreading.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace nelbo::oex {

bool Variable::numeric() const
{
    return type == OEX_TYPE_NUMBER;
}

void Value::assign(QByteArrayView utf8, const Variable& variable)
{
    // Reset first, so a Value reused for the next record keeps its string's room but none of its
    // old content or kind.
    text.clear();
    kind = Null;
    // An empty text is Null even for a text variable, so it writes no cell.
    if (utf8.isEmpty())
        return;
    if (variable.numeric()) {
        // Text in a numeric variable that does not read as a number is kept as text rather than
        // dropped.
        if (const auto parsed = ReadNumber(utf8, NumberForm::Stored)) {
            kind = Number;
            number = *parsed;
            return;
        }
    }
    kind = Text;
    text.assign(utf8.data(), size_t(utf8.size()));
    std::replace(text.begin(), text.end(), '\0', ' '); // a NUL would end the text in the file
}

void CutTexts::add(const QString& variable, int record)
{
    // Only the first cut is remembered, but m_count counts every one.
    if (m_count++ == 0) {
        m_firstVariable = variable;
        m_firstRecord = record;
    }
}

QString CutTexts::notice(int length, const QString& unit, const QString& holder) const
{
    if (m_count == 0)
        return {};
    return QStringLiteral("%1 %2 cut to the %3 %4 %5 holds; the first: %6, record %7.")
        .arg(m_count)
        .arg(m_count == 1 ? QStringLiteral("text was") : QStringLiteral("texts were"))
        .arg(length)
        .arg(unit, holder, m_firstVariable)
        .arg(m_firstRecord);
}

std::unique_ptr<TableWriter> makeTableWriter(std::int32_t format)
{
    switch (format) {
    case OEX_FORMAT_DBF:
        return std::make_unique<DbfWriter>();
    case OEX_FORMAT_WK1:
        return std::make_unique<SheetWriter>(lotusWorksheet());
    case OEX_FORMAT_WB1:
        return std::make_unique<SheetWriter>(quattroNotebook());
    default:
        return nullptr;
    }
}

} // namespace nelbo::oex

namespace nelbo {

OexCapacity oexCapacity(std::int32_t format)
{
    switch (format) {
    case OEX_FORMAT_DBF:
        return {QStringLiteral("A DBF table"), 0xFFFFFFFFLL, oex::DbfWriter::MaxFields, oex::DbfWriter::MaxTextWidth};
    case OEX_FORMAT_WK1:
    case OEX_FORMAT_WB1: {
        const oex::SheetFormat& sheet = format == OEX_FORMAT_WK1 ? oex::lotusWorksheet() : oex::quattroNotebook();
        // maxRows includes the names' row, so a sheet holds one record fewer: 8192 rows give 8191
        // records.
        return {sheet.holder, sheet.maxRows - 1, sheet.maxColumns, sheet.maxLabel};
    }
    default:
        return {};
    }
}

} // namespace nelbo

namespace nelbo::oex {

Failure checkTarget(const QString& path)
{
    const QFileInfo target(path);
    // A path ending in a slash names a folder and no file.
    if (path.isEmpty() || path.endsWith(u'/'))
        return {OEX_ERR_OPEN, QStringLiteral("No file name was given for the output.")};
    if (!target.dir().exists())
        return {OEX_ERR_OPEN, QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(target.path()))};
    if (target.isDir())
        return {OEX_ERR_OPEN, QStringLiteral("%1 is a folder.").arg(QDir::toNativeSeparators(path))};
    // A file that does not exist yet passes, since the output creates it.
    if (target.exists() && !target.isWritable())
        return {OEX_ERR_OPEN, QStringLiteral("The file %1 is read-only.").arg(QDir::toNativeSeparators(path))};
    return {};
}

} // namespace nelbo::oex
