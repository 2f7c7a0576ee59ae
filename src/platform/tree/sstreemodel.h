#pragma once
// The nodes of a load-on-demand tree as an item model. In load-on-demand mode the model
// asks for the children of a node only when a view (or code) needs them: it raises
// TreePrepare once for the node, then TreeFetch for batches of its children until a fetch
// adds none. The roots are asked for by Refresh.
//
// The loaders of one module share one cursor, so a node's list can only be fetched while
// it is the node prepared last. Before any tree prepares a node, the one list still open
// in any tree is therefore fetched to its end while its tree is shown; the open list of a
// tree that nobody sees is put back unloaded instead, to be loaded afresh when it is next
// needed. No list is ever read on from another node's cursor.

#include "platform/tree/fetchbuffer.h"
#include "platform/tree/treenode.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QItemSelectionModel>
#include <functional>

namespace nelbo {

class VbError;

class SSTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        NodeKeyRole,
        TagRole,
        ChildStateRole,
        LevelRole,
    };

    explicit SSTreeModel(QObject* parent = nullptr);
    ~SSTreeModel() override;

    // The node collection.
    int Count() const { return static_cast<int>(m_byIndex.size()); }
    TreeNode* Item(int index) const;          // from 1 in the order added; 35601 when absent
    TreeNode* Item(const QString& key) const; // 35601 when absent
    TreeNode* find(const QString& key) const; // none when absent
    // Adds a node as a child of Relative (a root when none), the way trees that are not
    // loaded on demand are filled. Key must be unique when given (35602).
    TreeNode* Add(TreeNode* Relative, const QString& Key, const QString& Text, int Image = 0, int SelectedImage = 0);
    TreeNode* Add(const QString& RelativeKey, const QString& Key, const QString& Text, int Image = 0,
                  int SelectedImage = 0);
    void Clear();                 // removes every node; nothing is loaded until Refresh
    void Refresh();               // clears and loads the roots again (TreePrepare and TreeFetch)
    // Adds `points` to the size of every node that sets its own, as when the tree's font
    // changes by that much, so that nodes loaded before keep their size against the new font.
    void shiftFontSizes(double points);
    TreeNode* FirstNode() const;  // the first root

    bool LoadOnDemand() const { return m_loadOnDemand; }
    void setLoadOnDemand(bool on);

    // How many nodes a TreeFetch asks for; the view sets it to what fits in it.
    int batchCount() const { return m_batchCount; }
    void setBatchCount(int count);
    // Lists are read from their end: every TreeFetch carries Backwards, and the nodes show
    // in the order they come (for rows of a query, the last first).
    void setFetchBackwards(bool on) { m_fetchBackwards = on; }

    // Pictures that nodes name by index from 1.
    void setImageList(const QList<QIcon>& images);

    // Whether the tree is on show; the view that shows the model answers. Without a view
    // the tree counts as shown.
    void setShown(std::function<bool()> shown) { m_shown = std::move(shown); }

    // Selection, shared with the view.
    QItemSelectionModel* selectionModel() const { return m_selection; }
    TreeNode* SelectedItem() const;
    void setSelectedItem(TreeNode* node);
    QList<TreeNode*> SelectedNodes() const; // in the order shown
    int SelectedCount() const;

    // Loads the next batch of a node's children (none: the roots); false when its list has ended.
    bool fetchBatch(TreeNode* node);
    // The list that has been started but not fetched to its end, in any tree (the node
    // whose children it holds; a node of level 0 for the roots).
    static TreeNode* openList();
    bool owns(const TreeNode* node) const;

    // The view reports expanding and collapsing done by the user.
    void viewExpanded(const QModelIndex& index, bool expanded);

    QModelIndex indexOf(const TreeNode* node) const;
    TreeNode* nodeOf(const QModelIndex& index) const;

    // Where the trees report an error thrown by a TreePrepare or TreeFetch handler; the
    // list of that node then ends. The program installs its error box at start-up.
    static void setErrorReporter(std::function<void(const VbError&)> reporter);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    void TreePrepare(nelbo::TreeNode* ParentNode, bool& PrepareAnswer);
    void TreeFetch(nelbo::FetchBuffer& FetchBuffer);
    // For the view: a node's Expanded or EnsureVisible was set from code.
    void expansionRequested(const QModelIndex& index, bool expanded);
    void ensureVisibleRequested(const QModelIndex& index);

private:
    friend class TreeNode;
    friend class FetchBuffer;
    TreeNode* holderOf(const QModelIndex& index) const;
    TreeNode* makeNode(TreeNode* holder, const QString& key, const QString& text);
    void registerNode(TreeNode* node);
    void insertNodes(TreeNode* holder, std::vector<std::unique_ptr<TreeNode>> nodes);
    void endList(TreeNode* holder);
    void drainOpenList(TreeNode* except);
    void unloadList(TreeNode* holder);
    // A loader's event: done, failed (its error reported), or stopped by the user (3712).
    enum class EventOutcome { Done, Failed, Stopped };
    EventOutcome raiseEvent(const std::function<void()>& raise);
    // A list whose loading the user stopped is left unloaded, its node closed.
    void stopLoading(TreeNode* holder);
    void nodeChanged(TreeNode* node);
    void nodeExpansionSet(TreeNode* node, bool expanded);
    void nodeSelectionSet(TreeNode* node, bool selected);
    bool nodeSelected(const TreeNode* node) const;

    std::unique_ptr<TreeNode> m_root; // the hidden holder of the roots, level 0
    QHash<QString, TreeNode*> m_byKey; // keys folded to lower case
    std::vector<TreeNode*> m_byIndex;
    QItemSelectionModel* m_selection;
    QList<QIcon> m_images;
    std::function<bool()> m_shown;
    int m_batchCount = 32;
    bool m_loadOnDemand = true;
    bool m_fetchBackwards = false;
    bool m_fetching = false;
};

} // namespace nelbo
