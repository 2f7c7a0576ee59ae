#include "platform/grid/numberformat.h"

#include "platform/jet/functions.h"
#include "platform/jet/vbtext.h"

namespace nelbo {

namespace {

template <typename Char>
bool isDigit(Char c)
{
    return c >= Char('0') && c <= Char('9');
}

// Whether the text has the form of a number: [+-], then digits (in groups of three after
// the first one to three when they carry thousands separators), then "." and digits; one
// digit at least. Checked by hand: a cell's text is tested for every cell a grid shows or saves.
template <typename Char>
bool hasNumberForm(const Char* t, qsizetype n)
{
    qsizetype i = 0;
    if (i < n && (t[i] == Char('+') || t[i] == Char('-')))
        ++i;
    const qsizetype wholeStart = i;
    while (i < n && isDigit(t[i]))
        ++i;
    bool digits = i > wholeStart;
    if (i < n && t[i] == Char(',')) {
        if (i - wholeStart > 3 || !digits)
            return false;
        while (i < n && t[i] == Char(',')) {
            if (i + 3 >= n || !isDigit(t[i + 1]) || !isDigit(t[i + 2]) || !isDigit(t[i + 3]))
                return false;
            i += 4;
        }
        if (i < n && isDigit(t[i]))
            return false;
    }
    if (i < n && t[i] == Char('.')) {
        ++i;
        const qsizetype fractionStart = i;
        while (i < n && isDigit(t[i]))
            ++i;
        digits = digits || i > fractionStart;
    }
    return i == n && digits;
}

bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A text of the number form read into `number` (when asked for), its thousands separators
// left out. toDouble reads every such text whose digits fit its 64 characters; false only for
// a longer one (which may overflow), for the caller to read otherwise. A whole number of up to
// 15 digits, which a double holds exactly, is added up digit by digit instead.
template <typename Char>
bool readNumber(const Char* t, qsizetype n, double* number)
{
    constexpr int ExactDigits = 15;
    char digits[64];
    qsizetype size = 0;
    qint64 whole = 0;
    int wholeDigits = 0;
    bool fraction = false;
    for (qsizetype i = 0; i < n; ++i)
        if (t[i] != Char(',')) {
            if (size == qsizetype(sizeof digits))
                return false;
            digits[size++] = char(t[i]);
            if (isDigit(t[i])) {
                if (++wholeDigits <= ExactDigits)
                    whole = whole * 10 + (t[i] - Char('0'));
            } else {
                fraction = fraction || t[i] == Char('.');
            }
        }
    if (!number)
        return true;
    if (!fraction && wholeDigits <= ExactDigits)
        *number = size > 0 && digits[0] == '-' ? -double(whole) : double(whole);
    else
        *number = QByteArrayView(digits, size).toDouble();
    return true;
}

} // namespace

bool IsNumeric(const QString& text, double* number)
{
    const QString t = text.trimmed();
    const auto* chars = reinterpret_cast<const char16_t*>(t.constData());
    if (!hasNumberForm(chars, t.size()))
        return false;
    if (readNumber(chars, t.size(), number))
        return true;
    bool ok = false;
    const double value = QString(t).remove(QLatin1Char(',')).toDouble(&ok);
    if (ok && number)
        *number = value;
    return ok;
}

bool IsNumeric(QByteArrayView utf8, double* number)
{
    for (const char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80)
            return IsNumeric(QString::fromUtf8(utf8), number);
    qsizetype first = 0, end = utf8.size();
    while (first < end && isAsciiSpace(utf8[first]))
        ++first;
    while (end > first && isAsciiSpace(utf8[end - 1]))
        --end;
    if (!hasNumberForm(utf8.data() + first, end - first))
        return false;
    return readNumber(utf8.data() + first, end - first, number) || IsNumeric(QString::fromUtf8(utf8), number);
}

bool IsNumberValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar:
        return true;
    default:
        return false;
    }
}

QString FormatCellValue(const QVariant& value, const QString& numberFormat)
{
    const QString text = jet::vbText(value);
    if (numberFormat.isEmpty() || numberFormat == FormatTextEvent)
        return text;
    double number = 0;
    if (IsNumberValue(value))
        number = value.toDouble();
    else if (!IsNumeric(text, &number))
        return text;
    return jet::formatNumber(number, numberFormat);
}

} // namespace nelbo
