#pragma once
// The load-on-demand tree control: a tree view over an SSTreeModel. It raises TreePrepare
// and TreeFetch (through its model) as nodes are expanded and scrolled into view, asking
// each time for as many nodes as it can show, and the events of the mouse and keyboard
// that the windows handle. Node texts are shown whole: the tree scrolls sideways to a node
// wider than its pane.

#include "platform/tree/sstreemodel.h"

#include <QTreeView>

namespace nelbo {

class SSTree : public QTreeView {
    Q_OBJECT
public:
    explicit SSTree(QWidget* parent = nullptr);

    // The node collection: Count, Item by index or key, Add, Clear, Refresh, FirstNode.
    SSTreeModel* Nodes() const { return m_model; }
    void Refresh() { m_model->Refresh(); }

    bool LoadOnDemand() const { return m_model->LoadOnDemand(); }
    void setLoadOnDemand(bool on) { m_model->setLoadOnDemand(on); }

    TreeNode* SelectedItem() const { return m_model->SelectedItem(); }
    void setSelectedItem(TreeNode* node);
    // Several nodes may be selected (with Ctrl and Shift).
    bool MultiSelect() const;
    void setMultiSelect(bool on);
    QList<TreeNode*> SelectedNodes() const { return m_model->SelectedNodes(); }
    int SelectedCount() const { return m_model->SelectedCount(); }

    // The node at a point of the viewport (the coordinates of MouseDown and MouseMove).
    TreeNode* HitTest(const QPoint& point) const;

    void setImageList(const QList<QIcon>& images) { m_model->setImageList(images); }

signals:
    void TreePrepare(nelbo::TreeNode* ParentNode, bool& PrepareAnswer);
    void TreeFetch(nelbo::FetchBuffer& FetchBuffer);
    void NodeClick(nelbo::TreeNode* Node);
    void DblClick();
    void KeyPress(int KeyAscii); // Enter gives 13
    void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPoint& point);
    void MouseMove(Qt::MouseButtons Button, Qt::KeyboardModifiers Shift, const QPoint& point);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitBatchToView();
    void scheduleFitNodeWidth();
    void fitNodeWidth();
    void scheduleVisibleFetch();
    void fetchOpenListWhileVisible();
    bool onExpandMark(const QModelIndex& index, const QPoint& point) const;
    // Raises NodeClick on the current node when a gesture changed which nodes are chosen.
    void reportChoiceChange(const QList<TreeNode*>& selectedBefore);

    SSTreeModel* m_model;
    bool m_visibleFetchPending = false;
    bool m_fitPending = false;
    double m_fontPoints = 0; // the size of the font the nodes' own sizes go with
    QPersistentModelIndex m_pressed; // the node a left button went down on, until it comes up
    QList<TreeNode*> m_selectedAtPress; // the nodes chosen when the left button went down
};

} // namespace nelbo
