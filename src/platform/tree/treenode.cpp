/*
 * Implements a tree node's setters and lookups. Each display setter stores its value and then,
 * through changed(), asks the owning model to repaint the node. Expansion and selection are not
 * set here: those setters go straight to the model, and Selected asks it.
 */
#include "platform/tree/treenode.h"

#include "platform/tree/sstreemodel.h"

namespace nelbo {

TreeNode::TreeNode(SSTreeModel* model, TreeNode* parent, QString key, QString text)
    : m_model(model), m_parent(parent), m_text(std::move(text)), m_key(std::move(key)),
      m_level(parent ? parent->m_level + 1 : 0)
{
}

TreeNode* TreeNode::Parent() const
{
    // The model's hidden holder of the roots has level 0, so a root reports no parent.
    return m_parent && m_parent->m_level > 0 ? m_parent : nullptr;
}

TreeNode* TreeNode::Root() const
{
    const TreeNode* node = this;
    while (node->Parent())
        node = node->Parent();
    return const_cast<TreeNode*>(node);
}

void TreeNode::changed()
{
    // A row of -1 means the node is not shown yet, so there is nothing to repaint.
    if (m_model && m_row >= 0)
        m_model->nodeChanged(this);
}

void TreeNode::setText(const QString& text)
{
    m_text = text;
    changed();
}

void TreeNode::setChildState(int state)
{
    m_childState = state;
    changed();
}

void TreeNode::setGroup(bool group)
{
    m_group = group;
    // Group nodes are never part of a selection, so making a node a group deselects it first.
    if (group)
        setSelected(false);
    changed();
}

void TreeNode::setExpanded(bool expanded)
{
    m_model->nodeExpansionSet(this, expanded);
}

bool TreeNode::Selected() const
{
    return m_model->nodeSelected(this);
}

void TreeNode::setSelected(bool selected)
{
    m_model->nodeSelectionSet(this, selected);
}

void TreeNode::EnsureVisible()
{
    // Opens each closed ancestor, nearest first, so the node has a row before the view scrolls to
    // it.
    for (TreeNode* up = Parent(); up; up = up->Parent())
        if (!up->m_expanded)
            up->setExpanded(true);
    if (m_row >= 0)
        emit m_model->ensureVisibleRequested(m_model->indexOf(this));
}

void TreeNode::setFontSize(double size)
{
    m_fontSize = size;
    changed();
}

void TreeNode::setFontBold(bool bold)
{
    m_bold = bold;
    changed();
}

void TreeNode::setFontItalic(bool italic)
{
    m_italic = italic;
    changed();
}

void TreeNode::setForeColor(const QColor& color)
{
    m_foreColor = color;
    changed();
}

} // namespace nelbo
