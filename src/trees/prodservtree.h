#pragma once
// The products-and-services tree of the industry-or-products picker: a fixed list of sectors
// and the island-areas programme below the root, the product lines of each from the products
// dictionary, and each product's finer products below it. It shares its module recordset
// rsDynTree (dyntree.h) with the quick-report geography tree.

#include "platform/tree/fetchbuffer.h"

#include <QString>
#include <QStringList>

namespace nelbo {

// The sectors below the root, in their order; the island-areas node "IA" follows them.
inline const QString ProdServSectorList = QStringLiteral("21,22,31,42,44,48,51,52,53,54,55,56,61,71,72,81");

// The prepare loader. At a sector node it writes the name of the dictionary column it
// queries into `ColumnName` ("Sector21", or "IA" for the island areas).
void ProdServPrepare(TreeNode* ParentNode, bool& PrepareAnswer, QString& ColumnName);
// The fetch loader; RootCaption is the picker's classification text.
void ProdServFetch(FetchBuffer& FetchBuffer, const QString& RootCaption);

} // namespace nelbo
