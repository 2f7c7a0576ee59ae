/*
 * Routes the filter tree's prepare and fetch events to the geography, NAICS or code-list loaders
 * by classifying the dictionary table of the current filter slot. Both handlers read the slot's
 * field and table from the window state, so CurrentSlot must index an existing entry of FilterFld
 * and FilterTable. An empty or unlisted table name gives None, and the event then does nothing
 * beyond briefly showing the hourglass.
 */
#include "tableview/gridtreeevents.h"

#include "platform/win/mousepointer.h"
#include "refdata/ddnames.h"
#include "trees/gridcodetree.h"
#include "trees/gridgeotree.h"
#include "trees/gridnaicstree.h"

namespace nelbo {

namespace {

// Only the listed names are upper-cased here, so the caller must pass an already upper-cased name;
// an empty list gives false.
bool isOneOf(const QString& upper, std::initializer_list<const QString*> names)
{
    for (const QString* name : names)
        if (upper == name->toUpper())
            return true;
    return false;
}

} // namespace

GridTreeKind GridTreeKindOf(const QString& filterTable)
{
    const QString upper = filterTable.toUpper();
    if (upper.isEmpty())
        return GridTreeKind::None;
    // The lists are tried in this order and the first match wins; a name found in none falls
    // through to None.
    if (isOneOf(upper, {&TblGEOREF}))
        return GridTreeKind::Geography;
    if (isOneOf(upper, {&TblNAICS2002, &TblNAICS1997, &TblNAICS2003}))
        return GridTreeKind::Naics;
    if (isOneOf(upper, {&TblFOOTNOTES, &TblMATFUEL, &TblVALIDVAL, &TblPRODSERV, &TblNAICS2002BDG, &TblNAICS1997BDG}))
        return GridTreeKind::Codes;
    return GridTreeKind::None;
}

void GridTreePrepare(const GridViewMembers& window, const GridViewState& state, TreeNode* ParentNode,
                     bool& PrepareAnswer)
{
    const MousePointerGuard hourglass;
    // The slot is read through at(), so CurrentSlot has to be a valid index into both lists.
    const QString& field = state.FilterFld.at(static_cast<size_t>(state.CurrentSlot));
    const QString& table = state.FilterTable.at(static_cast<size_t>(state.CurrentSlot));
    switch (GridTreeKindOf(table)) {
    case GridTreeKind::Geography:
        GridGeoPrepare(ParentNode, PrepareAnswer, window.CurrentTblName, window, state.DataConn);
        break;
    case GridTreeKind::Naics:
        GridNaicsPrepare(ParentNode, PrepareAnswer, window.CurrentTblName, window, state.DataConn, field, table);
        break;
    case GridTreeKind::Codes: {
        // The second edition's table names carry one character more than their tables.
        const QString dataTable = state.LocalVKDFlag ? window.CurrentTblName.chopped(1) : window.CurrentTblName;
        GridCodePrepare(ParentNode, PrepareAnswer, field, dataTable, window, state.DataConn);
        break;
    }
    case GridTreeKind::None:
        break;
    }
}

void GridTreeFetch(const GridViewMembers& window, const GridViewState& state, const QString& CategoryText,
                   FetchBuffer& FetchBuffer)
{
    const MousePointerGuard hourglass;
    const QString& field = state.FilterFld.at(static_cast<size_t>(state.CurrentSlot));
    const QString& table = state.FilterTable.at(static_cast<size_t>(state.CurrentSlot));
    switch (GridTreeKindOf(table)) {
    case GridTreeKind::Geography:
        GridGeoFetch(FetchBuffer, CategoryText, field, window, state.DataConn);
        break;
    case GridTreeKind::Naics:
        GridNaicsFetch(FetchBuffer, CategoryText, field, window, state.DataConn);
        break;
    case GridTreeKind::Codes:
        // The code loader takes the field before the caption, unlike the other two, and also gets
        // the dictionary table.
        GridCodeFetch(FetchBuffer, field, CategoryText, window, table, state.DataConn);
        break;
    case GridTreeKind::None:
        break;
    }
}

} // namespace nelbo
