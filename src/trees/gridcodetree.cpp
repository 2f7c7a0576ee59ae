/*
 * Builds a lazily loaded filter tree from the distinct values of a coded column. GridCodePrepare
 * opens the query for the expanded node into the shared rsGridTree, and GridCodeFetch then reads
 * every record and adds one node per value through addValueNode, so a prepare must precede each
 * fetch of the same node. The first fetch, which has no parent, adds only the root. Product codes
 * take their top level from ProdTopClause and their deeper levels from the products dictionary.
 * Each product gets a node only when the data table holds rows for it, and its expandability is
 * set by code length or by a check of its dictionary children.
 */
#include "trees/gridcodetree.h"

#include "platform/win/errnums.h"
#include "platform/win/vberror.h"
#include "refdata/datafile.h"
#include "refdata/datalocation.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/lookups.h"
#include "refdata/shellhooks.h"
#include "refdata/sqltext.h"
#include "trees/gridtree.h"
#include "trees/treerows.h"

namespace nelbo {

namespace {

// Product lines whose children are not counted: a total line of more than this many
// children whose first child is of level 5.
constexpr long LargeTotalChildren = 50;

// Matches the exact sector strings "21" and "31". These sectors get table-specific top clauses and
// the dictionary-children check at every level.
bool isMiningOrManufacturing(const QString& sector)
{
    return sector == QLatin1String("21") || sector == QLatin1String("31");
}

// Table names are compared without regard to case.
bool sameTable(const QString& dictionaryTable, const QString& name)
{
    return dictionaryTable.toUpper() == name.toUpper();
}

// A value's caption from the lookup of its dictionary; the value itself when the lookup lacks it,
// and a word for an empty value.
QString valueText(const QString& dictionaryTable, const QString& value)
{
    // Only a VbError whose number is InvalidCall is handled here; any other error goes on to the
    // caller's ShowError.
    try {
        if (sameTable(dictionaryTable, TblFOOTNOTES)) {
            const QString text = FootnoteHash.Item(value);
            return text.isEmpty() ? QStringLiteral("n/a") : text;
        }
        if (sameTable(dictionaryTable, TblMATFUEL))
            return value + " - " + MatFuelHash.Item(value);
        if (sameTable(dictionaryTable, TblPRODSERV))
            return value + QLatin1Char(' ') + ProdServHash.Item(value);
        // For the valid-values dictionary, FldValueHash is filled by LoadFldValues when the root
        // is fetched.
        return FldValueHash.Item(value);
    } catch (const VbError& e) {
        if (e.number() != err::InvalidCall)
            throw;
        // Rows without a value still need a node that can be read and chosen.
        if (value.trimmed().isEmpty())
            return sameTable(dictionaryTable, TblFOOTNOTES) ? QStringLiteral("No footnote") : QStringLiteral("NA");
        return value;
    }
}

// The columns a coded column's queries name: product codes are chosen by their type and breadth too.
QStringList queriedColumns(const QString& column)
{
    // The filtered table must keep PRODTYPE and BROAD because ProdTopClause filters on them.
    if (column.toUpper() == QLatin1String("PSCODE"))
        return {column, QStringLiteral("PRODTYPE"), QStringLiteral("BROAD")};
    return {column};
}

// "0" when the data table has no row of the product; "" when the count failed (reported).
QString productCount(const QString& code, const TableWindow& window, const jet::ConnectionPtr& connection)
{
    // Always counts in the window's current table with the product columns, whatever table the
    // tree was prepared on.
    const QString table = FilterTreeTable(connection, window.CurrentTblName, queriedColumns(QStringLiteral("PSCODE")));
    // Callers compare the result only with "0". An empty result from a failed count therefore
    // counts as present: the node is added, or the parent is marked expandable.
    return LookupValue("SELECT count(*) from " + SqlIdent(table) + " where pscode = '" + SqlValue(code) + "'",
                       connection);
}

// A product of the top level (or of mining and manufacturing) is expandable when one of its
// dictionary children occurs in the table; large total lines are not looked into.
void setProductChildren(TreeNode* node, const QString& code, const TableWindow& window,
                        const jet::ConnectionPtr& connection)
{
    // ProdChildSQL is overwritten on every call.
    ProdChildSQL = "SELECT pscode,plevel from " + TblPRODSERV + " where parent = '" + SqlValue(code) + "'";
    auto children = OpenTreeQuery(ProdChildSQL, DbPRODSERV, jet::adOpenStatic, jet::adLockReadOnly);
    if (children->RecordCount() > 0) {
        // Reads plevel from the first child row only. Example: with 60 children, the first at
        // plevel 5, and a caption "Total shipments", no child is counted and the node stays a
        // leaf.
        const bool largeTotal = children->text(QStringLiteral("plevel")).trimmed().toInt() == 5
                                && children->RecordCount() > LargeTotalChildren
                                && node->Text().toUpper().contains(QLatin1String("TOTAL"));
        // Stops at the first child present in the table. Each check is one count query, so the
        // cost grows with the number of absent children before the first hit.
        for (; !largeTotal && !children->EOF(); children->MoveNext()) {
            if (productCount(children->text(QStringLiteral("pscode")), window, connection) != QLatin1String("0")) {
                node->setChildState(ChildStateCounted);
                break;
            }
        }
    }
    children->Close();
}

void addValueNode(FetchBuffer& buffer, const QString& value, const QString& dictionaryTable, int level,
                  const TableWindow& window, const jet::ConnectionPtr& connection)
{
    // The caption is looked up even for products that are then skipped.
    const QString text = valueText(dictionaryTable, value);
    if (!sameTable(dictionaryTable, TblPRODSERV)) {
        TreeNode* node = buffer.Add({}, text, 0, 0, value);
        node->setChildState(ChildStateNone);
        node->setTag(value);
        return;
    }
    // A product with no row in the data table gets no node.
    if (productCount(value, window, connection) == QLatin1String("0"))
        return;
    TreeNode* node = buffer.Add({}, text, 0, 0, value);
    // level is the parent's level, so level 1 means top-level products. Below that, outside
    // sectors 21 and 31, only codes of 6 to 9 characters are expandable: "12345" is a leaf and
    // "123456" is counted.
    if (!isMiningOrManufacturing(window.Sector) && level > 1) {
        node->setChildState(value.size() > 5 && value.size() < 10 ? ChildStateCounted : ChildStateNone);
        node->setTag(value);
    } else {
        node->setChildState(ChildStateNone);
        // Starts the node as a leaf; setProductChildren may raise it to counted.
        setProductChildren(node, value, window, connection);
    }
}

} // namespace

// The result begins with a space so it can follow the table name, and every form ends with an
// order by on the column.
QString ProdTopClause(const QString& Column, const QString& Table, const TableWindow& Window)
{
    const QString column = SqlIdent(Column);
    const QString order = " order by " + column;
    if (isMiningOrManufacturing(Window.Sector)) {
        const QString table = Table.toUpper();
        // Table names are matched in upper case against fixed names; any other name falls to the
        // prodtype filter.
        if (table == QLatin1String("PV0331VS101") || table == QLatin1String("TL0221SX12")
            || table == QLatin1String("TL0231SX12"))
            return " where (len(" + column + ") = 6)" + order;
        if (table == QLatin1String("TL0221SX11"))
            return " where " + column + " = '00000001'" + order;
        if (table == QLatin1String("TL0231SX11"))
            return " where " + column + " = '00000000'" + order;
        if (table == QLatin1String("TL0231I5") || table == QLatin1String("TL0231I8"))
            return order;
        // HasProd6 selects prodtype '1'; otherwise '2' is used.
        return " where prodtype = '" + QString(Window.HasProd6 ? QStringLiteral("1") : QStringLiteral("2")) + "'"
               + order;
    }
    // Only for sector "00" does the programme matter. Here, and for the broad-line case, the
    // column is named pscode directly rather than through Column.
    if (Window.Sector == QLatin1String("00")) {
        if (Window.Program != QLatin1String("TL"))
            return " where (len(pscode) = 5)" + order;
        return " where broad = '1' or (len(pscode) = 6)" + order;
    }
    return " where broad = '1'" + order;
}

void GridCodePrepare(TreeNode* ParentNode, bool& PrepareAnswer, const QString& Column, const QString& Table,
                     const TableWindow& Window, const jet::ConnectionPtr& Connection)
{
    // A null parent returns before rsGridTree is reset.
    if (!ParentNode)
        return;
    try {
        // The reset comes first so that a failure below leaves no recordset from a previous node.
        rsGridTree.reset();
        const QString column = SqlIdent(Column);
        const QString table = SqlIdent(FilterTreeTable(Connection, Table, queriedColumns(Column)));
        // Level 1 is the root, whose children come from the data table. Deeper product levels come
        // from the dictionary's children of the expanded node's key, and addValueNode then drops
        // the products absent from the table.
        if (Column.toUpper() == QLatin1String("PSCODE") && ParentNode->Level() == 1) {
            rsGridTree = OpenTreeQuery("SELECT distinct " + column + " from " + table
                                           + ProdTopClause(Column, Table, Window),
                                       Connection, jet::adOpenStatic, jet::adLockReadOnly);
        } else if (Column.toUpper() == QLatin1String("PSCODE")) {
            rsGridTree = OpenTreeQuery("SELECT " + column + " from " + TblPRODSERV + " where parent = '"
                                           + SqlValue(ParentNode->NodeKey()) + "' order by " + column,
                                       DbPRODSERV, jet::adOpenStatic, jet::adLockReadOnly);
        } else {
            // Only the geotype column is restricted; the comparison is on text. Other columns get
            // a single space so the SQL still joins.
            const QString where =
                Column.toUpper() == QLatin1String("GEOTYPE") ? QStringLiteral(" where geotype < '15'") : QStringLiteral(" ");
            // With VKDFlag set, the column is cast with int() in both the select and the order,
            // and the geotype filter is not applied.
            const QString sql = VKDFlag ? "SELECT distinct int(" + column + ") from " + table + " order by int("
                                              + column + ")"
                                        : "SELECT distinct " + column + " from " + table + where + " order by " + column;
            rsGridTree = OpenTreeQuery(sql, Connection, jet::adOpenStatic, jet::adLockReadOnly);
        }
        // PrepareAnswer is changed only here and on error, so a non-empty result leaves the
        // caller's value as it was.
        if (rsGridTree->RecordCount() == 0) {
            PrepareAnswer = false;
            rsGridTree->Close();
            rsGridTree.reset();
        }
    } catch (const VbError& e) {
        // The node shows no children rather than another node's.
        rsGridTree.reset();
        PrepareAnswer = false;
        // The error is reported here and is not passed on to the caller.
        ShowError(e);
    }
}

void GridCodeFetch(FetchBuffer& FetchBuffer, const QString& Column, const QString& Caption, const TableWindow& Window,
                   const QString& DictionaryTable, const jet::ConnectionPtr& Connection)
{
    try {
        // No parent means the root pass. A LastNode already present means the root was added, so
        // the repeated call adds nothing and ends the list.
        if (!FetchBuffer.Parent()) {
            if (FetchBuffer.LastNode())
                return;
            // The root is keyed by the column name and marked counted, so it can always be
            // expanded.
            TreeNode* root = FetchBuffer.Add({}, Caption, 0, 0, Column);
            root->setTag({});
            root->setChildState(ChildStateCounted);
            if (sameTable(DictionaryTable, TblVALIDVAL))
                LoadFldValues(Column, Window.Sector, DictionaryTable);
            return;
        }
        // A null recordset means the prepare found no rows or failed.
        if (!rsGridTree)
            return;
        jet::Recordset& rs = *rsGridTree;
        const int level = FetchBuffer.Parent()->Level();
        // An error on any row ends the loop at that row and is reported by the catch below.
        for (; !AtListEnd(rs); rs.MoveNext())
            addValueNode(FetchBuffer, rs.text(0), DictionaryTable, level, Window, Connection);
    } catch (const VbError& e) {
        ShowError(e);
    }
}

} // namespace nelbo
