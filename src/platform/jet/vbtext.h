#pragma once
// Values as the program's old runtime shows them in text: numbers with up to 15 significant
// digits (7 for single precision), True/False, dates in the general date form.

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace nelbo::jet {

QString vbNumberText(double value, int significantDigits = 15);
// The same text appended to bytes (for saves that write bytes).
void appendNumberText(double value, QByteArray& out, int significantDigits = 15);
// Whether that text is the number's whole digits alone (and so reads back as the number).
bool isWrittenWhole(double value);
// A whole number's digits appended to bytes, as a whole-number field shows it.
void appendWholeText(qint64 value, QByteArray& out);
QString vbDateText(const QDateTime& value);
QString vbText(const QVariant& value); // Null as ""

// Days since 30 December 1899 (the stored form of Jet dates) to a date and time.
QDateTime dateFromSerial(double serial);
// And back: the date and time as written (no zone) to days since that day.
double serialFromDate(const QDateTime& value);

// The stored text form of dates in the layer's SQLite files; milliseconds where there are any.
inline QString isoDateText(const QDateTime& value)
{
    return value.toString(value.time().msec() != 0 ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
QDateTime dateFromIsoText(const QString& text);

} // namespace nelbo::jet
