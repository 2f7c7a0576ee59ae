#pragma once
// The conditions of the table window's filter pane, worked out without widgets: the WHERE
// fragment and display text that the selected tree nodes give a filter slot, the slot a
// click in the current category's tree stores into, the comparisons of numeric data items,
// and the nodes that filter nothing.

#include "tableview/gridviewstate.h"

#include <QList>
#include <QString>

namespace nelbo {

// What a condition reads of a selected node.
struct SelectedNode {
    QString NodeKey; // a code, GEO_ID or pattern; may be empty (a value shown as NA)
    QString Text;
};

// The column a tree's root key stands for: the geography level keys give "GEO_ID"; any other
// text is returned as it is (compared exactly).
QString LookupFldName(const QString& fld);

// Pattern keys ("__", "%") pick code lengths; range keys ("31-33") a run of sectors.
bool IsPatternKey(const QString& key);
bool IsRangeKey(const QString& key);

// The display text of one value: alone (MultiFlag 0) the node text; in a list a short form
// (state abbreviations, NAICS codes, with "*" while Expand is pressed, product codes).
QString FormatShopCode(const QString& Code, const QString& fld, const QString& fldtxt, int MultiFlag,
                       bool expandPressed, bool vkd);

// The WHERE fragment of the selected nodes ("(" condition ")", or empty) for the column, and
// their display text, stored in strShopText[treeIdx]. Expand pressed asks for prefix matches;
// NAICS columns add the code lengths of selected pattern nodes, each with its own rule for the
// sector ranges whatever else is selected. A node with an empty key also takes the column's
// Nulls, alone or listed. Keys are quoted as SQL values. A range key whose ends are not numbers
// raises 13.
QString GetSelectedNodes(const QList<SelectedNode>& nodes, const QString& tmpFldName, int treeIdx, bool expandPressed,
                         bool vkd, FilterTexts& strShopText);

// The slot from 1 to 34 whose category is the one chosen (its text: categoryText); 0 when
// none. First edition: the slot of the field the heading names, else the slot whose field's
// heading is the text, else the slot captioned so (a catalogue long name). Second edition:
// the slot captioned so, else the slot whose field's heading is the text.
int MatchFilterSlot(const GridViewState& state, const QString& categoryText, bool vkd);

// Adds a comparison of a numeric data item to a fragment ("(EMP > 100)", joined by " and ").
// The value enters only as a number; any other value leaves the fragment as it was.
QString AddDataItemCondition(const QString& fragment, const QString& field, const QString& op, const QString& value);

} // namespace nelbo
