#pragma once
// Reading Jet files with mdbtools' command-line tools, and comparing what they print with what
// the data layer reads: CSV as both write it, and values compared by the field's type.

#include "platform/jet/adotypes.h"
#include "testsupport.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace nelbo::test {

using Table = QList<QStringList>;

// CSV as both tools write it: fields quoted with " (doubled inside) may hold line breaks. An
// empty field without quotes (Null) reads as a null string, "" as an empty one.
inline Table parseCsv(const QString& text, QChar delimiter = QLatin1Char(','))
{
    Table rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            if (field.isNull())
                field = QString(QLatin1String(""));
        } else if (c == delimiter) {
            row.append(field);
            field.clear();
        } else if (c == QLatin1Char('\n')) {
            row.append(field);
            rows.append(row);
            row.clear();
            field.clear();
        } else if (c != QLatin1Char('\r')) {
            field += c;
        }
    }
    if (!field.isEmpty() || !row.isEmpty())
        rows.append(row << field);
    return rows;
}

// The tool's standard output; a run that fails shows all it printed.
inline QString runTool(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    const test::ProgramRun run = test::runProgram(program, args);
    if (run.exitCode != 0)
        qWarning("%s", qPrintable(run.report()));
    if (exitCode)
        *exitCode = run.exitCode;
    return QString::fromUtf8(run.output);
}

// The columns mdb-schema gives a table: "[name] type" each.
inline QStringList schemaColumns(const QString& file, const QString& table)
{
    static const QRegularExpression line(QStringLiteral("^\\t\\[(.*)\\]\\t+(.*?),?\\s*$"));
    QStringList columns;
    for (const QString& l : runTool(QStringLiteral("mdb-schema"), {QStringLiteral("-T"), table, file}).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(l);
        if (m.hasMatch())
            columns.append(QStringLiteral("[%1] %2").arg(m.captured(1), m.captured(2)));
    }
    return columns;
}

// A text as mdbtools shows it: a character beyond the first 65,536 as "??".
inline QString mdbShown(QString text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i].isHighSurrogate() && text[i + 1].isLowSurrogate())
            text.replace(i, 2, QStringLiteral("??"));
    return text;
}

inline QString normalDecimal(QString s)
{
    s = s.trimmed();
    if (s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

// What mdb-export shows for Null when given it as its -0 option. It shows an empty text as Null too.
inline const QString kMdbNull = QStringLiteral("<Null>");

// Whether our value is Null where mdb-export's is, and only there; `why` says how not.
inline bool sameNull(int type, const QString& ours, const QString& theirs, QString* why)
{
    const bool emptyText = (type == jet::adVarWChar || type == jet::adLongVarWChar) && !ours.isNull() && ours.isEmpty();
    if (ours.isNull() == (theirs == kMdbNull) || (emptyText && theirs == kMdbNull))
        return true;
    *why = ours.isNull() ? QStringLiteral("ours Null, mdb-export '%1'").arg(theirs.left(80))
                         : QStringLiteral("ours '%1', mdb-export Null").arg(ours.left(80));
    return false;
}

// Whether our value equals mdb-export's for a field of the given type; `why` says how not.
inline bool sameValue(int type, const QString& ours, const QString& theirs, QString* why)
{
    if (ours == theirs)
        return true;
    switch (type) {
    case jet::adCurrency:
    case jet::adNumeric:
    case jet::adSmallInt:
    case jet::adInteger:
    case jet::adUnsignedTinyInt:
    case jet::adBoolean:
        if (normalDecimal(ours) == normalDecimal(theirs))
            return true;
        break;
    case jet::adSingle:
    case jet::adDouble: {
        bool a = false, b = false;
        const double x = ours.toDouble(&a), y = theirs.toDouble(&b);
        const double tolerance = type == jet::adSingle ? 1e-6 : 1e-13;
        if (a && b && std::fabs(x - y) <= tolerance * std::max({1.0, std::fabs(x), std::fabs(y)}))
            return true;
        break;
    }
    case jet::adDate: {
        // libmdb cannot show dates before 1900, and rounds a time less than a second before
        // midnight to "24:00:00"; those are checked in the layer's own tests.
        const QDateTime t = QDateTime::fromString(theirs, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!t.isValid() || t.date().year() < 1900) {
            *why = QStringLiteral("skip");
            return true;
        }
        break;
    }
    case jet::adVarBinary:
    case jet::adLongVarBinary:
        if (ours.compare(theirs, Qt::CaseInsensitive) == 0)
            return true;
        break;
    case jet::adVarWChar:
    case jet::adLongVarWChar: {
        // mdb-export ends a text at a NUL, and shows a character beyond the first 65,536 as "??".
        if (mdbShown(ours.left(ours.indexOf(QChar(0)))) == theirs)
            return true;
        break;
    }
    case jet::adGUID: {
        // libmdb leaves out the GUID's last hyphen; with -b hex it shows the GUID's text in hexadecimal.
        const QString text = theirs.startsWith(QLatin1Char('{')) ? theirs : QString::fromLatin1(QByteArray::fromHex(theirs.toLatin1()));
        if (QString(ours).remove(QLatin1Char('-')).compare(QString(text).remove(QLatin1Char('-')), Qt::CaseInsensitive) == 0)
            return true;
        break;
    }
    default:
        break;
    }
    *why = QStringLiteral("ours '%1', mdb-export '%2'").arg(ours.left(80), theirs.left(80));
    return false;
}

// Where the data layer's reading of a Jet file's table (jetcsv) differs from mdb-export's, cell
// by cell: the first difference, or empty when both read `rows` rows and every column name and
// cell agrees.
inline QString differenceFromMdbExport(const QString& file, const QString& table, qsizetype rows)
{
    const Table theirs = parseCsv(runTool(QStringLiteral("mdb-export"), {QStringLiteral("-0"), kMdbNull, file, table}));
    int code = 0;
    Table ours = parseCsv(runTool(jetcsvProgram(), {QStringLiteral("--types"), file, table}, &code));
    if (code != 0 || ours.size() < 2 || theirs.isEmpty())
        return QStringLiteral("'%1' did not read (jetcsv exit code %2, mdb-export %3 lines)").arg(table).arg(code).arg(theirs.size());
    if (ours[0] != theirs[0])
        return QStringLiteral("columns '%1', mdb-export '%2'").arg(ours[0].join(QLatin1Char(',')), theirs[0].join(QLatin1Char(',')));
    const QStringList types = ours.takeAt(1);
    if (ours.size() != rows + 1 || theirs.size() != rows + 1)
        return QStringLiteral("%1 rows, mdb-export %2, written %3").arg(ours.size() - 1).arg(theirs.size() - 1).arg(rows);
    for (qsizetype r = 1; r < ours.size(); ++r)
        for (qsizetype c = 0; c < types.size(); ++c) {
            const QString mine = ours[r].value(c);
            const QString mdb = theirs[r].value(c);
            QString why;
            const bool null = mine.isNull() || mdb == kMdbNull;
            if (null ? !sameNull(types[c].toInt(), mine, mdb, &why) : !sameValue(types[c].toInt(), mine, mdb, &why))
                return QStringLiteral("row %1, %2: %3").arg(r).arg(theirs[0][c], why);
        }
    return {};
}

} // namespace nelbo::test
