#include "platform/jet/vbtext.h"

#include <charconv>
#include <cmath>

namespace nelbo::jet {

namespace {
const QDate kEpoch(1899, 12, 30);
}

QString vbNumberText(double value, int significantDigits)
{
    if (std::isnan(value) || std::isinf(value))
        return QString::number(value);
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    // Shown often (every number a grid draws), so formatted without Qt's general path.
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, significantDigits);
    const QLatin1StringView text(buffer, result.ptr - buffer);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e < 0)
        return QString(text);
    // 1e+20 -> 1E+20, 1.5e-07 -> 1.5E-07
    QString exponent = QString(text.mid(e + 2));
    while (exponent.size() < 2)
        exponent.prepend(QLatin1Char('0'));
    return QString(text.left(e)) + QLatin1Char('E') + QChar::fromLatin1(text[e + 1].toLatin1()) + exponent;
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
    const double days = std::trunc(serial);
    const double fraction = std::fabs(serial - days);
    qint64 seconds = qint64(std::llround(fraction * 86400.0));
    qint64 dayCount = qint64(days);
    if (seconds >= 86400) {
        seconds -= 86400;
        dayCount += serial < 0 ? -1 : 1;
    }
    return QDateTime(kEpoch.addDays(dayCount), QTime(0, 0).addSecs(int(seconds)), Qt::UTC);
}

double serialFromDate(const QDateTime& value)
{
    const double days = double(kEpoch.daysTo(value.date()));
    const double fraction = double(value.time().msecsSinceStartOfDay()) / 86400000.0;
    // Before the epoch the whole part counts back and the fraction still counts forward.
    return days < 0 ? days - fraction : days + fraction;
}

QDateTime dateFromIsoText(const QString& text)
{
    // Dates carry no zone: they are taken as written (UTC keeps clocks that local time would skip).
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
