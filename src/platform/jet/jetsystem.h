#pragma once
// The system tables every Jet 4 database carries (MSysObjects, MSysACEs, MSysQueries,
// MSysRelationships), laid out as Jet lays them out, and the catalogue rows of MSysObjects:
// the containers, the database, the system tables, the user tables and the links.

#include "platform/jet/jettable.h"
#include "platform/jet/links.h"

#include <QDateTime>
#include <QList>
#include <QVariantList>

namespace nelbo::jet {

// The system tables in the order of their definition pages (2 to 5).
QList<JetTable> systemTables();

inline constexpr quint32 kFirstSystemTablePage = 2;

struct CatalogEntry {
    qint32 id = 0;          // a table's definition page; other objects have ids of their own
    qint32 parentId = 0;
    QString name;
    int type = 0;           // 1 table, 2 database, 3 container, 6 link to a table of a Jet file
    quint32 flags = 0;
    QString database;       // a link: the file holding the table
    QString foreignName;    // a link: the table's name there
};

struct UserTableEntry {
    QString name;
    quint32 definitionPage = 0;
};

// The catalogue: the fixed entries of a Jet 4 database, then one per user table and one per link.
QList<CatalogEntry> catalogEntries(const QList<UserTableEntry>& userTables, const QList<Link>& links);

// An entry as a row of MSysObjects, in its column order.
QVariantList catalogRow(const CatalogEntry& entry, const QDateTime& created);

} // namespace nelbo::jet
