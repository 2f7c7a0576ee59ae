#pragma once
// The nodes of the reference-documents browser's tree, worked out from the folders and files
// on disc without any widget: the root of a folder, the folders and documents under a folder
// node, and the titles the documents are listed by.
//
// NodeKeys are folder paths as they stand on disc (paths are case-sensitive here), so that
// the listing and opening of a node's files needs no second lookup. A document's Key is its
// full path: two documents of one name in different folders are both listed.

#include <QList>
#include <QString>

namespace nelbo {

// Pictures of the browser's image list ilstHelp, by index from 1.
enum RefDocImage : int {
    imgOpenBook = 1,
    imgFile = 2,
    imgPrint = 3,
    imgSave = 4,
    imgPrintPreview = 5,
    imgBook = 6,
};

// The documents the browser lists, in this order.
inline const QString RefDocPatterns = QStringLiteral("*.htm;*.html;*.pdf;*.gif");

struct RefDocNode {
    QString Key; // documents only: the file's full path
    QString Text;
    int Image = 0;
    int SelectedImage = 0;
    QString NodeKey; // the folder: the root's path, a folder's own path, a document's folder
    int ChildState = 0;
    bool Bold = false;
};

// The root node of rootDir: EditionName + " Reference Help" for HtmlPath itself, else the
// folder's own name.
RefDocNode RefDocRootNode(const QString& rootDir);

// The folder node of a sub-folder `name` of the node (parentKey, parentText). Its expand mark
// stays only when it holds a folder or a document; folders of a node titled Maps are not
// looked into and always keep it.
RefDocNode RefDocFolderNode(const QString& parentKey, const QString& parentText, const QString& name);

// The document node of a file.
RefDocNode RefDocDocumentNode(const QString& path);

// Every child of a folder node: its sub-folders, then its documents (all ".htm", then ".html",
// ".pdf" and ".gif" files), as the browser's first fetch under the node lists them.
QList<RefDocNode> RefDocChildren(const QString& nodeKey, const QString& nodeText);

// The title a document is listed by: a file whose name holds ".pdf" or ".gif" (in that
// case) is a map named by a GEO_ID and one more character, titled by the area's full title;
// any other file is a page, titled by its title tag (PageTitle).
QString DocumentTitle(const QString& path);

// The text between the first two "title>" marks of a page (in any case), less the last two
// characters of that piece ("</"), as written; fileName when the page has no such mark or
// the title is empty.
QString PageTitle(const QString& pageText, const QString& fileName);

// The GEO_ID a map file is named by: its base name (no folder, no extension) less its last
// character ("Maps/04000US19m.pdf" gives "04000US19").
QString MapFileGeoId(const QString& path);

} // namespace nelbo
