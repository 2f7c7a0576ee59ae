/*
 * Escapes values and brackets names for SQL text that is built by joining strings.
 */
#include "refdata/sqltext.h"

#include "platform/win/vberror.h"

namespace nelbo {

namespace {
constexpr long NotAValidName = 3125;
}

QString SqlValue(const QString& value)
{
    QString quoted = value;
    return quoted.replace(QLatin1Char('\''), QLatin1String("''"));
}

QString SqlName(const QString& name)
{
    // Brackets already present are taken off and put back, so "[a]" stays as it is. An empty name,
    // or one with a bracket inside, raises.
    const bool bracketed = name.size() >= 2 && name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']'));
    const QString inner = bracketed ? name.mid(1, name.size() - 2) : name;
    if (inner.isEmpty() || inner.contains(QLatin1Char(']')) || inner.contains(QLatin1Char('[')))
        throw VbError(NotAValidName, QStringLiteral("'%1' is not a valid name.").arg(name));
    return QLatin1Char('[') + inner + QLatin1Char(']');
}

} // namespace nelbo
