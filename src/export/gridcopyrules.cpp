/*
 * Turns grid captions, field names and cell texts into what a table save stores. Names lose the
 * characters a table refuses and are cut to 60 UTF-16 units; DistinctNames makes a list of them
 * unique without regard to case, cutting each name with the same helper so that its ending still
 * fits. NumericCellValue reads the number a display text shows, also when one flag letter ends it.
 * AppendShownFlag keeps a text only where NumericCellValue finds no number.
 */
#include "export/gridcopyrules.h"

#include "platform/grid/numberformat.h"

#include <QSet>

#include <algorithm>

namespace nelbo {

namespace {

// Every name built here keeps to this many UTF-16 units, endings and " 2"-style suffixes included.
constexpr int NameLength = 60;

// The name cut to `length` UTF-16 units at most, without blanks at its end, never between the
// two halves of a character beyond the first 65,536.
QString cutName(const QString& name, qsizetype length)
{
    // A low surrogate at `length` means the cut would split a pair, so the cut moves one unit
    // earlier: a pair at units 59 and 60 leaves 59 units.
    if (name.size() > length && name.at(length).isLowSurrogate())
        --length;
    return name.left(length).trimmed();
}

} // namespace

QString TableObjectName(const QString& name, const QString& fallback)
{
    QString valid;
    valid.reserve(name.size());
    // Refused characters are dropped, not replaced, so "a.b" becomes "ab".
    for (const QChar c : name)
        if (c != u'.' && c != u'!' && c != u'`' && c != u'[' && c != u']' && c.category() != QChar::Other_Control)
            valid += c;
    // Trimming first keeps leading blanks from using up the 60 units; cutName trims again because
    // the cut may end on a blank.
    valid = cutName(valid.trimmed(), NameLength);
    return valid.isEmpty() ? fallback : valid;
}

QStringList DistinctNames(const QStringList& names, const QStringList& endings)
{
    const auto withEnding = [](const QString& name, const QString& ending) {
        // The name is cut by the ending's length first: with " flag" (5 units), 55 units of name
        // remain.
        return cutName(name, NameLength - ending.size()) + ending;
    };
    QStringList distinct;
    QSet<QString> taken;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Past the end of `endings`, value() gives an empty string, so a short or empty list adds
        // no ending.
        const QString ending = endings.value(i);
        QString candidate = withEnding(names[i], ending);
        // Names are compared in upper case: with "Amount" taken, "AMOUNT" becomes "AMOUNT 2", then
        // "AMOUNT 3" if that is taken too, cut again each time to make room.
        for (int n = 2; taken.contains(candidate.toUpper()); ++n)
            candidate = withEnding(names[i], QStringLiteral(" %1").arg(n) + ending);
        taken.insert(candidate.toUpper());
        distinct << candidate;
    }
    return distinct;
}

QString GridColumnName(const QString& caption, const QString& dataField)
{
    QString name = caption;
    name.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Compared in upper case, so "Flag Field" is matched as well.
    if (name.toUpper() == QLatin1String("FLAG FIELD"))
        name = dataField + QLatin1Char(' ') + name;
    return TableObjectName(name, QStringLiteral("Column"));
}

std::optional<double> NumericCellValue(QByteArrayView text)
{
    double number = 0;
    if (IsNumeric(text, &number))
        return number;
    // A byte of 0x80 or above means non-ASCII text, which is decoded so that Unicode blanks are
    // trimmed and a non-ASCII letter can count as the flag.
    if (std::any_of(text.begin(), text.end(), [](char c) { return uchar(c) >= 0x80; })) {
        const QString trimmed = QString::fromUtf8(text).trimmed();
        // More than one character is needed, so a lone letter such as "p" gives no number.
        if (trimmed.size() > 1 && trimmed.back().isLetter() && IsNumeric(trimmed.chopped(1), &number))
            return number;
        return std::nullopt;
    }
    const QByteArrayView trimmed = text.trimmed();
    // An empty text gives '\0', which is no letter, so it falls through to nullopt.
    const char last = trimmed.isEmpty() ? '\0' : trimmed.back();
    const bool letter = (last >= 'A' && last <= 'Z') || (last >= 'a' && last <= 'z');
    if (trimmed.size() > 1 && letter && IsNumeric(trimmed.chopped(1), &number))
        return number;
    return std::nullopt;
}

void AppendShownFlag(QByteArrayView text, QByteArray& out)
{
    if (!NumericCellValue(text))
        AppendTrimmed(text, out);
}

void AppendTrimmed(QByteArrayView text, QByteArray& out)
{
    const QByteArrayView trimmed = text.trimmed();
    // When both ends are ASCII, the byte trim has already reached the text; otherwise the text is
    // decoded so that QString::trimmed also removes blanks beyond ASCII.
    if (trimmed.isEmpty() || (uchar(trimmed.front()) < 0x80 && uchar(trimmed.back()) < 0x80))
        out.append(trimmed);
    else
        out.append(QString::fromUtf8(trimmed).trimmed().toUtf8()); // blanks beyond ASCII
}

} // namespace nelbo
