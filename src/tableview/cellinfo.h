#pragma once
// What a right-click on a grid explains: for a column heading the field's description page,
// for a cell the meaning of its code or flag symbol, shown in the program's document window
// (Footnote()), or, for a geographic area, its map in the PDF-maps window (ShowAreaMap).

#include "platform/win/hook.h"
#include "tableview/headcols.h"

#include <QString>

#include <functional>

class QPoint;

namespace nelbo {

class DocumentWindow;
class TDBGrid;

// The PDF-maps window lives in a later folder; the program installs this at start-up (tests
// install their own). It shows the map of an area: DispMap and CurrentMap become the GEO_ID,
// the window reloads its pages (Dirty) and comes forward.
inline Hook<void(const QString& geoId)> ShowAreaMap{"ShowAreaMap"};

// Where the compare window's explanations differ from the table window's.
struct ExplainRules {
    // The descriptor of a heading's field.
    std::function<HeadColPtr(const QString& field)> describe = FindHeadCol;
    // Codes of the NAICS 2003 title table are explained as those of 2002 and 1997 are.
    bool naics2003 = true;
    // Material, bridge, product and unit stubs explain nothing, rather than a page by value.
    bool quietStubs = true;
    // Shows an area's map; none: ShowAreaMap.
    std::function<void(const QString& geoId)> showMap;
};

// The click: the column's field (its data field, or its Tag when unbound), and for a cell
// (heading false) the cell's value in that row. The document window's canvas, caption and
// file are set as far as the explanation goes; the window is shown only when there is
// something to show. The row-number column ("Rows") explains nothing.
void ExplainCell(DocumentWindow& document, const QString& field, const QString& value, bool heading,
                 const ExplainRules& rules = {});

// The right-click at the point of the grid: the heading or cell under it explained in the
// program's document window, with the hourglass meanwhile. Failures are reported with
// ShowError.
void ExplainCellAt(const TDBGrid& grid, const QPoint& point, const ExplainRules& rules = {});

// Product-class and material codes (columns of the fields NPC and MATFUEL) have footnotes.
bool HasCodeFootnotes(const QString& dataField);

// The footnote of such a code under the pointer, shown as text in the document window with
// the caption "Footnote: " and the code, unless the window shows it already. A code without
// footnote leaves the window as it is and is kept in withoutFootnote, so that moving over it
// again asks nothing. A failing query shows the error box.
void ShowCodeFootnote(DocumentWindow& document, const QString& code, QString& withoutFootnote);
// The same for the cell under the pointer at the point of the grid, when it is such a code.
void ShowCodeFootnoteAt(const TDBGrid& grid, const QPoint& point, QString& withoutFootnote);

// The name of a page without its folder and extension ("fields\ESTAB.htm" gives "ESTAB").
QString PageBaseName(const QString& path);

} // namespace nelbo
