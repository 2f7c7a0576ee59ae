/*
 * Sets up value columns and code-title lists on a grid, and moves print settings between their
 * stored form and the grid. It also runs printing and print preview as stoppable jobs. A Print
 * command runs in this order: hourglass and running job first, then the printer check, then
 * PrintGrid. PrintGrid loads the stored settings, then prints inside a StoppableJob. A false
 * result from the grid counts as stopped only when the job also reports a stop. A stopped print
 * leaves a notice on the grid, while a finished one clears the status line. Preview follows the
 * same pattern.
 */
#include "tableview/gridcolumns.h"

#include "platform/grid/tdbgrid.h"
#include "platform/win/mousepointer.h"
#include "refdata/shellhooks.h"
#include "shell/runningjob.h"
#include "shell/statusline.h"
#include "shell/stopshow.h"
#include "tableview/codetitles.h"
#include "tableview/columnplan.h"
#include "tableview/printsettings.h"

#include <QWidget>

namespace nelbo {

void FormatNumericCol(Column& column, const QString& fldname, const QString& CaptionName, const QString& FldDecSize,
                      bool ShowCol)
{
    column.setCaption(CaptionName);
    column.setAlignment(CellAlignment::Right);
    column.setVerticalAlignment(CellVerticalAlignment::Center);
    column.setNumberFormat(ValueNumberFormat(FldDecSize));
    column.setWidth(1250);
    // With no data field the column is unbound, and the Tag keeps the field name for later
    // lookups.
    column.setDataField(QString());
    column.setVisible(ShowCol);
    column.setTag(fldname);
}

void LoadValueItems(QWidget*, const QString& stubTable, const QString& fldname, const QString& caption,
                    const QString& sector, TDBGrid& grid)
{
    // The column is found by caption; with no column of that caption, nothing is loaded.
    const int index = grid.Columns().IndexOf(caption);
    if (index < 0)
        return;
    // ReadValueItems sets this flag through its last argument.
    bool translate = false;
    const QList<CodeTitle> titles = ReadValueItems(stubTable, fldname, sector, translate);
    ValueItems& items = grid.Columns().Item(index).ValueItems();
    for (const CodeTitle& title : titles)
        items.Add(title.code, title.title);
    // Translation is only ever switched on here; when the flag stays false, the list's existing
    // setting is left as it was.
    if (translate)
        items.setTranslate(true);
}

void LoadPrintSettings(TDBGrid& grid)
{
    const PrintSettings stored = ReadPrintSettings();
    PrintInfo& info = grid.PrintInfo();
    // The stored margins, orientation and page size overwrite the grid's own, so every print
    // starts from the saved settings.
    info.MarginTop = stored.MarginTop;
    info.MarginBottom = stored.MarginBottom;
    info.MarginLeft = stored.MarginLeft;
    info.MarginRight = stored.MarginRight;
    info.PageOrientation = stored.PageOrientation;
    info.PageSize = stored.PageSize;
    // Every page repeats the captions and the column headings.
    info.RepeatGridHeader = true;
    info.RepeatSplitHeaders = true;
    info.RepeatColumnHeaders = true;
}

void SavePrintSettings(TDBGrid& grid)
{
    const PrintInfo& info = grid.PrintInfo();
    PrintSettings s;
    // Margins are rounded to whole numbers for storage; for example, lround turns 720.5 into 721.
    s.MarginTop = std::lround(info.MarginTop);
    s.MarginBottom = std::lround(info.MarginBottom);
    s.MarginLeft = std::lround(info.MarginLeft);
    s.MarginRight = std::lround(info.MarginRight);
    // Orientation and page size are stored as short values.
    s.PageOrientation = static_cast<short>(info.PageOrientation);
    s.PageSize = static_cast<short>(info.PageSize);
    WritePrintSettings(s);
}

namespace {

const QString StopPrintingTip = QStringLiteral("Stop printing (Esc)");
// A stopped print sends no page: the printer's job is given up whole.
const QString PrintStoppedText = QStringLiteral("Printing was stopped; nothing was printed.");

} // namespace

void ShowPrintPreview(TDBGrid& grid)
{
    LoadPrintSettings(grid);
    bool stopped = false;
    {
        // Said once the job's show has given the status line back.
        StoppableJob printing(StopPrintingTip);
        // Any selected bookmark limits the preview to the selected rows.
        const int rows = grid.SelBookmarks().Count() > 0 ? SelectedRows : AllRows;
        // A false result that the job did not stop is not treated as stopped, so it gets no
        // stopped-print notice.
        stopped = !grid.PrintInfo().PrintPreview(rows, printing.progress()) && printing.stopped();
    }
    if (stopped)
        ShowStoppedJobNotice(&grid, PrintStoppedText);
    else
        StoppedJobNoticeEnds(&grid);
}

void PrintGrid(TDBGrid& grid)
{
    LoadPrintSettings(grid);
    // With no rows selected the whole grid prints; otherwise only the selection prints.
    const bool all = grid.SelBookmarks().Count() == 0;
    ShowStatus(all ? QStringLiteral("Printing grid") : QStringLiteral("Printing selected rows"), true);
    bool stopped = false;
    {
        StoppableJob printing(StopPrintingTip);
        stopped = !grid.PrintInfo().PrintData(all ? AllRows : SelectedRows, printing.progress()) && printing.stopped();
    }
    if (stopped)
        ShowStoppedJobNotice(&grid, PrintStoppedText);
    else
        ShowStatus(QString());
}

void PrintGridCommand(QWidget& window, TDBGrid& grid)
{
    // The hourglass stays up for the whole command, the printer check included.
    const MousePointerGuard hourglass;
    // Under way once the print dialog or the question of the pages is answered: an Esc then
    // stops the print before its first page.
    const RunningJob printing(RunningJob::AfterDialog{}, &window);
    try {
        // When CheckPrinter answers false, nothing is printed and no message is shown here.
        if (CheckPrinter(grid.PrintInfo().Printer()))
            PrintGrid(grid);
    } catch (const VbError& error) {
        ShowError(error);
    }
}

void PrintPreviewCommand(QWidget& window, TDBGrid& grid)
{
    // Only this window gets the wait cursor, not the global pointer.
    window.setCursor(Qt::WaitCursor);
    const RunningJob previewing(RunningJob::AfterDialog{}, &window);
    try {
        ShowPrintPreview(grid);
    } catch (const VbError& error) {
        ShowError(error);
    }
    // The cursor is reset on normal completion and after a reported VbError.
    window.unsetCursor();
}

} // namespace nelbo
