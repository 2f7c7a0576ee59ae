#pragma once
// The filter tree's TreePrepare and TreeFetch handlers: they hand the current filter
// category (its field and dictionary table), the category's caption and the window's own
// connection to the loader pair that its dictionary table chooses, with the hourglass
// pointer while the loader runs. A category of any other dictionary table has no loader.

#include "platform/tree/fetchbuffer.h"
#include "tableview/gridviewmembers.h"
#include "tableview/gridviewstate.h"

#include <QString>

namespace nelbo {

enum class GridTreeKind { None, Geography, Naics, Codes };

// The loader pair of a dictionary table, compared upper-cased with the edition's table names.
GridTreeKind GridTreeKindOf(const QString& filterTable);

void GridTreePrepare(const GridViewMembers& window, const GridViewState& state, TreeNode* ParentNode,
                     bool& PrepareAnswer);
// CategoryText: the text of cboCategory, the root's caption.
void GridTreeFetch(const GridViewMembers& window, const GridViewState& state, const QString& CategoryText,
                   FetchBuffer& FetchBuffer);

} // namespace nelbo
