/*
 * Holds the nodes of a load-on-demand tree and serves them to a Qt view as a one-column item
 * model. The children of a node are asked for in batches: fetchBatch raises TreePrepare once per
 * list, then TreeFetch with a FetchBuffer, inserts what was added, and ends the list when nothing
 * came, the handler declined or an error was raised. One list across all models is held open in
 * g_openModel and g_openNode. Before another list is prepared, drainOpenList reads the open one to
 * its end, or unloads it when its tree is hidden. Each node made through makeNode is also listed
 * by 1-based position in m_byIndex and, when it has a key, by its case-folded key in m_byKey.
 */
#include "platform/tree/sstreemodel.h"

#include <functional>

#include "platform/win/errnums.h"
#include "platform/win/hook.h"
#include "platform/win/vberror.h"

#include <QFont>
#include <algorithm>
#include <unordered_set>

namespace nelbo {

namespace {

// The list started and not yet fetched to its end, across every tree: the loaders keep
// one cursor per module, which only the node prepared last may read.
SSTreeModel* g_openModel = nullptr;
// Null means no list is open; the pair is cleared together whenever the list ends, is unloaded or
// cleared, or its model is destroyed.
TreeNode* g_openNode = nullptr;

// A drained list is read in large batches: each one is a single call into the loader.
constexpr int DrainBatch = 2048;

// One reporter, created on first use, is shared by every model; raiseEvent passes it each error a
// handler throws, except a cancellation.
Hook<void(const VbError&)>& errorReporter()
{
    static Hook<void(const VbError&)> reporter("SSTreeModel::setErrorReporter");
    return reporter;
}

// Keys compare without regard to case: "Abc" and "ABC" fold to the same entry, so the second one
// is refused by makeNode.
QString foldKey(const QString& key)
{
    return key.toCaseFolded();
}

} // namespace

// The root node stands for the invalid index: holderOf maps an invalid index to it, and indexOf
// gives it none, so its children are the top rows.
SSTreeModel::SSTreeModel(QObject* parent)
    : QAbstractItemModel(parent), m_root(new TreeNode(this, nullptr, {}, {})), m_selection(new QItemSelectionModel(this, this))
{
    // Nothing is asked for before the first Refresh.
    m_root->m_listEnded = true;
}

SSTreeModel::~SSTreeModel()
{
    // The open-list slot is released so that drainOpenList in another model never reaches this one
    // once it is destroyed.
    if (g_openModel == this) {
        g_openModel = nullptr;
        g_openNode = nullptr;
    }
}

void SSTreeModel::setErrorReporter(std::function<void(const VbError&)> reporter)
{
    // Replaces the reporter for all models at once.
    errorReporter() = std::move(reporter);
}

TreeNode* SSTreeModel::openList()
{
    return g_openNode;
}

bool SSTreeModel::owns(const TreeNode* node) const
{
    // Null gives false; a node of another tree gives false too.
    return node && node->m_model == this;
}

// ---- the node collection ---------------------------------------------------------------

TreeNode* SSTreeModel::Item(int index) const
{
    // Positions are 1-based: Item(1) is the first node registered, and anything outside 1..Count()
    // throws TreeNodeNotFound.
    if (index < 1 || index > Count())
        throw VbError(err::TreeNodeNotFound, QStringLiteral("Element not found"));
    return m_byIndex[static_cast<size_t>(index - 1)];
}

TreeNode* SSTreeModel::Item(const QString& key) const
{
    TreeNode* node = find(key);
    if (!node)
        throw VbError(err::TreeNodeNotFound, QStringLiteral("Element not found"));
    return node;
}

TreeNode* SSTreeModel::find(const QString& key) const
{
    // An empty key never matches, because nodes without a key are not entered in m_byKey.
    return key.isEmpty() ? nullptr : m_byKey.value(foldKey(key));
}

TreeNode* SSTreeModel::makeNode(TreeNode* holder, const QString& key, const QString& text)
{
    // A duplicate key throws before anything is made. The new node is keyed but not yet among its
    // holder's children; the caller owns it until insertNodes places it.
    if (!key.isEmpty() && m_byKey.contains(foldKey(key)))
        throw VbError(err::TreeKeyNotUnique, QStringLiteral("Key is not unique in collection"));
    auto* node = new TreeNode(this, holder, key, text);
    registerNode(node);
    return node;
}

void SSTreeModel::registerNode(TreeNode* node)
{
    if (!node->m_key.isEmpty())
        m_byKey.insert(foldKey(node->m_key), node);
    m_byIndex.push_back(node);
    // m_index is the node's 1-based position: the third node registered gets 3.
    node->m_index = static_cast<int>(m_byIndex.size());
}

TreeNode* SSTreeModel::Add(TreeNode* Relative, const QString& Key, const QString& Text, int Image, int SelectedImage)
{
    // A null Relative adds a root; otherwise the node becomes the last child of Relative.
    TreeNode* holder = Relative ? Relative : m_root.get();
    std::unique_ptr<TreeNode> node(makeNode(holder, Key, Text));
    node->m_image = Image;
    node->m_selectedImage = SelectedImage;
    TreeNode* added = node.get();
    std::vector<std::unique_ptr<TreeNode>> one;
    one.push_back(std::move(node));
    insertNodes(holder, std::move(one));
    return added;
}

TreeNode* SSTreeModel::Add(const QString& RelativeKey, const QString& Key, const QString& Text, int Image,
                           int SelectedImage)
{
    // An empty RelativeKey adds a root; an unknown one throws TreeNodeNotFound from Item before
    // any node is made.
    return Add(RelativeKey.isEmpty() ? nullptr : Item(RelativeKey), Key, Text, Image, SelectedImage);
}

void SSTreeModel::insertNodes(TreeNode* holder, std::vector<std::unique_ptr<TreeNode>> nodes)
{
    // No rows are announced for an empty batch.
    if (nodes.empty())
        return;
    auto& children = holder->m_children;
    const int first = static_cast<int>(children.size());
    // The batch is appended after the existing children in one insertion: a holder with 3 children
    // given 2 nodes announces rows 3 to 4.
    beginInsertRows(indexOf(holder), first, first + static_cast<int>(nodes.size()) - 1);
    for (auto& node : nodes) {
        node->m_row = static_cast<int>(children.size());
        children.push_back(std::move(node));
    }
    endInsertRows();
}

void SSTreeModel::Clear()
{
    beginResetModel();
    // The open list is released if it is ours, so that no other tree drains nodes about to be
    // deleted.
    if (g_openModel == this) {
        g_openModel = nullptr;
        g_openNode = nullptr;
    }
    m_root->m_children.clear();
    m_root->m_prepared = false;
    // With the list marked ended, canFetchMore stays false until Refresh reopens it.
    m_root->m_listEnded = true;
    m_byKey.clear();
    m_byIndex.clear();
    endResetModel();
}

void SSTreeModel::Refresh()
{
    Clear();
    // Without load on demand the tree stays empty and closed to fetching.
    if (!m_loadOnDemand)
        return;
    m_root->m_listEnded = false;
    fetchBatch(nullptr);
}

TreeNode* SSTreeModel::FirstNode() const
{
    return m_root->m_children.empty() ? nullptr : m_root->m_children.front().get();
}

void SSTreeModel::setLoadOnDemand(bool on)
{
    m_loadOnDemand = on;
}

void SSTreeModel::setBatchCount(int count)
{
    // A count below 1 becomes 1.
    m_batchCount = std::max(1, count);
}

void SSTreeModel::setImageList(const QList<QIcon>& images)
{
    m_images = images;
    // Only the rows of the roots are named in the change.
    if (!m_root->m_children.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

// ---- the protocol ------------------------------------------------------------------------

SSTreeModel::EventOutcome SSTreeModel::raiseEvent(const std::function<void()>& raise)
{
    // Turns what a handler throws into an outcome: OperationCancelled gives Stopped and is not
    // reported, while any other VbError or std::exception is reported and gives Failed. Other
    // exception types pass through.
    try {
        raise();
        return EventOutcome::Done;
    } catch (const VbError& e) {
        if (e.number() == err::OperationCancelled)
            return EventOutcome::Stopped;
        errorReporter()(e);
    } catch (const std::exception& e) {
        errorReporter()(VbError(err::InvalidCall, QString::fromLocal8Bit(e.what())));
    }
    return EventOutcome::Failed;
}

void SSTreeModel::stopLoading(TreeNode* holder)
{
    // The list is as it was before it was asked for: closed, and loaded when next opened.
    holder->m_prepared = false;
    // fetchBatch returns right after this, so its fetching flag is cleared here.
    m_fetching = false;
    // Only a node shown in a row and still empty is collapsed; the root and nodes that already
    // have children keep their state.
    if (holder != m_root.get() && holder->m_children.empty() && holder->m_row >= 0) {
        holder->m_expanded = false;
        const QPersistentModelIndex at = indexOf(holder);
        // Queued, it runs after the current event returns, and the persistent index drops it if
        // the row has been removed in the meantime.
        QMetaObject::invokeMethod(
            this, [this, at] { if (at.isValid()) emit expansionRequested(at, false); }, Qt::QueuedConnection);
    }
}

bool SSTreeModel::fetchBatch(TreeNode* node)
{
    TreeNode* holder = node ? node : m_root.get();
    // A fetch already running refuses another, so a handler that triggers a fetch does not
    // re-enter.
    if (holder->m_listEnded || m_fetching)
        return false;
    // Below the root, fetching needs load on demand and a node that may have unloaded children.
    if (holder != m_root.get() && (!m_loadOnDemand || !holder->mayHaveLazyChildren()))
        return false;
    m_fetching = true;
    bool ended = false;
    if (!holder->m_prepared) {
        // Runs while m_fetching is already set: the open list is read out before TreePrepare moves
        // the loader's cursor. Passing holder skips this when the holder is itself the open list.
        drainOpenList(holder);
        holder->m_prepared = true;
        bool answer = true;
        TreeNode* parentNode = holder == m_root.get() ? nullptr : holder;
        const EventOutcome prepared = raiseEvent([&] { emit TreePrepare(parentNode, answer); });
        if (prepared == EventOutcome::Stopped) {
            stopLoading(holder);
            return false;
        }
        // A failed prepare or a false PrepareAnswer ends the list without any TreeFetch, and the
        // node loses its expand mark.
        if (prepared == EventOutcome::Failed || !answer)
            ended = true;
    }
    if (!ended) {
        // LastNode is the last child already present, or null on the first batch.
        TreeNode* last = holder->m_children.empty() ? nullptr : holder->m_children.back().get();
        FetchBuffer buffer(this, holder, last, m_batchCount, m_fetchBackwards);
        const EventOutcome fetched = raiseEvent([&] { emit TreeFetch(buffer); });
        if (fetched == EventOutcome::Stopped) {
            // A list already begun stays open, for its next batch to be asked for again.
            if (holder->m_children.empty())
                stopLoading(holder);
            m_fetching = false;
            return false;
        }
        // An empty batch or a failed fetch ends the list, but nodes added before a failure are
        // still inserted.
        ended = fetched != EventOutcome::Done || buffer.m_added.empty();
        insertNodes(holder, std::move(buffer.m_added));
        if (!ended) {
            // Any batch that gave nodes makes this the open list.
            g_openModel = this;
            g_openNode = holder;
        }
    }
    m_fetching = false;
    if (ended)
        endList(holder);
    // With a count of 20, a handler that adds 20 nodes gets true and the list stays open; a later
    // call that adds none ends it and returns false.
    return !ended;
}

void SSTreeModel::endList(TreeNode* holder)
{
    // Ended, the list is asked for again only after Clear, Refresh or unloadList reopen it.
    holder->m_listEnded = true;
    if (g_openNode == holder) {
        g_openModel = nullptr;
        g_openNode = nullptr;
    }
    // A node found to have no children loses its expand mark.
    if (holder != m_root.get() && holder->m_children.empty() && holder->m_row >= 0) {
        const QModelIndex at = indexOf(holder);
        // The change makes the view ask hasChildren again, which is now false.
        emit dataChanged(at, at);
    }
}

void SSTreeModel::drainOpenList(TreeNode* except)
{
    if (!g_openNode || g_openNode == except)
        return;
    SSTreeModel* model = g_openModel;
    TreeNode* node = g_openNode;
    // Nobody waits for the rest of a list in a tree that is not shown.
    if (model != this && node->m_level > 0 && model->m_shown && !model->m_shown()) {
        model->unloadList(node);
        return;
    }
    const int saved = model->m_batchCount;
    const bool savedFetching = model->m_fetching;
    model->m_batchCount = DrainBatch;
    // fetchBatch refuses while m_fetching is set, and draining this model's own list from inside
    // fetchBatch starts with it set. Both values are restored afterwards.
    model->m_fetching = false;
    // Stops when a batch ends the list or when another list becomes the open one. The node is
    // already prepared, so fetchBatch neither drains nor prepares again.
    while (g_openNode == node && model->fetchBatch(node->m_level > 0 ? node : nullptr)) {
    }
    model->m_batchCount = saved;
    model->m_fetching = savedFetching;
}

// Forgets a node's children, so that its list is prepared and fetched again from its start.
// Only for a tree that is not shown: a view that lays rows out must not lose them under it.
void SSTreeModel::unloadList(TreeNode* holder)
{
    if (g_openNode == holder) {
        g_openModel = nullptr;
        g_openNode = nullptr;
    }
    holder->m_prepared = false;
    holder->m_listEnded = false;
    // Shown again, the node waits closed, to be loaded when it is opened.
    if (holder->m_expanded && holder->m_row >= 0) {
        holder->m_expanded = false;
        emit expansionRequested(indexOf(holder), false);
    }
    if (holder->m_children.empty())
        return;
    // Every descendant is collected, not only the direct children, so that all of them leave both
    // indexes.
    std::unordered_set<const TreeNode*> gone;
    std::vector<const TreeNode*> pending{holder};
    while (!pending.empty()) {
        const TreeNode* node = pending.back();
        pending.pop_back();
        for (const auto& child : node->m_children) {
            gone.insert(child.get());
            pending.push_back(child.get());
        }
    }
    beginRemoveRows(indexOf(holder), 0, static_cast<int>(holder->m_children.size()) - 1);
    std::erase_if(m_byIndex, [&gone](const TreeNode* node) { return gone.count(node) > 0; });
    for (auto it = m_byKey.begin(); it != m_byKey.end();)
        it = gone.count(it.value()) > 0 ? m_byKey.erase(it) : std::next(it);
    // Positions are renumbered after the removal: if nodes 2 and 3 of 5 go, the old 4 and 5 become
    // 2 and 3, so Item(index) now names other nodes.
    for (size_t i = 0; i < m_byIndex.size(); ++i)
        m_byIndex[i]->m_index = static_cast<int>(i) + 1;
    holder->m_children.clear();
    endRemoveRows();
}

// ---- nodes that change ------------------------------------------------------------------

void SSTreeModel::nodeChanged(TreeNode* node)
{
    const QModelIndex at = indexOf(node);
    emit dataChanged(at, at);
}

void SSTreeModel::nodeExpansionSet(TreeNode* node, bool expanded)
{
    // Expanding an empty node whose list may still give nodes fetches its first batch before the
    // view is asked to expand it.
    if (expanded && canFetchMore(indexOf(node)) && node->m_children.empty())
        fetchBatch(node);
    node->m_expanded = expanded;
    // A node not yet placed in a row only records the state.
    if (node->m_row >= 0)
        emit expansionRequested(indexOf(node), expanded);
}

void SSTreeModel::viewExpanded(const QModelIndex& index, bool expanded)
{
    // Records the view's own expanding and collapsing without fetching; the view calls fetchMore
    // itself.
    if (TreeNode* node = nodeOf(index))
        node->m_expanded = expanded;
}

bool SSTreeModel::nodeSelected(const TreeNode* node) const
{
    // A node not placed in a row is never selected.
    return node->m_row >= 0 && m_selection->isSelected(indexOf(node));
}

void SSTreeModel::nodeSelectionSet(TreeNode* node, bool selected)
{
    if (node->m_row < 0)
        return;
    const QModelIndex at = indexOf(node);
    // Selecting makes the node current and adds it without clearing others. Selecting a group does
    // nothing, while deselecting works for any node.
    if (selected && !node->m_group)
        m_selection->setCurrentIndex(at, QItemSelectionModel::Select);
    else if (selected)
        return;
    else
        m_selection->select(at, QItemSelectionModel::Deselect);
}

TreeNode* SSTreeModel::SelectedItem() const
{
    return nodeOf(m_selection->currentIndex());
}

void SSTreeModel::setSelectedItem(TreeNode* node)
{
    if (!node) {
        // Null clears both the selection and the current node.
        m_selection->clear();
        return;
    }
    // A group becomes the current node, and nothing stays selected.
    if (node->m_row >= 0)
        m_selection->setCurrentIndex(indexOf(node), node->m_group ? QItemSelectionModel::Clear
                                                                   : QItemSelectionModel::ClearAndSelect);
}

QList<TreeNode*> SSTreeModel::SelectedNodes() const
{
    // selectedIndexes does not come in shown order, hence the sort below; groups are left out.
    QModelIndexList indexes = m_selection->selectedIndexes();
    QList<TreeNode*> nodes;
    nodes.reserve(indexes.size());
    for (const QModelIndex& at : indexes)
        if (TreeNode* node = nodeOf(at); node && !node->m_group)
            nodes.append(node);
    // Shown order: compare the paths of rows from the roots down.
    auto path = [](const TreeNode* n) {
        std::vector<int> rows;
        for (; n && n->m_level > 0; n = n->m_parent)
            rows.push_back(n->m_row);
        std::reverse(rows.begin(), rows.end());
        return rows;
    };
    // Paths compare element by element: a node at root row 1, child 0, has [1, 0] and sorts after
    // [0, 5].
    std::sort(nodes.begin(), nodes.end(), [&](const TreeNode* a, const TreeNode* b) { return path(a) < path(b); });
    return nodes;
}

int SSTreeModel::SelectedCount() const
{
    // Builds the whole sorted list only to count it; groups are not counted.
    return static_cast<int>(SelectedNodes().size());
}

// ---- the item model ---------------------------------------------------------------------

TreeNode* SSTreeModel::holderOf(const QModelIndex& index) const
{
    // internalPointer is the TreeNode given to createIndex. An invalid index means the root here
    // but null in nodeOf.
    return index.isValid() ? static_cast<TreeNode*>(index.internalPointer()) : m_root.get();
}

TreeNode* SSTreeModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<TreeNode*>(index.internalPointer()) : nullptr;
}

QModelIndex SSTreeModel::indexOf(const TreeNode* node) const
{
    // The root and nodes not yet placed in a row have no index.
    if (!node || node->m_level == 0 || node->m_row < 0)
        return {};
    return createIndex(node->m_row, 0, const_cast<TreeNode*>(node));
}

QModelIndex SSTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const TreeNode* holder = holderOf(parent);
    // Only column 0 exists, and rows outside the holder's children give an invalid index.
    if (column != 0 || row < 0 || row >= static_cast<int>(holder->m_children.size()))
        return {};
    return createIndex(row, 0, holder->m_children[static_cast<size_t>(row)].get());
}

QModelIndex SSTreeModel::parent(const QModelIndex& child) const
{
    const TreeNode* node = nodeOf(child);
    // The parent of a top node is the root, which indexOf turns into the invalid index that Qt
    // expects for the top level.
    return node ? indexOf(node->m_parent) : QModelIndex();
}

int SSTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    return static_cast<int>(holderOf(parent)->m_children.size());
}

int SSTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

Qt::ItemFlags SSTreeModel::flags(const QModelIndex& index) const
{
    const TreeNode* node = nodeOf(index);
    if (!node)
        return Qt::NoItemFlags;
    // Groups are enabled but not selectable, matching nodeSelectionSet.
    return node->m_group ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool SSTreeModel::hasChildren(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return false;
    const TreeNode* holder = holderOf(parent);
    // An unloaded list that may still give nodes also counts, so a node shows its expand mark
    // before anything is loaded.
    if (!holder->m_children.empty())
        return true;
    return canFetchMore(parent);
}

bool SSTreeModel::canFetchMore(const QModelIndex& parent) const
{
    if (!m_loadOnDemand || parent.column() > 0)
        return false;
    const TreeNode* holder = holderOf(parent);
    if (holder->m_listEnded)
        return false;
    // The root qualifies whenever its list is open; other nodes must also be able to have unloaded
    // children.
    return holder == m_root.get() || holder->mayHaveLazyChildren();
}

void SSTreeModel::fetchMore(const QModelIndex& parent)
{
    // An invalid parent gives null, which fetchBatch takes as the root.
    fetchBatch(nodeOf(parent));
}

QVariant SSTreeModel::data(const QModelIndex& index, int role) const
{
    const TreeNode* node = nodeOf(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return node->m_text;
    case Qt::DecorationRole: {
        // The selected picture is used only when the node is selected and sets one. Picture
        // numbers are 1-based: 2 gives m_images.at(1), and 0 or a number out of range gives no
        // icon.
        const int picture = nodeSelected(node) && node->m_selectedImage ? node->m_selectedImage : node->m_image;
        if (picture >= 1 && picture <= m_images.size())
            return m_images.at(picture - 1);
        return {};
    }
    case Qt::FontRole: {
        // A node that sets no size, bold or italic gives no font, so it follows the view's font.
        if (node->m_fontSize <= 0 && !node->m_bold && !node->m_italic)
            return {};
        // Only what the node sets; the view fills in the rest from its own font.
        QFont font;
        if (node->m_fontSize > 0)
            font.setPointSizeF(node->m_fontSize);
        font.setBold(node->m_bold);
        font.setItalic(node->m_italic);
        return font;
    }
    case Qt::ForegroundRole:
        return node->m_foreColor.isValid() ? QVariant(node->m_foreColor) : QVariant();
    case KeyRole:
        return node->m_key;
    case NodeKeyRole:
        return node->m_nodeKey;
    case TagRole:
        return node->m_tag;
    case ChildStateRole:
        return node->m_childState;
    case LevelRole:
        return node->m_level;
    default:
        return {};
    }
}

void SSTreeModel::shiftFontSizes(double points)
{
    // The change is wrapped in layoutAboutToBeChanged and layoutChanged so that the view measures
    // the rows again.
    if (points == 0)
        return;
    emit layoutAboutToBeChanged();
    // The std::function calls itself to walk every level below the node it is given.
    const std::function<void(TreeNode&)> shift = [&shift, points](TreeNode& holder) {
        for (const auto& child : holder.m_children) {
            if (child->m_fontSize > 0)
                child->m_fontSize = std::max(1.0, child->m_fontSize + points);
            shift(*child);
        }
    };
    shift(*m_root);
    emit layoutChanged();
}

} // namespace nelbo
