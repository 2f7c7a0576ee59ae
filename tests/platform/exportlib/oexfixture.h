#pragma once
// Writing a small table through the export library, and reading a file back with an
// independent reader (gnumeric's ssconvert) where it is installed.

#include "platform/exportlib/oex.h"
#include "testsupport.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

namespace nelbo::test {

struct OexVariable {
    QString name;
    std::int16_t type;
    std::int32_t width;
    std::int16_t decimals;
};

// What a whole export gave: the first failing call's name and status, and its message.
struct OexResult {
    QString step;
    std::int32_t status = OEX_OK;
    QString message;
};

// The calls in the order the export makes them; stops at the first failure, then closes the
// files and the environment as the export does.
inline OexResult writeOexTable(std::int32_t format, const QString& path, const QList<OexVariable>& variables,
                               const QList<QStringList>& records)
{
    const std::int32_t env = OEX_OpenEnvironment();
    OexResult result;
    const auto check = [&](const char* step, std::int32_t status) {
        if (status >= 0 || result.status != OEX_OK)
            return status >= 0;
        result.step = QString::fromLatin1(step);
        result.status = status;
        QString buffer;
        result.message = buffer.left(OEX_CopyErrorMsg(env, buffer));
        return false;
    };
    bool ok = check("InitUserDict", OEX_InitUserDict(env, static_cast<std::int32_t>(variables.size())));
    for (int i = 0; ok && i < variables.size(); ++i) {
        const OexVariable& v = variables[i];
        ok = check("AddUserVar", OEX_AddUserVar(env, i, v.name, v.type, v.width, v.decimals));
    }
    ok = ok && check("OpenOutFile", OEX_OpenOutFile(env, format, path));
    for (int r = 0; ok && r < records.size(); ++r) {
        for (int i = 0; i < records[r].size(); ++i)
            OEX_SetVarAnyFromStr(env, i, records[r][i]);
        ok = check("WriteRecord", OEX_WriteRecord(env));
    }
    const std::int32_t closed = OEX_CloseFiles(env);
    if (ok)
        check("CloseFiles", closed);
    check("CloseEnvironment", OEX_CloseEnvironment(env));
    return result;
}

// The records of a WK1 or WB1 file: type and body.
struct SheetRecord {
    quint16 type;
    QByteArray body;
};
inline QList<SheetRecord> sheetRecords(const QByteArray& file)
{
    QList<SheetRecord> records;
    for (qsizetype at = 0; at + 4 <= file.size();) {
        const auto type = static_cast<quint16>(static_cast<uchar>(file[at]) | static_cast<uchar>(file[at + 1]) << 8);
        const int length = static_cast<uchar>(file[at + 2]) | static_cast<uchar>(file[at + 3]) << 8;
        records.append({type, file.mid(at + 4, length)});
        at += 4 + length;
    }
    return records;
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ssconvert's path, or empty when gnumeric is not installed.
inline QString ssconvert()
{
    return QStandardPaths::findExecutable(QStringLiteral("ssconvert"));
}

// The file as CSV rows through ssconvert; fails the test when ssconvert cannot read it.
inline QList<QStringList> readWithSsconvert(const QString& path)
{
    const QString csv = path + QStringLiteral(".csv");
    const test::ProgramRun run = test::runProgram(ssconvert(), {QStringLiteral("--export-type=Gnumeric_stf:stf_csv"), path, csv});
    if (run.exitCode != 0 || !QFile::exists(csv)) {
        QTest::qFail(qPrintable(run.report()), __FILE__, __LINE__);
        return {};
    }
    QFile file(csv);
    file.open(QIODevice::ReadOnly);
    QList<QStringList> rows;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        QStringList cells;
        QString cell;
        bool quoted = false;
        const QString text = QString::fromUtf8(line);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (quoted && c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                cell += c;
                ++i;
            } else if (c == u'"') {
                quoted = !quoted;
            } else if (c == u',' && !quoted) {
                cells << cell;
                cell.clear();
            } else {
                cell += c;
            }
        }
        cells << cell;
        rows << cells;
    }
    return rows;
}

} // namespace nelbo::test
