#pragma once
// The hidden programme tree of the second edition's chooser: a load-on-demand tree over the
// catalogue whose roots are the survey programmes (those in the chooser's ProgCode, or all
// while it is empty) and whose one selected node, the working node, names the description
// that the chooser shows when it loads and when its tab changes. Only a "TL" programme can
// be expanded, to its sectors.

#include "platform/jet/recordset.h"

#include <QString>

namespace nelbo {

class FetchBuffer;
class SSTreeModel;
class TreeNode;

// The query of the roots (no parent; progCode is the quoted programme list, empty for all)
// or of a programme's sectors.
QString VkdSearchPrepareSQL(const TreeNode* ParentNode, const QString& progCode);

class VkdProgramTreeLoader {
public:
    // Opens the query of ParentNode's children (roots: by the chooser's ProgCode) on the
    // catalogue; without rows the loader holds no recordset. TabNum is not used.
    void SearchPrepare(TreeNode* ParentNode, int TabNum = 0);
    // Adds up to the buffer's count plus 5 nodes, going on from where the last batch ended;
    // without a recordset the roots get the single "No records match search criteria" node.
    void SearchFetch(FetchBuffer& FetchBuffer, int TabNum = 0);

private:
    jet::RecordsetPtr m_rs;
};

// The selection of a freshly loaded tree: when no node is selected, the second node (the
// first when there is only one) is selected, expanded and scrolled into view.
void VkdSelectWorkingNode(SSTreeModel& tree);
// When no node is selected and there is one, the first node is selected, expanded and
// scrolled into view.
void VkdSelectDefaultNode(SSTreeModel& tree);

} // namespace nelbo
