#include "tableview/gridcolumns.h"

#include "platform/grid/tdbgrid.h"
#include "platform/win/mousepointer.h"
#include "refdata/shellhooks.h"
#include "shell/statusline.h"
#include "tableview/codetitles.h"
#include "tableview/columnplan.h"
#include "tableview/printsettings.h"

namespace nelbo {

void FormatNumericCol(Column& column, const QString& fldname, const QString& CaptionName, const QString& FldDecSize,
                      bool ShowCol)
{
    column.setCaption(CaptionName);
    column.setAlignment(CellAlignment::Right);
    column.setVerticalAlignment(CellVerticalAlignment::Center);
    column.setNumberFormat(ValueNumberFormat(FldDecSize));
    column.setWidth(1250);
    column.setDataField(QString());
    column.setVisible(ShowCol);
    column.setTag(fldname);
}

void LoadValueItems(QWidget*, const QString& stubTable, const QString& fldname, const QString& caption,
                    const QString& sector, TDBGrid& grid)
{
    const int index = grid.Columns().IndexOf(caption);
    if (index < 0)
        return;
    bool translate = false;
    const QList<CodeTitle> titles = ReadValueItems(stubTable, fldname, sector, translate);
    ValueItems& items = grid.Columns().Item(index).ValueItems();
    for (const CodeTitle& title : titles)
        items.Add(title.code, title.title);
    if (translate)
        items.setTranslate(true);
}

void LoadPrintSettings(TDBGrid& grid)
{
    const PrintSettings stored = ReadPrintSettings();
    PrintInfo& info = grid.PrintInfo();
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
    s.MarginTop = std::lround(info.MarginTop);
    s.MarginBottom = std::lround(info.MarginBottom);
    s.MarginLeft = std::lround(info.MarginLeft);
    s.MarginRight = std::lround(info.MarginRight);
    s.PageOrientation = static_cast<short>(info.PageOrientation);
    s.PageSize = static_cast<short>(info.PageSize);
    WritePrintSettings(s);
}

void ShowPrintPreview(TDBGrid& grid)
{
    LoadPrintSettings(grid);
    grid.PrintInfo().PrintPreview(grid.SelBookmarks().Count() > 0 ? SelectedRows : AllRows);
}

void PrintGrid(TDBGrid& grid)
{
    LoadPrintSettings(grid);
    if (grid.SelBookmarks().Count() == 0) {
        ShowStatus(QStringLiteral("Printing grid"), true);
        grid.PrintInfo().PrintData(AllRows);
    } else {
        ShowStatus(QStringLiteral("Printing selected rows"), true);
        grid.PrintInfo().PrintData(SelectedRows);
    }
    ShowStatus(QString(), false);
}

void PrintGridCommand(TDBGrid& grid)
{
    const MousePointerGuard hourglass;
    try {
        if (CheckPrinter(grid.PrintInfo().Printer()))
            PrintGrid(grid);
    } catch (const VbError& error) {
        ShowError(error);
    }
}

} // namespace nelbo
