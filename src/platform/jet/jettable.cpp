/*
 * Turns column definitions given as ADO types into a Jet table layout. columnFor() maps each type
 * to a Jet kind and byte length, choosing memo or OLE storage for sizes beyond kMaxTextChars and
 * clamping decimal precision and scale. layoutTable() checks the table and column names, the
 * column count and duplicates, then places fixed columns one after another in the fixed part and
 * numbers the variable ones; isValidJetName() is the naming rule both the table and its columns
 * must pass.
 */
#include "platform/jet/jettable.h"

#include "platform/jet/adotypes.h"
#include "platform/jet/jetformat.h"
#include "platform/jet/sqlite.h"
#include "platform/win/vberror.h"

#include <QSet>

namespace nelbo::jet {

namespace {

using namespace format;

// A decimal of unknown shape holds 18 digits before the point and 10 after.
constexpr int kDefaultPrecision = 28;
constexpr int kDefaultScale = 10;

constexpr quint8 kFixedFlags = 0x03; // fixed length, may be Null
constexpr quint8 kVarFlags = 0x02;   // may be Null

void setFixed(JetColumn& c, quint8 kind, quint16 length)
{
    c.kind = kind;
    c.length = length;
    c.fixed = true;
}

void setVariable(JetColumn& c, quint8 kind, quint16 length)
{
    c.kind = kind;
    c.length = length;
    c.fixed = false;
}

JetColumn columnFor(const ColumnDef& def)
{
    JetColumn c;
    c.name = def.name;
    c.adoType = def.type;
    switch (def.type) {
    case adBoolean: setFixed(c, Bool, 1); break;
    case adUnsignedTinyInt: setFixed(c, Byte, 1); break;
    case adTinyInt: case adSmallInt: setFixed(c, Int, 2); break;
    case adInteger: setFixed(c, Long, 4); break;
    case adCurrency: setFixed(c, Money, 8); break;
    case adSingle: setFixed(c, Float, 4); break;
    case adDouble: setFixed(c, Double, 8); break;
    case adDate: case adDBTimeStamp: setFixed(c, DateTime, 8); break;
    case adGUID: setFixed(c, Guid, 16); break;
    case adBigInt: // Jet 4 has no 64-bit integer; a decimal of 19 digits holds every one
        setFixed(c, Numeric, 17);
        c.precision = 19;
        break;
    case adNumeric: case adDecimal:
        setFixed(c, Numeric, 17);
        c.precision = quint8(def.precision > 0 ? qBound(1, def.precision, 28) : kDefaultPrecision);
        // A given precision is clamped to 1..28 and the scale to 0..precision, so precision 40
        // with scale 50 becomes 28 and 28; without a precision the given scale is ignored and the
        // 28/10 default applies.
        c.scale = quint8(def.precision > 0 ? qBound(0, def.scale, int(c.precision)) : kDefaultScale);
        break;
    case adVarWChar: case adWChar: case adChar: case adVarChar: case adBSTR:
        // A text longer than kMaxTextChars becomes a memo; otherwise a size of 0 or less means the
        // longest text, and the byte length is two per UTF-16 unit.
        if (def.size > kMaxTextChars) {
            setVariable(c, Memo, 0);
        } else {
            c.maxChars = def.size > 0 ? int(def.size) : kMaxTextChars;
            setVariable(c, Text, quint16(2 * c.maxChars));
        }
        c.compressed = true;
        break;
    case adLongVarWChar: case adLongVarChar:
        setVariable(c, Memo, 0);
        c.compressed = true;
        break;
    case adBinary: case adVarBinary:
        // The same rule for binary data, with the size in bytes.
        if (def.size > kMaxTextChars)
            setVariable(c, Ole, 0);
        else
            setVariable(c, Binary, quint16(def.size > 0 ? def.size : kMaxTextChars));
        break;
    case adLongVarBinary: setVariable(c, Ole, 0); break;
    default:
        // Any other ADO type is refused with the type's number shown.
        throw VbError(jeterr::BadArgument, QStringLiteral("The column %1 has a type (%2) that a Jet table cannot hold.")
                                               .arg(def.name)
                                               .arg(def.type));
    }
    c.flags = c.fixed ? kFixedFlags : kVarFlags;
    return c;
}

} // namespace

bool JetColumn::isLongValue() const
{
    return kind == Memo || kind == Ole;
}

bool isValidJetName(const QString& name)
{
    // The length counts UTF-16 units; only a leading blank is refused, not a trailing one.
    if (name.isEmpty() || name.size() > MaxNameLength || name.startsWith(QLatin1Char(' ')))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('`') ||
            c == QLatin1Char('[') || c == QLatin1Char(']'))
            return false;
    return true;
}

JetTable layoutTable(const QString& name, const QList<ColumnDef>& columns)
{
    auto invalidName = [](const QString& n) {
        return VbError(3125, QStringLiteral("'%1' is not a valid name for a Jet table or column: a name has 1 to 64 "
                                            "characters, does not start with a blank and holds none of . ! ` [ ]")
                                 .arg(n));
    };
    if (!isValidJetName(name))
        throw invalidName(name);
    if (columns.isEmpty())
        throw VbError(jeterr::BadArgument, QStringLiteral("The table '%1' has no columns.").arg(name));
    if (columns.size() > MaxColumns)
        throw VbError(jeterr::TooManyFields,
                      QStringLiteral("The table '%1' has %2 columns; a Jet table holds at most %3.")
                          .arg(name)
                          .arg(columns.size())
                          .arg(MaxColumns));
    JetTable table;
    table.name = name;
    QSet<QString> seen;
    for (const ColumnDef& def : columns) {
        if (!isValidJetName(def.name))
            throw invalidName(def.name);
        // Names are compared upper-cased, so 'Id' and 'ID' count as the same column.
        if (seen.contains(def.name.toUpper()))
            throw VbError(3191, QStringLiteral("The table '%1' has two columns named '%2'.").arg(name, def.name));
        seen.insert(def.name.toUpper());
        JetColumn c = columnFor(def);
        if (c.fixed) {
            // A fixed column takes the current varCount without using it up; only variable columns
            // advance it.
            c.varIndex = quint16(table.varCount);
            if (c.kind != Bool) { // a yes/no value lives in the row's null mask
                // Fixed columns sit one after another in column order: a Long, then a yes/no, then
                // a Double give offsets 0 and 4 and a fixedSize of 12.
                c.fixedOffset = quint16(table.fixedSize);
                table.fixedSize += c.length;
            }
        } else {
            // Variable columns are numbered 0, 1, 2 and so on in column order, the slot order the
            // row encoder fills.
            c.varIndex = quint16(table.varCount++);
        }
        table.columns.append(c);
    }
    return table;
}

} // namespace nelbo::jet
