/*
 * Sets up the grid windows. It fetches rows asynchronously into a recordset plus a clone and binds
 * them to the grid, and it can later close and unbind both. It rebuilds the grid with a leading
 * row-number column and styled captions. It applies the stored display preferences: the main
 * form's font, row styles, tips, row-number visibility and merged columns. It can also select
 * every row through a clone, and it shows or hides the filter pane of the data view and sets its
 * width in twips.
 */
#include "tableview/gridsetup.h"

#include "platform/grid/tdbgrid.h"
#include "platform/win/mousepointer.h"
#include "platform/win/runtime.h"
#include "refdata/datalocation.h"
#include "refdata/lookups.h"
#include "refdata/shellhooks.h"
#include "shell/mainform.h"
#include "tableview/displayprefs.h"
#include "tableview/gotorec.h"
#include "tableview/headcols.h"
#include "tableview/toolbarkeys.h"

#include <QMenu>
#include <QMenuBar>
#include <QSplitter>

namespace nelbo {

namespace {

// Menus keep the desktop's font: the program font is for the window's controls.
bool inMenus(const QWidget* control)
{
    // The control and each of its ancestors are checked; any menu or menu bar above it counts.
    for (const QWidget* w = control; w; w = w->parentWidget())
        if (qobject_cast<const QMenu*>(w) || qobject_cast<const QMenuBar*>(w))
            return true;
    return false;
}

// The grid windows' toolbar tips while tips are on, by key in upper case; a key not named
// here (the compare window's map key) keeps its own.
const QHash<QString, QString>& gridToolbarTips()
{
    // Built once on first call and shared by every window afterwards.
    static const QHash<QString, QString> tips{
        {QStringLiteral("OPEN"), QStringLiteral("Open New File")},
        {QStringLiteral("SAVE"), QStringLiteral("Save current grid")},
        {QStringLiteral("PRINT"), QStringLiteral("Print current grid")},
        {QStringLiteral("SORT"), QStringLiteral("Sort current grid")},
        {QStringLiteral("GRIDSEP"), QStringLiteral("Expand/Collapse filter pane")},
        {QStringLiteral("EXPAND"), QStringLiteral("Expand")},
        {QStringLiteral("FOOTNOTE"), QStringLiteral("Toggle Footnotes Description Window")},
        {QStringLiteral("COMPARE"), QStringLiteral("Compare Geographic level")},
        {QStringLiteral("STOP"), QStringLiteral("Stop")},
    };
    return tips;
}

double gridFontSize()
{
    bool ok = false;
    const double size = MainFormLoaded() ? MainForm().FontSize.toDouble(&ok) : 0;
    // The size falls back to 10 when there is no main form, or when FontSize is not a number or is
    // not positive; for example, "abc" gives 10.
    return ok && size > 0 ? size : 10;
}

QPixmap auxilPicture(const QString& name)
{
    // A missing file gives a null pixmap, so the caption is drawn with no picture.
    return QPixmap(AuxilPath + name);
}

} // namespace

void FetchGridAsync(TDBGrid& grid, const jet::ConnectionPtr& connection, jet::RecordsetPtr& recordset,
                    jet::RecordsetPtr& clone, const QString& sql)
{
    const MousePointerGuard hourglass;
    // A fetch still running is cancelled before the same recordset is reopened.
    if (recordset && (recordset->State() & jet::adStateFetching))
        recordset->Cancel();
    // An existing recordset is reused; a new one is made only when there is none.
    if (!recordset)
        recordset = jet::Recordset::create();
    // Opening replaces the rows only once the new ones are had: a stopped fetch leaves them.
    recordset->Open(sql, connection, jet::adOpenStatic, jet::adLockReadOnly, jet::adAsyncFetch);
    // The clone is taken after Open, so it shares the newly opened rows.
    clone = recordset->Clone();
    grid.setDataSource(recordset); // binds the rows
}

QString SplitCaptionOf(const QString& title, const QString& program, bool vkd)
{
    // With vkd set and a program other than "AA", the caption is the text after the first colon,
    // trimmed. For example, "Table 3: Population" gives "Population"; a title with no colon is
    // only trimmed.
    if (!vkd || program == QLatin1String("AA"))
        return title;
    const int colon = title.indexOf(QLatin1Char(':'));
    return (colon < 0 ? title : title.mid(colon + 1)).trimmed();
}

void ReleaseGridRecordsets(TDBGrid& grid, jet::RecordsetPtr& recordset, jet::RecordsetPtr& clone)
{
    for (jet::RecordsetPtr* rs : {&recordset, &clone})
        if (*rs && (*rs)->State() != jet::adStateClosed)
            (*rs)->Close();
    // The grid is unbound before the pointers are released, so it never keeps a recordset that is
    // being dropped.
    grid.setDataSource(nullptr);
    recordset.reset();
    clone.reset();
}

void InitGrid(TDBGrid& grid, const QString& program, const QString& title)
{
    // Every existing column is removed, so the row-number column ends up first.
    while (grid.Columns().Count() > 0)
        grid.Columns().Remove(0);
    Column& rows = grid.Columns().Add(0);
    rows.setCaption(QStringLiteral("Row #"));
    rows.setWidth(700);
    rows.setTag(QStringLiteral("Rows"));
    rows.setAlignment(CellAlignment::Right);
    // Here any nonzero ShowRowFlag shows the column, while ApplyDisplayPrefs shows it only when
    // the flag is exactly 1.
    rows.setVisible(frmPreferencesState.ShowRowFlag != 0);
    QString rowField = QStringLiteral("Rows");
    AddHeadCol(rowField, QStringLiteral("Row numbers"), QStringLiteral("R"), QStringLiteral("Rows_F"), QStringLiteral("ROW #"),
               QStringLiteral("Row Number"), 10, 11);

    grid.setRecordSelectors(true);
    // The grid caption is set only for a program found in ProgramHash; otherwise the previous
    // caption stays.
    if (!program.isEmpty() && ProgramHash.Contains(program))
        grid.setCaption(ProgramHash.Item(program));
    grid.setCellTips(CellTipsFloating);

    Style caption;
    // The caption's font is two points above the grid font; for example, 10 gives 12.
    caption.FontSize = gridFontSize() + 2;
    caption.BackgroundPicture = auxilPicture(QStringLiteral("gradient_main.bmp"));
    caption.BackgroundPictureDrawMode = PictureStretch;
    caption.ForeColor = QColor(0xFF, 0xFF, 0xFF);
    caption.Bold = true;
    grid.setCaptionStyle(caption);

    Split& data = grid.Splits().Item(0);
    Style splitCaption;
    splitCaption.FontSize = gridFontSize();
    splitCaption.BackgroundPicture = auxilPicture(QStringLiteral("gradient_sub.bmp"));
    splitCaption.BackgroundPictureDrawMode = PictureStretch;
    data.setCaptionStyle(splitCaption);
    data.setCaption(SplitCaptionOf(title, program, VKDFlag));
}

void ApplyFontToControls(QWidget* window, const QFont& font)
{
    if (!window)
        return;
    // findChildren reaches every descendant, not just direct children.
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (inMenus(control))
            continue;
        control->setFont(font);
        // Grids also get the font on their headings, which setFont alone leaves as they were.
        if (auto* grid = qobject_cast<TDBGrid*>(control))
            grid->setHeadFont(font);
    }
}

void SetAlternatingRowColours(TDBGrid& grid)
{
    Style even;
    // Even rows get a cyan background and odd rows the palette's base colour, both with the
    // palette's text colour.
    even.BackColor = QColor(0, 255, 255);
    even.ForeColor = grid.palette().color(QPalette::Text);
    Style odd;
    odd.BackColor = grid.palette().color(QPalette::Base);
    odd.ForeColor = even.ForeColor;
    grid.setEvenRowStyle(even);
    grid.setOddRowStyle(odd);
}

void ApplyDisplayPrefs(QWidget* window, TDBGrid& grid, QToolBar* toolbar)
{
    const PreferencesState& p = frmPreferencesState;
    if (MainFormLoaded())
        ApplyFontToControls(window, MainForm().GlobalFont);
    grid.setAlternatingRowStyle(p.GreenLineFlag != 0);
    grid.setRowDividerStyle(p.GridLineFlag);
    // Tips are shown only when ToolTipsFlag is exactly 1; any other value hides them on the grid
    // and the toolbar.
    const bool tipsShown = p.ToolTipsFlag == 1;
    grid.setCellTips(tipsShown ? CellTipsFloating : CellTipsNone);
    SetToolbarTips(toolbar, tipsShown, gridToolbarTips());
    Columns& columns = grid.Columns();
    // A table whose load stopped early has no row-number column yet: its error is told already.
    if (const int rowNumbers = columns.IndexOf(QStringLiteral("ROW #")); rowNumbers >= 0) {
        columns.Item(rowNumbers).setVisible(p.ShowRowFlag == 1);
        // Scrolling to the first column brings the row-number column into view.
        if (p.ShowRowFlag == 1)
            grid.setLeftCol(0);
    }
    for (int i = 0; i < columns.Count(); ++i) {
        Column& column = columns.Item(i);
        // Merging follows MergeColFlag for every column, the row-number column included.
        column.setMerge(p.MergeColFlag != 0);
        column.setVerticalAlignment(CellVerticalAlignment::Center);
    }
    grid.Refresh();
}

void SelectAllRows(TDBGrid& grid, const jet::RecordsetPtr& rs)
{
    if (!HasRecords(rs))
        return;
    try {
        // The real recordset ends on its first row, while a clone walks all the rows so that rs
        // does not move.
        rs->MoveFirst();
        const jet::RecordsetPtr rows = rs->Clone();
        SelBookmarks& marks = grid.SelBookmarks();
        // Bookmarks are added to whatever is already selected.
        for (rows->MoveFirst(); !rows->EOF(); rows->MoveNext())
            marks.Add(rows->bookmark());
        grid.Refresh();
    } catch (const VbError& error) {
        ShowError(error);
    }
}

void SetDataViewPanes(int width, QWidget* window)
{
    auto* splitter = window->findChild<QSplitter*>(QStringLiteral("sssDataView"));
    const QStringList names{QStringLiteral("lblHeader"), QStringLiteral("cboCategory"), QStringLiteral("ssGridTree"),
                            QStringLiteral("sscmdReset"), QStringLiteral("lstShop")};
    // A width of 9 or less hides the filter pane and its controls; for example, 0 collapses it.
    const bool shown = width > 9;
    for (const QString& name : names)
        if (auto* control = window->findChild<QWidget*>(name))
            control->setVisible(shown);
    // The named controls are shown or hidden even when there is no splitter to size.
    if (!splitter || splitter->count() < 2)
        return;
    splitter->widget(0)->setVisible(shown);
    const int pane = twipsToPixels(width);
    // The second pane always gets at least one pixel. For example, with a 400-pixel splitter and a
    // 150-pixel pane the sizes are 150 and 250. With a 100-pixel splitter they become 150 and 1.
    const int total = std::max(splitter->width(), pane + 1);
    splitter->setSizes({pane, total - pane});
}

} // namespace nelbo
