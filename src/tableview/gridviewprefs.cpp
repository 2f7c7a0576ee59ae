// The display preferences applied to the table window at every activation and after the
// Preferences dialog: the program font, alternating rows, grid lines, tips (and the toolbar's
// tips), the row-number column and merged cells.

#include "tableview/frmgridview.h"

#include "platform/grid/tdbgrid.h"
#include "refdata/datalocation.h"
#include "refdata/shellhooks.h"
#include "shell/mainform.h"
#include "shell/mainmenus.h"
#include "tableview/displayprefs.h"
#include "tableview/gridsetup.h"

#include <QAction>
#include <QToolBar>

namespace nelbo {

namespace {

// The toolbar's tips while tips are on, by key in upper case.
QString PreferredToolTip(const QString& key)
{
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
    return tips.value(key.toUpper());
}

} // namespace

void frmGridView::SetPrefs(TDBGrid& grid, const QString&)
{
    try {
        const PreferencesState& p = frmPreferencesState;
        FootNotes = 0;
        if (MainFormLoaded())
            ApplyFontToControls(this, MainForm().GlobalFont);
        grid.setAlternatingRowStyle(p.GreenLineFlag != 0);
        grid.setRowDividerStyle(p.GridLineFlag);
        m_toolTips = p.ToolTipsFlag == 1;
        grid.setCellTips(m_toolTips ? CellTipsFloating : CellTipsNone);
        for (QAction* button : tbGridView->actions()) {
            const QString key = button->objectName().mid(2); // "tbOpen" is the key "Open"
            if (!m_toolTips)
                button->setToolTip(QString());
            else if (const QString tip = PreferredToolTip(key); !tip.isEmpty())
                button->setToolTip(tip);
        }
        Columns& columns = grid.Columns();
        Column& rows = columns.Item(QStringLiteral("ROW #"));
        rows.setVisible(p.ShowRowFlag == 1);
        if (p.ShowRowFlag == 1)
            grid.setLeftCol(0);
        for (int i = 0; i < columns.Count(); ++i) {
            Column& column = columns.Item(i);
            column.setMerge(p.MergeColFlag != 0);
            column.setVerticalAlignment(CellVerticalAlignment::Center);
        }
        if (VKDFlag) {
            for (const char* name : {"mnuIDataAvail", "mnuIMGeoRef", "mnuIMMaps", "mnuIMNAICSCodes"})
                if (QAction* action = MenuEntry(this, QLatin1String(name)))
                    action->setVisible(false);
        }
        grid.Refresh();
    } catch (const VbError& error) {
        ShowError(error);
    }
}

} // namespace nelbo
