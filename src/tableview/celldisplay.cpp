/*
 * Turns stored values, flags and codes into the grid's display text and tips, through the symbol
 * tables, title lookups and area records of refdata and the field dictionary. Flags fall into
 * three kinds, tested in order: suffix flags that follow a rounded figure, range flags replaced by
 * their symbol's meaning, and other flags shown alone. Number parsing goes through IsNumeric, and
 * bad input raises VbError.
 */
#include "tableview/celldisplay.h"

#include "platform/grid/numberformat.h"
#include "platform/jet/functions.h"
#include "platform/jet/recordset.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/georecs.h"
#include "refdata/lookups.h"
#include "refdata/sqltext.h"
#include "tableview/codetitles.h"
#include "tableview/filtercategories.h"
#include "tableview/headcols.h"

#include <limits>

namespace nelbo {

namespace {

constexpr int LastTipColumn = 350;

bool isSuffixFlag(const QString& flag)
{
    return flag == QLatin1String("p") || flag == QLatin1String("q") || flag == QLatin1String("r") ||
           flag == QLatin1String("s");
}

// Whole strings are compared, so a longer flag can fall in a range too: "ab" lies between "a" and
// "c", while "d" and "n" fall outside.
bool isRangeFlag(const QString& flag)
{
    return (flag >= QLatin1String("a") && flag <= QLatin1String("c")) ||
           (flag >= QLatin1String("e") && flag <= QLatin1String("m"));
}

float singleOf(const QString& text)
{
    double number = 0;
    if (!IsNumeric(text, &number))
        throw VbError(err::TypeMismatch, QStringLiteral("Type mismatch"));
    // Narrowing to float keeps only about seven significant digits, so created-column figures
    // carry single-precision error.
    return static_cast<float>(number);
}

// The text of a number as the general number form writes it: up to 15 significant digits.
QString generalNumber(double value)
{
    // Upper-casing turns the exponent marker into "E", so 1.5e+20 reads "1.5E+20".
    return QString::number(value, 'g', 15).toUpper();
}

// The title under a key, or nothing when the collection lacks it.
bool lookUp(const Lookup& titles, const QString& key, QString& title)
{
    if (!titles.Contains(key))
        return false;
    title = titles.Item(key);
    return true;
}

bool sameTable(const QString& upper, const QString& table)
{
    return !table.isEmpty() && upper == table.toUpper();
}

} // namespace

QString OverlayFlag(const QString& TempFld, const QString& FlagFld)
{
    const QString flag = FlagFld.trimmed();
    if (flag.isEmpty())
        return TempFld;
    if (isSuffixFlag(flag)) {
        double number = 0;
        // Only the flag is trimmed; a value that is not numeric keeps its own text, so "abc" with
        // "p" gives "abcp".
        const QString figure = IsNumeric(TempFld, &number) ? jet::formatNumber(number, QStringLiteral("#,##0")) : TempFld;
        return figure + flag;
    }
    // A range flag that is missing from the symbol codes becomes empty text.
    if (isRangeFlag(flag))
        return ConvertFlag(flag);
    return flag;
}

bool FlagReplacesValue(const QString& flag)
{
    const QString trimmed = flag.trimmed();
    return !trimmed.isEmpty() && !isSuffixFlag(trimmed);
}

QString CreatedColumnFlag(const QString& flag1, const QString& flag2)
{
    const bool first = FlagReplacesValue(flag1);
    const bool second = FlagReplacesValue(flag2);
    // Flags are compared after trimming, so "a" and " a " count as one and give "a", while "a" and
    // "D" give "N". Two suffix flags give empty text.
    if (first && second && flag1.trimmed() != flag2.trimmed())
        return QStringLiteral("N");
    if (first)
        return flag1.trimmed();
    return second ? flag2.trimmed() : QString();
}

QString ConvertFlag(const QString& FlagName)
{
    // Slot 0 is never tested; the first code equal to the flag, case-sensitive, gives its text.
    for (int i = 1; i < SymbolSlots; ++i)
        if (SymbolCodes.at(static_cast<size_t>(i)) == FlagName)
            return SymbolTexts.at(static_cast<size_t>(i));
    return {};
}

QString NewColumn(const QString& TempFld1, const QString& TempFld2, const QString& TempOp, const QString& ColMult)
{
    const float a = singleOf(TempFld1);
    const float b = singleOf(TempFld2);
    double multiplier = 0;
    if (!IsNumeric(ColMult, &multiplier))
        throw VbError(err::TypeMismatch, QStringLiteral("Type mismatch"));
    // The range test sees the unrounded value: 32767.4 passes and rounds to 32767, while 32767.6
    // raises overflow.
    if (multiplier < std::numeric_limits<qint16>::min() || multiplier > std::numeric_limits<qint16>::max())
        throw VbError(err::Overflow, QStringLiteral("Overflow"));
    // Halves round away from zero, so "2.5" becomes 3.
    const auto m = static_cast<qint16>(std::lround(multiplier));
    float r = 0;
    // An operator other than the four leaves the result at 0, so the cell shows "0".
    if (TempOp == QLatin1String("+"))
        r = a + b;
    else if (TempOp == QLatin1String("-"))
        r = a - b;
    else if (TempOp == QLatin1String("*"))
        r = a * b;
    else if (TempOp == QLatin1String("/")) {
        if (b == 0)
            return QStringLiteral("N");
        r = a / b;
    }
    // The multiplier is applied in double to the float result: 1 / 3 with multiplier 100 gives
    // 0.33333334... times 100, shown as "33.3333343267441".
    return generalNumber(static_cast<double>(m) * static_cast<double>(r));
}

QString FieldStubTable(const QString& field)
{
    auto rs = jet::Recordset::create();
    rs->Open(QStringLiteral("Select Stubfile from ") + TblFIELD + QStringLiteral(" where fldname = '") +
                 SqlValue(field.toUpper()) + QLatin1Char('\''),
             DbFIELD, jet::adOpenForwardOnly, jet::adLockReadOnly);
    const QString stub = rs->EOF() ? QString() : StubTableOf(rs->text(0)).toUpper();
    rs->Close();
    return stub;
}

QString StubCodeTitle(const QString& stubTable, const QString& code, bool zip)
{
    // An empty code returns at once, before any table is consulted.
    if (code.isEmpty())
        return code;
    const QString upper = stubTable.toUpper();
    QString title;
    if (sameTable(upper, TblGEOREF)) {
        // Zip areas apply only when they are asked for and loaded; otherwise the ordinary area
        // records answer, and a missing area shows the code.
        const GeoRecCols& areas = zip && ZipGeoRecs ? *ZipGeoRecs : GeoRecs;
        const GeoRecRef area = areas.Item(code);
        return area ? area->ID_Title1 : code;
    }
    const Lookup* titles = nullptr;
    if (sameTable(upper, TblNAICS2002))
        titles = &Naics2002Hash;
    else if (sameTable(upper, TblMATFUEL))
        titles = &MatFuelHash;
    else if (sameTable(upper, TblPRODSERV))
        titles = &ProdServHash;
    else if (sameTable(upper, TblFOOTNOTES))
        titles = &FootnoteHash;
    else if (sameTable(upper, TblSYMBOLS))
        titles = &SymbolHash;
    else if (sameTable(upper, TblUNITS))
        titles = &UnitHash;
    return titles && lookUp(*titles, code, title) ? title : code;
}

bool IsSectorLevelCode(const QString& text)
{
    // Any hyphen, or exactly two characters, qualifies: "31-33" and "31" do, "311" does not.
    return text.contains(QLatin1Char('-')) || text.size() == 2;
}

QString CellTipText(const TipColumn& column, int col, int row, const QString& proposed, short toolTipsFlag, bool vkd)
{
    QString tip = proposed;
    if (col < 0 || col > LastTipColumn || toolTipsFlag != 1)
        return tip;
    if (row == -1) {
        // Heading keys are upper-cased and trimmed. When vkd is set every dot is removed,
        // otherwise every "MEANING OF " is, so "Meaning of NPC" looks up "NPC".
        QString key = column.caption.toUpper().trimmed();
        if (vkd)
            key.remove(QLatin1Char('.'));
        else
            key.remove(QStringLiteral("MEANING OF "));
        const HeadColPtr heading = FindHeadCol(key);
        if (!heading)
            return tip;
        // The heading's long name then passes through the same figure and symbol rules as a cell's
        // text.
        tip = heading->HeadName120;
    }
    // A numeric tip in a column formatted as a grouped whole number is cleared, so figures get no
    // tip.
    if (column.numberFormat.startsWith(QLatin1String("#,##0")) && IsNumeric(tip))
        tip.clear();
    bool symbol = tip.size() == 1;
    // A suffix symbol after a digit is split off, so "1,234p" asks for the meaning of "p".
    if (tip.size() > 1 && isSuffixFlag(tip.right(1)) && tip.at(tip.size() - 2).isDigit()) {
        tip = tip.right(1);
        symbol = true;
    }
    if (symbol) {
        // A symbol without a meaning keeps its own text.
        lookUp(SymbolHash, SymbolKey(tip), tip);
        return tip;
    }
    if (!IsNumeric(tip))
        return tip;
    const QString field = column.dataField.toUpper();
    const Lookup* titles = nullptr;
    if (field == QLatin1String("GEO_ID"))
        return GeoRecs.Item(tip) ? GeoRecs.Item(tip)->ID_Title1 : tip;
    if (field == QLatin1String("FOOTID"))
        titles = &FootnoteHash;
    else if (field == QLatin1String("MFCODE"))
        titles = &MatFuelHash;
    else if (field == QLatin1String("NAICS1997"))
        titles = &Naics1997Titles();
    else if (field == QLatin1String("NAICS2002"))
        titles = &Naics2002Hash;
    else if (field == QLatin1String("NAICS2003"))
        titles = &Naics2003Titles();
    else if (field == QLatin1String("PSCODE"))
        titles = &ProdServHash;
    if (titles) {
        lookUp(*titles, tip, tip);
        return tip;
    }
    // A numeric tip in a column without a title table gives no tip at all.
    return {};
}

} // namespace nelbo
