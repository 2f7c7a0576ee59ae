/*
 * Maps field types to the type names written into SQLite declarations, reads such names back into
 * field types, and converts values both ways between the types fields give and the forms SQLite
 * stores. kDeclared drives both directions: declaredType writes the first name listed for a type,
 * while fieldTypeFromDeclared accepts any listed name and falls back to affinity-style rules.
 * storedValue prepares a value for storage and fieldValue turns a stored value back into the type
 * a field gives. storedReal and realOf keep NaN and negative zero as short byte texts.
 */
#include "platform/jet/columntypes.h"

#include "platform/jet/adotypes.h"
#include "platform/jet/decimals.h"
#include "platform/jet/vbtext.h"
#include "platform/win/errnums.h"
#include "platform/win/runtime.h"
#include "platform/win/vberror.h"

#include <QDateTime>
#include <QRegularExpression>
#include <sqlite3.h>
#include <cmath>
#include <limits>

namespace nelbo::jet {

namespace {

// Sizes reported for memo and long binary types, whatever their declaration says.
constexpr long kMemoSize = 536870910;
constexpr long kLongBinarySize = 1073741823;

// One row of kDeclared; a nonzero size is fixed for the type and overrides any size in the
// declaration.
struct Declared {
    const char* name; // the base name as written by declaredType, lower case
    int type;
    long size;        // 0: taken from the declaration's (n)
};

// Names this layer writes first for each type; further names are ones other writers use, or
// this layer used before. SQLite takes a column's affinity from its declared name, so every
// text type's name holds "TEXT" or "CHAR": a memo of "00123" must not be read as the number 123.
const Declared kDeclared[] = {
    {"varchar", adVarWChar, 0},        {"smallint", adSmallInt, 2},      {"integer", adInteger, 4},
    {"real", adSingle, 4},             {"double", adDouble, 8},          {"currency", adCurrency, 8},
    {"datetime", adDate, 8},           {"boolean", adBoolean, 2},        {"decimal", adDecimal, 19},
    {"tinyint", adTinyInt, 1},         {"byte", adUnsignedTinyInt, 1},   {"bigint", adBigInt, 8},
    {"guid", adGUID, 16},              {"binary", adBinary, 0},          {"char", adChar, 0},
    {"nchar", adWChar, 0},             {"numeric", adNumeric, 19},       {"timestamp", adDBTimeStamp, 16},
    {"ansivarchar", adVarChar, 0},     {"ansilongtext", adLongVarChar, kMemoSize},
    {"longtext", adLongVarWChar, kMemoSize},                             {"varbinary", adVarBinary, 0},
    {"longbinary", adLongVarBinary, kLongBinarySize},                    {"bstrtext", adBSTR, 0},
    // Names other writers of SQLite files use, and ones with numeric affinity written before.
    {"nvarchar", adVarWChar, 0},       {"text", adVarWChar, 0},          {"character", adWChar, 0},
    {"memo", adLongVarWChar, kMemoSize},                                 {"ansimemo", adLongVarChar, kMemoSize},
    {"bstr", adBSTR, 0},                                                 {"clob", adLongVarWChar, kMemoSize},
    {"longchar", adLongVarWChar, kMemoSize},                             {"note", adLongVarWChar, kMemoSize},
    {"short", adSmallInt, 2},          {"int2", adSmallInt, 2},          {"int", adInteger, 4},
    {"long", adInteger, 4},            {"int4", adInteger, 4},           {"counter", adInteger, 4},
    {"autoincrement", adInteger, 4},   {"int8", adBigInt, 8},            {"single", adSingle, 4},
    {"float4", adSingle, 4},           {"float", adDouble, 8},           {"float8", adDouble, 8},
    {"money", adCurrency, 8},          {"date", adDate, 8},              {"time", adDate, 8},
    {"bit", adBoolean, 2},             {"yesno", adBoolean, 2},          {"logical", adBoolean, 2},
    {"bool", adBoolean, 2},            {"uniqueidentifier", adGUID, 16}, {"blob", adLongVarBinary, kLongBinarySize},
    {"image", adLongVarBinary, kLongBinarySize},                         {"oleobject", adLongVarBinary, kLongBinarySize},
};

// Returns the first row for the type, which is why the names this layer writes come first in
// kDeclared; nullptr for a type with no row.
const char* baseNameOf(int adoType)
{
    for (const Declared& d : kDeclared)
        if (d.type == adoType)
            return d.name;
    return nullptr;
}

// A double that storedReal keeps as its text; other bytes as they are.
QVariant realOf(const QVariant& stored)
{
    // Only the exact byte texts "nan" and "-0" are turned back into doubles; any other value is
    // returned as it came in.
    const QByteArray bytes = stored.toByteArray();
    if (bytes == "nan")
        return std::numeric_limits<double>::quiet_NaN();
    if (bytes == "-0")
        return -0.0;
    return stored;
}

} // namespace

// NaN and negative zero are stored as byte texts that realOf reads back; any other double is
// stored as it is.
QVariant storedReal(double value)
{
    if (std::isnan(value))
        return QByteArray("nan");
    if (value == 0 && std::signbit(value))
        return QByteArray("-0");
    return value;
}

bool isTextType(int t)
{
    return t == adVarWChar || t == adVarChar || t == adChar || t == adWChar || t == adLongVarChar ||
           t == adLongVarWChar || t == adBSTR;
}

QString declaredType(int adoType, long size, int precision, int scale)
{
    const char* base = baseNameOf(adoType);
    // An unknown type fails before any SQL is built, so CreateTable never runs a statement with a
    // missing type name.
    if (!base)
        throw VbError(3001, QStringLiteral("The column type %1 is not supported.").arg(adoType));
    QString decl = QString::fromLatin1(base).toUpper();
    // Only these types carry a length, and a size of 0 or less becomes 255: adChar with size 10
    // gives "CHAR(10) COLLATE NOCASE".
    const bool sized = adoType == adVarWChar || adoType == adVarChar || adoType == adChar || adoType == adWChar ||
                       adoType == adBinary || adoType == adVarBinary || adoType == adBSTR;
    if (sized)
        decl += QStringLiteral("(%1)").arg(size > 0 ? size : 255);
    // Precision and scale are written only when precision is known; otherwise the type name stands
    // alone.
    if ((adoType == adNumeric || adoType == adDecimal) && precision > 0)
        decl += QStringLiteral("(%1,%2)").arg(precision).arg(scale);
    // Text columns compare case-insensitively, so "abc" and "ABC" are equal in lookups and sorts.
    if (isTextType(adoType))
        decl += QStringLiteral(" COLLATE NOCASE");
    return decl;
}

FieldType fieldTypeFromDeclared(const QString& declared)
{
    // Captures the base name, which may contain spaces, and the first number in parentheses; any
    // second number, the scale, is matched but dropped.
    static const QRegularExpression pattern(QStringLiteral("^\\s*([A-Za-z_ ]*?)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*\\d+\\s*)?\\))?\\s*$"));
    // Everything from " COLLATE" on is cut off first, so "VARCHAR(50) COLLATE NOCASE" is matched
    // as "VARCHAR(50)".
    const QRegularExpressionMatch m = pattern.match(declared.section(QLatin1String(" COLLATE"), 0, 0, QString::SectionCaseInsensitiveSeps));
    // When the pattern does not match, for example "NUMERIC(10) NOT NULL", the whole lowercased
    // text is used as the base and the size stays 0.
    QString base = m.hasMatch() ? m.captured(1).toLower() : declared.toLower();
    // Spaces are removed before the lookup, so "DOUBLE PRECISION" becomes "doubleprecision" and
    // "CHARACTER VARYING" becomes "charactervarying", which the next lines map to table names.
    base.replace(QLatin1Char(' '), QString());
    if (base == QLatin1String("doubleprecision"))
        base = QStringLiteral("double");
    if (base == QLatin1String("charactervarying"))
        base = QStringLiteral("varchar");
    const long size = m.hasMatch() && !m.captured(2).isEmpty() ? m.captured(2).toLong() : 0;
    for (const Declared& d : kDeclared) {
        if (base != QLatin1String(d.name))
            continue;
        // Fixed-size rows ignore the declaration: "DECIMAL(28,4)" still gives adDecimal with size
        // 19.
        if (d.size != 0)
            return {d.type, d.size};
        // A text type without size is the long kind (TEXT in SQLite files is unbounded).
        if (size == 0 && (d.type == adVarWChar || d.type == adVarChar))
            return {base == QLatin1String("text") ? adLongVarWChar : d.type,
                    base == QLatin1String("text") ? kMemoSize : 255};
        // "VARCHAR(50)" gives adVarWChar with size 50; "CHAR" with no size gives adChar with size
        // 255.
        return {d.type, size > 0 ? size : 255};
    }
    // SQLite's own rules of affinity for anything else.
    if (base.contains(QLatin1String("int")))
        return {adInteger, 4};
    if (base.contains(QLatin1String("char")) || base.contains(QLatin1String("clob")) || base.contains(QLatin1String("text")))
        return {adVarWChar, size > 0 ? size : 255};
    if (base.contains(QLatin1String("real")) || base.contains(QLatin1String("floa")) || base.contains(QLatin1String("doub")))
        return {adDouble, 8};
    // Only a declaration with no name reaches this; it reports type 0.
    if (base.isEmpty())
        return {0, 0};
    // Any other name, "BLOB" variants not in the table included, is taken as adNumeric.
    return {adNumeric, 19};
}

// Used where there is no declared type to read, so the type is chosen from the storage class; NULL
// and text storage both map to a 255-character text field.
FieldType fieldTypeFromStorage(int sqliteType)
{
    switch (sqliteType) {
    case SQLITE_INTEGER:
        return {adInteger, 4};
    case SQLITE_FLOAT:
        return {adDouble, 8};
    case SQLITE_BLOB:
        return {adLongVarBinary, kLongBinarySize};
    default:
        return {adVarWChar, 255};
    }
}

// NULL and invalid values come back as an empty QVariant for every type; a value that cannot be
// read as the field's type is mostly returned as stored.
QVariant fieldValue(int adoType, const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull())
        return {};
    const int storage = stored.typeId();
    const bool numberStored = storage == QMetaType::LongLong || storage == QMetaType::Double;
    switch (adoType) {
    case adSmallInt: case adInteger: case adTinyInt: case adUnsignedTinyInt:
        if (storage == QMetaType::LongLong) {
            const qlonglong v = stored.toLongLong();
            // Integer fields narrow to int when the value fits, as Cell::value does, and stay
            // qlonglong otherwise.
            return v >= INT_MIN && v <= INT_MAX ? QVariant(int(v)) : QVariant(v);
        }
        return stored;
    case adBigInt:
        return stored;
    case adSingle: {
        // Byte storage is first read through realOf; "nan" becomes a NaN float, while other bytes
        // are returned as they are.
        const QVariant real = storage == QMetaType::QByteArray ? realOf(stored) : stored;
        return real.typeId() == QMetaType::Double || numberStored ? QVariant(float(real.toDouble())) : real;
    }
    case adCurrency: case adNumeric: case adDecimal:
        // Byte storage holds a decimal's exact digits and is returned as text; whole-number
        // storage goes through wholeDecimal.
        if (storage == QMetaType::QByteArray) // a decimal a double cannot give to the last digit
            return QString::fromLatin1(stored.toByteArray());
        if (storage == QMetaType::LongLong)
            return wholeDecimal(stored.toLongLong());
        return numberStored ? QVariant(stored.toDouble()) : stored;
    case adDouble:
        if (storage == QMetaType::QByteArray)
            return realOf(stored);
        return numberStored ? QVariant(stored.toDouble()) : stored;
    case adBoolean:
        // Any nonzero number is true; text is read only as "true" or "false", trimmed and
        // case-insensitive, and any other text is returned as stored.
        if (numberStored)
            return QVariant(stored.toDouble() != 0);
        if (storage == QMetaType::QString) {
            const QString s = stored.toString().trimmed();
            if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return QVariant(true);
            if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return QVariant(false);
        }
        return stored;
    case adDate: case adDBTimeStamp:
        // Numbers are date serials and text must parse as an ISO date; text that does not parse is
        // returned unchanged.
        if (numberStored)
            return QVariant(dateFromSerial(stored.toDouble()));
        if (storage == QMetaType::QString) {
            const QDateTime dt = dateFromIsoText(stored.toString());
            return dt.isValid() ? QVariant(dt) : stored;
        }
        return stored;
    default:
        // A number stored in a text field is shown as text through vbText; bytes stay bytes.
        if (isTextType(adoType) && storage != QMetaType::QString && storage != QMetaType::QByteArray)
            return QVariant(vbText(stored));
        return stored;
    }
}

// Turns a value into the form stored for the field's type, throwing a VbError with the number for
// Type mismatch or Overflow when it cannot be read as that type.
QVariant storedValue(int adoType, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (adoType) {
    case adBoolean:
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            // Stored booleans are -1 and 0: "true" gives -1, "0.5" gives -1, "0" gives 0, and
            // "yes" throws Type mismatch.
            if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return -1;
            if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return 0;
            bool ok = false;
            const double d = s.toDouble(&ok);
            if (!ok)
                throw VbError(err::TypeMismatch, QStringLiteral("Type mismatch"));
            return d != 0 ? -1 : 0;
        }
        return value.toDouble() != 0 ? -1 : 0;
    case adDate: case adDBTimeStamp:
        // Dates are stored as ISO text; a date alone counts as midnight UTC.
        if (value.typeId() == QMetaType::QDateTime)
            return isoDateText(value.toDateTime());
        if (value.typeId() == QMetaType::QDate)
            return isoDateText(QDateTime(value.toDate(), QTime(0, 0), Qt::UTC));
        return value;
    case adSmallInt: case adInteger: case adTinyInt: case adUnsignedTinyInt: case adBigInt: {
        // A bool becomes -1 or 0; other values are read as doubles and then rounded through
        // roundHalfEven to a 64-bit whole number.
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? -1 : 0;
        bool ok = false;
        const double d = value.toString().trimmed().isEmpty() ? 0 : value.toDouble(&ok);
        if (!ok)
            throw VbError(err::TypeMismatch, QStringLiteral("Type mismatch"));
        return qlonglong(roundHalfEven(d));
    }
    case adCurrency: {
        qint64 scaled = 0;
        // currencyScaled reports one of three outcomes: Ok stores the scaled value, Overflow
        // throws Overflow, and NotANumber falls out of the switch to the Type mismatch below.
        switch (currencyScaled(value, &scaled)) {
        case CurrencyRead::Ok: return currencyStored(scaled);
        case CurrencyRead::Overflow: throw VbError(err::Overflow, QStringLiteral("Overflow"));
        case CurrencyRead::NotANumber: break;
        }
        throw VbError(err::TypeMismatch, QStringLiteral("Type mismatch"));
    }
    case adNumeric: case adDecimal:
        if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
            // storedDecimal is tried first for exact digits; any result that is not a QString is
            // returned, and otherwise the text continues to the double conversion below.
            const QVariant exact = storedDecimal(value.toString());
            if (exact.typeId() != QMetaType::QString)
                return exact;
        }
        [[fallthrough]];
    case adSingle: case adDouble: {
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? -1.0 : 0.0;
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            throw VbError(err::TypeMismatch, QStringLiteral("Type mismatch"));
        return d;
    }
    default:
        if (isTextType(adoType) && value.typeId() != QMetaType::QString)
            return vbText(value);
        return value;
    }
}

// Appends a number as the text its field's type stores it as: whole types rounded, doubles and
// decimals in full, singles to 7 digits.
void appendStoredNumber(int adoType, double number, QByteArray& out)
{
    switch (adoType) {
    case adSmallInt: case adInteger: case adTinyInt: case adUnsignedTinyInt: case adBigInt:
        appendWholeText(roundHalfEven(number), out);
        return;
    case adDouble: case adNumeric: case adDecimal:
        appendNumberText(number, out);
        return;
    case adSingle:
        appendNumberText(double(float(number)), out, 7);
        return;
    default:
        // Any other type makes the full round trip through storedValue and fieldValue and is
        // appended as the UTF-8 of its shown text, so it can also throw storedValue's errors.
        out.append(vbText(fieldValue(adoType, storedValue(adoType, number))).toUtf8());
        return;
    }
}

} // namespace nelbo::jet
