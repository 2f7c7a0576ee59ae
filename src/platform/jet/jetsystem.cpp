/*
 * Describes the four system tables of a new Jet 4 database and fills the rows of its object
 * catalogue. systemTable() lays each out with layoutTable() and then replaces the column flags,
 * compression and binary lengths with the system values. catalogEntries() lists the fixed
 * containers and database object, then the system tables at their definition pages, the user
 * tables and the links, and catalogRow() turns one entry into the 17 values of an MSysObjects row.
 */
#include "platform/jet/jetsystem.h"

#include "platform/jet/adotypes.h"
#include "platform/jet/jetformat.h"

namespace nelbo::jet {

namespace {

using namespace format;

// Flags put on system columns in place of the layout's defaults: fixed, variable and binary ones.
constexpr quint8 kSystemFixedFlags = 0x13;
constexpr quint8 kSystemVarFlags = 0x12;
constexpr quint8 kSystemBinaryFlags = 0x32;
// System binary columns are 510 bytes long whatever size their definition asks for, so the 255
// given for Owner or SID does not stay.
constexpr quint16 kSystemBinaryLength = 510;

constexpr qint32 kRootContainer = 0x0f000000;
constexpr qint32 kTablesContainer = 0x0f000001;
constexpr qint32 kDatabasesContainer = 0x0f000002;
constexpr qint32 kRelationshipsContainer = 0x0f000003;
constexpr qint32 kDatabaseObject = 0x10000000;
// Objects without a definition page (links) take ids with the top bit set.
constexpr quint32 kFirstObjectId = 0x80000000u;
// The flags of every system catalogue entry; user tables and links get 0.
constexpr quint32 kSystemObject = 0x80000000u;

enum CatalogType { TableObject = 1, DatabaseObject = 2, ContainerObject = 3, LinkedTableObject = 6 };

// Fills a ColumnDef's name, type and size in that order, leaving the rest at their defaults.
ColumnDef def(const char* name, int type, long size = 0)
{
    return ColumnDef{QString::fromLatin1(name), type, size};
}

JetTable systemTable(const char* name, const QList<ColumnDef>& columns)
{
    JetTable table = layoutTable(QString::fromLatin1(name), columns);
    table.system = true;
    // Text columns lose the compression the layout gave them; only Binary columns get the binary
    // flags, so long binary columns take the variable ones.
    for (JetColumn& c : table.columns) {
        c.compressed = false;
        if (c.kind == Binary) {
            c.length = kSystemBinaryLength;
            c.flags = kSystemBinaryFlags;
        } else {
            c.flags = c.fixed ? kSystemFixedFlags : kSystemVarFlags;
        }
    }
    return table;
}

} // namespace

QList<JetTable> systemTables()
{
    // The order matters: catalogEntries gives each table the next definition page in this order,
    // MSysObjects first. MSysObjects' 17 columns match the 17 values catalogRow fills.
    return {
        systemTable("MSysObjects",
                    {def("Id", adInteger), def("ParentId", adInteger), def("Name", adVarWChar, 255), def("Type", adSmallInt),
                     def("DateCreate", adDate), def("DateUpdate", adDate), def("Owner", adVarBinary, 255),
                     def("Flags", adInteger), def("Database", adLongVarWChar), def("Connect", adLongVarWChar),
                     def("ForeignName", adVarWChar, 255), def("RmtInfoShort", adVarBinary, 255),
                     def("RmtInfoLong", adLongVarBinary), def("Lv", adLongVarBinary), def("LvProp", adLongVarBinary),
                     def("LvModule", adLongVarBinary), def("LvExtra", adLongVarBinary)}),
        systemTable("MSysACEs", {def("ObjectId", adInteger), def("SID", adVarBinary, 255), def("ACM", adInteger),
                                 def("FInheritable", adBoolean)}),
        systemTable("MSysQueries",
                    {def("ObjectId", adInteger), def("Attribute", adUnsignedTinyInt), def("Order", adVarBinary, 255),
                     def("Name1", adVarWChar, 255), def("Name2", adVarWChar, 255), def("Expression", adLongVarWChar),
                     def("Flag", adSmallInt), def("LvExtra", adInteger)}),
        systemTable("MSysRelationships",
                    {def("szRelationship", adVarWChar, 255), def("grbit", adInteger), def("ccolumn", adInteger),
                     def("icolumn", adInteger), def("szObject", adVarWChar, 255), def("szColumn", adVarWChar, 255),
                     def("szReferencedObject", adVarWChar, 255), def("szReferencedColumn", adVarWChar, 255)}),
    };
}

QList<CatalogEntry> catalogEntries(const QList<UserTableEntry>& userTables, const QList<Link>& links)
{
    QList<CatalogEntry> entries = {
        {kTablesContainer, kRootContainer, QStringLiteral("Tables"), ContainerObject, kSystemObject, {}, {}},
        {kDatabasesContainer, kRootContainer, QStringLiteral("Databases"), ContainerObject, kSystemObject, {}, {}},
        {kRelationshipsContainer, kRootContainer, QStringLiteral("Relationships"), ContainerObject, kSystemObject, {}, {}},
        {kDatabaseObject, kDatabasesContainer, QStringLiteral("MSysDb"), DatabaseObject, kSystemObject, {}, {}},
    };
    // System tables are identified by their definition pages, 2 to 5 in systemTables() order; only
    // the names are read from the layouts built here.
    qint32 page = qint32(kFirstSystemTablePage);
    for (const JetTable& table : systemTables())
        entries.append({page++, kTablesContainer, table.name, TableObject, kSystemObject, {}, {}});
    for (const UserTableEntry& table : userTables)
        entries.append({qint32(table.definitionPage), kTablesContainer, table.name, TableObject, 0, {}, {}});
    quint32 nextId = kFirstObjectId;
    // Links have no definition page, so they number upward from kFirstObjectId in the order given,
    // keeping the source file and table name.
    for (const Link& link : links)
        entries.append({qint32(nextId++), kTablesContainer, link.name, LinkedTableObject, 0, link.source, link.sourceTable});
    return entries;
}

QVariantList catalogRow(const CatalogEntry& entry, const QDateTime& created)
{
    // One value per MSysObjects column; those left unset, such as Owner and the long-value
    // columns, are invalid QVariants and so Null.
    QVariantList row(17);
    row[0] = entry.id;
    row[1] = entry.parentId;
    row[2] = entry.name;
    row[3] = entry.type;
    row[4] = created;
    row[5] = created;
    // Flags is a 32-bit signed column, so the unsigned flags are reinterpreted as qint32 first:
    // the system flag's top bit would otherwise exceed INT32_MAX and be refused as Overflow.
    row[7] = qint64(qint32(entry.flags));
    if (!entry.database.isEmpty()) {
        row[8] = entry.database;
        // A link's file goes both in Database and, after ";DATABASE=", in Connect.
        row[9] = QStringLiteral(";DATABASE=") + entry.database;
    }
    if (!entry.foreignName.isEmpty())
        row[10] = entry.foreignName;
    return row;
}

} // namespace nelbo::jet
