/*
 * Provides what the filter trees share. This is the distinct-row table their queries read, the
 * routine that adds a child node under their display rules, and area titles from the geography
 * records.
 */
#include "trees/gridtree.h"

#include "platform/jet/distinctrows.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"
#include "refdata/georecs.h"
#include "refdata/shellhooks.h"

namespace nelbo {

namespace {

// From about this many rows the table takes a noticeable moment to read through.
constexpr qint64 LargeTableRows = 100000;

} // namespace

QString FilterTreeTable(const jet::ConnectionPtr& connection, const QString& table, const QStringList& columns)
{
    // Set when the progress callback reports at least LargeTableRows rows, so the status line is
    // cleared only if it was shown: 250000 rows shows it, 5000 does not.
    bool told = false;
    try {
        const QString source = jet::DistinctRows(connection, table, columns, [&told](qint64 rows) {
            if (rows >= LargeTableRows) {
                ShowStatus(QStringLiteral("Reading the values of the table"), true);
                told = true;
            }
        });
        if (told)
            ShowStatus(QString());
        return source;
    } catch (const VbError& error) {
        if (told)
            ShowStatus(QString());
        // Any other failure falls back to the data table, where the tree's own queries report the
        // problem.
        if (error.number() == err::OperationCancelled)
            throw; // the user stopped the reading: the list is not loaded
        return table;
    }
}

void AddGridNode(TreeNode*& node, FetchBuffer& FetchBuffer, const QString& text, const QString& key,
                 const QString& tag, int childState, int fontSize)
{
    const QString parentKey = FetchBuffer.Parent() ? FetchBuffer.Parent()->NodeKey().toUpper() : QString();
    // The full-title rule needs the parent's whole key to be "17000US", while the leaf rule below
    // compares only its first seven characters.
    const QString shown = parentKey == QLatin1String("17000US") ? GridGeoTitle(key, true) : text;
    node = FetchBuffer.Add({}, shown, 0, 0, key);
    node->setTag(tag);
    node->setChildState(childState);
    node->setFontSize(fontSize);
    const QString parentHead = parentKey.left(7);
    // Overrides the childState passed in: under "E6000US35" every node is a leaf.
    if (parentHead == QLatin1String("E6000US") || parentHead == QLatin1String("17000US"))
        node->setChildState(ChildStateNone);
}

QString GridGeoTitle(const QString& geoId, bool fullTitle)
{
    GeoRecRef record = GeoRecs.Item(geoId);
    // The zip-code edition keeps its ZIP areas' titles apart from the other areas'.
    if (ZipGeoRecs && (!record || record->GeoID.compare(geoId, Qt::CaseInsensitive) != 0))
        if (const GeoRecRef zip = ZipGeoRecs->Item(geoId))
            record = zip;
    if (!record)
        return geoId;
    return fullTitle ? record->ID_Title1 : record->ID_Title3;
}

} // namespace nelbo
