#pragma once
// The program and sector tree of the search window: the survey programmes that have files in
// the catalogue (restricted by ProgCode) and, under the census programme "TL", its sectors
// that pass the catalogue clause. A load-on-demand tree: the window's TreePrepare and
// TreeFetch call SearchPrepare and SearchFetch of one ProgramTreeLoader.

#include "platform/jet/recordset.h"

#include <QString>

namespace nelbo {

class FetchBuffer;
class TreeNode;

// Picture indexes of the search windows' image list imgDataSet.
enum DataSetImage : int {
    imgRedX = 1,
    imgInfo,
    imgSun,
    imgMoon,
    imgFace,
    imgInProgress,
    imgSave,
    imgPrint,
    imgPreview,
    imgCheck,
    imgLt,
};

// The query of the roots (no parent) or of a programme's sectors; it sets Sector from an
// industry code when one is chosen.
QString SearchPrepareSQL(const TreeNode* ParentNode);

// "31-33" for "31", "44-45" for "44", "48-49" for "48"; any other sector as it stands.
QString SectorLabel(const QString& sector);

class ProgramTreeLoader {
public:
    // Opens the query of ParentNode's children; without rows the next fetch adds nothing.
    // TabNum is not used.
    void SearchPrepare(TreeNode* ParentNode, int TabNum = 0);
    // Adds up to the buffer's count plus 5 nodes from the prepared rows.
    void SearchFetch(FetchBuffer& FetchBuffer, int TabNum = 0);

private:
    jet::RecordsetPtr m_rs;
};

// Splits text at delimiter into at most three parts (the third keeps further delimiters) and
// gives the part at index without its outer blanks; an index past the last part becomes the
// last part's index. An empty text has no part (error 9).
QString ParseNode(const QString& text, const QString& delimiter, short& index);

// A data file as the file lists show it, and as its table window is captioned: its short name
// and the file's own part of its catalogue long name ("category: series: file"); the short
// name alone when the long name is empty.
QString FileNodeText(const QString& shortName, const QString& longname);

} // namespace nelbo
