#include "export/gridcopyrules.h"

#include "platform/grid/numberformat.h"

#include <QSet>

namespace nelbo {

namespace {

constexpr int NameLength = 60;

} // namespace

QString TableObjectName(const QString& name, const QString& fallback)
{
    QString valid;
    valid.reserve(name.size());
    for (const QChar c : name)
        if (c != u'.' && c != u'!' && c != u'`' && c != u'[' && c != u']' && c.category() != QChar::Other_Control)
            valid += c;
    valid = valid.trimmed().left(NameLength).trimmed();
    return valid.isEmpty() ? fallback : valid;
}

QStringList DistinctNames(const QStringList& names)
{
    QStringList distinct;
    QSet<QString> taken;
    for (const QString& name : names) {
        QString candidate = name;
        for (int n = 2; taken.contains(candidate.toUpper()); ++n) {
            const QString ending = QStringLiteral(" %1").arg(n);
            candidate = name.left(NameLength - ending.size()).trimmed() + ending;
        }
        taken.insert(candidate.toUpper());
        distinct << candidate;
    }
    return distinct;
}

QString GridColumnName(const QString& caption, const QString& dataField)
{
    QString name = caption;
    name.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (name.toUpper() == QLatin1String("FLAG FIELD"))
        name = dataField + QLatin1Char(' ') + name;
    return TableObjectName(name, QStringLiteral("Column"));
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

QString ShownFlag(const QString& text)
{
    return NumericCellValue(text).isNull() ? text.trimmed() : QString();
}

} // namespace nelbo
