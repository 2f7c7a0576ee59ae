/*
 * Loads the industry, product-line and valid-value trees into rsIndTree. Each tree has a prepare
 * that opens a query on a reference dictionary and a fetch that turns the records into nodes. A
 * fetch without a parent adds only the root caption node; below the root, records become nodes in
 * batches. NAICS nodes become expandable after a count of their children in the NAICS table, while
 * product lines and valid values are leaves. The NAICS root's children are chosen by level, plus a
 * root condition that drops fixed codes.
 */
#include "trees/industrytree.h"

#include "refdata/dictionaries.h"
#include "refdata/ddnames.h"
#include "refdata/sqltext.h"
#include "trees/searchhooks.h"
#include "trees/treefont.h"
#include "trees/treerows.h"

#include <limits>

namespace nelbo {

namespace {

const QString OwnerRootCaption = QStringLiteral("NAICS Industry (Grennick)");
const QString ManufacturingCaption = QStringLiteral("Industry by Products (Manufacturing and Mining Sectors)");
const QString TradeCaption =
    QStringLiteral("Industry by Products (Wholesale, Retail, and Accommodation and Food Services Sectors)");
const QString RevenueCaption = QStringLiteral("Industry by Products (All Other Sectors (Except Construction))");

// The dictionary that holds a NAICS table: 2002 by its name, 1997 for any other.
const jet::ConnectionPtr& naicsConnection(const QString& naicsTable)
{
    // Compared upper-cased with TblNAICS2002; any other name, in any case, reads the 1997
    // dictionary.
    return naicsTable.toUpper() == TblNAICS2002.toUpper() ? DbNAICS2002 : DbNAICS1997;
}

void openIndTree(const QString& sql, const jet::ConnectionPtr& connection, bool& PrepareAnswer)
{
    // Replaces the previous rows. PrepareAnswer is only cleared here, on an empty result, and is
    // never set to true.
    rsIndTree = OpenTreeQuery(sql, connection, jet::adOpenStatic, jet::adLockOptimistic);
    if (rsIndTree->RecordCount() == 0)
        PrepareAnswer = false;
}

// The end of the query of the root's children (the sectors) after the level: what else they
// must meet, and their order.
using RootCondition = QString (*)(const QString& codeColumn, const TreeNode* root, bool flag);

void prepareNaics(TreeNode* ParentNode, bool& PrepareAnswer, const QString& CodeColumn, const QString& NaicsTable,
                  bool Flag, RootCondition rootCondition)
{
    if (!ParentNode)
        return;
    // The code column is aliased naics, so the fetch reads it under one name whatever CodeColumn
    // is.
    const QString head = "select " + CodeColumn + " as naics, short_ttl, [indlevel] from " + NaicsTable;
    QString sql;
    if (ParentNode->Level() == 1) {
        // The root sits at level 1, so its children are at level 2. With AllSectors the query ends
        // "where indlevel = '2' order by " followed by the code column.
        const QString childLevel = QString::number(ParentNode->Level() + 1);
        sql = head + " where indlevel = '" + childLevel + rootCondition(CodeColumn, ParentNode, Flag) + CodeColumn;
    } else {
        // Below the sectors, children are found by their parent code.
        sql = head + " where parent = '" + SqlValue(ParentNode->NodeKey()) + "' order by " + CodeColumn;
    }
    openIndTree(sql, naicsConnection(NaicsTable), PrepareAnswer);
}

QString industryRootCondition(const QString& codeColumn, const TreeNode* root, bool allSectors)
{
    if (allSectors)
        return QStringLiteral("' order by ");
    // Upper-cased, so a root caption containing "mining" in any case also drops 21, 23 and the
    // 31-33 range.
    if (root->Text().toUpper().contains(QLatin1String("MINING")))
        return "' and " + codeColumn + " not in ('00', '000000', '11', '21', '23', '31-33', '95', '99') order by ";
    return "' and " + codeColumn + " not in ('00', '000000', '11', '95', '99') order by ";
}

QString ownerRootCondition(const QString& codeColumn, const TreeNode*, bool)
{
    // Root and flag are ignored: this condition drops only '000000' and '95'.
    return "' and " + codeColumn + " not in ('000000', '95') order by ";
}

TreeNode* addRoot(FetchBuffer& buffer, const QString& caption, const QString& nodeKey)
{
    TreeNode* root = buffer.Add({}, caption, 0, 0, nodeKey);
    // Marked as having children so that it can be expanded before anything is counted.
    root->setChildState(ChildStateHasChildren);
    return root;
}

// Every record left becomes a code node whose children are counted in the NAICS table.
void fetchNaics(FetchBuffer& buffer, const QString& rootCaption, const QString& naicsTable)
{
    const int base = TreeFontSize();
    if (!buffer.Parent()) {
        if (!buffer.LastNode())
            addRoot(buffer, rootCaption, QStringLiteral("NAICS"))->setFontSize(base + 2);
        return;
    }
    if (!rsIndTree)
        return;
    jet::Recordset& rs = *rsIndTree;
    // The largest int as the limit lets one batch take every remaining record.
    FetchBatch(rs, buffer, std::numeric_limits<int>::max(), [&] {
        const QString code = rs.text(QStringLiteral("naics"));
        TreeNode* node = buffer.Add({}, code + QLatin1Char(' ') + rs.text(QStringLiteral("short_ttl")), 0, 0, code);
        node->setTag(code);
        node->setChildState(ChildStateNone);
        node->setFontSize(base);
        // One count per record against the NAICS table's parent column decides whether the node
        // expands.
        if (CountOf("SELECT count(*) from " + naicsTable + " where parent = '" + SqlValue(code) + "'",
                    naicsConnection(naicsTable))
            > 0)
            node->setChildState(ChildStateCounted);
    });
}

// One level of lines: at most `limit` records, each a leaf without a child state.
void fetchLines(FetchBuffer& buffer, const QString& rootCaption, int limit)
{
    if (!buffer.Parent()) {
        if (!buffer.LastNode())
            addRoot(buffer, rootCaption, QStringLiteral("ProdSer"))->setFontSize(TreeFontSize() + 2);
        return;
    }
    if (!rsIndTree)
        return;
    jet::Recordset& rs = *rsIndTree;
    FetchBatch(rs, buffer, limit, [&] {
        const QString code = rs.text(QStringLiteral("PSCODE"));
        buffer.Add({}, code + QLatin1Char(' ') + rs.text(QStringLiteral("LSCNAME")), 0, 0, code)->setTag(code);
    });
}

void prepareLines(TreeNode* ParentNode, bool& PrepareAnswer, const QString& sql)
{
    // Only the root's children are listed; for a deeper node nothing is opened, and PrepareAnswer
    // keeps its value.
    if (ParentNode && ParentNode->Level() == 1)
        openIndTree(sql, DbPRODSERV, PrepareAnswer);
}

} // namespace

void IndPrepare(TreeNode* ParentNode, bool& PrepareAnswer, const QString& CodeColumn, const QString& NaicsTable,
                bool AllSectors)
{
    prepareNaics(ParentNode, PrepareAnswer, CodeColumn, NaicsTable, AllSectors, industryRootCondition);
}

// The bool is ignored; the caption comes from the caller.
void IndFetch(FetchBuffer& FetchBuffer, const QString& RootCaption, const QString& NaicsTable, bool)
{
    fetchNaics(FetchBuffer, RootCaption, NaicsTable);
}

void OwnerIndPrepare(TreeNode* ParentNode, bool& PrepareAnswer, const QString& CodeColumn, const QString& NaicsTable,
                     bool Flag)
{
    prepareNaics(ParentNode, PrepareAnswer, CodeColumn, NaicsTable, Flag, ownerRootCondition);
}

// The caption argument is ignored, and the fixed owner caption is used instead.
void OwnerIndFetch(FetchBuffer& FetchBuffer, const QString&, const QString& NaicsTable, bool)
{
    fetchNaics(FetchBuffer, OwnerRootCaption, NaicsTable);
}

void ProdLinePrepare(TreeNode* ParentNode, bool& PrepareAnswer, const QString& ProductsTable, bool Manufacturing)
{
    // Manufacturing lists the level-6 product codes; otherwise the query lists the COMMLINE and
    // MRCHLINE fields with BLFLAG '1'.
    const QString where = Manufacturing ? QStringLiteral(" where PLEVEL = '6' order by PSCODE")
                                        : QStringLiteral(" where FLDNAME in ('COMMLINE', 'MRCHLINE') and BLFLAG = '1' "
                                                         "order by PSCODE");
    prepareLines(ParentNode, PrepareAnswer, "SELECT PSCODE, LSCNAME from " + ProductsTable + where);
}

void ProdLineFetch(FetchBuffer& FetchBuffer, bool Manufacturing)
{
    // Each batch reads Count + 1 records.
    fetchLines(FetchBuffer, Manufacturing ? ManufacturingCaption : TradeCaption, FetchBuffer.Count() + 1);
}

void RevLinePrepare(TreeNode* ParentNode, bool& PrepareAnswer, const QString& ProductsTable)
{
    prepareLines(ParentNode, PrepareAnswer,
                 "SELECT PSCODE, LSCNAME from " + ProductsTable + " where FLDNAME IN ('REVLINE') order by PSCODE");
}

void RevLineFetch(FetchBuffer& FetchBuffer)
{
    fetchLines(FetchBuffer, RevenueCaption, FetchBuffer.Count() + 1);
}

void ValidValPrepare(const QString& FieldName, TreeNode*, bool& PrepareAnswer)
{
    // The parent node is ignored, so every call opens the field's whole value list.
    openIndTree("SELECT FLDVALUE, LSCNAME from " + TblVALIDVAL + " where FLDNAME = '" + SqlValue(FieldName)
                    + "' order by FLDVALUE",
                DbVALIDVAL, PrepareAnswer);
    // The field is passed to the search only when it has values.
    if (rsIndTree->RecordCount() > 0)
        SetSearchPRODFldName(FieldName);
}

void ValidValFetch(FetchBuffer& FetchBuffer, const QString& RootCaption)
{
    if (!FetchBuffer.Parent()) {
        // The root has the key "Title" and starts collapsed.
        if (!FetchBuffer.LastNode())
            addRoot(FetchBuffer, RootCaption, QStringLiteral("Title"))->setExpanded(false);
        return;
    }
    if (!rsIndTree)
        return;
    jet::Recordset& rs = *rsIndTree;
    // A "Title" row names the field itself: it gets no node but counts in the batch.
    FetchBatch(rs, FetchBuffer, FetchBuffer.Count() + 5, [&] {
        const QString value = rs.text(QStringLiteral("FLDVALUE"));
        if (value.toUpper() == QLatin1String("TITLE"))
            return;
        TreeNode* node = FetchBuffer.Add({}, value + QLatin1Char(' ') + rs.text(QStringLiteral("LSCNAME")), 0, 0, value);
        node->setTag(value);
        node->setChildState(ChildStateNone);
    });
}

} // namespace nelbo
