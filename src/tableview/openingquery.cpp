#include "tableview/openingquery.h"

#include "refdata/sqltext.h"
#include "search/searchselection.h"
#include "shell/searchstate.h"

namespace nelbo {

namespace {

QString likeGeo(const QString& pattern)
{
    return QStringLiteral("geo_id like '") + SqlValue(pattern) + QLatin1Char('\'');
}

// The industry condition of getSQLString.
QString industryCondition(const QString& code, const QString& FldItem)
{
    const QString N = frmDataSet02State.NaicsFldName;
    if (!code.endsWith(QLatin1Char('#')))
        return (FldItem.isEmpty() ? N : FldItem) + QStringLiteral(" = '") + SqlValue(code) + QLatin1Char('\'');
    if (code == QLatin1String("##"))
        return QStringLiteral("((%1 like '##-*') or (%1 like '##') or (%1 like '## *'))").arg(N);
    return N + QStringLiteral(" like '") + SqlValue(code) + QLatin1Char('\'');
}

QString geographyCondition(const QString& code)
{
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
    // The industry picker's own members: its code column is the one the search took over
    // when the code was a NAICS code, and a product or construction code has its column.
    s.PickerFldName = search.PRODFldName.isEmpty() ? frmDataSet02State.NaicsFldName : search.PRODFldName;
    s.PickerNaicsFlag = search.PRODFldName.isEmpty();
    s.GeoCaption = search.lblGeoCaption;
    s.IndProdCaption = search.lblIndProdCaption;
    return s;
}

QString ConvertGeoIDtoAll(const QString& GeoID)
{
    const QString prefix = GeoID.left(7);
    const QString rest = GeoID.size() >= 9 ? GeoID.mid(7, GeoID.size() - 8) : QString();
    if (prefix == QLatin1String("05000US")) {
        if (rest.size() >= 4 && rest.size() <= 9)
            return likeGeo(QStringLiteral("05000US%")) + QStringLiteral(" and msa = '") + SqlValue(rest) + QLatin1Char('\'');
        if (rest.size() == 10)
            return likeGeo(QStringLiteral("05000US") + rest.left(5) + QLatin1Char('%')) + QStringLiteral(" and md = '") +
                   SqlValue(rest.right(5)) + QLatin1Char('\'');
        return likeGeo(GeoID);
    }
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
    if (prefix == QLatin1String("04000US"))
        return likeGeo(rest.isEmpty() ? GeoID : QStringLiteral("04000US%"));
    return likeGeo(GeoID);
}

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
    return QLatin1Char('(') + pickerFldName + QStringLiteral(" = '") + SqlValue(indCode) + QStringLiteral("')");
}

QString SelectAllFrom(const QString& table, const QString& where)
{
    return QStringLiteral("select * from ") + SqlName(table) + where;
}

QString ApplyOpeningSelection(const OpeningSelection& selection, GridViewState& state, QStringList& lstShop)
{
    const QString itemColumn = selection.PickerNaicsFlag ? QString() : selection.PRODFldName;
    const QString where = getSQLString(selection.GeoCode, selection.IndCode, itemColumn);
    if (!selection.GeoCode.isEmpty()) {
        state.strFilter[0] = selection.GeoCode;
        state.strFilter[2] = GeoSlotCondition(selection.GeoCode);
        state.strShopText[2] = selection.GeoCaption;
        GetWhereStr(state.strFilter, state.strShopText, lstShop);
    }
    if (!selection.IndCode.isEmpty()) {
        state.strFilter[0] = selection.IndProdCaption;
        state.strFilter[3] = IndSlotCondition(selection.IndCode, selection.PickerFldName);
        state.strShopText[3] = selection.IndProdCaption;
        GetWhereStr(state.strFilter, state.strShopText, lstShop);
    }
    return where;
}

void ClearOpeningSelection(GridViewState& state, QStringList& lstShop)
{
    lstShop.clear();
    for (int slot : {0, 2, 3})
        state.strFilter[slot].clear();
    state.strShopText[2].clear();
    state.strShopText[3].clear();
}

QString GetWhereStr(const FilterTexts& strFilter, const FilterTexts& strShopText, QStringList& lstShop)
{
    lstShop.clear();
    if (strFilter[0].isEmpty())
        return {};
    QStringList conditions;
    for (int slot = 1; slot < FilterSlotCount; ++slot) {
        if (strFilter[slot].isEmpty())
            continue;
        conditions << strFilter[slot];
        lstShop << strShopText[slot];
    }
    return conditions.isEmpty() ? QString() : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
}

} // namespace nelbo
