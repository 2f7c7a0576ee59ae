#pragma once
// What both grid windows (table and compare) do with their grid: (re)open the query and bind
// it, set the grid up with its row-number column and captions, give a window's controls a
// font, apply the display preferences, select every row, and show or hide the table window's
// filter pane.

#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"

#include <QFont>
#include <QHash>
#include <QString>

class QToolBar;
class QWidget;

namespace nelbo {

class TDBGrid;

// Opens sql on the connection as a static, read-only recordset (in place of the previous
// one), makes the clone and binds the grid to the recordset. The rows are read in the
// background (platform/jet/backgroundquery.h). Failures reach the caller, 3712 when the user
// stopped the fetch; the recordset, its clone and the grid are then as they were.
void FetchGridAsync(TDBGrid& grid, const jet::ConnectionPtr& connection, jet::RecordsetPtr& recordset,
                    jet::RecordsetPtr& clone, const QString& sql);

// Closes the recordset and its clone where open, unbinds the grid and lets both go. The
// connection is left alone. Failures reach the caller.
void ReleaseGridRecordsets(TDBGrid& grid, jet::RecordsetPtr& recordset, jet::RecordsetPtr& clone);

// Empties the grid, adds the row-number column "Row #" (visible by the ShowRow preference)
// with its descriptor, and sets the caption bar (the survey's name on the main gradient) and
// the data split's caption (the title). A programme the lookups do not know, or a missing
// picture, leaves that part as it was and the rest is set up.
void InitGrid(TDBGrid& grid, const QString& program, const QString& title);

// The caption of the data split: the second edition's tables other than programme AA show
// the part of the title after its first ":".
QString SplitCaptionOf(const QString& title, const QString& program, bool vkd);

// Gives every control of the window the font (a grid also as its heading font); its menus
// keep theirs.
void ApplyFontToControls(QWidget* window, const QFont& font);

// The colours of alternating rows (the Computer Paper preference): aqua and the window colour.
void SetAlternatingRowColours(TDBGrid& grid);

// The display preferences on a grid window: the program font on every control, alternating
// rows, grid lines, cell tips and the toolbar's tips (the grid windows' own tips, by key), the
// row-number column, merged and vertically centred cells; then the grid is redrawn. Failures
// reach the caller.
void ApplyDisplayPrefs(QWidget* window, TDBGrid& grid, QToolBar* toolbar);

// Every row of the grid selected, the recordset's first row current; nothing without rows.
// Failures are reported with ShowError.
void SelectAllRows(TDBGrid& grid, const jet::RecordsetPtr& rs);

// Width (twips) above 9 shows the filter pane of the window (its controls lblHeader,
// cboCategory, ssGridTree, sscmdReset and lstShop beside the grid in the splitter
// sssDataView) that wide; 9 or less hides it.
void SetDataViewPanes(int width, QWidget* window);

// The width of the filter pane when it is shown.
inline constexpr int FilterPaneWidth = 3000;

} // namespace nelbo
