/*
 * Loads the quick-reports geography tree through the shared rsDynTree: QuickGeoPrepare opens rows
 * only for nodes that list areas and clears rsDynTree for all others. QuickGeoFetch then adds
 * either the fixed group nodes chosen by the parent's level and caption, or a batch of area rows.
 * Group nodes are tagged by MakeGeoID from the parent's tag, and row nodes by their GEO_ID.
 */
#include "trees/quickgeotree.h"

#include "platform/tree/treenode.h"
#include "refdata/dictionaries.h"
#include "refdata/georecs.h"
#include "trees/dyntree.h"
#include "trees/treeload.h"
#include "trees/treerows.h"

namespace nelbo {

namespace {

// A fixed node to add: its caption, its key, and the geography type number that MakeGeoID turns
// into its tag.
struct Group {
    const char* caption;
    const char* nodeKey;
    int geoTypeNo;
};

constexpr Group nationGroups[] = {{"States", "States", 2}, {"Metropolitan Areas", "Metropolitan Areas", 7}};
constexpr Group metroGroups[] = {
    {"Combined Statistical Areas", "Combined Statistical Areas", 7},
    {"Metropolitan Statistical Areas", "Metropolitan Statistical Areas", 8},
    {"Micropolitan Statistical Areas", " Micropolitan Statistical Areas", 9},
};
constexpr Group stateGroups[] = {{"Counties", "Place", 3}, {"Places", "Place", 5}};
constexpr Group countyGroups[] = {{"Place", "CouPlace", 6}};
constexpr Group nation[] = {{"United States", "United States", 1}};

bool is(const QString& text, const char* word)
{
    return text == QLatin1String(word);
}

QString captionOf(const TreeNode* node)
{
    return node ? node->Text() : QString();
}

// Nodes whose children are area rows: every node at level 5 or 7, and at levels 3, 4 and 6 only a
// node captioned as one of these groups. A null node counts as level 0 and lists none.
bool listsRows(const TreeNode* node)
{
    const int level = node ? node->Level() : 0;
    if (level == 5 || level == 7)
        return true;
    if (level == 3 || level == 4 || level == 6) {
        const QString& caption = node->Text();
        for (const char* group : {"States", "Combined Statistical Areas", "Metropolitan Statistical Areas",
                                  "Micropolitan Statistical Areas", "Counties", "Metropolitan Divisions"})
            if (caption == QLatin1String(group))
                return true;
    }
    return false;
}

template <size_t N>
void addGroups(FetchBuffer& buffer, const Group (&groups)[N])
{
    const QString parentTag = buffer.Parent() ? buffer.Parent()->Tag() : QString();
    for (const Group& group : groups) {
        TreeNode* node = buffer.Add({}, QString::fromLatin1(group.caption), 0, 0, QString::fromLatin1(group.nodeKey));
        node->setTag(MakeGeoID(parentTag, group.geoTypeNo));
        node->setChildState(ChildStateHasChildren);
    }
}

void addFixedNodes(FetchBuffer& buffer, const QString& rootCaption)
{
    const TreeNode* parent = buffer.Parent();
    // A missing parent means the root's own call. Each level then picks its groups: level 4 gets
    // Counties and Places whatever its caption, and level 6 gets Place only when its grandparent
    // is Counties.
    switch (parent ? parent->Level() : 0) {
    case 0:
        buffer.Add({}, rootCaption, 0, 0, QStringLiteral("Geo"))->setChildState(ChildStateHasChildren);
        break;
    case 1:
        addGroups(buffer, nation);
        break;
    case 2:
        if (is(parent->Text(), "United States"))
            addGroups(buffer, nationGroups);
        break;
    case 3:
        if (is(parent->Text(), "Metropolitan Areas"))
            addGroups(buffer, metroGroups);
        break;
    case 4:
        addGroups(buffer, stateGroups);
        break;
    case 6:
        if (is(captionOf(parent->Parent()), "Counties"))
            addGroups(buffer, countyGroups);
        break;
    default:
        break;
    }
}

} // namespace

void QuickGeoPrepare(TreeNode* ParentNode, bool& PrepareAnswer)
{
    const QString sql = listsRows(ParentNode)
                            ? GetGeoRefSQL(ParentNode->Tag(), QString::number(ParentNode->Level()), {}, false)
                            : QStringLiteral("NONE");
    // A "NONE" query, whether it comes from listsRows or from GetGeoRefSQL, clears rsDynTree so
    // that the fetch adds fixed nodes; PrepareAnswer is left untouched.
    if (sql == QLatin1String("NONE")) {
        rsDynTree.reset();
        return;
    }
    auto rs = jet::Recordset::create();
    rsDynTree = rs;
    rs->Open(sql, DbGEOREF, jet::adOpenStatic, jet::adLockOptimistic);
    if (rs->RecordCount() == 0)
        PrepareAnswer = false;
}

void QuickGeoFetch(FetchBuffer& FetchBuffer, const QString& RootCaption)
{
    if (!rsDynTree) {
        // Fixed nodes come in one call; a further fetch for them ends the list.
        if (!FetchBuffer.LastNode())
            addFixedNodes(FetchBuffer, RootCaption);
        return;
    }
    jet::Recordset& rs = *rsDynTree;
    const QString parentCaption = captionOf(FetchBuffer.Parent());
    // Rows under a States or Counties group get child state 2, and all other rows get 3.
    const int childState = is(parentCaption, "States") || is(parentCaption, "Counties") ? 2 : 3;
    // A batch takes up to five records more than FetchBuffer.Count(): a count of 20 allows up to
    // 25 rows.
    FetchBatch(rs, FetchBuffer, FetchBuffer.Count() + 5, [&] {
        const QString geoId = rs.text(QStringLiteral("GEO_ID"));
        // The caption comes from GeoRecs by GEO_ID, and the ID itself serves as both key and tag.
        TreeNode* node = FetchBuffer.Add({}, GeoRecs.Item(geoId)->ID_Title3, 0, 0, geoId);
        node->setTag(geoId);
        node->setChildState(childState);
    });
}

} // namespace nelbo
