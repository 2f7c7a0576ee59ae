#pragma once
// Five trees over the industry, product and valid-value dictionaries that share one module
// recordset, rsIndTree:
// - the NAICS industry tree (the industry-or-products picker, the quick-reports window),
// - the business-owners industry tree (quick reports, "NAICS Industry (Grennick)"),
// - the product-line and revenue-line trees (quick reports), one level each,
// - the valid-value tree of CONKB or CONTYPE (the industry-or-products picker), one level.
// A picked node's Tag is its code.

#include "platform/jet/recordset.h"
#include "platform/tree/fetchbuffer.h"

#include <QString>

namespace nelbo {

// The rows of the node prepared last by any of the five trees.
inline jet::RecordsetPtr rsIndTree;

// CodeColumn "NAICS2002" or "NAICS1997" with the NAICS table of that year; AllSectors lists
// every sector (the picker), else the quick reports' sectors without the totals and the
// non-published codes (and, when the root's caption holds "MINING", without mining,
// construction and manufacturing).
void IndPrepare(TreeNode* ParentNode, bool& PrepareAnswer, const QString& CodeColumn, const QString& NaicsTable,
                bool AllSectors);
// RootCaption: the picker's classification or the quick-report topic. The flag is unused.
void IndFetch(FetchBuffer& FetchBuffer, const QString& RootCaption, const QString& NaicsTable, bool Flag);

void OwnerIndPrepare(TreeNode* ParentNode, bool& PrepareAnswer, const QString& CodeColumn, const QString& NaicsTable,
                     bool Flag);
// The root's caption is always "NAICS Industry (Grennick)"; Caption and Flag are unused.
void OwnerIndFetch(FetchBuffer& FetchBuffer, const QString& Caption, const QString& NaicsTable, bool Flag);

// Manufacturing: the product lines of level 6, else the commodity and merchandise lines.
void ProdLinePrepare(TreeNode* ParentNode, bool& PrepareAnswer, const QString& ProductsTable, bool Manufacturing);
void ProdLineFetch(FetchBuffer& FetchBuffer, bool Manufacturing);

void RevLinePrepare(TreeNode* ParentNode, bool& PrepareAnswer, const QString& ProductsTable);
void RevLineFetch(FetchBuffer& FetchBuffer);

// Lists the valid values of FieldName ("CONKB", "CONTYPE") at every call.
void ValidValPrepare(const QString& FieldName, TreeNode* ParentNode, bool& PrepareAnswer);
void ValidValFetch(FetchBuffer& FetchBuffer, const QString& RootCaption);

} // namespace nelbo
