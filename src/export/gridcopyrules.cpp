#include "export/gridcopyrules.h"

#include "platform/grid/numberformat.h"

namespace nelbo {

QString GridColumnName(const QString& caption, const QString& dataField)
{
    QString name = caption;
    name.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    if (name.toUpper() == QLatin1String("FLAG FIELD"))
        name = dataField + QLatin1Char(' ') + name;
    name.remove(QLatin1Char('.'));
    return name.trimmed().left(60);
}

QVariant NumericCellValue(const QString& text)
{
    double number = 0;
    if (IsNumeric(text, &number))
        return number;
    const QString trimmed = text.trimmed();
    if (trimmed.size() > 1 && trimmed.back().isLetter() && IsNumeric(trimmed.chopped(1), &number))
        return number;
    return QVariant();
}

} // namespace nelbo
