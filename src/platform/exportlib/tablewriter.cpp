#include "platform/exportlib/tablewriter.h"

#include "platform/exportlib/dbfwriter.h"
#include "platform/exportlib/numbertext.h"
#include "platform/exportlib/oex.h"
#include "platform/exportlib/sheetformat.h"
#include "platform/exportlib/sheetwriter.h"

#include <QDir>
#include <QFileInfo>

namespace nelbo::oex {

bool Variable::numeric() const
{
    return type == OEX_TYPE_NUMBER;
}

Value Value::fromString(const QString& text, const Variable& variable)
{
    Value value;
    if (text.isEmpty())
        return value;
    if (variable.numeric()) {
        if (const auto number = parseNumber(text)) {
            value.kind = Number;
            value.number = *number;
            return value;
        }
    }
    value.kind = Text;
    value.text = text;
    value.text.replace(QChar(u'\0'), QChar(u' ')); // a NUL would end the text in the file
    return value;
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

Failure checkTarget(const QString& path)
{
    const QFileInfo target(path);
    if (path.isEmpty() || path.endsWith(u'/'))
        return {OEX_ERR_OPEN, QStringLiteral("No file name was given for the output.")};
    if (!target.dir().exists())
        return {OEX_ERR_OPEN, QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(target.path()))};
    if (target.isDir())
        return {OEX_ERR_OPEN, QStringLiteral("%1 is a folder.").arg(QDir::toNativeSeparators(path))};
    if (target.exists() && !target.isWritable())
        return {OEX_ERR_OPEN, QStringLiteral("The file %1 is read-only.").arg(QDir::toNativeSeparators(path))};
    return {};
}

} // namespace nelbo::oex
