/*
 * Converts between caller values and Currency amounts held as a signed 64-bit count of
 * ten-thousandths, and turns decimal text into the form the layer stores. currencyScaled sends
 * integers and text through parseDecimal digit by digit, so they never pass through a double.
 * Doubles go through fromDouble. currencyText prints a scaled amount back as exact text, and
 * currencyStored hands that text to storedDecimal. storedDecimal picks an integer, a double or
 * Latin-1 bytes by the value's size and its count of significant digits.
 */
#include "platform/jet/decimals.h"

#include "platform/jet/adotypes.h"

#include <QByteArray>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace nelbo::jet {

namespace {

constexpr qint64 kScale = 10000;
constexpr int kScaleDigits = 4;
// A decimal of at most this many significant digits reads back from a double unchanged.
constexpr int kDoubleDigits = 15;

// A plain decimal text ("-12.34567", " 5 ", "+.5"), exactly.
CurrencyRead parseDecimal(QStringView text, qint64* scaled)
{
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+')) {
        negative = text[0] == u'-';
        text = text.mid(1);
    }
    const qsizetype point = text.indexOf(u'.');
    const QStringView whole = point < 0 ? text : text.left(point);
    const QStringView fraction = point < 0 ? QStringView() : text.mid(point + 1);
    if (whole.isEmpty() && fraction.isEmpty())
        return CurrencyRead::NotANumber;
    for (const QStringView part : {whole, fraction})
        for (const QChar c : part)
            if (c < u'0' || c > u'9')
                return CurrencyRead::NotANumber;
    // The magnitude in ten-thousandths, kept negative so that the lowest amount fits too.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    auto addDigit = [&](int digit) {
        // Refuses the digit when value * 10 - digit would pass the lowest qint64. Since lowest +
        // digit is negative, the division truncates toward zero, which is the exact bound.
        if (value < (lowest + digit) / 10)
            return false;
        value = value * 10 - digit;
        return true;
    };
    for (const QChar c : whole)
        if (!addDigit(c.unicode() - u'0'))
            return CurrencyRead::Overflow;
    for (int i = 0; i < kScaleDigits; ++i)
        if (!addDigit(i < fraction.size() ? fraction[i].unicode() - u'0' : 0))
            return CurrencyRead::Overflow;
    // Only the fifth fraction digit decides rounding, and a step down widens the magnitude:
    // "-1.23455" gives -12345, then -12346.
    if (fraction.size() > kScaleDigits && fraction[kScaleDigits] >= u'5') {
        if (value == lowest)
            return CurrencyRead::Overflow;
        --value;
    }
    // The lowest qint64 has no positive counterpart, so "922337203685477.5808" overflows while its
    // negative reads back.
    if (!negative && value == lowest)
        return CurrencyRead::Overflow;
    *scaled = negative ? value : -value;
    return CurrencyRead::Ok;
}

CurrencyRead fromDouble(double amount, qint64* scaled)
{
    if (std::isnan(amount))
        return CurrencyRead::NotANumber;
    const double rounded = std::round(amount * double(kScale));
    // 2^63 is exact as a double; every double below it fits.
    if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
        return CurrencyRead::Overflow;
    *scaled = qint64(rounded);
    return CurrencyRead::Ok;
}

// Counts digits from the first non-zero one, skipping signs and points: "-0.00120" counts 3.
int significantDigits(const QString& text)
{
    int count = 0;
    bool leading = true;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9' || (leading && c == u'0'))
            continue;
        leading = false;
        ++count;
    }
    return count;
}

} // namespace

CurrencyRead currencyScaled(const QVariant& value, qint64* scaled)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        *scaled = value.toBool() ? -kScale : 0;
        return CurrencyRead::Ok;
    // Whole numbers go through their decimal text, so every digit is kept and a value beyond 64
    // bits of ten-thousandths reports Overflow.
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::UChar:
        return parseDecimal(value.toString(), scaled);
    case QMetaType::Double: case QMetaType::Float:
        return fromDouble(value.toDouble(), scaled);
    case QMetaType::QByteArray:
        return currencyScaled(QString::fromLatin1(value.toByteArray()), scaled);
    default: {
        const QString text = value.toString();
        const CurrencyRead exact = parseDecimal(text, scaled);
        // An Overflow from the exact parse is final. Only text that is no plain decimal, such as
        // "1e5", is retried as a double.
        if (exact != CurrencyRead::NotANumber)
            return exact;
        bool ok = false; // other forms of a number ("1e5")
        const double amount = text.trimmed().toDouble(&ok);
        return ok ? fromDouble(amount, scaled) : CurrencyRead::NotANumber;
    }
    }
}

QString currencyText(qint64 scaled)
{
    const bool negative = scaled < 0;
    // The magnitude as unsigned, so that the lowest amount has one.
    const quint64 magnitude = negative ? quint64(0) - quint64(scaled) : quint64(scaled);
    QString text = QString::number(magnitude / kScale);
    const quint64 fraction = magnitude % kScale;
    if (fraction != 0) {
        // Padding to four digits before trimming makes 5 ten-thousandths print as ".0005" and not
        // ".5".
        QString digits = QStringLiteral("%1").arg(fraction, kScaleDigits, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return negative ? QLatin1Char('-') + text : text;
}

QVariant storedDecimal(const QString& text)
{
    QString plain = text.trimmed();
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!decimal.match(plain).hasMatch())
        return text;
    // Only zeros after a point go: "-12.3400" becomes "-12.34" and "5.000" becomes "5", while
    // "1200" keeps its zeros.
    if (plain.contains(QLatin1Char('.'))) {
        while (plain.endsWith(QLatin1Char('0')))
            plain.chop(1);
        if (plain.endsWith(QLatin1Char('.')))
            plain.chop(1);
    }
    bool whole = false;
    const qlonglong integer = plain.toLongLong(&whole);
    if (whole)
        return integer;
    // Text that fits no qlonglong keeps its digits. "123456789012.3456" has 16 significant digits,
    // so it is stored as Latin-1 bytes.
    if (significantDigits(plain) <= kDoubleDigits)
        return plain.toDouble();
    return plain.toLatin1();
}

QVariant currencyStored(qint64 scaled)
{
    return storedDecimal(currencyText(scaled));
}

bool isDecimalType(int adoType)
{
    return adoType == adCurrency || adoType == adNumeric || adoType == adDecimal;
}

QVariant wholeDecimal(qint64 value)
{
    constexpr qint64 kShownWhole = 1000000000000000; // 10^15
    // Values within ±(10^15 - 1) come back as a double; larger ones come back as the integer
    // itself.
    if (value > -kShownWhole && value < kShownWhole)
        return double(value);
    return qlonglong(value);
}

} // namespace nelbo::jet
