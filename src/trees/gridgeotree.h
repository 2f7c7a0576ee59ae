#pragma once
// The geography filter tree of the table window: the geographic areas of the open data table,
// grouped by level, built from the table itself on the window's own connection. A level group
// is shown only when the table has rows of it, an area only when it occurs in the table.
//
// Every area of the table can be reached: a table without a row for the nation offers the
// nation's groups at the top, and a state offers its commercial regions. Group nodes (level
// groups, the Island Areas) are marked as groups: they gather areas and filter nothing.
//
// Keys: an area's NodeKey is its GEO_ID; a group's is a seven-character summary-level prefix
// followed by the expanded node's key from its eighth character (MakeGridGeoID), except the
// metropolitan group "MSA". An area's Tag begins with its two-character geography type
// exactly when it has children. In the zip-code edition a state lists its ZIP codes by their
// first three digits ("87000US" + state; each group keyed "86000US" + state + digits).

#include "platform/jet/connection.h"
#include "platform/tree/fetchbuffer.h"
#include "refdata/tablewindow.h"

#include <QString>

namespace nelbo {

// The prepare loader; Table is the window's CurrentTblName.
void GridGeoPrepare(TreeNode* ParentNode, bool& PrepareAnswer, const QString& Table, const TableWindow& Window,
                    const jet::ConnectionPtr& Connection);
// The fetch loader; Caption and Column are those of the chosen filter category.
void GridGeoFetch(FetchBuffer& FetchBuffer, const QString& Caption, const QString& Column, const TableWindow& Window,
                  const jet::ConnectionPtr& Connection);

// In the zip-code edition, the key of a group of ZIP codes by their first three digits:
// "87000US", the state code, the digits. ("87000US" and the state code alone is the state's
// list of such groups.)
bool IsZipGroupKey(const QString& key);

// The query that lists (CountFlag 0) or counts (CountFlag -1) the children of the node keyed
// Key whose parent is keyed ParentKey, or "NONE" when that node's children are fixed groups.
QString GetGridGeoSQL(const QString& Key, const QString& Table, const QString& ParentKey, int CountFlag);

// The summary-level prefix of TypeNumber followed by Key from its eighth character; a number
// without a prefix gives only that rest.
QString MakeGridGeoID(const QString& Key, int TypeNumber);

// Adds the level groups below FetchBuffer.Parent that the window's table has rows of.
void AddGridGeoLevels(const TableWindow& Window, const jet::ConnectionPtr& Connection, TreeNode*& Node,
                      FetchBuffer& FetchBuffer);
// Counts one level and adds its node: the group GroupWord when GeoId is empty, else the area
// GeoId (expandable when the count finds rows). Node receives the node added, if any. A count
// that fails is reported once for the list being loaded; an area is then added as a leaf.
void AddGridGeoLevel(const jet::ConnectionPtr& Connection, const QString& GroupWord, TreeNode*& Node,
                     FetchBuffer& FetchBuffer, const QString& Table, const QString& GeoId);

} // namespace nelbo
