#pragma once
// Drives a pair of tree loaders through the tree control's model, as a window does, and
// describes the nodes they give: "text|NodeKey|Tag|ChildState|font size".

#include "platform/tree/sstreemodel.h"

#include <QStringList>
#include <functional>

namespace nelbo::test {

class LoaderWalk {
public:
    using Prepare = std::function<void(TreeNode* ParentNode, bool& PrepareAnswer)>;
    using Fetch = std::function<void(FetchBuffer& FetchBuffer)>;

    LoaderWalk(Prepare prepare, Fetch fetch, int batchCount = 32, bool backwards = false)
        : m_prepare(std::move(prepare)), m_fetch(std::move(fetch))
    {
        m_model.setBatchCount(batchCount);
        m_model.setFetchBackwards(backwards);
        QObject::connect(&m_model, &SSTreeModel::TreePrepare, &m_model, [this](TreeNode* node, bool& answer) {
            ++prepares;
            m_prepare(node, answer);
        });
        QObject::connect(&m_model, &SSTreeModel::TreeFetch, &m_model, [this](FetchBuffer& buffer) {
            ++fetches;
            m_fetch(buffer);
        });
    }

    SSTreeModel& model() { return m_model; }

    // Clears the tree and loads its roots; gives the first root (none when there is none).
    TreeNode* start()
    {
        m_model.Refresh();
        while (m_model.fetchBatch(nullptr)) {
        }
        return m_model.FirstNode();
    }

    // Loads every child of the node, batch after batch, and describes them.
    QStringList expand(TreeNode* node)
    {
        while (m_model.fetchBatch(node)) {
        }
        return describeChildren(node);
    }

    // Loads one more batch of the node's children; false when the list has ended.
    bool fetchOneBatch(TreeNode* node) { return m_model.fetchBatch(node); }

    // The loaded child of `node` whose NodeKey is `key` (none when absent).
    static TreeNode* child(const TreeNode* node, const QString& key)
    {
        for (int i = 0; i < node->Children(); ++i)
            if (node->Child(i)->NodeKey() == key)
                return node->Child(i);
        return nullptr;
    }

    static QString describe(const TreeNode* node)
    {
        return QStringList{node->Text(), node->NodeKey(), node->Tag(), QString::number(node->ChildState()),
                           QString::number(node->FontSize())}
            .join(QLatin1Char('|'));
    }

    static QStringList describeChildren(const TreeNode* node)
    {
        QStringList lines;
        for (int i = 0; i < node->Children(); ++i)
            lines << describe(node->Child(i));
        return lines;
    }

    static QStringList keysOf(const TreeNode* node)
    {
        QStringList keys;
        for (int i = 0; i < node->Children(); ++i)
            keys << node->Child(i)->NodeKey();
        return keys;
    }

    int prepares = 0;
    int fetches = 0;

private:
    SSTreeModel m_model;
    Prepare m_prepare;
    Fetch m_fetch;
};

// The NodeKeys of described nodes.
inline QStringList codesOf(const QStringList& lines)
{
    QStringList codes;
    for (const QString& line : lines)
        codes << line.section(QLatin1Char('|'), 1, 1);
    return codes;
}

} // namespace nelbo::test
