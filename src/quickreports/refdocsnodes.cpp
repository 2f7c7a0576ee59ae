/*
 * Turns folders and files on disc into tree nodes for the reference browser. RefDocChildren builds
 * a folder node's sub-folders through RefDocFolderNode and its documents through
 * RefDocDocumentNode. Each document's title comes from DocumentTitle, which reads a page's title
 * tag through PageTitle or looks a map's GEO_ID up in GeoRecs. Paths are joined with forward
 * slashes and doubled separators are squeezed out, so NodeKeys built by different routes compare
 * equal.
 */
#include "quickreports/refdocsnodes.h"

#include "platform/browser/pagetext.h"
#include "platform/tree/treenode.h"
#include "platform/win/files.h"
#include "refdata/datalocation.h"
#include "refdata/georecs.h"
#include "refdata/syshelpers.h"
#include "shell/editions.h"

#include <QFileInfo>

namespace nelbo {

namespace {

QString withoutTrailingSlash(QString path)
{
    // Stops at one character, so a bare "/" is kept as it is.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString collapsed(QString path)
{
    // One replace pass turns "///" into "//", so the loop runs until no pair is left.
    while (path.contains(QLatin1String("//")))
        path.replace(QLatin1String("//"), QLatin1String("/"));
    return path;
}

// folder + "/" + name with no separator doubled.
QString joined(const QString& folder, const QString& name)
{
    return collapsed(folder + QLatin1Char('/') + name);
}

// Discs copied from other systems keep whatever case their names had: "04000US02m.PDF".
bool isMapFileName(const QString& fileName)
{
    return fileName.contains(QLatin1String(".pdf"), Qt::CaseInsensitive) ||
           fileName.contains(QLatin1String(".gif"), Qt::CaseInsensitive);
}

} // namespace

RefDocNode RefDocRootNode(const QString& rootDir)
{
    RefDocNode node;
    // The comparison is exact, so HtmlPath written with an extra trailing slash is named by its
    // folder instead: "C:/Docs/" gives "Docs".
    node.Text = rootDir == HtmlPath ? EditionName + QStringLiteral(" Reference Help")
                                    : QFileInfo(withoutTrailingSlash(rootDir)).fileName();
    node.Image = imgOpenBook;
    node.SelectedImage = imgFile;
    node.NodeKey = rootDir;
    node.ChildState = ChildStateCounted;
    node.Bold = true;
    return node;
}

RefDocNode RefDocFolderNode(const QString& parentKey, const QString& parentText, const QString& name)
{
    RefDocNode node;
    node.Text = name;
    node.Image = imgBook;
    node.SelectedImage = imgOpenBook;
    node.NodeKey = joined(parentKey, name);
    node.ChildState = ChildStateCounted;
    node.Bold = true;
    // The map folder holds many large files: its folders are not looked into.
    if (parentText.toUpper() != QLatin1String("MAPS") && ListFolders(node.NodeKey, vbNormal, false).Count() == 0
        && ListFiles(node.NodeKey, RefDocPatterns, false, true).Count() == 0)
        node.ChildState = ChildStateNone;
    return node;
}

RefDocNode RefDocDocumentNode(const QString& path)
{
    // For example, "Docs//Maps/a.pdf" gives the NodeKey "Docs/Maps" and the Key "Docs/Maps/a.pdf".
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    RefDocNode node;
    node.NodeKey = withoutTrailingSlash(collapsed(path.left(slash)));
    node.Key = joined(node.NodeKey, path.mid(slash + 1));
    node.Text = DocumentTitle(path);
    node.Image = imgFile;
    node.SelectedImage = imgOpenBook;
    node.ChildState = ChildStateNone;
    return node;
}

QList<RefDocNode> RefDocChildren(const QString& nodeKey, const QString& nodeText)
{
    QList<RefDocNode> nodes;
    // Folders come first, then files in the order ListFiles returns them for the pattern list.
    for (const QString& name : ListFolders(nodeKey, vbNormal, false))
        nodes << RefDocFolderNode(nodeKey, nodeText, name);
    for (const QString& path : ListFiles(nodeKey, RefDocPatterns, false, false))
        nodes << RefDocDocumentNode(path);
    return nodes;
}

QString DocumentTitle(const QString& path)
{
    const QString fileName = QFileInfo(path).fileName();
    if (!isMapFileName(fileName))
        return PageTitle(readPageFile(path), fileName);
    // The GEO_ID is taken from the bare file name; when no record matches it, the file name itself
    // is the title.
    const GeoRecRef record = GeoRecs.Item(MapFileGeoId(fileName));
    return record ? record->ID_Title1 : fileName;
}

QString PageTitle(const QString& pageText, const QString& fileName)
{
    static const QString mark = QStringLiteral("title>");
    // Tracing "<TITLE>Census</TITLE>": the first mark starts at 1, so start is 7; the second mark
    // is found at 15, so piece is "Census</", and dropping two characters leaves "Census".
    const int open = pageText.indexOf(mark, 0, Qt::CaseInsensitive);
    if (open < 0)
        return fileName;
    const int start = open + int(mark.size());
    const int close = pageText.indexOf(mark, start, Qt::CaseInsensitive);
    const QString piece = pageText.mid(start, close < 0 ? -1 : close - start);
    // With no closing mark the piece runs to the end of the text, and its last two characters are
    // still dropped.
    const QString title = piece.left(qMax(0, int(piece.size()) - 2));
    return title.isEmpty() ? fileName : title;
}

QString MapFileGeoId(const QString& path)
{
    const QString base = BaseName(path);
    // chopped(1) needs a character to remove, so an empty base name is returned unchanged.
    return base.isEmpty() ? base : base.chopped(1);
}

} // namespace nelbo
