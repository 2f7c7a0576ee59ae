#include "platform/jet/vbtext.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace nelbo::jet {

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsecsPerDay = 86400000;
}

namespace {

// The characters of vbNumberText in `buffer` (40 bytes); gives their number.
int numberChars(double value, int significantDigits, char* buffer)
{
    if (std::isnan(value) || std::isinf(value)) {
        const char* text = std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
        const int size = int(std::strlen(text));
        std::memcpy(buffer, text, size_t(size));
        return size;
    }
    constexpr int Size = 40;
    if (isWrittenWhole(value))
        return int(std::to_chars(buffer, buffer + Size, qint64(value)).ptr - buffer);
    const auto result = std::to_chars(buffer, buffer + Size, value, std::chars_format::general, significantDigits);
    int size = int(result.ptr - buffer);
    char* e = static_cast<char*>(std::memchr(buffer, 'e', size_t(size)));
    if (!e)
        return size;
    // 1e+20 -> 1E+20, 1.5e-07 -> 1.5E-07
    *e = 'E';
    const int exponentDigits = int(result.ptr - (e + 2));
    if (exponentDigits < 2) {
        std::memmove(e + 3, e + 2, size_t(exponentDigits));
        e[2] = '0';
        ++size;
    }
    return size;
}

} // namespace

bool isWrittenWhole(double value)
{
    return value == std::trunc(value) && std::fabs(value) < 1e15;
}

QString vbNumberText(double value, int significantDigits)
{
    // Shown often (every number a grid draws), so formatted without Qt's general path.
    char buffer[40];
    return QString::fromLatin1(buffer, numberChars(value, significantDigits, buffer));
}

void appendNumberText(double value, QByteArray& out, int significantDigits)
{
    char buffer[40];
    out.append(buffer, numberChars(value, significantDigits, buffer));
}

void appendWholeText(qint64 value, QByteArray& out)
{
    char buffer[24];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr - buffer);
}

QString vbDateText(const QDateTime& value)
{
    const QTime time = value.time();
    const bool hasTime = time.isValid() && time != QTime(0, 0);
    const bool hasDate = value.date() != kEpoch;
    QString out;
    if (hasDate || !hasTime)
        out = value.date().toString(QStringLiteral("M/d/yyyy"));
    if (hasTime) {
        if (!out.isEmpty())
            out += QLatin1Char(' ');
        out += time.toString(QStringLiteral("h:mm:ss AP"));
    }
    return out;
}

QString vbText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
        return vbNumberText(value.toDouble());
    case QMetaType::Float:
        return vbNumberText(double(value.toFloat()), 7);
    case QMetaType::QDateTime:
        return vbDateText(value.toDateTime());
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray());
    default:
        return value.toString();
    }
}

QDateTime dateFromSerial(double serial)
{
    // The whole part counts days; the fraction is the time of day, also for dates before 1900.
    // The time is kept to the millisecond, and never rounded into the next day.
    const double days = std::trunc(serial);
    const double fraction = std::fabs(serial - days);
    const int msecs = int(qMin<qint64>(std::llround(fraction * kMsecsPerDay), kMsecsPerDay - 1));
    return QDateTime(kEpoch.addDays(qint64(days)), QTime::fromMSecsSinceStartOfDay(msecs), Qt::UTC);
}

double serialFromDate(const QDateTime& value)
{
    const double days = double(kEpoch.daysTo(value.date()));
    const double fraction = double(value.time().msecsSinceStartOfDay()) / kMsecsPerDay;
    // Before the epoch the whole part counts back and the fraction still counts forward.
    return days < 0 ? days - fraction : days + fraction;
}

namespace {

// The number of `count` ASCII digits from `at`; -1 when a character there is not one.
int digitsAt(const QString& text, qsizetype at, int count)
{
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// "yyyy-MM-dd" or "yyyy-MM-dd hh:mm:ss..." read digit by digit, as most stored dates are
// written; anything else (or an invalid date) gives an invalid value.
QDateTime plainIsoDate(const QString& text)
{
    if (text.size() < 10 || (text.size() > 10 && text.size() < 19) || text[4] != u'-' || text[7] != u'-')
        return {};
    const QDate date(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2));
    if (!date.isValid() || date.year() < 1)
        return {};
    if (text.size() == 10)
        return QDateTime(date, QTime(0, 0), Qt::UTC);
    if (text[13] != u':' || text[16] != u':')
        return {};
    const int hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2), second = digitsAt(text, 17, 2);
    // Milliseconds follow as ".zzz" where the time has them.
    const int msec = text.size() >= 23 && text[19] == u'.' ? digitsAt(text, 20, 3) : 0;
    if (hour < 0 || minute < 0 || second < 0 || msec < 0 || !QTime::isValid(hour, minute, second, msec))
        return {};
    return QDateTime(date, QTime(hour, minute, second, msec), Qt::UTC);
}

} // namespace

QDateTime dateFromIsoText(const QString& text)
{
    // Dates carry no zone: they are taken as written (UTC keeps clocks that local time would skip).
    if (const QDateTime plain = plainIsoDate(text); plain.isValid())
        return plain;
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return {};
    QTime time(0, 0);
    if (text.size() > 10) {
        time = QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss"));
        if (!time.isValid())
            time = QTime::fromString(text.mid(11, 5), QStringLiteral("HH:mm"));
        if (!time.isValid())
            return {};
    }
    return QDateTime(date, time, Qt::UTC);
}

} // namespace nelbo::jet
