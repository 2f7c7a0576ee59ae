/*
 * Turns the search window's geography and industry choices into the WHERE clause that opens a
 * table, and records the same choices in filter slots 2 and 3 with their display texts.
 * ReadOpeningSelection copies the search state, ApplyOpeningSelection builds the clause and fills
 * the slots, and ClearOpeningSelection undoes them. GetWhereStr and FilterCondition join slots 1
 * to 35 with " and ", but only while slot 0 is not empty.
 */
#include "tableview/openingquery.h"

#include "refdata/sqltext.h"
#include "search/pickerstate.h"
#include "search/searchselection.h"
#include "shell/searchstate.h"

namespace nelbo {

namespace {

QString likeGeo(const QString& pattern)
{
    // The pattern goes through SqlValue before it is placed inside the quotes.
    return QStringLiteral("geo_id like '") + SqlValue(pattern) + QLatin1Char('\'');
}

// The industry condition of getSQLString.
QString industryCondition(const QString& code, const QString& FldItem)
{
    const QString N = frmDataSet02State.NaicsFldName;
    // A code without a trailing '#' is compared for equality, against FldItem or, when that is
    // empty, against the NAICS field name. A code ending in '#' is always matched with LIKE
    // against the NAICS field name, and FldItem is ignored.
    if (!code.endsWith(QLatin1Char('#')))
        return (FldItem.isEmpty() ? N : FldItem) + QStringLiteral(" = '") + SqlValue(code) + QLatin1Char('\'');
    if (code == QLatin1String("##"))
        return QStringLiteral("((%1 like '##-*') or (%1 like '##') or (%1 like '## *'))").arg(N);
    return N + QStringLiteral(" like '") + SqlValue(code) + QLatin1Char('\'');
}

QString geographyCondition(const QString& code)
{
    // A code containing '%' is expanded by ConvertGeoIDtoAll; any other code is compared for
    // equality.
    if (code.contains(QLatin1Char('%')))
        return ConvertGeoIDtoAll(code);
    return QStringLiteral("geo_id = '") + SqlValue(code) + QLatin1Char('\'');
}

} // namespace

OpeningSelection ReadOpeningSelection()
{
    const DataSet02Selection& search = frmDataSet02Selection;
    OpeningSelection s;
    s.GeoCode = search.GeoCode;
    s.IndCode = search.IndCode;
    s.PRODFldName = search.PRODFldName;
    s.NaicsFldName = frmDataSet02State.NaicsFldName;
    s.PickerFldName = frmIndProdState.NaicsFldName;
    s.PickerNaicsFlag = PickerNaicsFlag;
    s.GeoCaption = search.lblGeoCaption;
    s.IndProdCaption = search.lblIndProdCaption;
    return s;
}

QString ConvertGeoIDtoAll(const QString& GeoID)
{
    // prefix is the first 7 characters, and rest is everything after them except the last
    // character. Example: "05000US1234%" has 12 characters, so rest is "1234" and the result is
    // "geo_id like '05000US%' and msa = '1234'". An ID shorter than 9 characters gets an empty
    // rest.
    const QString prefix = GeoID.left(7);
    const QString rest = GeoID.size() >= 9 ? GeoID.mid(7, GeoID.size() - 8) : QString();
    if (prefix == QLatin1String("05000US")) {
        if (rest.size() >= 4 && rest.size() <= 9)
            return likeGeo(QStringLiteral("05000US%")) + QStringLiteral(" and msa = '") + SqlValue(rest) + QLatin1Char('\'');
        // Example: "05000US1234567890%" gives rest "1234567890", which yields "geo_id like
        // '05000US12345%' and md = '67890'".
        if (rest.size() == 10)
            return likeGeo(QStringLiteral("05000US") + rest.left(5) + QLatin1Char('%')) + QStringLiteral(" and md = '") +
                   SqlValue(rest.right(5)) + QLatin1Char('\'');
        return likeGeo(GeoID);
    }
    // The rest of these IDs is ignored. The result is three alternatives joined by "or" without
    // parentheses, which is why the callers wrap it.
    if (prefix == QLatin1String("30000US") || prefix == QLatin1String("70000US"))
        return likeGeo(QStringLiteral("33000US%")) + QStringLiteral(" or ") + likeGeo(QStringLiteral("31000US%")) +
               QStringLiteral(" or ") + likeGeo(QStringLiteral("31400US%"));
    if (prefix == QLatin1String("E6000US"))
        return likeGeo(GeoID) + QStringLiteral(" or ") + likeGeo(QStringLiteral("E6500US%"));
    if (prefix == QLatin1String("31000US") || prefix == QLatin1String("71000US"))
        return likeGeo(GeoID) + QStringLiteral(" and geotype = '09'");
    if (prefix == QLatin1String("32000US") || prefix == QLatin1String("72000US"))
        return likeGeo(QStringLiteral("31000US") + rest + QLatin1Char('%')) + QStringLiteral(" and geotype = '08'");
    if (prefix == QLatin1String("31400US") || prefix == QLatin1String("71400US")) {
        if (rest.isEmpty())
            return likeGeo(GeoID);
        return likeGeo(prefix + QLatin1Char('%')) + QStringLiteral(" and msa = '") + SqlValue(rest) + QLatin1Char('\'');
    }
    // A non-empty rest widens the match to every 04000US ID; with an empty rest the ID is used
    // unchanged.
    if (prefix == QLatin1String("04000US"))
        return likeGeo(rest.isEmpty() ? GeoID : QStringLiteral("04000US%"));
    return likeGeo(GeoID);
}

// Returns an empty string when both codes are empty, and otherwise a clause that starts with "
// where ". With both codes present the geography part is parenthesised, so an "or" chain from
// ConvertGeoIDtoAll cannot escape the "and".
QString getSQLString(const QString& GeoNum, const QString& NaicsNum, const QString& FldItem, const QString&)
{
    QString geography = GeoNum.isEmpty() ? QString() : geographyCondition(GeoNum);
    if (NaicsNum.isEmpty())
        return geography.isEmpty() ? QString() : QStringLiteral(" where ") + geography;
    const QString industry = industryCondition(NaicsNum, FldItem);
    if (geography.isEmpty())
        return QStringLiteral(" where ") + industry;
    return QStringLiteral(" where (") + geography + QStringLiteral(") and ") + industry;
}

// Always parenthesised, so the slot condition can be joined with " and " to the others.
QString GeoSlotCondition(const QString& geoCode)
{
    if (geoCode.contains(QLatin1Char('%')))
        return QLatin1Char('(') + ConvertGeoIDtoAll(geoCode) + QLatin1Char(')');
    return QStringLiteral("(Geo_ID = '") + SqlValue(geoCode) + QStringLiteral("')");
}

QString IndSlotCondition(const QString& indCode, const QString& pickerFldName)
{
    if (indCode.endsWith(QLatin1Char('#')))
        return QLatin1Char('(') + industryCondition(indCode, QString()) + QLatin1Char(')');
    return QLatin1Char('(') + industryCondition(indCode, pickerFldName) + QLatin1Char(')');
}

// `where` must be empty or begin with a space, as getSQLString's result does. The table name goes
// through SqlName.
QString SelectAllFrom(const QString& table, const QString& where)
{
    return QStringLiteral("select * from ") + SqlName(table) + where;
}

QString ApplyOpeningSelection(const OpeningSelection& selection, GridViewState& state, QStringList& lstShop)
{
    // When the picker's NAICS flag is set the item column is left empty, so industryCondition
    // falls back to the NAICS field name.
    const QString itemColumn = selection.PickerNaicsFlag ? QString() : selection.PRODFldName;
    const QString where = getSQLString(selection.GeoCode, selection.IndCode, itemColumn);
    if (!selection.GeoCode.isEmpty()) {
        // Slot 0 receives a non-empty marker so that GetWhereStr reads the slots. GetWhereStr is
        // called here only to fill lstShop; its clause is discarded.
        state.strFilter[0] = selection.GeoCode;
        state.strFilter[2] = GeoSlotCondition(selection.GeoCode);
        state.strShopText[2] = selection.GeoCaption;
        GetWhereStr(state.strFilter, state.strShopText, lstShop);
    }
    if (!selection.IndCode.isEmpty()) {
        // The picker's column; the column the opening query compared when the picker has none.
        const QString column = selection.PickerFldName.isEmpty() ? itemColumn : selection.PickerFldName;
        state.strFilter[0] = selection.IndProdCaption;
        state.strFilter[3] = IndSlotCondition(selection.IndCode, column);
        state.strShopText[3] = selection.IndProdCaption;
        GetWhereStr(state.strFilter, state.strShopText, lstShop);
    }
    return where;
}

void ClearOpeningSelection(GridViewState& state, QStringList& lstShop)
{
    // Clears only the slots that ApplyOpeningSelection fills; slots set by other filters remain.
    lstShop.clear();
    for (int slot : {0, 2, 3})
        state.strFilter[slot].clear();
    state.strShopText[2].clear();
    state.strShopText[3].clear();
}

namespace {

// The fragments of slots 1 to 35 joined by " and " while the marker is set; `shown` receives
// the display text of each fragment used.
QString combinedCondition(const FilterTexts& strFilter, const FilterTexts& strShopText, QStringList* shown)
{
    // Slot 0 is a switch, not a condition: when it is empty, no slot applies, whatever the other
    // slots hold. Fragments are joined in slot order.
    if (strFilter[0].isEmpty())
        return {};
    QStringList conditions;
    for (int slot = 1; slot < FilterSlotCount; ++slot) {
        if (strFilter[slot].isEmpty())
            continue;
        conditions << strFilter[slot];
        if (shown)
            *shown << strShopText[slot];
    }
    return conditions.join(QStringLiteral(" and "));
}

} // namespace

QString GetWhereStr(const FilterTexts& strFilter, const FilterTexts& strShopText, QStringList& lstShop)
{
    // The list is cleared first so that it holds only this call's display texts.
    lstShop.clear();
    const QString condition = combinedCondition(strFilter, strShopText, &lstShop);
    return condition.isEmpty() ? QString() : QStringLiteral(" where ") + condition;
}

QString FilterCondition(const FilterTexts& strFilter)
{
    // Unlike GetWhereStr, this adds no " where " prefix and collects no display texts.
    return combinedCondition(strFilter, strFilter, nullptr);
}

} // namespace nelbo
