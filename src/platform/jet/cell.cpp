/*
 * Turns SQLite column values into Cells and Cells into the values and text the program shows.
 * fillCell reuses a cell in place: it clears it, lets storedKind choose a kind from the storage
 * class and the field's type, and reads the value into the matching member. Values that fit no
 * fast kind go through storedOther and fieldValue into a QVariant. Cell::value and asText read the
 * cell back without going to SQLite again.
 */
#include "platform/jet/cell.h"

#include "platform/jet/adotypes.h"
#include "platform/jet/columntypes.h"
#include "platform/jet/decimals.h"
#include "platform/jet/vbtext.h"

#include <climits>
#include <sqlite3.h>

namespace nelbo::jet {

QVariant Cell::value(int adoType) const
{
    switch (kind) {
    case Null:
        return {};
    case Whole:
        // A whole value in a decimal field goes through wholeDecimal, so its digits are not
        // rounded through a double.
        if (isDecimalType(adoType))
            return wholeDecimal(whole);
        // Wide values stay 64-bit: 3000000000 in an adInteger field comes back as qlonglong, while
        // 42 comes back as int.
        if (adoType == adBigInt || whole < INT_MIN || whole > INT_MAX)
            return QVariant(qlonglong(whole));
        return QVariant(int(whole));
    case Real:
        return QVariant(real);
    case Single:
        return QVariant(float(real));
    case YesNo:
        return QVariant(whole != 0);
    case Text:
        return QVariant(text);
    case Other:
        return other;
    }
    return {};
}

QString Cell::asText() const
{
    switch (kind) {
    case Null:
        return {};
    case Whole:
        return QString::number(whole);
    case Real:
        return vbNumberText(real);
    case Single:
        // Goes back through float and is shown to 7 digits, so a single does not print the extra
        // digits of its double form.
        return vbNumberText(double(float(real)), 7);
    case YesNo:
        return whole ? QStringLiteral("True") : QStringLiteral("False");
    case Text:
        return text;
    case Other:
        return vbText(other);
    }
    return {};
}

void clearCell(Cell& cell)
{
    // Only Other holds a QVariant that needs releasing; for every other kind, setting the kind is
    // enough, as the other members are ignored.
    if (cell.kind == Cell::Other)
        cell.other.clear();
    cell.kind = Cell::Null;
}

Cell::Kind storedKind(int storage, int adoType)
{
    if (storage == SQLITE_NULL)
        return Cell::Null;
    // Text is read directly only for text fields; text stored in a number or date field drops to
    // Other and is converted there.
    if (storage == SQLITE_TEXT && isTextType(adoType))
        return Cell::Text;
    const bool number = storage == SQLITE_INTEGER || storage == SQLITE_FLOAT;
    // A boolean field takes a float as well as an integer, so 0.5 reads as YesNo.
    if (number && adoType == adBoolean)
        return Cell::YesNo;
    // A whole decimal is kept as an integer, to its last digit, where a double loses the digits
    // past its 15 or so.
    if (storage == SQLITE_INTEGER && (adoType == adSmallInt || adoType == adInteger || adoType == adTinyInt ||
                                      adoType == adUnsignedTinyInt || adoType == adBigInt || isDecimalType(adoType)))
        return Cell::Whole;
    // Whole-number storage of a decimal is caught by the test above, so for adNumeric and
    // adDecimal only float storage reaches Real.
    if (number && (adoType == adDouble || adoType == adCurrency || adoType == adNumeric || adoType == adDecimal))
        return Cell::Real;
    if (number && adoType == adSingle)
        return Cell::Single;
    // Dates, GUIDs, binary data and any number or text stored unlike its field end up here.
    return Cell::Other;
}

QVariant storedOther(sqlite3_stmt* st, int column, int adoType)
{
    QVariant stored;
    switch (sqlite3_column_type(st, column)) {
    case SQLITE_NULL:
        return stored;
    case SQLITE_INTEGER:
        stored = qlonglong(sqlite3_column_int64(st, column));
        break;
    case SQLITE_FLOAT:
        stored = sqlite3_column_double(st, column);
        break;
    case SQLITE_TEXT:
        stored = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)), sqlite3_column_bytes(st, column));
        break;
    default:
        stored = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, column)), sqlite3_column_bytes(st, column));
        break;
    }
    return fieldValue(adoType, stored);
}

void fillCell(Cell& cell, sqlite3_stmt* st, int column, int adoType)
{
    // Releases any QVariant left from the page read before, since the cell is reused.
    clearCell(cell);
    cell.kind = storedKind(sqlite3_column_type(st, column), adoType);
    switch (cell.kind) {
    case Cell::Null:
        break;
    case Cell::Text:
        cell.text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)),
                                      sqlite3_column_bytes(st, column));
        break;
    case Cell::YesNo:
        // Read as a double and set to -1 or 0, so any nonzero number, 0.5 included, counts as
        // true.
        cell.whole = sqlite3_column_double(st, column) != 0 ? -1 : 0;
        break;
    case Cell::Whole:
        cell.whole = sqlite3_column_int64(st, column);
        break;
    case Cell::Real:
    case Cell::Single:
        cell.real = sqlite3_column_double(st, column);
        break;
    case Cell::Other:
        cell.other = storedOther(st, column, adoType);
        break;
    }
}

} // namespace nelbo::jet
