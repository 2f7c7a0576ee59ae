#include "trees/gridtree.h"

#include "refdata/georecs.h"

namespace nelbo {

void AddGridNode(TreeNode*& node, FetchBuffer& FetchBuffer, const QString& text, const QString& key,
                 const QString& tag, int childState, int fontSize)
{
    const QString parentKey = FetchBuffer.Parent() ? FetchBuffer.Parent()->NodeKey().toUpper() : QString();
    const QString shown = parentKey == QLatin1String("17000US") ? GridGeoTitle(key, true) : text;
    node = FetchBuffer.Add({}, shown, 0, 0, key);
    node->setTag(tag);
    node->setChildState(childState);
    node->setFontSize(fontSize);
    const QString parentHead = parentKey.left(7);
    if (parentHead == QLatin1String("E6000US") || parentHead == QLatin1String("17000US"))
        node->setChildState(ChildStateNone);
}

QString GridGeoTitle(const QString& geoId, bool fullTitle)
{
    GeoRecRef record = GeoRecs.Item(geoId);
    // The zip-code edition keeps its areas' titles with its ZIP codes.
    if (!record && ZipGeoRecs)
        record = ZipGeoRecs->Item(geoId);
    if (!record)
        return geoId;
    return fullTitle ? record->ID_Title1 : record->ID_Title3;
}

} // namespace nelbo
