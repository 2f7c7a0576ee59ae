#pragma once
// A loader pair over a made-up tree that keeps the loaders' contract: one cursor per
// module, replaced by every prepare and read on by the fetches. It records each event and
// every fetch that reaches it for a node other than the one prepared last.

#include "platform/tree/sstreemodel.h"

#include <QStringList>
#include <functional>

namespace nelbo::test {

struct FakeLoader {
    // Children of a node by its text ("" for the roots); the tree ends at maxLevel.
    std::function<int(const QString& text, int level)> childCount = [](const QString&, int) { return 3; };
    int maxLevel = 3;
    int extra = 5; // a batch adds Count + extra rows

    QStringList events;
    int wrongNodeFetches = 0;

    QStringList rows;
    int cursor = -1;
    TreeNode* prepared = nullptr;
    bool anyPrepared = false;

    void connectTo(SSTreeModel* model)
    {
        QObject::connect(model, &SSTreeModel::TreePrepare, model, [this](TreeNode* node, bool& answer) { prepare(node, answer); });
        QObject::connect(model, &SSTreeModel::TreeFetch, model, [this](FetchBuffer& buffer) { fetch(buffer); });
    }

    static QString textOf(const TreeNode* node) { return node ? node->Text() : QString(); }

    void prepare(TreeNode* node, bool& answer)
    {
        events << QStringLiteral("P:") + textOf(node);
        const int level = node ? node->Level() : 0;
        const QString base = textOf(node);
        rows.clear();
        if (level < maxLevel)
            for (int i = 1, n = childCount(base, level); i <= n; ++i)
                rows << (base.isEmpty() ? QString::number(i) : base + QLatin1Char('.') + QString::number(i));
        prepared = node;
        anyPrepared = true;
        cursor = -1;
        if (rows.isEmpty())
            answer = false;
    }

    void fetch(FetchBuffer& buffer)
    {
        events << QStringLiteral("F:") + textOf(buffer.Parent()) + QLatin1Char('@') + textOf(buffer.LastNode());
        if (!anyPrepared || buffer.Parent() != prepared)
            ++wrongNodeFetches;
        if (!buffer.LastNode())
            cursor = buffer.Backwards() ? static_cast<int>(rows.size()) - 1 : 0;
        const int level = buffer.Parent() ? buffer.Parent()->Level() + 1 : 1;
        for (int i = 0; i < buffer.Count() + extra; ++i) {
            if (cursor < 0 || cursor >= rows.size())
                break;
            TreeNode* node = buffer.Add({}, rows.at(cursor), 0, 0, QStringLiteral("K") + rows.at(cursor));
            node->setTag(QStringLiteral("T") + rows.at(cursor));
            node->setChildState(level < maxLevel ? ChildStateHasChildren : ChildStateNone);
            cursor += buffer.Backwards() ? -1 : 1;
        }
    }
};

// The captions of a node's loaded children (none: the roots).
inline QStringList childTexts(const SSTreeModel& model, const TreeNode* node)
{
    QStringList texts;
    const QModelIndex parent = model.indexOf(node);
    for (int row = 0; row < model.rowCount(parent); ++row)
        texts << model.index(row, 0, parent).data().toString();
    return texts;
}

// Fetches a node's list to its end (none: the roots).
inline void fetchAll(SSTreeModel& model, TreeNode* node)
{
    while (model.fetchBatch(node)) {
    }
}

} // namespace nelbo::test
