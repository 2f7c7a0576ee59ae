#pragma once
// What the table window's filter trees share: their one module recordset and the routine
// that adds a node under the parent being fetched. The filter trees list the values of the
// open data table on the table window's own connection and read its TableWindow members.

#include "platform/jet/recordset.h"
#include "platform/tree/fetchbuffer.h"

#include <QString>
#include <QStringList>

namespace nelbo {

// The rows of the filter-tree node prepared last (geography, NAICS or coded column); none
// while a node's children are fixed nodes.
inline jet::RecordsetPtr rsGridTree;

// Adds a child of FetchBuffer.Parent with the text and `key` as NodeKey, and sets its Tag,
// ChildState and font size (0 keeps the tree's). Below a consolidated-city group
// ("17000US") the text becomes the area's full title; below a place or consolidated-city
// group the node is always a leaf. `node` receives the node added.
void AddGridNode(TreeNode*& node, FetchBuffer& FetchBuffer, const QString& text, const QString& key,
                 const QString& tag, int childState, int fontSize);

// The table the filter trees query in place of the data table `table`: the distinct rows of
// the columns their queries name, read from the table once for the connection's life, so that
// listing and counting the values of a category does not read a large table again for every
// node. The trees only ask whether rows exist, which those rows answer as the table would. The
// data table itself where they cannot be made (its queries then report what is wrong). The
// table is read in the background; 3712 when the user stops it.
QString FilterTreeTable(const jet::ConnectionPtr& connection, const QString& table, const QStringList& columns);

// An area's title of the given kind from GeoRecs (the short one for captions), or from the
// zip-code edition's ZipGeoRecs where GeoRecs is empty; the GEO_ID itself where neither holds
// a record at all (the second edition).
QString GridGeoTitle(const QString& geoId, bool fullTitle = false);

} // namespace nelbo
