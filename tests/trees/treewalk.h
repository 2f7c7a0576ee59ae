#pragma once
// Loads a whole tree through its loaders, reads it back as text, and clicks its nodes.

#include "platform/tree/sstree.h"
#include "platform/tree/sstreemodel.h"
#include "platform/win/vberror.h"
#include "testsupport.h"

#include <QStringList>
#include <QTest>
#include <functional>

namespace nelbo::test {

// "caption|NodeKey|tag|ChildState" of a node.
inline QString nodeLine(const TreeNode* node)
{
    return QStringLiteral("%1|%2|%3|%4").arg(node->Text(), node->NodeKey(), node->Tag()).arg(node->ChildState());
}

inline QStringList childLines(const SSTreeModel& model, const TreeNode* node)
{
    QStringList lines;
    const QModelIndex parent = model.indexOf(node);
    for (int row = 0; row < model.rowCount(parent); ++row)
        lines << nodeLine(model.nodeOf(model.index(row, 0, parent)));
    return lines;
}

// Fetches every node's list to its end, the roots first, depth first.
inline void loadWholeTree(SSTreeModel& model)
{
    model.Refresh();
    std::function<void(TreeNode*)> load = [&](TreeNode* node) {
        while (model.fetchBatch(node)) {
        }
        const QModelIndex parent = model.indexOf(node);
        for (int row = 0; row < model.rowCount(parent); ++row)
            load(model.nodeOf(model.index(row, 0, parent)));
    };
    load(nullptr);
}

// The node reached by following captions from the roots ("Geography > United States").
inline TreeNode* nodeAt(const SSTreeModel& model, const QString& path)
{
    TreeNode* node = nullptr;
    for (const QString& caption : path.split(QStringLiteral(" > "))) {
        const QModelIndex parent = model.indexOf(node);
        TreeNode* next = nullptr;
        for (int row = 0; row < model.rowCount(parent) && !next; ++row)
            if (TreeNode* child = model.nodeOf(model.index(row, 0, parent)); child->Text() == caption)
                next = child;
        if (!next)
            return nullptr;
        node = next;
    }
    return node;
}

// Opens the nodes along the path ("Geography > United States") and clicks the last, as the
// user does; false when it is not there.
inline bool clickNode(SSTree& tree, const QString& path)
{
    const QStringList captions = path.split(QStringLiteral(" > "));
    for (int i = 1; i < captions.size(); ++i)
        if (TreeNode* parent = nodeAt(*tree.Nodes(), captions.mid(0, i).join(QStringLiteral(" > "))))
            parent->setExpanded(true);
    TreeNode* node = nodeAt(*tree.Nodes(), path);
    if (!node)
        return false;
    settle();
    tree.scrollTo(tree.Nodes()->indexOf(node));
    // A row can reach past the view's right edge (a long caption widens the column).
    const QRect row = tree.visualRect(tree.Nodes()->indexOf(node)).intersected(tree.viewport()->rect());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, row.center());
    return tree.SelectedItem() == node;
}

// Every node of the tree, depth first.
inline void forEachNode(const SSTreeModel& model, const std::function<void(const TreeNode*)>& visit)
{
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex at = model.index(row, 0, parent);
            visit(model.nodeOf(at));
            walk(at);
        }
    };
    walk({});
}

// Collects what the trees report of failing loaders.
struct ReportedErrors {
    ReportedErrors()
    {
        SSTreeModel::setErrorReporter([this](const VbError& e) { texts << QString::number(e.number()) + ' ' + e.description(); });
    }
    ~ReportedErrors() { SSTreeModel::setErrorReporter([](const VbError&) {}); }
    QStringList texts;
};

} // namespace nelbo::test
