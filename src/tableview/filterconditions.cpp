/*
 * Builds the SQL text of the table window's filter pane from plain values: the WHERE fragment and
 * display text for the nodes selected in one category tree, the short display form of each value,
 * the slot a category belongs to, and numeric comparisons of data items. GetSelectedNodes is the
 * centre. It turns keys into equality, in-list or prefix conditions, using FormatShopCode for the
 * list texts and the pattern and range tests to route NAICS keys. Every key passes through
 * SqlValue before it is quoted.
 */
#include "tableview/filterconditions.h"

#include "platform/grid/numberformat.h"
#include "platform/win/mousepointer.h"
#include "refdata/geocodes.h"
#include "refdata/lookups.h"
#include "refdata/shellhooks.h"
#include "refdata/sqltext.h"
#include "trees/gridgeotree.h"
#include "trees/gridnaicstree.h"

#include <algorithm>

namespace nelbo {

namespace {

constexpr int FirstSlot = 1;
constexpr int LastSlot = 34;

// The text before the first stop character, or all of it when there is none.
QString upTo(const QString& text, QChar stop)
{
    const int at = text.indexOf(stop);
    return at < 0 ? text : text.left(at);
}

bool isNaicsColumn(const QString& upperColumn)
{
    return upperColumn == QLatin1String("NAICS1997") || upperColumn == QLatin1String("NAICS2002") ||
           upperColumn == QLatin1String("NAICS2003");
}

// The codes of one length that a pattern node stands for: the sectors with the sector ranges
// ("31-33"), the five-digit codes without them, and any other length as its pattern matches it.
QString codeLengthCondition(const QString& column, const QString& pattern)
{
    const QString like = column + QStringLiteral(" like '") + SqlValue(pattern) + QLatin1Char('\'');
    // Two-character patterns add the sector ranges: "__" gives "(NAICS2002 like '__' or NAICS2002
    // like '__-__')".
    if (pattern.size() == 2)
        return QLatin1Char('(') + like + QStringLiteral(" or ") + column + QStringLiteral(" like '__-__')");
    if (pattern.size() == 5)
        return QLatin1Char('(') + like + QStringLiteral(" and ") + column + QStringLiteral(" like '__[!-]__')");
    return QLatin1Char('(') + like + QLatin1Char(')');
}

// What a node with an empty key (the value shown as NA) adds: the rows without a value.
QString orNull(const QString& column)
{
    return QStringLiteral(" or ") + column + QStringLiteral(" is null");
}

// The heading FieldHeadHash gives a key, or nothing.
QString headingOf(const QString& key)
{
    return !key.isEmpty() && FieldHeadHash.Contains(key) ? FieldHeadHash.Item(key) : QString();
}

} // namespace

QString LookupFldName(const QString& fld)
{
    static const QStringList levels{QStringLiteral("ST"),   QStringLiteral("COUNTY"), QStringLiteral("PLACE"),
                                    QStringLiteral("MSA"),  QStringLiteral("CSA"),    QStringLiteral("MESA"),
                                    QStringLiteral("MISA"), QStringLiteral("METRODIV")};
    return levels.contains(fld) ? QStringLiteral("GEO_ID") : fld;
}

bool IsPatternKey(const QString& key)
{
    return key.contains(QLatin1Char('_')) || key.contains(QLatin1Char('%'));
}

bool IsRangeKey(const QString& key)
{
    return key.contains(QLatin1Char('-'));
}

QString FormatShopCode(const QString& Code, const QString& fld, const QString& fldtxt, int MultiFlag, bool expandPressed,
                       bool vkd)
{
    const MousePointerGuard hourglass;
    if (MultiFlag == 0)
        return fldtxt;
    const QString field = fld.toUpper();
    if (field == QLatin1String("GEOID") || field == QLatin1String("GEO_ID")) {
        // Only a nine-character GEO_ID gives an abbreviation, its state code being the last two
        // characters; the listed abbreviations keep the node's text.
        if (Code.size() != 9)
            return fldtxt;
        const QString abbr = GetStateAbbr(Code.mid(7, 2));
        static const QStringList islands{QStringLiteral("AS"), QStringLiteral("GU"), QStringLiteral("NO"),
                                         QStringLiteral("PR"), QStringLiteral("VI"), QStringLiteral("XX")};
        return islands.contains(abbr) ? fldtxt : abbr;
    }
    if (field == QLatin1String("NAICS2002") || field == QLatin1String("NAICS1997")) {
        QString shortForm;
        // A range keeps its first two characters ("31-33" gives "31") unless it begins with "AL",
        // which keeps the text before "(" trimmed. Any other code gives the node text's first
        // word: "236 Construction" gives "236".
        if (Code.contains(QLatin1Char('-')))
            shortForm = Code.left(2).toUpper() == QLatin1String("AL") ? upTo(Code, QLatin1Char('(')).trimmed()
                                                                       : Code.left(2);
        else
            shortForm = upTo(fldtxt, QLatin1Char(' '));
        return expandPressed ? shortForm + QLatin1Char('*') : shortForm;
    }
    if (field == QLatin1String("PSCODE"))
        return upTo(fldtxt, QLatin1Char(' '));
    // In the second edition dots are dropped from the node text; the first edition keeps it whole.
    return vkd ? QString(fldtxt).remove(QLatin1Char('.')) : fldtxt;
}

QString GetSelectedNodes(const QList<SelectedNode>& nodes, const QString& tmpFldName, int treeIdx, bool expandPressed,
                         bool vkd, FilterTexts& strShopText)
{
    const MousePointerGuard hourglass;
    ShowStatus(QString());
    const QString op = expandPressed ? QStringLiteral(" like '") : QStringLiteral(" = '");
    const QString suffix = expandPressed ? QStringLiteral("%") : QString();
    // Cleared first, so a selection that yields no condition leaves an empty display text.
    strShopText[static_cast<size_t>(treeIdx)].clear();
    QString condition;
    QString shop;
    bool listOpened = false;
    bool blankListed = false;

    // A ZIP group stands for the ZIP codes of its state that begin with its digits: no list of
    // keys can say that, so each selected node is a condition of its own.
    if (std::any_of(nodes.cbegin(), nodes.cend(), [](const SelectedNode& node) { return IsZipGroupKey(node.NodeKey); })) {
        QStringList parts;
        QStringList shown;
        for (const SelectedNode& node : nodes) {
            const QString key = SqlValue(node.NodeKey);
            // The key is escaped before it is cut: characters eight and nine give the state, those
            // from the tenth the leading ZIP digits. expandPressed plays no part in this branch.
            parts << (IsZipGroupKey(node.NodeKey)
                          ? QStringLiteral("(%1 like '86000US%2%' and st = '%3')").arg(tmpFldName, key.mid(9), key.mid(7, 2))
                          : tmpFldName + QStringLiteral(" = '") + key + QLatin1Char('\''));
            shown << node.Text;
        }
        strShopText[static_cast<size_t>(treeIdx)] = shown.join(QStringLiteral(", "));
        return QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }

    int counter = 1; // the position of the first plain node among the selected
    for (const SelectedNode& node : nodes) {
        if (IsPatternKey(node.NodeKey)) {
            ++counter;
            continue;
        }
        const QString key = SqlValue(node.NodeKey);
        // This counts all nodes, so a lone pattern node skips it and is handled only in the NAICS
        // pass. A lone plain node becomes one comparison, and with Expand a range key goes to
        // ExpandNaicsRange.
        if (nodes.size() == 1) {
            if (IsRangeKey(node.NodeKey) && expandPressed)
                condition = ExpandNaicsRange(tmpFldName, op, node.NodeKey, suffix);
            else
                condition = tmpFldName + op + key + suffix + QLatin1Char('\'');
            shop = node.Text;
            if (node.NodeKey.isEmpty())
                condition += orNull(tmpFldName);
            continue;
        }
        blankListed = blankListed || node.NodeKey.isEmpty();
        // A plain node opens the in-list when its key equals the node at position counter, which
        // by then lies past the pattern nodes seen so far; later plain nodes append to the list.
        const bool opensList = counter <= nodes.size() && node.NodeKey == nodes.at(counter - 1).NodeKey;
        const QString shortForm = FormatShopCode(node.NodeKey, tmpFldName, node.Text, 1, expandPressed, vkd);
        if (opensList) {
            condition = tmpFldName + QStringLiteral(" in ('") + key + QLatin1Char('\'');
            shop = shortForm;
            listOpened = true;
        } else {
            condition += QStringLiteral(", '") + key + QLatin1Char('\'');
            shop += QStringLiteral(", ") + shortForm;
            // With Expand, listed keys still compare whole, without the "%" suffix; only the
            // status line tells the user.
            if (expandPressed)
                ShowStatus(QStringLiteral("Can't select more then one node if the expand button is pressed"));
        }
    }
    if (listOpened)
        condition += QLatin1Char(')');
    // Listed, it stands for them as it does alone: an in-list never matches a Null.
    if (blankListed)
        condition += orNull(tmpFldName);

    // Pattern nodes count only on NAICS columns; on any other column they add nothing. Example:
    // "__" (text "Sectors") then key "42" gives "(NAICS2002 in ('42') or (NAICS2002 like '__' or
    // NAICS2002 like '__-__'))" and the display text "42, Sectors".
    if (isNaicsColumn(tmpFldName.toUpper())) {
        for (const SelectedNode& node : nodes) {
            if (!IsPatternKey(node.NodeKey))
                continue;
            const QString level = codeLengthCondition(tmpFldName, node.NodeKey);
            if (condition.isEmpty()) {
                condition = level;
                shop = node.Text;
            } else {
                condition += QStringLiteral(" or ") + level;
                shop += QStringLiteral(", ") + node.Text;
            }
        }
    }
    strShopText[static_cast<size_t>(treeIdx)] = shop;
    // An empty result is a null string, the caller's sign that the slot filters nothing.
    return condition.isEmpty() ? QString() : QLatin1Char('(') + condition + QLatin1Char(')');
}

int MatchFilterSlot(const GridViewState& state, const QString& categoryText, bool vkd)
{
    // An empty left side never matches, so a slot with no caption or heading cannot match an empty
    // text.
    auto same = [](const QString& a, const QString& b) { return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0; };
    const QString categoryField = vkd ? QString() : headingOf(categoryText);
    // The first pass takes the lowest slot with a field that matches in either of two ways. Either
    // the field equals what FieldHeadHash gives the category text (in the second edition, the
    // slot's caption equals the text instead), or FieldHeadHash gives the text for the slot's
    // field.
    for (int slot = FirstSlot; slot <= LastSlot; ++slot) {
        const QString& field = state.FilterFld.at(static_cast<size_t>(slot));
        if (field.isEmpty())
            continue;
        const bool first = vkd ? same(state.FilterCaption.at(static_cast<size_t>(slot)), categoryText)
                               : same(field, categoryField);
        if (first || same(headingOf(field), categoryText))
            return slot;
    }
    if (vkd)
        return 0;
    // A category captioned with a catalogue long name that is no heading has its own slot.
    for (int slot = FirstSlot; slot <= LastSlot; ++slot)
        if (!state.FilterFld.at(static_cast<size_t>(slot)).isEmpty() &&
            same(state.FilterCaption.at(static_cast<size_t>(slot)), categoryText))
            return slot;
    return 0;
}

QString AddDataItemCondition(const QString& fragment, const QString& field, const QString& op, const QString& value)
{
    static const QStringList operators{QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<"),
                                       QStringLiteral(">="), QStringLiteral("<=")};
    double number = 0;
    // The operator must be exactly one of the five. An empty field, or a value IsNumeric rejects,
    // returns the fragment unchanged.
    if (!operators.contains(op) || field.isEmpty() || !IsNumeric(value, &number))
        return fragment;
    const QString comparison =
        QLatin1Char('(') + field + QLatin1Char(' ') + op + QLatin1Char(' ') + QString::number(number, 'g', 15) + QLatin1Char(')');
    return fragment.isEmpty() ? comparison : fragment + QStringLiteral(" and ") + comparison;
}

} // namespace nelbo
