/*
 * Builds dBase field names by cleaning each name on its own and then making it differ from the
 * names given before it, using a set of the names already taken.
 */
#include "platform/exportlib/dbffieldnames.h"

#include <QSet>

namespace nelbo::oex {
namespace {

constexpr int MaxLength = 10;

QString safeName(const QString& name)
{
    QString safe;
    // Compatibility decomposition splits é into e and an accent mark, and the mark is then
    // skipped, so "Café" gives "CAFE".
    for (const QChar ch : name.normalized(QString::NormalizationForm_KD)) {
        if (ch.category() == QChar::Mark_NonSpacing)
            continue; // the accent of a decomposed letter
        const char16_t c = ch.toUpper().unicode();
        const bool keep = (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
        safe.append(keep ? QChar(c) : QChar(u'_'));
    }
    if (safe.isEmpty() || safe[0] < u'A' || safe[0] > u'Z')
        safe.prepend(u'F');
    return safe.left(MaxLength);
}

} // namespace

QStringList DbfFieldNames(const QStringList& names)
{
    QStringList result;
    QSet<QString> taken;
    for (const QString& name : names) {
        const QString base = safeName(name);
        QString candidate = base;
        for (int n = 1; taken.contains(candidate); ++n) {
            const QString ending = QStringLiteral("_%1").arg(n);
            // For example, a second "POPULATION" gives "POPULATI_1". With n at 10 the ending has
            // three characters, giving "POPULAT_10".
            candidate = base.left(MaxLength - ending.size()) + ending;
        }
        taken.insert(candidate);
        result.append(candidate);
    }
    return result;
}

} // namespace nelbo::oex
