#pragma once
// What the tree hands to a TreeFetch handler: which children it wants and how many, and
// Add to give them. Nodes given through Add are shown when the handler returns.

#include "platform/tree/treenode.h"

#include <QString>
#include <vector>

namespace nelbo {

class FetchBuffer {
public:
    FetchBuffer(const FetchBuffer&) = delete;
    FetchBuffer& operator=(const FetchBuffer&) = delete;

    TreeNode* Parent() const { return m_parent; }     // none when the roots are wanted
    TreeNode* LastNode() const { return m_lastNode; } // the node added last for this parent; none at first
    int Count() const { return m_count; }
    bool Backwards() const { return m_backwards; }    // the list is filled from its end

    // Appends a child of Parent (a root when there is none). Key, when given, must be
    // unique in the tree (error 35602); every argument but the text may be left out.
    TreeNode* Add(const QString& Key, const QString& Text, int Image = 0, int SelectedImage = 0,
                  const QString& NodeKey = {});

    // The nodes added by this call, in the order they were added.
    const std::vector<TreeNode*>& added() const { return m_addedView; }

private:
    friend class SSTreeModel;
    FetchBuffer(SSTreeModel* model, TreeNode* holder, TreeNode* lastNode, int count, bool backwards);

    SSTreeModel* m_model;
    TreeNode* m_holder;
    TreeNode* m_parent;
    TreeNode* m_lastNode;
    int m_count;
    bool m_backwards;
    std::vector<std::unique_ptr<TreeNode>> m_added;
    std::vector<TreeNode*> m_addedView;
};

} // namespace nelbo
