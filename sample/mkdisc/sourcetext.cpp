/*
 * Parses the text sources compiled in under the resource prefix :/data/ into Records, failing on a
 * missing file or a short line. It also splits lists written with blanks or commas.
 */
#include "sourcetext.h"

#include "failure.h"

#include <QFile>
#include <QRegularExpression>

namespace nelbo::mkdisc {

QList<Record> readSource(const QString& name, int minFields)
{
    QFile file(QStringLiteral(":/data/") + name);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("source %1 is missing").arg(name));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    QList<Record> records;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        // Strips the carriage return of CRLF line ends, so both line-end styles give the same
        // fields.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // A comment must start with "#" in the first column; a line with blanks before "#" is
        // parsed as a record.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QStringList fields = line.split(QLatin1Char('|'));
        if (fields.size() < minFields)
            fail(QStringLiteral("%1 line %2: %3 fields, %4 expected").arg(name).arg(i + 1).arg(fields.size()).arg(minFields));
        records.append(Record(std::move(fields)));
    }
    return records;
}

QStringList splitList(const QString& text)
{
    // Runs of blanks and commas act as one separator, and empty parts are dropped, so "31, IA"
    // gives "31" and "IA" and an empty text gives no items.
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

} // namespace nelbo::mkdisc
