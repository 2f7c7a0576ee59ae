/*
 * Collects the nodes a TreeFetch handler adds: the model makes and keys each node under the
 * holder, the buffer owns it until fetchBatch inserts the batch, and a plain pointer list keeps
 * their order.
 */
#include "platform/tree/fetchbuffer.h"

#include "platform/tree/sstreemodel.h"

namespace nelbo {

// A holder at level 0 (the model's root) gives a null Parent.
FetchBuffer::FetchBuffer(SSTreeModel* model, TreeNode* holder, TreeNode* lastNode, int count, bool backwards)
    : m_model(model), m_holder(holder), m_parent(holder->Level() > 0 ? holder : nullptr), m_lastNode(lastNode),
      m_count(count), m_backwards(backwards)
{
}

TreeNode* FetchBuffer::Add(const QString& Key, const QString& Text, int Image, int SelectedImage, const QString& NodeKey)
{
    TreeNode* node = m_model->makeNode(m_holder, Key, Text);
    m_added.emplace_back(node);
    m_addedView.push_back(node);
    node->m_image = Image;
    node->m_selectedImage = SelectedImage;
    node->m_nodeKey = NodeKey;
    return node;
}

} // namespace nelbo
