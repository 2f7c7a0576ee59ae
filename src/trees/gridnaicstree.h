#pragma once
// The NAICS filter tree of the table window: the industry codes that occur in the open data
// table. The top level holds the codes of the shortest length the table has and the sector
// ranges ("31-33"); when it starts with a sector or a range it is preceded by level-pattern
// nodes ("__" for all sectors, ...). Below a code come its children in the NAICS dictionary
// that occur in the table.

#include "platform/jet/connection.h"
#include "platform/tree/fetchbuffer.h"
#include "refdata/tablewindow.h"

#include <QString>

namespace nelbo {

// The prepare loader; Table is the window's CurrentTblName, Column the category's field and
// DictionaryTable its NAICS dictionary ("DD_NAICS2002", "DD_NAICS1997", "DD_NAICS2003").
void GridNaicsPrepare(TreeNode* ParentNode, bool& PrepareAnswer, const QString& Table, const TableWindow& Window,
                      const jet::ConnectionPtr& Connection, const QString& Column, const QString& DictionaryTable);
// The fetch loader; Caption and Column are those of the chosen filter category.
void GridNaicsFetch(FetchBuffer& FetchBuffer, const QString& Caption, const QString& Column,
                    const TableWindow& Window, const jet::ConnectionPtr& Connection);

// Adds a level-pattern node for each code length the window's table has.
void AddNaicsLevels(const TableWindow& Window, TreeNode*& Node, FetchBuffer& FetchBuffer);
// Adds the code's node when the code occurs in the table, and (outside series "I") marks it
// expandable when one of its dictionary children occurs there too.
void AddGridNaicsNode(const jet::ConnectionPtr& Connection, TreeNode*& Node, const QString& Column,
                      const QString& Code, const QString& Text, FetchBuffer& FetchBuffer, const QString& PubSer,
                      const QString& Table);
// Sets the node's ChildState: 1 when a dictionary child of the code occurs in the table, else 3.
void SetNaicsChildren(const jet::ConnectionPtr& Connection, TreeNode* Node, const QString& Column,
                      const QString& Code, const QString& Table);

// A condition matching every sector of a range: ExpandNaicsRange("NAICS2002", " like '",
// "31-33", "%") gives "NAICS2002 like '31%' or NAICS2002 like '32%' or NAICS2002 like '33%'".
QString ExpandNaicsRange(const QString& Column, const QString& Operator, const QString& Range, const QString& Suffix);

} // namespace nelbo
