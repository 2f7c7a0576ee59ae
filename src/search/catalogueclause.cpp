/*
 * Builds the search window's catalogue condition from one SQL fragment per filter: geography,
 * industry or product, other dimension, data item and history. Each fragment helper returns an
 * empty string when its filter is not set. BuildSQLWhere collects the fragments, drops the empty
 * ones, joins the rest with " and" and stores the result in frmDataSet02Selection.SQLWhere. Only
 * the data-item fragment reads the database; the others are built from the selection alone.
 */
#include "search/catalogueclause.h"

#include "platform/jet/recordset.h"
#include "platform/win/dialogs.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/geocodes.h"
#include "refdata/sqltext.h"
#include "search/programcodes.h"
#include "search/searchselection.h"
#include "shell/searchstate.h"

#include <QStringList>

namespace nelbo {

namespace {

// The area's state code: the whole number in characters 8 and 9 of a GEO_ID.
short stateNumber(const QString& geoCode)
{
    return static_cast<short>(LeadingNumber(geoCode.mid(7, 2)));
}

// Works on a copy, because CheckIA appends to its argument. The island test is added only when the
// GEO_ID reaches character 9, so a code with no state number gets the flag alone.
QString withIslandTest(const QString& part, const QString& geoCode)
{
    QString where = part;
    if (geoCode.size() > 8)
        CheckIA(where, stateNumber(geoCode));
    return where;
}

// A level outside 2..8 gives no part at all. With an industry code, the NAICS-version test comes
// first and ends in " and" so the level test can follow. For example, level 4 and sector "31" give
// " naicsver = '…' and (sector in ('31','00') and naics4=-1)". Rows of sector "00" always pass the
// sector test.
QString industryPart(const DataSet02Selection& sel)
{
    if (sel.NaicsLevel < 2 || sel.NaicsLevel > 8)
        return {}; // no level condition exists: the part is left out whole
    QString part;
    if (!sel.IndCode.isEmpty())
        part = QLatin1String(" naicsver = '") + SqlValue(sel.NaicsFileName) + QLatin1String("' and");
    const QString level = QString::number(sel.NaicsLevel);
    if (sel.Sector() == QLatin1String("__"))
        return part + QLatin1String(" (naics") + level + QLatin1String("=-1)");
    return part + QLatin1String(" (sector in ('") + sel.Sector() + QLatin1String("','00') and naics") + level +
           QLatin1String("=-1)");
}

// Uses NaicsLevel as the product level. Levels 1 to 4 and level 9 are reported and then read as 5.
// For example, level 3 shows the message and ends in "prod5=-1)".
QString productPart(const DataSet02Selection& sel)
{
    int level = sel.NaicsLevel;
    if (level < 1 || level > 10)
        return {};
    if (level < 5 || level == 9) {
        MsgBox(QStringLiteral("Product level set wrong.  Check plevel in ProdServ for code: ") + sel.IndCode +
                   QStringLiteral("\r\nlevel: ") + QString::number(level),
               vbOKOnly);
        level = 5;
    }
    const QString ending = QLatin1String("prod") + QString::number(level) + QLatin1String("=-1)");
    // A product without any sector flag has no sector to compare: only its level counts.
    if (sel.Sector().isEmpty())
        return QLatin1String(" (") + ending;
    // A sector shorter than 5 characters is compared with "=" as written, without quotes; a longer
    // one is taken as a ready-made list for "in". For example, "31" with level 7 gives " (sector =
    // 31 and prod7=-1)".
    const QString sector = sel.Sector().size() < 5 ? QLatin1String("= ") + sel.Sector()
                                                   : QLatin1String("in (") + sel.Sector() + QLatin1Char(')');
    return QLatin1String(" (sector ") + sector + QLatin1String(" and ") + ending;
}

// Turns every catalogue row that the item query returns into a quoted, escaped short name for an
// "in" list.
QString dataItemPart(const QString& dataItem, const QString& fieldName)
{
    auto rs = jet::Recordset::create();
    rs->Open(DataItemFilesSQL(dataItem, fieldName), DbCDAFFFILEFLD, jet::adOpenStatic, jet::adLockReadOnly);
    QStringList names;
    while (!rs->EOF()) {
        names << QLatin1Char('\'') + SqlValue(rs->text(0)) + QLatin1Char('\'');
        rs->MoveNext();
    }
    rs->Close();
    if (names.isEmpty())
        return QStringLiteral(" (1=0)"); // no file holds the item, so none qualifies
    return QLatin1String(" (cshrtname in (") + names.join(QLatin1String(", ")) + QLatin1String("))");
}

} // namespace

// The letter goes to the 8th character of cshrtname (mid$ counts from 1). For example, 72 appends
// " and (mid$(cshrtname,8,1) = 'P')"; any other code returns WhereStr unchanged.
QString CheckIA(QString& WhereStr, short StNum)
{
    const char* letter = nullptr;
    switch (StNum) {
    case 60: letter = "A"; break;
    case 66: letter = "G"; break;
    case 69: letter = "N"; break;
    case 72: letter = "P"; break;
    case 78: letter = "V"; break;
    default: return WhereStr;
    }
    WhereStr += QLatin1String(" and (mid$(cshrtname,8,1) = '") + QLatin1String(letter) + QLatin1String("')");
    return WhereStr;
}

// The level comes from ConvertGeoType applied to the first seven characters. For a state-level
// code, the number in characters 8 and 9 picks the flag: 91 and above give the census-region flag,
// 79 to 90 give offflag, and lower numbers give stflag plus the island test. For example, 72 gives
// "(stflag=-1) and (mid$(cshrtname,8,1) = 'P')". A type that matches nothing gives no geography
// condition.
QString GeographyPart(const QString& geoCode)
{
    if (geoCode.isEmpty())
        return {};
    const QString type = ConvertGeoType(geoCode.left(7));
    if (type == QLatin1String("01"))
        return QStringLiteral("(usflag=-1)");
    if (type == QLatin1String("02")) {
        if (geoCode.size() < 9)
            return QStringLiteral("(stflag=-1)");
        const short number = stateNumber(geoCode);
        if (number >= 91)
            return QStringLiteral("(cenregionflag=-1)");
        if (number >= 79)
            return QStringLiteral("(offflag=-1)");
        QString part = QStringLiteral("(stflag=-1)");
        return CheckIA(part, number);
    }
    if (type == QLatin1String("03"))
        return withIslandTest(QStringLiteral("(cntyflag=-1)"), geoCode);
    if (type == QLatin1String("05") || type == QLatin1String("06"))
        return withIslandTest(QStringLiteral("(placeflag=-1)"), geoCode);
    static const std::pair<const char*, const char*> flags[] = {
        {"07", "(csaflag=-1)"},  {"08", "(mesaflag=-1)"},        {"09", "(misaflag=-1)"}, {"10", "(mdflag=-1)"},
        {"12", "(cenregionflag=-1)"}, {"13", "(comregionflag=-1)"}, {"14", "(zipflag=-1)"}};
    for (const auto& [code, part] : flags) {
        if (type == QLatin1String(code))
            return QLatin1String(part);
    }
    return {};
}

QString OtherDimensionPart(const QString& dataType)
{
    if (dataType.isEmpty())
        return {};
    const QString value = SqlValue(dataType);
    return QLatin1String(" ((rtype = '") + value + QLatin1String("') or (xtab1 = '") + value +
           QLatin1String("') or (xtab2 = '") + value + QLatin1String("'))");
}

// Matches field names that begin with the item. When fieldName is not empty, the query also
// requires the name to match the item with no wildcard; only the emptiness of fieldName is used.
QString DataItemFilesSQL(const QString& dataItem, const QString& fieldName)
{
    const QString item = SqlValue(dataItem);
    QString sql = QLatin1String("Select cshrtname from ") + TblCDAFFFILEFLD + QLatin1String(" where fldname like '") +
                  item + QLatin1String("%'");
    if (!fieldName.isEmpty())
        sql += QLatin1String(" and fldname like '") + item + QLatin1Char('\'');
    return sql;
}

// SQLWhere is cleared first, so if the data-item query throws, the clause is left empty rather
// than stale.
void BuildSQLWhere()
{
    DataSet02Selection& sel = frmDataSet02Selection;
    sel.SQLWhere.clear();
    QStringList parts;
    parts << GeographyPart(sel.GeoCode);
    parts << (sel.IndProdFlag ? industryPart(sel) : productPart(sel));
    parts << OtherDimensionPart(sel.dataType);
    if (!sel.DataItem.isEmpty())
        parts << dataItemPart(sel.DataItem, frmDataSet02State.FieldName);
    if (sel.HistFlag)
        parts << QStringLiteral(" (yrhist=-1)");
    // Removes the parts of unset filters. Every part except the geography part begins with a
    // space, so joining with " and" gives, for example, "(stflag=-1) and (yrhist=-1)".
    parts.removeAll(QString());
    sel.SQLWhere = parts.join(QLatin1String(" and"));
}

} // namespace nelbo
