/*
 * Builds the help-database key of a control as the form key joined to text from the control's
 * caption or, when there is none, from a fixed table keyed by the control's name. The text goes
 * through NormaliseHelpCaption. Tags separate controls captioned alike, such as the sort fields.
 */
#include "shell/helpserviceskeys.h"

#include <QHash>

namespace nelbo {

QString FixedHelpKey(const QString& name, const QString& tag)
{
    // Keys are upper-cased control names with any array index removed. Lookups use the same form.
    static const QHash<QString, QString> keys = {
        {QStringLiteral("CBOCATEGORY"), QStringLiteral("Select_Filter_Type")},
        {QStringLiteral("CBOCOLNAME1"), QStringLiteral("Column_Name_1")},
        {QStringLiteral("CBOCOLNAME2"), QStringLiteral("Column_Name_2")},
        {QStringLiteral("CBODECIMAL"), QStringLiteral("Decimals")},
        {QStringLiteral("CBOINDDTL"), QStringLiteral("Select_Industry_or_Product")},
        {QStringLiteral("CBOMULTIPLIER"), QStringLiteral("Multiplier")},
        {QStringLiteral("CBOOP"), QStringLiteral("Comparison_Operator")},
        {QStringLiteral("CBOOPERATOR"), QStringLiteral("Operator")},
        {QStringLiteral("CBOTOPICS"), QStringLiteral("Type_of_Report")},
        {QStringLiteral("CMBTABLE"), QStringLiteral("Available_Tables")},
        {QStringLiteral("CMDMOVE"), QStringLiteral("Reorder_Column")},
        {QStringLiteral("GRDDATASET"), QStringLiteral("File_Title")},
        {QStringLiteral("GRDFLDITEMS"), QStringLiteral("Field_Description")},
        {QStringLiteral("GRDPRODUCTS"), QStringLiteral("Industry_or_Products")},
        {QStringLiteral("LABEL2"), QStringLiteral("DATA_ITEM")},
        {QStringLiteral("LSTCOLLIST"), QStringLiteral("Column_List")},
        {QStringLiteral("LSTSHOP"), QStringLiteral("Current_Filters")},
        {QStringLiteral("SSGEOSEL"), QStringLiteral("Geographic_Area")},
        {QStringLiteral("SSGRIDTREE"), QStringLiteral("Select_Filter")},
        {QStringLiteral("SSINDPROD"), QStringLiteral("Industry_or_Products")},
        {QStringLiteral("TREELIST"), QStringLiteral("Selection_List")},
        {QStringLiteral("TXTDATAITEMS"), QStringLiteral("Filter_Value")},
        {QStringLiteral("TXTFILEDESC"), QStringLiteral("File_Description")},
        {QStringLiteral("TXTPRODIND"), QStringLiteral("Keywords")},
        {QStringLiteral("TXTKEYWORD"), QStringLiteral("Enter_Keywords")},
        {QStringLiteral("TXTKEYWORDS"), QStringLiteral("Enter_Keywords")},
    };
    // A control of a control array carries its index in its name: "cboFlds(1)".
    QString upper = name.toUpper();
    // "cboFlds(1)" becomes "CBOFLDS". A name starting with "(" keeps its whole text, since open
    // must be above 0.
    if (const int open = int(upper.indexOf(QLatin1Char('('))); open > 0 && upper.endsWith(QLatin1Char(')')))
        upper.truncate(open);
    // No tag gives "Sort_By"; tag "2" gives "Then_By_2".
    if (upper == QLatin1String("CBOFLDS"))
        return tag.isEmpty() ? QStringLiteral("Sort_By") : QStringLiteral("Then_By_") + tag;
    if (upper == QLatin1String("CMDMAINMENU")) {
        const QString t = tag.toUpper();
        if (t == QLatin1String("QR"))
            return QStringLiteral("Create_Quick_Reports");
        if (t == QLatin1String("SEARCH"))
            return QStringLiteral("Search_by_Geographic_Area_Industry_Product_Line_or_Data_Item");
        if (t == QLatin1String("FAQ"))
            return QStringLiteral("Frequently_Asked_Questions");
        // A main-menu button with any other tag has no key.
        return {};
    }
    // An unknown name gives an empty key.
    return keys.value(upper);
}

// Only the first dot, slash, ampersand and double underscore are changed. "Save &As..." becomes
// "Save &As", then "Save As", then "Save_As".
QString NormaliseHelpCaption(const QString& caption)
{
    QString text = caption;
    const int dot = text.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        text.truncate(dot);
    const int slash = text.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        text[slash] = QLatin1Char('_');
    const int amp = text.indexOf(QLatin1Char('&'));
    if (amp >= 0)
        text.remove(amp, 1);
    text.replace(QLatin1Char(' '), QLatin1Char('_'));
    // A caption with two blanks, "Data  Item", becomes "Data__Item" and then "Data_Item".
    const int twice = text.indexOf(QLatin1String("__"));
    if (twice >= 0)
        text.remove(twice, 1);
    return text;
}

QString HelpKeyOf(const QString& formKey, const QString& caption, const QString& name, const QString& tag)
{
    // A caption takes precedence over the name; table keys are normalised too.
    QString text = NormaliseHelpCaption(caption.isEmpty() ? FixedHelpKey(name, tag) : caption);
    if (text == QLatin1String("Then_By"))
        text = QStringLiteral("Then_By_") + tag;
    else if (text == QLatin1String("Ascending") || text == QLatin1String("Descending"))
        text = tag.isEmpty() ? QStringLiteral("Sort_By_") + text : QStringLiteral("Then_By_") + text + QLatin1Char('_') + tag;
    // Form key "frmX" and text "Save_As" give "frmX_Save_As". Text that already starts with "_"
    // gets no second one, and empty text gives "frmX_".
    return text.startsWith(QLatin1Char('_')) ? formKey + text : formKey + QLatin1Char('_') + text;
}

} // namespace nelbo
