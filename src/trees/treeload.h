#pragma once
// The geography tree over the dictionary, shown by the search window's area picker, the
// PDF-maps window and the quick-reports window. Its upper levels are fixed group and
// pattern nodes; its lower levels are rows of TblGEOREF on DbGEOREF.
//
// Tags: a row node's tag is its GEO_ID; a group node's tag is a GEO_ID prefix followed by
// the code part of the holding node's tag (MakeGeoID); a pattern node's tag is such a text
// followed by "%".

#include "platform/jet/recordset.h"
#include "platform/tree/fetchbuffer.h"

#include <QString>

namespace nelbo {

// The last geography query built, or "NONE" when a node's children are fixed nodes.
inline QString GeoTreeSQL;
// The rows of the node prepared last, shared by every window that shows the tree.
inline jet::RecordsetPtr rsGeoTree;

// The prepare loader. The third argument is passed by the callers and not read.
void GeoPrepare(TreeNode* ParentNode, bool& PrepareAnswer, bool SearchWindow);
// The fetch loader: AllNodes for the search window's variant with pattern nodes.
void GeoFetch(FetchBuffer& FetchBuffer, bool AllNodes);

// The list query (or with CountOnly the count query) of the children of the node tagged
// NodeTag at the level NodeLevel ("5"); ParentTag is the tag of that node's parent or "".
QString GetGeoRefSQL(const QString& NodeTag, const QString& NodeLevel, const QString& ParentTag, bool CountOnly);

// The tag of a group or pattern node: the prefix of GeoTypeNo followed by NodeTag from its
// eighth character; a type without a prefix gives that rest alone.
QString MakeGeoID(const QString& NodeTag, int GeoTypeNo);

// The seven-character prefix of a geography type number, "" for a number without one.
QString GeoTypePrefix(int GeoTypeNo);

} // namespace nelbo
