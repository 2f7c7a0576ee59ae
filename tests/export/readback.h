#pragma once
// Reading exported files back with readers that are not ours: shapelib for DBF, gnumeric's
// ssconvert for WK1 and WB1 (the export library's own test helpers), and the data layer for
// saved databases.

#include "../platform/exportlib/oexfixture.h"

#include "platform/jet/catalog.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"

#include <QFile>
#include <QStringList>
#include <QTest>
#include <shapefil.h>

namespace nelbo::test {

inline const QString NullText = QStringLiteral("<null>");

struct DbfTable {
    QStringList fields;
    QList<char> types;    // 'C', 'N', ...
    QList<int> widths;
    QList<int> decimals;
    QList<QStringList> rows; // values trimmed; Null as NullText
};

inline DbfTable readDbf(const QString& path)
{
    DbfTable table;
    DBFHandle dbf = DBFOpen(QFile::encodeName(path).constData(), "rb");
    if (!dbf)
        return table;
    const int fieldCount = DBFGetFieldCount(dbf);
    for (int f = 0; f < fieldCount; ++f) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0, decimals = 0;
        DBFGetFieldInfo(dbf, f, name, &width, &decimals);
        table.fields << QString::fromLatin1(name);
        table.types << DBFGetNativeFieldType(dbf, f);
        table.widths << width;
        table.decimals << decimals;
    }
    for (int r = 0; r < DBFGetRecordCount(dbf); ++r) {
        QStringList row;
        for (int f = 0; f < fieldCount; ++f)
            row << (DBFIsAttributeNULL(dbf, r, f) ? NullText
                                                  : QString::fromLatin1(DBFReadStringAttribute(dbf, r, f)).trimmed());
        table.rows << row;
    }
    DBFClose(dbf);
    return table;
}

// A table's fields as "NAME type size" and its rows as texts (Null as NullText).
struct SavedTable {
    QString name;
    QStringList fields;
    QList<QStringList> rows;
};

inline SavedTable readTable(const jet::ConnectionPtr& conn, const QString& name)
{
    SavedTable table;
    table.name = name;
    auto rs = jet::Recordset::create();
    rs->Open(QStringLiteral("select * from [") + name + QLatin1Char(']'), conn, jet::adOpenStatic, jet::adLockReadOnly);
    for (int i = 0; i < rs->fieldCount(); ++i) {
        const jet::Field f = rs->field(i);
        table.fields << QStringLiteral("%1 %2 %3").arg(f.Name()).arg(f.Type()).arg(f.DefinedSize());
    }
    while (!rs->EOF()) {
        QStringList row;
        for (int i = 0; i < rs->fieldCount(); ++i)
            row << (rs->field(i).isNull() ? NullText : rs->text(i));
        table.rows << row;
        rs->MoveNext();
    }
    return table;
}

// The only table of a saved database, read back through the data layer.
inline SavedTable readSavedTable(const QString& path)
{
    auto conn = jet::Connection::create();
    conn->Open(path);
    const QStringList names = jet::TableNames(conn);
    if (names.size() != 1) {
        QTest::qFail(qPrintable(QStringLiteral("tables: ") + names.join(QLatin1Char(','))), __FILE__, __LINE__);
        return {};
    }
    const SavedTable table = readTable(conn, names.first());
    conn->Close();
    return table;
}

} // namespace nelbo::test

#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace nelbo::test {

// The rows of delimited text: values split at `separator` outside double quotes, `""` inside
// quotes read as one quote, lines ended by LF or CR LF outside quotes.
inline QList<QStringList> parseDelimited(const QString& text, QChar separator)
{
    QList<QStringList> rows;
    QStringList row;
    QString value;
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                value += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                value += c;
            }
            continue;
        }
        any = true;
        if (c == u'"') {
            quoted = true;
        } else if (c == separator) {
            row << value;
            value.clear();
        } else if (c == u'\n' || (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')) {
            if (c == u'\r')
                ++i;
            row << value;
            rows << row;
            row.clear();
            value.clear();
            any = false;
        } else {
            value += c;
        }
    }
    if (any || !row.isEmpty())
        rows << (row << value);
    return rows;
}

// A saved text file: UTF-8 after a byte-order mark, Windows code page 1252 without.
inline QString decodeSavedText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    QStringDecoder cp1252("windows-1252");
    if (!cp1252.isValid())
        QTest::qFail("no decoder for code page 1252", __FILE__, __LINE__);
    return cp1252.decode(bytes);
}

inline QString runReader(const QString& program, const QStringList& arguments, QByteArray* errors = nullptr)
{
    const test::ProgramRun run = test::runProgram(QStandardPaths::findExecutable(program), arguments);
    if (run.exitCode != 0) {
        QTest::qFail(qPrintable(run.report()), __FILE__, __LINE__);
        return {};
    }
    if (errors)
        *errors = run.errors;
    return QString::fromUtf8(run.output);
}

// A spreadsheet or table file as gnumeric reads it, each cell's text as it shows (numbers
// in their cell format).
inline QList<QStringList> readWithGnumeric(const QString& path)
{
    const QString csv = path + QStringLiteral(".read.csv");
    runReader(QStringLiteral("ssconvert"),
              {QStringLiteral("--export-type=Gnumeric_stf:stf_assistant"),
               QStringLiteral("-O"), QStringLiteral("separator=, format=preserve quoting-mode=auto eol=unix"), path, csv});
    QFile file(csv);
    file.open(QIODevice::ReadOnly);
    return parseDelimited(QString::fromUtf8(file.readAll()), u',');
}

// The rows of the first HTML table of a page as xmllint reads it: headings and cells, a
// line break element read as a line feed.
inline QList<QStringList> readHtmlTable(const QString& path)
{
    QXmlStreamReader xml(runReader(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--xmlout"), path}));
    QList<QStringList> rows;
    QString cell;
    bool inCell = false;
    while (!xml.atEnd()) {
        xml.readNext();
        const QString name = xml.name().toString().toLower();
        if (xml.isStartElement() && name == QLatin1String("tr")) {
            rows << QStringList();
        } else if (xml.isStartElement() && (name == QLatin1String("td") || name == QLatin1String("th"))) {
            inCell = true;
            cell.clear();
        } else if (xml.isStartElement() && name == QLatin1String("br") && inCell) {
            cell += QLatin1Char('\n');
        } else if (xml.isEndElement() && (name == QLatin1String("td") || name == QLatin1String("th"))) {
            rows.last() << cell;
            inCell = false;
        } else if (xml.isCharacters() && inCell) {
            cell += xml.text();
        } else if (xml.isEndElement() && name == QLatin1String("table")) {
            break;
        }
    }
    if (xml.hasError())
        QTest::qFail(qPrintable(xml.errorString()), __FILE__, __LINE__);
    return rows;
}

// A persisted recordset as xmllint reads it: the fields' names (rs:name where given), then
// each z:row's values by field, Null as NullText.
inline QList<QStringList> readPersistedXml(const QString& path)
{
    QXmlStreamReader xml(runReader(QStringLiteral("xmllint"), {path}));
    QStringList attributes;
    QStringList names;
    QList<QStringList> rows;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.qualifiedName() == QLatin1String("s:AttributeType")) {
            attributes << a.value(QLatin1String("name")).toString();
            names << (a.hasAttribute(QLatin1String("rs:name")) ? a.value(QLatin1String("rs:name")).toString()
                                                               : attributes.last());
        } else if (xml.qualifiedName() == QLatin1String("z:row")) {
            QStringList row;
            for (const QString& attribute : attributes)
                row << (a.hasAttribute(attribute) ? a.value(attribute).toString() : NullText);
            rows << row;
        }
    }
    if (xml.hasError())
        QTest::qFail(qPrintable(xml.errorString()), __FILE__, __LINE__);
    return QList<QStringList>{names} + rows;
}

// A saved Access database's only table: through mdbtools when it is a Jet file, else (a
// database of the data layer) through the data layer. Names first, Null as NullText.
inline QList<QStringList> readMdb(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    if (!file.read(32).contains("Standard Jet DB")) {
        SavedTable table = readSavedTable(path);
        QStringList names;
        for (const QString& field : table.fields)
            names << field.section(QLatin1Char(' '), 0, -3);
        for (QStringList& row : table.rows)
            row.replaceInStrings(QRegularExpression(QStringLiteral("^<null>$")), QString());
        return QList<QStringList>{names} + table.rows;
    }
    const QStringList tables =
        runReader(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (tables.size() != 1) {
        QTest::qFail(qPrintable(QStringLiteral("tables: ") + tables.join(QLatin1Char(','))), __FILE__, __LINE__);
        return {};
    }
    // A Null is written as nothing: read as an empty text. Tab-separated, as mdb-export does not
    // quote the column names, which may hold commas; texts are quoted.
    return parseDelimited(runReader(QStringLiteral("mdb-export"), {QStringLiteral("-d"), QStringLiteral("\t"), path, tables.first()}),
                          u'\t');
}

} // namespace nelbo::test
