// The geography tree's loaders: which nodes get a query, and the nodes each fetch adds.

#include "platform/tree/treenode.h"
#include "refdata/dictionaries.h"
#include "refdata/georecs.h"
#include "trees/geonaics.h"
#include "trees/geotreefixed.h"
#include "trees/treefont.h"
#include "trees/treeload.h"
#include "trees/treerows.h"

namespace nelbo {

namespace {

// Captions of group nodes whose children are rows of the dictionary.
bool isGroupCaption(const QString& caption)
{
    return IsOneOf(caption, {"States", "Regions", "Combined Statistical Areas", "Metropolitan Statistical Areas",
                             "Micropolitan Statistical Areas", "Metropolitan Divisions", "Districts", "Counties",
                             "Municipalities", "Municipios", "Commercial Regions", "Islands", "Villages",
                             "Election Districts"});
}

QString captionOf(const TreeNode* node)
{
    return node ? node->Text() : QString();
}

const TreeNode* ancestor(const TreeNode* node, int steps)
{
    // Walks up at most `steps` parents. Too few ancestors give nullptr, whose caption is "".
    for (; node && steps > 0; --steps)
        node = node->Parent();
    return node;
}

// The query that lists a node's children, or "NONE" for fixed children.
QString childQuery(const TreeNode* node)
{
    const int level = node ? node->Level() : 0;
    const QString none = QStringLiteral("NONE");
    // A null node counts as level 0. Levels 1 and 2 hold only fixed children.
    if (level <= 2)
        return none;
    const QString level5Or7 = QString::number(level);
    // Level-5 rows under the national metro groups get fixed children. Other level-5 nodes query
    // by their own tag with no parent tag.
    if (level == 5) {
        if (IsOneOf(captionOf(node->Parent()), {"Combined Statistical Areas", "Metropolitan Statistical Areas",
                                                "Micropolitan Statistical Areas", "Metropolitan Divisions"}))
            return none;
        return GetGeoRefSQL(node->Tag(), level5Or7, {}, false);
    }
    if (level == 7) {
        // Four steps up from level 7 is the level-3 node. Beneath the national Metropolitan Areas
        // group, these nodes have fixed children.
        if (captionOf(ancestor(node, 4)) == QLatin1String("Metropolitan Areas"))
            return none;
        return GetGeoRefSQL(node->Tag(), level5Or7, {}, false);
    }
    // Levels 3, 4, 6, 8, 9 and 10, and the counties of a division deeper down.
    if (isGroupCaption(node->Text()))
        return GetGeoRefSQL(node->Tag(), QString::number(level), node->Parent() ? node->Parent()->Tag() : QString(), false);
    return none;
}

// ChildState of a row node by the node it is listed under.
int rowChildState(const TreeNode* expanded)
{
    const QString& caption = expanded->Text();
    switch (expanded->Level()) {
    case 3:
        // Rows under the national States group get 2; rows under other level-3 groups get 3.
        return caption == QLatin1String("States") ? 2 : 3;
    case 4:
        return IsOneOf(caption, {"Islands", "Combined Statistical Areas", "Metropolitan Statistical Areas",
                                 "Micropolitan Statistical Areas", "Metropolitan Divisions"})
                   ? 2
                   : 3;
    case 5:
        return caption != QLatin1String("Places") && captionOf(expanded->Parent()) != QLatin1String("Islands") ? 2 : 3;
    case 6:
        return caption != QLatin1String("Counties") ? 2 : 3;
    case 7:
        return !IsOneOf(caption, {"Place", "Counties"}) ? 2 : 3;
    case 8:
    case 9:
    case 10:
        // "MD" is the key of areaInCombined's counted divisions group, so the division rows there
        // get 2.
        return expanded->NodeKey() == QLatin1String("MD") ? 2 : 3;
    default:
        return 3; // the counties of a division deep in Puerto Rico's branch
    }
}

// The number of areas a group would hold (its count query).
long countOf(const TreeNode* expanded, int geoTypeNo)
{
    // The count query is left in the shared GeoTreeSQL. It is built for the expanded node's level
    // minus one.
    GeoTreeSQL = GetGeoRefSQL(MakeGeoID(expanded->Tag(), geoTypeNo), QString::number(expanded->Level() - 1), {}, true);
    auto rs = jet::Recordset::create();
    rs->Open(GeoTreeSQL, DbGEOREF, jet::adOpenForwardOnly, jet::adLockReadOnly);
    // With no row the count is 0, and the caller skips the group.
    const long count = rs->EOF() ? 0 : rs->value(0).toLongLong();
    rs->Close();
    return count;
}

void addRoot(FetchBuffer& buffer, bool allNodes, int fontSize)
{
    // The two variants differ only in caption and key. The root is marked as having children and
    // drawn two sizes larger than the rows.
    TreeNode* root = allNodes ? buffer.Add({}, QStringLiteral("Geography"), 0, 0, QStringLiteral("Geography"))
                              : buffer.Add({}, QStringLiteral("Geography (Tollaby)"), 0, 0, QStringLiteral("Geo"));
    root->setChildState(ChildStateHasChildren);
    root->setFontSize(fontSize + 2);
}

void addFixedChildren(FetchBuffer& buffer, bool allNodes)
{
    using namespace geotree;
    TreeNode* expanded = buffer.Parent();
    for (const FixedChild& child : fixedChildrenOf(expanded)) {
        // The variant test comes first, so a count query runs only for rows this variant would
        // add.
        const bool onlyAllNodes = child.added == Added::AllNodes || child.added == Added::AllNodesCount;
        if (onlyAllNodes && !allNodes)
            continue;
        if ((child.added == Added::Count || child.added == Added::AllNodesCount) && countOf(expanded, child.geoTypeNo) <= 0)
            continue;

        QString caption;
        switch (child.captionKind) {
        case Caption::Literal:
            caption = QString::fromLatin1(child.caption);
            break;
        case Caption::PlusCaption:
            caption = QString::fromLatin1(child.caption) + expanded->Text();
            break;
        case Caption::Nationwide:
            caption = NationwideName(QString::fromLatin1(child.caption));
            break;
        case Caption::CountyPrefix:
            // Characters 7 and 8 of the tag serve as the state code. A shorter tag gives a shorter
            // code, which gets the counties wording.
            caption = CountyListPrefix(expanded->Tag().mid(7, 2)) + expanded->Text();
            break;
        }
        QString nodeKey;
        if (child.nodeKey)
            nodeKey = *child.nodeKey ? QString::fromLatin1(child.nodeKey) : caption;
        TreeNode* node = buffer.Add({}, caption, 0, 0, nodeKey);
        switch (child.tagKind) {
        case Tag::None:
            break;
        case Tag::Literal:
            node->setTag(QString::fromLatin1(child.literalTag));
            break;
        case Tag::Type:
            node->setTag(MakeGeoID(expanded->Tag(), child.geoTypeNo));
            break;
        case Tag::TypePattern:
            node->setTag(MakeGeoID(expanded->Tag(), child.geoTypeNo) + QLatin1Char('%'));
            break;
        case Tag::NationwidePattern:
            // NationwideTag reads the new node's caption and its parent's tag, so this runs after
            // Add.
            node->setTag(NationwideTag(node) + QLatin1Char('%'));
            break;
        }
        // An island area marked StateByVariant gets 2 in the all-nodes tree and 3 otherwise.
        node->setChildState(child.childState == StateByVariant ? (allNodes ? 2 : 3) : child.childState);
    }
}

} // namespace

void GeoPrepare(TreeNode* ParentNode, bool& PrepareAnswer, bool /*SearchWindow*/)
{
    GeoTreeSQL = childQuery(ParentNode);
    // Leaving no recordset tells GeoFetch to add fixed children. PrepareAnswer stays as the caller
    // set it.
    if (GeoTreeSQL == QLatin1String("NONE")) {
        rsGeoTree.reset();
        return;
    }
    auto rs = jet::Recordset::create();
    rsGeoTree = rs;
    rs->Open(GeoTreeSQL, DbGEOREF, jet::adOpenStatic, jet::adLockOptimistic);
    // An empty result only clears PrepareAnswer; rsGeoTree still holds the open recordset.
    if (rs->RecordCount() == 0)
        PrepareAnswer = false;
}

void GeoFetch(FetchBuffer& FetchBuffer, bool AllNodes)
{
    const int fontSize = TreeFontSize();
    TreeNode* expanded = FetchBuffer.Parent();
    if (FetchBuffer.Count() <= 0)
        return;
    if (!rsGeoTree) {
        // Fixed children come in one call; a further fetch for them ends the list.
        if (FetchBuffer.LastNode())
            return;
        if (!expanded)
            addRoot(FetchBuffer, AllNodes, fontSize);
        else
            addFixedChildren(FetchBuffer, AllNodes);
        return;
    }
    jet::Recordset& rs = *rsGeoTree;
    // The state depends only on the expanded node, so it is worked out once per batch. Rows at the
    // top get 3.
    const int childState = expanded ? rowChildState(expanded) : 3;
    FetchBatch(rs, FetchBuffer, FetchBuffer.Count(), [&] {
        const QString geoId = rs.text(QStringLiteral("Geo_ID"));
        // Geo_ID serves as both key and tag. The caption is the title GeoRecs holds for that id.
        TreeNode* node = FetchBuffer.Add({}, GeoRecs.Item(geoId)->ID_Title3, 0, 0, geoId);
        node->setTag(geoId);
        node->setChildState(childState);
        node->setFontSize(fontSize);
    });
}

} // namespace nelbo
