/*
 * Builds the products-and-services tree: ProdServPrepare opens a node's children into the shared
 * rsDynTree, or clears it at the root, and ProdServFetch then adds them from it. The root and the
 * sectors are fixed nodes added without any query, and product rows carry their code as both key
 * and tag.
 */
#include "trees/prodservtree.h"

#include "platform/jet/recordset.h"
#include "refdata/dictionaries.h"
#include "refdata/ddnames.h"
#include "refdata/lookups.h"
#include "refdata/sqltext.h"
#include "trees/dyntree.h"
#include "trees/searchhooks.h"
#include "trees/treerows.h"

namespace nelbo {

namespace {

const QString IslandAreas = QStringLiteral("IA");

void addFixedNode(FetchBuffer& buffer, const QString& text, const QString& nodeKey)
{
    TreeNode* node = buffer.Add({}, text, 0, 0, nodeKey);
    node->setChildState(ChildStateHasChildren);
}

void addSectors(FetchBuffer& buffer)
{
    // Each comma-separated code becomes a node captioned from SectorHash, and IA comes last,
    // captioned from ProgramHash.
    for (const QString& code : ProdServSectorList.split(QLatin1Char(',')))
        addFixedNode(buffer, SectorHash.Item(code), code);
    addFixedNode(buffer, ProgramHash.Item(IslandAreas), IslandAreas);
}

} // namespace

void ProdServPrepare(TreeNode* ParentNode, bool& PrepareAnswer, QString& ColumnName)
{
    // Without a parent node nothing is opened and PrepareAnswer is left as it stands.
    if (!ParentNode)
        return;
    QString sql;
    switch (ParentNode->Level()) {
    case 1:
        rsDynTree.reset(); // the sectors are fixed nodes
        return;
    case 2: {
        const QString& code = ParentNode->NodeKey();
        // The sector's key picks the column: key "31" gives "Sector31", and key "IA" stays "IA".
        // The sector's lines are the rows flagged -1 in that column with BLFlag '1'.
        ColumnName = code.toUpper() == IslandAreas ? code : QStringLiteral("Sector") + code;
        sql = "Select PSCODE From " + TblPRODSERV + " Where " + SqlIdent(ColumnName)
              + " = -1 and BLFlag = '1' order by PSCODE";
        break;
    }
    default:
        // Below a sector, a product's children are the rows that name it as parent with blflag
        // '0'.
        sql = "select PSCODE from " + TblPRODSERV + " where parent = '" + SqlValue(ParentNode->NodeKey())
              + "' and blflag = '0' order by pscode";
        break;
    }
    rsDynTree = OpenTreeQuery(sql, DbPRODSERV, jet::adOpenStatic, jet::adLockOptimistic);
    if (rsDynTree->RecordCount() > 0)
        SetSearchPRODFldName(QStringLiteral("PSCODE"));
    else
        PrepareAnswer = false;
}

void ProdServFetch(FetchBuffer& FetchBuffer, const QString& RootCaption)
{
    TreeNode* parent = FetchBuffer.Parent();
    // The root and the sectors come in one call each; a further call for them ends the list.
    if (!parent || parent->Level() == 1) {
        if (FetchBuffer.LastNode())
            return;
        if (!parent)
            addFixedNode(FetchBuffer, RootCaption, QStringLiteral("Title"));
        else
            addSectors(FetchBuffer);
        return;
    }
    if (!rsDynTree)
        return;
    jet::Recordset& rs = *rsDynTree;
    FetchBatch(rs, FetchBuffer, FetchBuffer.Count(), [&] {
        const QString code = rs.text(QStringLiteral("PSCODE"));
        TreeNode* node = FetchBuffer.Add({}, code + QLatin1Char(' ') + ProdServHash.Item(code), 0, 0, code);
        node->setTag(code);
        // One count query per added row sets its child state before the node is ever opened.
        const long children =
            CountOf("Select count(*) from " + TblPRODSERV + " where parent = '" + SqlValue(code) + "'", DbPRODSERV);
        node->setChildState(children > 0 ? ChildStateCounted : ChildStateNone);
    });
}

} // namespace nelbo
