#pragma once
// The coded-column filter tree of the table window: the distinct values of a coded column of
// the open data table (footnotes, materials and fuels, valid values, products and services,
// the NAICS bridges), each titled from its lookup collection. Product codes form a hierarchy:
// the top level is chosen by the table's sector, programme and name, and below a product come
// its children in the products dictionary that occur in the table.

#include "platform/jet/connection.h"
#include "platform/tree/fetchbuffer.h"
#include "refdata/tablewindow.h"

#include <QString>

namespace nelbo {

// The text of the last product-children query.
inline QString ProdChildSQL;

// The prepare loader; Table is the data table's name (CurrentTblName, in the second edition
// without its last character).
void GridCodePrepare(TreeNode* ParentNode, bool& PrepareAnswer, const QString& Column, const QString& Table,
                     const TableWindow& Window, const jet::ConnectionPtr& Connection);
// The fetch loader; every record left is read in one call.
void GridCodeFetch(FetchBuffer& FetchBuffer, const QString& Column, const QString& Caption, const TableWindow& Window,
                   const QString& DictionaryTable, const jet::ConnectionPtr& Connection);

// The top-level product query's clause after the table name, by the window's sector,
// programme and product flag and the table's name.
QString ProdTopClause(const QString& Column, const QString& Table, const TableWindow& Window);

} // namespace nelbo
