#pragma once
// Column and print procedures both grid windows share: a value column's settings, the code
// titles of a stub column, and the stored print settings applied to and taken from a grid.

#include <QString>

class QWidget;

namespace nelbo {

class Column;
class TDBGrid;

// Makes the column a value column: caption, right alignment, the number format of its
// decimals, 1250 wide, unbound, Tag the field name, shown as showCol says.
void FormatNumericCol(Column& column, const QString& fldname, const QString& CaptionName, const QString& FldDecSize,
                      bool ShowCol);

// Fills the value list of the column captioned `caption` with the codes and titles of the
// stub table and switches translation on (the window argument is not used).
void LoadValueItems(QWidget* window, const QString& stubTable, const QString& fldname, const QString& caption,
                    const QString& sector, TDBGrid& grid);

// Copies the stored margins, orientation and paper size into the grid's print settings.
void LoadPrintSettings(TDBGrid& grid);
// Stores the grid's print settings.
void SavePrintSettings(TDBGrid& grid);
// The preview of the selected rows, or of all rows when none is selected; its Print prints as
// PrintGrid does.
void ShowPrintPreview(TDBGrid& grid);
// Prints the selected rows, or all rows when none is selected, with the stored settings,
// saying so on the status line, the progress bar following the pages and the status bar's
// Stop key (or Esc) stopping between pages. Printer errors reach the caller.
void PrintGrid(TDBGrid& grid);
// The Print command of `window`: PrintGrid with the hourglass when a default printer is set or
// the user chose a printer or a PDF file (CheckPrinter); failures are reported with ShowError.
void PrintGridCommand(QWidget& window, TDBGrid& grid);
// The Print Preview command: ShowPrintPreview with the window's own pointer busy (the preview
// takes input); failures are reported with ShowError.
void PrintPreviewCommand(QWidget& window, TDBGrid& grid);

} // namespace nelbo
