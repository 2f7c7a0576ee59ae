#pragma once
// Which columns a grid shows, in which order, and which stay locked in a pane at its left:
// the lists the column chooser (frmSelCol) starts from, and its answer applied to the grid.
// The table and compare windows share them.

#include "tableview/columnchooser.h"

namespace nelbo {

class TDBGrid;

// A column's entry in the chooser: its caption with each CR LF pair as one blank.
QString ColumnChooserEntry(const QString& caption);

// Fills the chooser's lists from the grid: lstColList with the listable columns of the main
// (last) pane in column order, ticked when shown there; lstLocked with those shown in the
// left pane when there is one; lsttmp empty. Flag fields, the row-number column, "Z" columns
// and the hidden twins of value columns are not listed.
void FillColumnLists(const TDBGrid& grid, SelColState& lists);

// Applies the chooser's answer: the entries of lsttmp shown in the main pane in their order
// (all other columns hidden there), the locked entries in a left pane one to three columns
// wide (2 : 5 of the width for four or more), or one pane when none is locked (unless
// keepLeftPane, for a grid whose left pane stays). An answer that chooses no column changes
// nothing. Running it twice gives the same layout.
void SetCols(TDBGrid& grid, const SelColState& lists, bool keepLeftPane = false);

// The Columns command: the chooser's lists filled from the grid, ColSelFlag cleared, the
// chooser shown, and a confirmed answer applied. Failures reach the caller.
void ChooseColumns(TDBGrid& grid);

} // namespace nelbo
