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
