/*
 * Builds one table row in the byte form a Jet data page holds, converting each caller value to its
 * column's kind and refusing a misfit with a VbError that names the column and shows the value. A
 * row is written by begin(), then set, setNumber or setText per column, then finish(); encode()
 * does all three for an array of values. While the table has no long values and variable values
 * arrive in slot order, their bytes go straight into m_row after the fixed part; otherwise
 * keepApart() moves them into m_var and finish() lays the row out again, first letting
 * placeLongValues() choose which long values leave the row for the sink. finish() returns the
 * encoder's own buffer, which the next row overwrites.
 */
#include "platform/jet/jetrow.h"

#include "platform/jet/columntypes.h"
#include "platform/jet/decimals.h"
#include "platform/jet/jetformat.h"
#include "platform/jet/jetvalues.h"
#include "platform/jet/vbtext.h"
#include "platform/win/errnums.h"
#include "platform/win/runtime.h"
#include "platform/win/vberror.h"

#include <QTextBoundaryFinder>
#include <cfloat>
#include <charconv>
#include <cmath>

namespace nelbo::jet {

namespace {

using namespace format;

// A long value of up to this many bytes stays in its row while the row has room.
constexpr int kInlineLongValue = 1024;
// Jet compresses a memo only up to this many characters.
constexpr int kMaxCompressedMemo = 1024;

// The places where the characters the user sees begin (an emoji, or a letter with its accents,
// is one character however many UTF-16 units Jet stores it in), and the text's end.
QList<qsizetype> characterStarts(const QString& text)
{
    QList<qsizetype> starts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // QTextBoundaryFinder starts at 0 and toNextBoundary() returns -1 after the last boundary, so
    // the list holds 0, each later boundary and the text's length; its size less one is the
    // character count.
    for (qsizetype at = 0; at >= 0; at = finder.toNextBoundary())
        starts.append(at);
    return starts;
}

QString shown(const QVariant& value)
{
    constexpr int kShownCharacters = 40;
    const QString text = vbText(value);
    const QList<qsizetype> starts = characterStarts(text);
    // More than 40 characters shows the first 40 and an ellipsis: a 45-character value has 46
    // starts, so it becomes text.left(starts[40]) plus "...", never splitting one character's
    // UTF-16 units.
    return starts.size() > kShownCharacters + 1 ? text.left(starts[kShownCharacters]) + QStringLiteral("...") : text;
}

// Why a text does not fit a text column of `places` UTF-16 units, in characters as the user
// counts them.
QString tooLong(const QString& text, int places)
{
    // The grapheme count equals the UTF-16 size only when no character takes more than one unit,
    // which picks the shorter message.
    const qsizetype characters = characterStarts(text).size() - 1;
    if (characters == text.size())
        return QStringLiteral("longer than the column's %1 characters").arg(places);
    return QStringLiteral("its %1 characters take %2 places, and the column has %3 (some characters, such as emoji, "
                          "take two)")
        .arg(characters)
        .arg(text.size())
        .arg(places);
}

// Never returns, so a switch case that calls it needs no break after it.
[[noreturn]] void refuse(long number, const JetColumn& column, const QVariant& value, const QString& why)
{
    throw VbError(number, QStringLiteral("The value '%1' cannot be stored in the column %2: %3.")
                              .arg(shown(value), column.name, why));
}

// The caller's value in the layer's stored form, with the column named when it is refused.
QVariant normalised(const JetColumn& column, const QVariant& value)
{
    try {
        // storedValue's own VbError is replaced by a type mismatch that names the column and shows
        // the caller's value.
        return storedValue(column.adoType, value);
    } catch (const VbError&) {
        refuse(err::TypeMismatch, column, value, QStringLiteral("Type mismatch"));
    }
}

qint64 wholeNumber(const JetColumn& column, const QVariant& value, qint64 low, qint64 high)
{
    const QVariant stored = normalised(column, value);
    bool ok = false;
    const double d = stored.toDouble(&ok);
    if (!ok)
        refuse(err::TypeMismatch, column, value, QStringLiteral("Type mismatch"));
    // A negated range test, so a NaN, which fails both comparisons, is refused as Overflow too.
    // The check runs on the double; the result comes from the stored value's toLongLong().
    if (!(d >= double(low) && d <= double(high)))
        refuse(err::Overflow, column, value, QStringLiteral("Overflow"));
    return stored.toLongLong();
}

// NaN is kept, as Jet keeps it; `value` is what the caller gave, for the message.
double finiteReal(const JetColumn& column, double d, const QVariant& value)
{
    // setNumber passes the raw double as both the number and the value to show.
    if (std::isinf(d))
        refuse(err::Overflow, column, value, QStringLiteral("Overflow"));
    return d;
}

double realNumber(const JetColumn& column, const QVariant& value)
{
    const QVariant stored = normalised(column, value);
    bool ok = false;
    const double d = stored.toDouble(&ok);
    if (!ok)
        refuse(err::TypeMismatch, column, value, QStringLiteral("Type mismatch"));
    return finiteReal(column, d, value);
}

double dateSerial(const JetColumn& column, const QVariant& value)
{
    // A date-time gives its serial directly and a QDate is taken at midnight UTC; numbers are
    // treated as serials already, so 1.5 is stored as 1.5; anything else must be ISO text once
    // trimmed.
    switch (value.typeId()) {
    case QMetaType::QDateTime: return serialFromDate(value.toDateTime());
    case QMetaType::QDate: return serialFromDate(QDateTime(value.toDate(), QTime(0, 0), Qt::UTC));
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Int: case QMetaType::LongLong:
        return value.toDouble();
    default: break;
    }
    const QDateTime date = dateFromIsoText(value.toString().trimmed());
    if (!date.isValid())
        refuse(err::TypeMismatch, column, value, QStringLiteral("Type mismatch"));
    return serialFromDate(date);
}

QString decimalText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::QString: case QMetaType::QByteArray:
        return value.toString();
    case QMetaType::Bool:
        // True becomes -1, as VB represents it, so a Boolean in a decimal column reads back as
        // VB's True.
        return value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    default: {
        // The shortest digits that read back as the double: the decimal text it was read from,
        // where printing it to the column's scale would show the binary fraction's own digits.
        char digits[400];
        // 400 bytes hold any double in fixed form, from the 309 integer digits near DBL_MAX to the
        // long fraction of the smallest subnormal; a conversion error gives an empty text.
        const auto end = std::to_chars(digits, digits + sizeof digits, value.toDouble(), std::chars_format::fixed);
        return end.ec == std::errc() ? QString::fromLatin1(digits, end.ptr - digits) : QString();
    }
    }
}

int nullMaskSize(int columns)
{
    // One bit per column, rounded up to whole bytes: 9 columns need 2 bytes.
    return (columns + 7) / 8;
}

} // namespace

RowEncoder::RowEncoder(const JetTable& table)
    : m_table(table), m_var(size_t(table.varCount)), m_present(size_t(table.columns.size())),
      m_outside(size_t(table.varCount)), m_longFlags(size_t(table.varCount)), m_longPointer(size_t(table.varCount)),
      m_offsets(size_t(table.varCount))
{
    // Variable columns are listed in column order for finish(), and the long ones among them for
    // placeLongValues(); fixed columns, yes/no included, need no list.
    for (int i = 0; i < table.columns.size(); ++i) {
        if (table.columns[i].fixed)
            continue;
        const bool isLong = table.columns[i].isLongValue();
        m_variable.push_back({i, isLong});
        if (isLong)
            m_long.push_back(i);
    }
}

void RowEncoder::encodeFixed(const JetColumn& column, const QVariant& value, char* at)
{
    switch (column.kind) {
    // Each whole-number kind is range-checked before narrowing, so the casts never wrap; a
    // negative Int or Long goes out as its two's-complement bits.
    case Byte: put8(at, quint8(wholeNumber(column, value, 0, 255))); break;
    case Int: put16(at, quint16(qint16(wholeNumber(column, value, -32768, 32767)))); break;
    case Long: put32(at, quint32(qint32(wholeNumber(column, value, INT32_MIN, INT32_MAX)))); break;
    case Double: putDouble(at, realNumber(column, value)); break;
    case Float: {
        const double d = realNumber(column, value);
        // Checked in double, as casting a double beyond FLT_MAX to float is undefined; a NaN fails
        // the comparison and is stored.
        if (std::fabs(d) > double(FLT_MAX))
            refuse(err::Overflow, column, value, QStringLiteral("Overflow"));
        putFloat(at, float(d));
        break;
    }
    case Money: {
        qint64 scaled = 0;
        // currencyScaled reads the value as a scaled 64-bit integer; both refusal cases throw, so
        // neither falls through.
        switch (currencyScaled(value, &scaled)) {
        case CurrencyRead::Ok: format::put64(at, quint64(scaled)); break;
        case CurrencyRead::Overflow: refuse(err::Overflow, column, value, QStringLiteral("Overflow"));
        case CurrencyRead::NotANumber: refuse(err::TypeMismatch, column, value, QStringLiteral("Type mismatch"));
        }
        break;
    }
    case DateTime: putDouble(at, dateSerial(column, value)); break;
    case Numeric:
        // A false result from numericBytes is reported as too many digits for the column's
        // precision.
        if (!numericBytes(decimalText(value), column.precision, column.scale, at))
            refuse(err::Overflow, column, value,
                   QStringLiteral("not a number of at most %1 digits").arg(column.precision));
        break;
    case Guid:
        if (!guidBytes(value.toString(), at))
            refuse(err::TypeMismatch, column, value, QStringLiteral("not a GUID"));
        break;
    // The only caller, set(), returns earlier for yes/no columns, whose value lives in the null
    // mask.
    default: break;
    }
}

void RowEncoder::encodeVariable(const JetColumn& column, const QVariant& value)
{
    if (column.kind == Binary || column.kind == Ole) {
        // Binary bytes are assigned whole rather than appended to the row, so the row switches to
        // keeping values apart first; a byte array is stored as is, anything else as its UTF-8
        // text. Only Binary has a byte limit here; an Ole value's size is settled by
        // placeLongValues and the row limit.
        keepApart();
        QByteArray& out = m_var[column.varIndex];
        out = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
        if (column.kind == Binary && out.size() > column.length)
            refuse(jeterr::FieldTooSmall, column, value,
                   QStringLiteral("longer than the column's %1 bytes").arg(column.length));
        return;
    }
    encodeText(column, normalised(column, value).toString());
}

void RowEncoder::encodeText(const JetColumn& column, QStringView text)
{
    // The limit counts UTF-16 units, as a Text column's byte length is twice maxChars; memos have
    // no limit here.
    if (column.kind == Text && text.size() > column.maxChars)
        refuse(jeterr::FieldTooSmall, column, text.toString(), tooLong(text.toString(), column.maxChars));
    // A Text column compresses whenever the column allows; a memo only up to 1024 units, so a
    // 2000-unit memo is stored uncompressed.
    appendJetText(variableBytes(column), text,
                  column.compressed && (column.kind == Text || text.size() <= kMaxCompressedMemo));
}

QByteArray& RowEncoder::variableBytes(const JetColumn& column)
{
    const size_t slot = size_t(column.varIndex);
    // Called first so that a slot already written into the row switches the encoder to keeping
    // values apart, and the loop below never has to go backwards.
    giveAgain(column);
    // Kept apart: the slot's old bytes, possibly from an earlier row, are dropped and the caller
    // appends fresh ones.
    if (!m_inOrder) {
        m_var[slot].resize(0);
        return m_var[slot];
    }
    // The slots passed over are Null: they start and end here.
    for (; m_nextSlot <= slot; ++m_nextSlot)
        m_offsets[m_nextSlot] = quint16(m_row.size());
    // Giving slot 2 first with m_nextSlot at 0 sets the offsets of slots 0, 1 and 2 to the row's
    // end and moves m_nextSlot to 3; the bytes the caller appends become slot 2's value.
    return m_row;
}

void RowEncoder::giveAgain(const JetColumn& column)
{
    // A slot below m_nextSlot already has its bytes in the row, ended by the next slot's offset,
    // so they cannot be replaced or removed in place.
    if (m_inOrder && size_t(column.varIndex) < m_nextSlot)
        keepApart();
}

void RowEncoder::keepApart()
{
    if (!m_inOrder)
        return;
    // Beyond a row's size the offsets no longer tell where each value starts.
    refuseOversized();
    m_inOrder = false;
    const qsizetype fixedEnd = 2 + m_table.fixedSize;
    // Each placed slot runs from its offset to the next placed slot's offset, the last to the
    // row's end; once copied into m_var, the row is cut back to the column count and fixed part
    // for finish() to lay out again.
    for (size_t slot = 0; slot < m_nextSlot; ++slot) {
        const qsizetype end = slot + 1 < m_nextSlot ? m_offsets[slot + 1] : m_row.size();
        m_var[slot] = m_row.mid(m_offsets[slot], end - m_offsets[slot]);
    }
    m_row.resize(fixedEnd);
}

void RowEncoder::placeLongValues(int rowSize, LongValueSink& sink)
{
    for (const int i : m_long) {
        if (!m_present[size_t(i)])
            continue;
        const size_t slot = m_table.columns[i].varIndex;
        // A present long value over 1024 bytes always goes out; smaller ones add their bytes to a
        // rowSize that already counts every long value's header.
        m_outside[slot] = m_var[slot].size() > kInlineLongValue;
        if (!m_outside[slot])
            rowSize += int(m_var[slot].size());
    }
    // Too large a row sends its largest long values out until it fits.
    while (rowSize > MaxRowSize) {
        // Each pass moves the largest long value still inline; its header stays in the row, so
        // only its bytes come off.
        qsizetype largest = -1;
        size_t chosen = 0;
        for (const int i : m_long) {
            const size_t slot = m_table.columns[i].varIndex;
            if (m_present[size_t(i)] && !m_outside[slot] && m_var[slot].size() > largest) {
                largest = m_var[slot].size();
                chosen = slot;
            }
        }
        // Nothing left to move: the row stays too large and putTail's check refuses it.
        if (largest < 0)
            break;
        m_outside[chosen] = true;
        rowSize -= int(largest);
    }
    for (const int i : m_long) {
        if (!m_present[size_t(i)])
            continue;
        const size_t slot = m_table.columns[i].varIndex;
        if (m_outside[slot]) {
            // The sink stores the bytes and fills the header's flags and data pointer; an inline
            // value gets the inline flag and no pointer.
            sink.storeLongValue(i, m_var[slot], &m_longFlags[slot], &m_longPointer[slot]);
        } else {
            m_longFlags[slot] = LongValueInline;
            m_longPointer[slot] = 0;
        }
    }
}

const QByteArray& RowEncoder::encode(const QVariant* values, LongValueSink& sink)
{
    // Every column is given, Nulls included, so `values` must hold one entry per column.
    begin();
    for (int i = 0; i < m_table.columns.size(); ++i)
        set(i, values[i]);
    return finish(sink);
}

void RowEncoder::begin()
{
    // The 2-byte column count, then the fixed part zeroed, so fixed columns left Null hold zeros.
    m_row.resize(2 + m_table.fixedSize);
    m_row.fill(0);
    put16(m_row.data(), quint16(m_table.columns.size()));
    // Clearing presence is all a new row needs: m_var keeps the last row's bytes, but only present
    // columns' bytes are ever read.
    std::fill(m_present.begin(), m_present.end(), 0);
    // Long values need a header written in finish(), so a table with any keeps its values apart
    // from the start.
    m_inOrder = m_long.empty();
    m_nextSlot = 0;
}

void RowEncoder::set(int i, const QVariant& value)
{
    const JetColumn& column = m_table.columns[i];
    // An invalid QVariant and a null one both mean Null.
    const bool null = !value.isValid() || value.isNull();
    if (column.kind == Bool) {
        // A yes/no column has no Null: its mask bit is the value itself, set only for a non-zero
        // value, so Null stores as false.
        m_present[size_t(i)] = !null && normalised(column, value).toLongLong() != 0;
        return;
    }
    m_present[size_t(i)] = !null;
    // A Null for a variable slot already written must take its bytes out of the row; a slot not
    // reached yet simply stays empty.
    if (null && !column.fixed)
        giveAgain(column);
    if (null)
        return;
    if (column.fixed)
        encodeFixed(column, value, fixedPlace(column));
    else
        encodeVariable(column, value);
}

void RowEncoder::setNumber(int i, double number)
{
    const JetColumn& column = m_table.columns[i];
    if (column.kind == Byte || column.kind == Int || column.kind == Long) {
        // A whole number column stores the number rounded, as set() does without the text
        // round trip; set() says why one out of range is refused.
        const qint64 low = column.kind == Byte ? 0 : column.kind == Int ? INT16_MIN : INT32_MIN;
        const qint64 high = column.kind == Byte ? 255 : column.kind == Int ? INT16_MAX : INT32_MAX;
        // A non-finite number is given a whole value past the top, so it takes the set() path and
        // is refused there with the column named.
        const qint64 whole = std::isfinite(number) ? roundHalfEven(number) : high + 1;
        if (whole < low || whole > high) {
            set(i, number);
            return;
        }
        m_present[size_t(i)] = true;
        char* at = fixedPlace(column);
        if (column.kind == Byte)
            put8(at, quint8(whole));
        else if (column.kind == Int)
            put16(at, quint16(qint16(whole)));
        else
            put32(at, quint32(qint32(whole)));
        return;
    }
    // Every other kind goes through set() and its conversion; only Double is written directly.
    if (column.kind != Double) {
        set(i, number);
        return;
    }
    m_present[size_t(i)] = true;
    putDouble(fixedPlace(column), finiteReal(column, number, number));
}

void RowEncoder::setText(int i, QStringView text)
{
    const JetColumn& column = m_table.columns[i];
    // A text column of text takes the text as it is; other columns convert it.
    if ((column.kind != Text && column.kind != Memo) || !isTextType(column.adoType)) {
        set(i, text.toString());
        return;
    }
    // The length check is left to encodeText, which shows the text when refusing.
    m_present[size_t(i)] = true;
    encodeText(column, text);
}

void RowEncoder::setText(int i, QLatin1StringView text)
{
    const JetColumn& column = m_table.columns[i];
    // Converted, or refused naming the text, as any other.
    if ((column.kind != Text && column.kind != Memo) || !isTextType(column.adoType) ||
        (column.kind == Text && text.size() > column.maxChars)) {
        // Latin-1 holds one UTF-16 unit per byte, so size() counts the same units encodeText
        // checks; a text too long takes the QStringView path only to be refused with its text
        // shown.
        setText(i, QString(text));
        return;
    }
    m_present[size_t(i)] = true;
    appendJetText(variableBytes(column), text,
                  column.compressed && (column.kind == Text || text.size() <= kMaxCompressedMemo));
}

const QByteArray& RowEncoder::finish(LongValueSink& sink)
{
    const int columns = int(m_table.columns.size());
    const int mask = nullMaskSize(columns);
    // With variable columns the tail holds the end of data (2 bytes), one 2-byte offset per slot,
    // the slot count (2) and the mask: 3 slots and 10 columns give 2 + 6 + 2 + 2 = 12 bytes.
    // Without them only the mask.
    const int tail = m_table.varCount > 0 ? 2 + 2 * m_table.varCount + 2 + mask : mask;
    if (m_inOrder) {
        // Trailing slots never given a value are Null and start at the row's end.
        for (; m_nextSlot < size_t(m_table.varCount); ++m_nextSlot)
            m_offsets[m_nextSlot] = quint16(m_row.size());
        const qsizetype end = m_row.size();
        m_row.resize(end + tail);
        // In order the row already holds every value, so only the tail is added.
        putTail(m_row.data() + end, end, tail);
        return m_row;
    }
    // The row's size without the long values' bytes, to see which of them stay inline.
    int rowSize = 2 + m_table.fixedSize + tail;
    for (const auto [i, isLong] : m_variable)
        if (m_present[size_t(i)])
            rowSize += isLong ? LongValueHeader : int(m_var[m_table.columns[i].varIndex].size());
    if (!m_long.empty())
        placeLongValues(rowSize, sink);

    // The values, then the tail. The row takes its size once; a long value kept outside
    // leaves its header.
    qsizetype end = rowSize - tail;
    for (const int i : m_long)
        if (const size_t slot = m_table.columns[i].varIndex; m_present[size_t(i)] && !m_outside[slot])
            end += m_var[slot].size();
    // Sized once, so the pointers below stay valid while writing.
    m_row.resize(end + tail);
    char* const row = m_row.data();
    char* at = row + 2 + m_table.fixedSize;
    for (const auto [i, isLong] : m_variable) {
        const size_t slot = m_table.columns[i].varIndex;
        // Every slot, Null ones included, gets an offset, so a Null slot starts where the next
        // value does and has no bytes.
        m_offsets[slot] = quint16(at - row);
        if (!m_present[size_t(i)])
            continue;
        const QByteArray& bytes = m_var[slot];
        if (isLong) {
            std::memset(at, 0, LongValueHeader);
            // The value's length with the flags ORed in fills the header's first four bytes and
            // the data pointer the next four; the rest stays zero.
            put32(at, quint32(bytes.size()) | m_longFlags[slot]);
            put32(at + 4, m_longPointer[slot]);
            at += LongValueHeader;
            // A value kept outside leaves only its header; its bytes went to the sink.
            if (m_outside[slot])
                continue;
        }
        std::memcpy(at, bytes.constData(), size_t(bytes.size()));
        at += bytes.size();
    }
    putTail(at, end, tail);
    return m_row;
}

// The tail after the values, at `at`: end of data, the offsets last first, their count, then
// the null mask.
void RowEncoder::putTail(char* at, qsizetype end, int tail)
{
    char* p = at;
    // Zeroed first, so every mask bit left unset reads as Null.
    std::memset(p, 0, size_t(tail));
    if (m_table.varCount > 0) {
        put16(p, quint16(end));
        p += 2;
        for (int v = m_table.varCount - 1; v >= 0; --v, p += 2)
            put16(p, m_offsets[size_t(v)]);
        put16(p, quint16(m_table.varCount));
        p += 2;
    }
    for (int i = 0; i < int(m_table.columns.size()); ++i)
        if (m_present[size_t(i)])
            p[i / 8] = char(p[i / 8] | (1 << (i % 8)));
    // Checked here, once the row's full size is known.
    refuseOversized();
}

void RowEncoder::refuseOversized() const
{
    if (m_row.size() > MaxRowSize)
        throw VbError(jeterr::RecordTooLarge,
                      QStringLiteral("A row of the table %1 takes %2 bytes; a Jet row holds at most %3.")
                          .arg(m_table.name)
                          .arg(m_row.size())
                          .arg(MaxRowSize));
}

} // namespace nelbo::jet
