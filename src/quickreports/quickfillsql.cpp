/*
 * Builds the SQL that the quick-report fillers run against the census (TL), business-owners (GR)
 * and product-line data files, and turns each fetched value and its flag into printed text. Every
 * query names its value columns fldData1, fldData2 and so on, and its flags flgData1, flgData2 and
 * so on, and the matching ...ValueColumns function gives how many there are, so FillData can copy
 * them by number. Codes put into a query pass through SqlValue first. An unknown table index or
 * report name throws VbError with err::InvalidCall rather than returning an empty query.
 */
#include "quickreports/quickfillsql.h"

#include "platform/win/errnums.h"
#include "platform/win/vberror.h"
#include "refdata/empsizes.h"
#include "refdata/sqltext.h"

#include <QLocale>

#include <cmath>

namespace nelbo {

namespace {

// Shared by the census queries and the owners' industry query, so each one keeps the same OPTAX
// values.
const QString TaxStatus = QStringLiteral("OPTAX in ('00','99', 'A')");

// Keeps the sector ranges ("31-33") at every depth: their third character is a dash.
QString depthClause(int digits)
{
    // mid$ counts from 1, so this tests the third character. For example, depthClause(3) keeps
    // "44", "441" and "31-33" but drops "4411".
    return QStringLiteral("(len(NAICS2002) <= %1 Or mid$(NAICS2002, 3, 1) = '-')").arg(digits);
}

// Because it is [[noreturn]], a switch default can end here without setting a value.
[[noreturn]] void noSuchTable(int tableIndex)
{
    // The table number is shown counting from 1, as cboTable lists it, so index 4 reads "table 5".
    throw VbError(err::InvalidCall, QStringLiteral("The report has no table %1.").arg(tableIndex + 1));
}

bool isReport(const QString& name, const char* report)
{
    return name.compare(QLatin1String(report), Qt::CaseInsensitive) == 0;
}

} // namespace

QString GeoRptSQL(const QString& prefix, const QString& geoId, int tableIndex)
{
    // The area code is escaped by SqlValue before it is placed between the quotes.
    const QString area = QStringLiteral("Geo_ID = '") + SqlValue(geoId) + QLatin1Char('\'');
    // The owners' file has its own columns and only three tables.
    if (prefix == QLatin1String("GR")) {
        QString depth;
        switch (tableIndex) {
        // Table 0 is the total row alone, the one whose code is '00'.
        case 0: depth = QStringLiteral("NAICS2002 = '00'"); break;
        case 1: depth = depthClause(2); break;
        case 2: depth = depthClause(3); break;
        // The default throws, so depth is never used while it is still empty.
        default: noSuchTable(tableIndex);
        }
        // Sorting by RACE_GROUP first keeps each owner group's rows together, with industries in
        // code order inside each group.
        return QStringLiteral("Select NAICS2002, OPTAX, RACE_GROUP, FIRMS as fldData1, RCPTOT as fldData2, FIRMSE as "
                              "fldData3, RCPTOTE as fldData4, EMP as fldData5, ")
               + QStringLiteral("FIRMS_F as flgData1, RCPTOT_F as flgData2, FIRMSE_F as flgData3, RCPTOTE_F as "
                                "flgData4, EMP_F as flgData5 from GR0200A1 where ")
               + area + QStringLiteral(" and ") + depth + QStringLiteral(" Order By RACE_GROUP, NAICS2002");
    }
    // The deepest table goes to six digits: the US industries.
    static const int censusDigits[] = {2, 3, 4, 6};
    // Checked before the array is indexed: censusDigits has four entries.
    if (tableIndex < 0 || tableIndex > 3)
        noSuchTable(tableIndex);
    // For example, tableIndex 2 gives depthClause(4): codes of up to four characters plus the
    // sector ranges, limited to the OPTAX values in TaxStatus.
    const QString depth = TaxStatus + QStringLiteral(" and ") + depthClause(censusDigits[tableIndex]);
    return QStringLiteral("Select NAICS2002, OPTAX, ESTAB as fldData1, RCPTOT as fldData2, PAYANT as fldData3,  EMP as "
                          "fldData4, estab_f as flgData1,  RCPTOT_F as flgData2, ")
           + QStringLiteral("PAYANT_F as flgData3, EMP_F as flgData4 from TL0200A1 where ") + area
           + QStringLiteral(" and ") + depth + QStringLiteral(" Order By NAICS2002");
}

int AreaReportValueColumns(const QString& prefix)
{
    // Five matches the fldData1 to fldData5 of the GR queries, and four matches the census ones.
    return prefix == QLatin1String("GR") ? 5 : 4;
}

QString IndRptSQL(const QString& prefix, const QString& code)
{
    const QString value = SqlValue(code);
    // Keeps the GEOTYPE '01' and '02' rows with ST below '60'. The rows are sorted by owner group,
    // then by area.
    if (prefix == QLatin1String("GR"))
        return QStringLiteral("select GEO_ID, OPTAX, RACE_GROUP, FIRMS as fldData1, RCPTOT as fldData2, FIRMSE as "
                              "fldData3, RCPTOTE as fldData4, EMP as fldData5, ")
               + QStringLiteral("FIRMS_F as flgData1, RCPTOT_F as flgData2, FIRMSE_F as flgData3, RCPTOTE_F as "
                                "flgData4, EMP_F as flgData5 ")
               + QStringLiteral("from GR0200a1 where (GEOTYPE in ('01','02')) and NAICS2002 = '") + value
               + QStringLiteral("' and ST < '60' and ") + TaxStatus + QStringLiteral(" Order By RACE_GROUP, GEO_ID");
    // The aliases come in a different order here (ESTAB, EMP, PAYANT, RCPTOT). FillData takes the
    // columns by their fldData number, not by where they sit in the select list.
    return QStringLiteral("select GEO_ID, OPTAX, ESTAB as fldData1, estab_f as flgData1, EMP as fldData2,")
           + QStringLiteral("EMP_F as flgData2, PAYANT as fldData3, PAYANT_F as flgData3, RCPTOT as fldData4, "
                            "RCPTOT_F as flgData4 ")
           + QStringLiteral("from TL0200a1 where (GEOTYPE in ('01','02')) and NAICS2002 = '") + value
           + QStringLiteral("' and ") + TaxStatus + QStringLiteral(" Order By GEO_ID");
}

QString IndustryCodeOfCaption(const QString& caption)
{
    const qsizetype blank = caption.indexOf(QLatin1Char(' '));
    // A leading blank yields an empty code: " 481" has its blank at 0, left(1) is " ", and that
    // trims to "".
    return (blank < 0 ? caption : caption.left(blank + 1)).trimmed();
}

ProdColumns ProdRptColumns(bool prodByInd)
{
    // By industry, the node's NAICS code is matched and the product codes are listed; otherwise
    // the roles swap.
    if (prodByInd)
        return {QStringLiteral("naics2002"), QStringLiteral("pscode")};
    return {QStringLiteral("pscode"), QStringLiteral("naics2002")};
}

QString ProdRptSQL(const QString& reportName, bool prodByInd, const QString& key)
{
    const ProdColumns columns = ProdRptColumns(prodByInd);
    const QString value = SqlValue(key);
    // Nation-only rows are GEOTYPE '01'. The states version adds '02', limited to ST below '60'.
    const QString unitedStates = QStringLiteral(" and geotype = '01' and ") + TaxStatus;
    const QString states = QStringLiteral(" and geotype in ('01','02') and ST < '60' and ") + TaxStatus;
    if (isReport(reportName, "ManMinRpt") || isReport(reportName, "ManMin2Rpt")) {
        const QString select = QStringLiteral("Select GEO_ID, OPTAX, ") + columns.key
                               + QStringLiteral(", UNITS, COMPLRG as fldData1, COMPLRG_F as flgData1, PRODQSHP as "
                                                "FldData2, PRODQSHP_F as FlgData2, PRODVAL as fldData3, PRODVAL_F as "
                                                "flgData3 from TL0200SL1 where");
        // With key "3111", ManMinRpt matches "3111" and every longer code that begins with it.
        // ManMin2Rpt matches "3111" and codes of exactly one more character, such as "31111", but
        // not "311111".
        if (isReport(reportName, "ManMinRpt"))
            return select + QLatin1Char(' ') + columns.key + QStringLiteral(" like '") + value + QStringLiteral("%'")
                   + unitedStates;
        return select + QStringLiteral(" (") + columns.key + QStringLiteral(" like '") + value + QStringLiteral("_' or ")
               + columns.key + QStringLiteral(" = '") + value + QStringLiteral("')") + states;
    }
    const bool nation = isReport(reportName, "ProdIndRpt") || isReport(reportName, "IndProdRpt");
    const bool byState = isReport(reportName, "ProdInd2Rpt") || isReport(reportName, "IndProd2Rpt");
    // Any name other than the six product reports throws rather than building a query.
    if (!nation && !byState)
        throw VbError(err::InvalidCall, QStringLiteral("'%1' is not a product report.").arg(reportName));
    // Sorting by the listed code, then GEO_ID, keeps each listed code's areas together.
    return QStringLiteral("Select GEO_ID, OPTAX, ") + columns.list
           + QStringLiteral(", ESTAB as fldData1, ESTAB_F as flgData1, RCPTOT as fldData2, RCPTOT_F as flgData2 from "
                            "TL0200SL1 where")
           + QLatin1Char(' ') + columns.key + QStringLiteral(" = '") + value + QLatin1Char('\'')
           + (nation ? unitedStates + QLatin1Char(' ') : states) + QStringLiteral("order by ") + columns.list
           + QStringLiteral(", GEO_ID");
}

int ProdRptValueColumns(const QString& reportName)
{
    // These counts must match the fldData columns that FillData will read for the report.
    if (isReport(reportName, "ManMinRpt"))
        return 3;
    if (isReport(reportName, "ManMin2Rpt"))
        return 1;
    return 2;
}

QString CleanData(const QVariant& value, const QString& flag, bool empFlag)
{
    // A single blank counts as no flag, the same as an empty one.
    const bool plain = flag.isEmpty() || flag == QLatin1String(" ");
    const bool suffix = flag == QLatin1String("p") || flag == QLatin1String("q") || flag == QLatin1String("r")
                        || flag == QLatin1String("s");
    // A number is printed only when the flag is plain or one of the four suffix letters and the
    // value is not Null.
    if ((plain || suffix) && !value.isNull()) {
        QLocale locale;
        // Clearing OmitGroupSeparator forces thousands separators in the default locale.
        locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
        // std::llround rounds halves away from zero. For example, 1234.5 becomes 1235, printed
        // "1,235" in an English locale, or "1,235p" with flag "p".
        const QString number = locale.toString(static_cast<qlonglong>(std::llround(value.toDouble())));
        return plain ? number : number + flag;
    }
    // A Null value with no flag prints as an empty cell.
    if (plain)
        return QString();
    // A suffix letter with a Null value prints the letter alone. Without empFlag, any other flag
    // prints as itself.
    if (!empFlag || suffix)
        return flag;
    // A flag that names no size class shows itself rather than a blank.
    const QString sizeClass = GetEmpSize(EmpSizes, EmpSizeCount, flag.toUpper());
    return sizeClass == QLatin1String(" ") ? flag : sizeClass;
}

} // namespace nelbo
