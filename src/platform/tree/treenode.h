#pragma once
// One node of a load-on-demand tree. Nodes live in the tree's model (SSTreeModel) until
// the tree is cleared; pointers to them stay valid that long. Setters repaint the node.

#include <QColor>
#include <QString>
#include <memory>
#include <vector>

namespace nelbo {

class SSTreeModel;

namespace err {
inline constexpr long TreeKeyNotUnique = 35602; // a node key already used in the tree
}

// ChildState: 1 and 2 show an expand mark and get children through TreePrepare and
// TreeFetch (1: counted by the loader, 2: supplied without a count); 3 and unset: none.
enum TreeChildState : int {
    ChildStateUnset = 0,
    ChildStateCounted = 1,
    ChildStateHasChildren = 2,
    ChildStateNone = 3,
};

class TreeNode {
public:
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    const QString& Text() const { return m_text; }
    void setText(const QString& text);
    const QString& Key() const { return m_key; }
    const QString& NodeKey() const { return m_nodeKey; }
    void setNodeKey(const QString& nodeKey) { m_nodeKey = nodeKey; }
    const QString& Tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }

    int ChildState() const { return m_childState; }
    void setChildState(int state);

    // A group node gathers other nodes and stands for no value of its own: it can be
    // clicked and expanded but is never part of a selection.
    bool Group() const { return m_group; }
    void setGroup(bool group);

    int Level() const { return m_level; }        // 1 for a root
    TreeNode* Parent() const;                    // none for a root
    TreeNode* Root() const;                      // the root above this node (itself for a root)
    int Index() const { return m_index; }        // position from 1 in the order nodes were added

    // Children loaded so far, in the order shown.
    int Children() const { return static_cast<int>(m_children.size()); }
    TreeNode* Child(int i) const { return m_children[static_cast<size_t>(i)].get(); }

    bool Expanded() const { return m_expanded; }
    void setExpanded(bool expanded);             // expanding loads the first batch of children
    bool Selected() const;
    void setSelected(bool selected);
    void EnsureVisible();                        // expands the ancestors and scrolls to the node

    // Pictures are indexes from 1 into the tree's image list; 0 shows none.
    int Image() const { return m_image; }
    int SelectedImage() const { return m_selectedImage; }

    // Font: a size of 0 keeps the tree's own size.
    double FontSize() const { return m_fontSize; }
    void setFontSize(double size);
    bool FontBold() const { return m_bold; }
    void setFontBold(bool bold);
    void setFontItalic(bool italic);
    QColor ForeColor() const { return m_foreColor; } // invalid: the tree's colour
    void setForeColor(const QColor& color);

private:
    friend class SSTreeModel;
    friend class FetchBuffer;
    TreeNode(SSTreeModel* model, TreeNode* parent, QString key, QString text);
    void changed();
    bool mayHaveLazyChildren() const { return m_childState == ChildStateCounted || m_childState == ChildStateHasChildren; }

    SSTreeModel* m_model;
    TreeNode* m_parent; // the model's hidden holder for roots
    QString m_text, m_key, m_nodeKey, m_tag;
    int m_childState = ChildStateUnset;
    int m_level = 0;
    int m_index = 0;
    int m_row = -1;     // -1 until the node is shown
    int m_image = 0;
    int m_selectedImage = 0;
    double m_fontSize = 0;
    bool m_bold = false;
    bool m_italic = false;
    bool m_expanded = false;
    bool m_group = false;
    QColor m_foreColor;
    // The protocol's state for this node's children.
    bool m_prepared = false;
    bool m_listEnded = false;
    std::vector<std::unique_ptr<TreeNode>> m_children;
};

} // namespace nelbo
