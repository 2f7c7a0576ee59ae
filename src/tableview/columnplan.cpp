/*
 * Builds each field's column description from two catalogues and turns it into grid column
 * choices. DescribeField reads the field dictionary through ReadFieldDictionary first. It then
 * reads the per-file catalogue rows for the current table, or in the second edition for its whole
 * family, and these override the dictionary when Format is on and the row has a long name.
 * PlanFieldColumns decides the bound, value, stub and category columns from that description and
 * the field's ADO type. GetColNum separately places a second-edition column by the per-file sort
 * order.
 */
#include "tableview/columnplan.h"

#include "platform/jet/recordset.h"
#include "platform/win/runtime.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/lookups.h"
#include "refdata/sqltext.h"
#include "tableview/filtercategories.h"

#include <QHash>

namespace nelbo {

namespace {

// A Null flag counts as not set; any nonzero number counts as set.
bool isSet(const QVariant& flag)
{
    return !flag.isNull() && flag.toInt() != 0;
}

QString trimmedText(const jet::Recordset& rs, const QString& column)
{
    return rs.text(column).trimmed();
}

// The per-file row that describes the field: the table's own row in the second edition
// (the first row of the family when it has none), else the first.
void moveToOwnRow(jet::Recordset& rows, const ColumnContext& context)
{
    // In the first edition the query matches a single table name, so the current first row is
    // already the table's own.
    if (!context.vkd)
        return;
    // Scans forward for the row whose cshrtname equals the table key, ignoring case; when none
    // matches, the recordset is rewound to the family's first row.
    for (; !rows.EOF(); rows.MoveNext()) {
        if (rows.text(QStringLiteral("cshrtname")).compare(context.CurrentTblName, Qt::CaseInsensitive) == 0)
            return;
    }
    rows.MoveFirst();
}

QString headingOf(const FieldDescription& f)
{
    return FieldHeadHash.Contains(f.fieldName) ? FieldHeadHash.Item(f.fieldName) : f.caption;
}

} // namespace

bool ReadFieldDictionary(FieldDescription& f)
{
    auto rs = jet::Recordset::create();
    rs->Open(QStringLiteral("Select stubfile, longname, colhead, no_decimal, fldtype, flagfld, flddesc, showrow, showcol, "
                            "showstub from ") +
                 TblFIELD + QStringLiteral(" where fldname = '") + SqlValue(f.fieldName) + QLatin1Char('\''),
             DbFIELD, jet::adOpenForwardOnly, jet::adLockReadOnly);
    // Without a dictionary row the field is taken as a flag field and false is returned, so
    // DescribeField leaves stubCaption empty.
    if (rs->EOF()) {
        f.caption = f.longName = QStringLiteral("flag field");
        f.type = QStringLiteral("F");
        f.decimals = QStringLiteral("0");
        return false;
    }
    // The dictionary may name the stub's database file ("DD_GEOREF.mdb"): the table inside it
    // is meant.
    f.stubTable = StubTableOf(rs->text(QStringLiteral("stubfile")));
    // The caption falls back on the field name and the long name on the caption, so neither stays
    // empty once a row exists.
    f.caption = trimmedText(*rs, QStringLiteral("colhead"));
    if (f.caption.isEmpty())
        f.caption = f.fieldName;
    f.longName = trimmedText(*rs, QStringLiteral("longname"));
    if (f.longName.isEmpty())
        f.longName = f.caption;
    f.type = rs->text(QStringLiteral("fldtype"));
    if (f.type.isEmpty())
        f.type = QStringLiteral("A");
    f.flagField = rs->text(QStringLiteral("flagfld"));
    f.decimals = rs->text(QStringLiteral("no_decimal"));
    f.description = rs->text(QStringLiteral("flddesc"));
    f.showCol = isSet(rs->value(QStringLiteral("showcol")));
    f.showRow = isSet(rs->value(QStringLiteral("showrow")));
    f.showStub = isSet(rs->value(QStringLiteral("showstub")));
    return true;
}

QString StubCaptionOf(const QString& caption)
{
    return QStringLiteral("Meaning of ") + caption;
}

bool IsValueColumnType(int adoType)
{
    return adoType == 3 || adoType == 4 || adoType == 5 || adoType == 17;
}

QString ValueNumberFormat(const QString& decimals)
{
    bool ok = false;
    const int count = decimals.trimmed().toInt(&ok);
    // Example: "2" gives "#,##0.00"; "12" and "-3" both give ten zeros after the point; "" or "x"
    // fail to parse and give "#,##0".
    if (!ok || count == 0)
        return QStringLiteral("#,##0");
    return QStringLiteral("#,##0.") + QString(count >= 1 && count <= 10 ? count : 10, QLatin1Char('0'));
}

bool IsStyledCodeField(const QString& fieldName)
{
    static const QStringList codes{QStringLiteral("NAICS"),     QStringLiteral("NPC"),       QStringLiteral("MATFUEL"),
                                   QStringLiteral("NAICS2002"), QStringLiteral("NAICS1997"), QStringLiteral("NAICS2003")};
    return codes.contains(fieldName.toUpper());
}

bool HasValueItemList(const QString& stubTable)
{
    const QString upper = stubTable.toUpper();
    for (const QString* name : {&TblNAICS2003, &TblNAICS1997, &TblNAICS2002BDG, &TblNAICS1997BDG, &TblVALIDVAL})
        if (!name->isEmpty() && upper == name->toUpper())
            return true;
    return upper == QLatin1String("DD_ZIPREF");
}

FieldDescription DescribeField(const QString& fieldName, const ColumnContext& context, long previousSortOrder)
{
    FieldDescription f;
    f.fieldName = fieldName.trimmed();
    f.sortOrder = previousSortOrder;
    if (ReadFieldDictionary(f))
        f.stubCaption = StubCaptionOf(f.caption);
    if (f.showRow)
        f.categoryCaption = headingOf(f);

    auto rows = jet::Recordset::create();
    const QString table = FileFieldTable(context.zip);
    // In the second edition the last character of the key is dropped and matched as a prefix, so
    // key "T1" queries cshrtname like 'T%' and returns rows of every table of the family.
    const QString member = context.vkd
                               ? QStringLiteral(" where cshrtname like '") + SqlValue(context.CurrentTblName.chopped(1)) +
                                     QStringLiteral("%'")
                               : QStringLiteral(" where cshrtname = '") + SqlValue(context.CurrentTblName) + QLatin1Char('\'');
    rows->Open(QStringLiteral("Select * from ") + table + member + QStringLiteral(" and fldname = '") +
                   SqlValue(f.fieldName) + QLatin1Char('\''),
               DbCDAFFFILEFLD, jet::adOpenStatic, jet::adLockReadOnly);
    f.hasFileRows = !rows->EOF();
    if (f.hasFileRows)
        moveToOwnRow(*rows, context);

    // The sort order is taken from any non-Null sortcolm. Captions, switches and the description
    // are overridden only when the row has a long name.
    if (f.hasFileRows && context.format) {
        const QVariant sortcolm = rows->value(QStringLiteral("sortcolm"));
        if (!sortcolm.isNull())
            f.sortOrder = sortcolm.toLongLong();
        const QString longName = trimmedText(*rows, QStringLiteral("LongName"));
        if (!longName.isEmpty()) {
            const QString colHead = trimmedText(*rows, QStringLiteral("ColHead"));
            if (!colHead.isEmpty())
                f.caption = colHead;
            f.stubCaption = StubCaptionOf(f.caption);
            f.longName = longName;
            f.showCol = isSet(rows->value(QStringLiteral("ShowCol")));
            f.showRow = isSet(rows->value(QStringLiteral("ShowRow")));
            f.showStub = isSet(rows->value(QStringLiteral("ShowStub")));
            f.description = rows->text(QStringLiteral("FldDesc"));
            if (f.showRow)
                f.categoryCaption = longName;
        }
    } else {
        // With no per-file rows, or with Format off, the field shows under its own name, with no
        // stub table or description. Its column shows only in the first edition. Type, decimals
        // and flag field keep the dictionary's values.
        f.caption = f.longName = f.fieldName;
        f.stubTable.clear();
        f.description.clear();
        f.showCol = !context.vkd;
        f.showStub = f.showRow = false;
    }
    if (context.vkd && f.hasFileRows) {
        const QString own = rows->text(QStringLiteral("cshrtname"));
        // The row taken belongs to a sibling when its last key character differs from the table's,
        // which happens when moveToOwnRow found no own row and fell back to the first.
        f.siblingOnly = own.right(1).compare(context.CurrentTblName.right(1), Qt::CaseInsensitive) != 0;
    }
    return f;
}

FieldColumns PlanFieldColumns(const FieldDescription& field, int adoType, const ColumnContext& context)
{
    FieldColumns c;
    const bool numeric = IsValueColumnType(adoType);
    bool showCol = field.showCol;
    c.dataCaption = field.caption;
    c.dataIsText = !(numeric && showCol);
    c.dataStyled = c.dataIsText && IsStyledCodeField(field.fieldName);
    // A shown numeric field of type "D" becomes a value column. For example, caption "Sales" with
    // decimals "1" gives a hidden bound "Salesish" and a value column formatted "#,##0.0", visible
    // unless the field is sibling-only.
    if (numeric && showCol && field.type == QLatin1String("D")) {
        c.dataCaption += QStringLiteral("ish");
        c.valueColumn = true;
        c.valueFormat = ValueNumberFormat(field.decimals);
        c.valueVisible = !field.siblingOnly;
        showCol = false;
    }
    // With Format off every data column shows except a bound twin, recognised by its caption
    // ending in "ish".
    c.dataVisible = context.format ? showCol : !c.dataCaption.endsWith(QLatin1String("ish"));
    c.stubColumn = context.format && field.showStub && !field.siblingOnly;
    c.stubValueList = c.stubColumn && HasValueItemList(field.stubTable);
    c.category = context.format && field.showRow && !field.siblingOnly;
    return c;
}

int ColumnProgress(int i, int fieldCount)
{
    // Field i of n maps linearly onto 0 to 100, rounded half to even; e.g. field 1 of 4 gives
    // 33.33, so 33.
    if (fieldCount <= 1)
        return 100;
    return static_cast<int>(roundHalfEven(static_cast<double>(i) / (fieldCount - 1) * 100.0));
}

int GetColNum(const QStringList& columnFields, const QString& TableName, long currentCol)
{
    auto rs = jet::Recordset::create();
    rs->Open(QStringLiteral("Select fldname, sortcolm from ") + TblCDAFFFILEFLD + QStringLiteral(" where cshrtname = '") +
                 SqlValue(TableName) + QLatin1Char('\''),
             DbCDAFFFILEFLD, jet::adOpenStatic, jet::adLockReadOnly);
    // Keys are trimmed and upper-cased on both sides, so case and padding don't matter. Rows with
    // a Null sortcolm are left out, and a later row for the same field replaces an earlier one.
    QHash<QString, long> sortOrder;
    for (; !rs->EOF(); rs->MoveNext()) {
        const QVariant value = rs->value(QStringLiteral("sortcolm"));
        if (!value.isNull())
            sortOrder.insert(rs->text(QStringLiteral("fldname")).trimmed().toUpper(), static_cast<long>(value.toLongLong()));
    }
    long previous = 0;
    // Column 0 is skipped. Example: columns [#, A(10), B(no row), C(30)] with currentCol 15: A
    // gives 10, B carries 10, C gives 30 > 15, so 3 is returned.
    for (int col = 1; col < columnFields.size(); ++col) {
        previous = sortOrder.value(columnFields.at(col).trimmed().toUpper(), previous);
        if (previous > currentCol)
            return col;
    }
    return static_cast<int>(columnFields.size());
}

} // namespace nelbo
