/*
 * Feeds the chooser's hidden programme tree in batches. SearchPrepare opens the query of a
 * parent's children and keeps it only when it has rows; SearchFetch then adds nodes from that
 * recordset, so each fetch relies on a prepare for the same parent. Roots are programme codes
 * named from ProgramHash. Only a root keyed "TL" is marked as having children, and those children
 * are its sectors, keyed by programme plus sector. The two selection helpers pick a node once the
 * tree has loaded.
 */
#include "search/vkdprogramtree.h"

#include "platform/tree/fetchbuffer.h"
#include "platform/tree/sstreemodel.h"
#include "platform/win/errnums.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/lookups.h"
#include "refdata/sqltext.h"
#include "refdata/surveynames.h"
#include "search/datasetvkdstate.h"
#include "trees/treerows.h"

namespace nelbo {

namespace {

// A name from a lookup; a code that the lookup lacks gives the node an empty text, as the
// first edition's programme tree does, unless the names could not be read at all (`unread`),
// when the node shows the code.
QString nameOf(const Lookup& lookup, const QString& key, const QString& unread)
{
    // For example, a code missing from the lookup gives an empty text while unread is empty, and
    // the code itself when unread holds text.
    return lookup.Contains(key) ? lookup.Item(key) : unread.isEmpty() ? QString() : key;
}

void selectAndOpen(SSTreeModel& tree, TreeNode* node)
{
    tree.setSelectedItem(node);
    node->setExpanded(true);
    node->EnsureVisible();
}

} // namespace

QString VkdSearchPrepareSQL(const TreeNode* ParentNode, const QString& progCode)
{
    if (!ParentNode) {
        // An empty progCode lists every programme. Otherwise it is inserted as it stands, so it
        // must already be a quoted list such as 'AA'.
        if (progCode.isEmpty())
            return QLatin1String("select distinct program from ") + TblCDAFFFILE + QLatin1String(" order by program");
        return QLatin1String("select distinct program from ") + TblCDAFFFILE + QLatin1String(" where program in (") +
               progCode + QLatin1String(") order by program ");
    }
    // Only programme nodes at level 1 have a child query; any deeper node gets an empty query, and
    // the prepare then keeps no recordset.
    if (ParentNode->Level() != 1)
        return {};
    return QLatin1String("Select distinct sector, program from ") + TblCDAFFFILE + QLatin1String(" where program='") +
           SqlValue(ParentNode->NodeKey()) + QLatin1String("' order by sector");
}

void VkdProgramTreeLoader::SearchPrepare(TreeNode* ParentNode, int)
{
    // Resetting first means an empty or skipped prepare never leaves the previous parent's rows
    // for the next fetch.
    m_rs.reset();
    const QString sql = VkdSearchPrepareSQL(ParentNode, frmDataSetVKDState.ProgCode);
    if (sql.isEmpty() || TblCDAFFFILE.isEmpty())
        return;
    auto rs = OpenTreeQuery(sql, DbCDAFFFILE, jet::adOpenStatic, jet::adLockOptimistic);
    if (rs->RecordCount() > 0)
        m_rs = rs;
}

void VkdProgramTreeLoader::SearchFetch(FetchBuffer& FetchBuffer, int)
{
    // The parent's level decides what the rows mean: level 0 (no parent) means programmes,
    // anything else means sectors.
    const int level = FetchBuffer.Parent() ? FetchBuffer.Parent()->Level() : 0;
    if (!m_rs) {
        // Only the roots get the no-match node; a programme whose sector query had no rows simply
        // adds nothing.
        if (level == 0)
            FetchBuffer.Add({}, QStringLiteral("No records match search criteria"), 0, 0, QStringLiteral("NOMATCH"))
                ->setChildState(ChildStateNone);
        return;
    }
    StartBatch(*m_rs, FetchBuffer);
    // For example, a buffer holding 20 takes at most 25 rows. The batch calls keep the position so
    // that the next fetch goes on from there.
    for (int i = 0; i < FetchBuffer.Count() + 5 && !AtListEnd(*m_rs); ++i) {
        const QString program = m_rs->text(QStringLiteral("program"));
        QString key;
        QString text;
        if (level == 0) {
            // A row with an empty programme gets the key "ZZ" and a fixed text in place of a name.
            key = program.isEmpty() ? QStringLiteral("ZZ") : program;
            text = program.isEmpty() ? QStringLiteral("No program value") : nameOf(ProgramHash, program, UnreadProgrammeNames());
        } else {
            const QString sector = m_rs->text(QStringLiteral("sector"));
            // For example, programme "TL" with sector "42" gives the key "TL42".
            key = program + sector;
            text = nameOf(SectorHash, sector, UnreadSectorNames());
        }
        TreeNode* node = FetchBuffer.Add(key, text, 0, 0, key);
        node->setChildState(level == 0 && key == QLatin1String("TL") ? ChildStateHasChildren : ChildStateNone);
        StepBatch(*m_rs, FetchBuffer);
    }
}

void VkdSelectWorkingNode(SSTreeModel& tree)
{
    if (tree.SelectedItem() || tree.Count() == 0)
        return;
    // Item 2 is taken when there is more than one node, and item 1 otherwise.
    selectAndOpen(tree, tree.Item(tree.Count() > 1 ? 2 : 1));
}

void VkdSelectDefaultNode(SSTreeModel& tree)
{
    if (tree.SelectedItem() || tree.Count() == 0)
        return;
    selectAndOpen(tree, tree.Item(1));
}

} // namespace nelbo
