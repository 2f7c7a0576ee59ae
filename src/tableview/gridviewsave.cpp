// The table window's Save As: the save dialog, then the grid's own writers (TXT, CSV, XLS,
// HTM), the XML writer, or the export object (MDB, DBF, WK1, WB1 and any other type) with the
// Stop key and the progress bar while it saves.

#include "tableview/frmgridview.h"

#include "platform/grid/tdbgrid.h"
#include "platform/win/errnums.h"
#include "platform/win/mousepointer.h"
#include "platform/win/runtime.h"
#include "refdata/shellhooks.h"
#include "tableview/gridsaver.h"
#include "tableview/gridsetup.h"
#include "tableview/gridwindow.h"

#include <QAction>
#include <QSplitter>
#include <QTimer>

namespace nelbo {

void frmGridView::mnuFileSaveAs_Click()
{
    const GridSaverHooks& saver = GridSaver;
    // One save at a time: the export object lets other events run while it saves.
    if (Saving || !saver.DialogOptions || !saver.TypeOf || !saver.SavesDirectly || !saver.SaveDirect ||
        !saver.SaveThroughExportObject || !saver.ShowOutcome)
        return;
    MousePointerGuard hourglass;
    try {
        FileDialogOptions options = saver.DialogOptions();
        options.cancelError = true;
        const QString path = GetSaveFileName(options);
        const QString type = saver.TypeOf(path);
        DoEvents();
        // The filter pane comes back as wide as it was.
        const int paneWidth = pixelsToTwips(sssDataView->widget(0)->width());
        if (!path.isEmpty()) {
            if (saver.SavesDirectly(type))
                saver.SaveDirect(*TDBGGridView, path, type);
            else
                saveThroughExportObject(path, type);
        }
        SetDataViewPanes(paneWidth > 9 ? paneWidth : FilterPaneWidth, this);
        ShowStatus(QString());
    } catch (const VbError& error) {
        Saving = false;
        if (error.number() != err::DialogCancelled)
            ShowError(error);
        SetDataViewPanes(FilterPaneWidth, this);
        ShowStatus(QString());
    }
    if (m_closeAfterSave)
        QTimer::singleShot(0, this, [this] { unloadNow(); });
}

void frmGridView::saveThroughExportObject(const QString& path, const QString& type)
{
    SetDataViewPanes(0, this);
    QAction* stop = toolButton(QStringLiteral("Stop"));
    stop->setVisible(true);
    stop->setEnabled(true);
    Saving = true;
    // Kept apart from Cancelled, whose activation would unload the window mid-report.
    bool cancelled = false;
    const double rows = MaxRow().toDouble();
    ExportEvents events;
    events.FileStart = [] { SetMainProgress(1); };
    events.FileProgress = [rows](qint32 row) {
        if (rows > 0)
            SetMainProgress(static_cast<long>(roundHalfEven(row / rows * 100)));
        DoEvents();
    };
    events.FileEnd = [] { SetMainProgress(0); };
    events.FileCancel = [&cancelled] { cancelled = true; };
    m_export = &events;
    bool aborted = true;
    try {
        aborted = GridSaver.SaveThroughExportObject(*TDBGGridView, path, type, MaxRow().toLongLong(), events);
    } catch (...) {
        m_export = nullptr;
        stop->setEnabled(false);
        stop->setVisible(false);
        throw;
    }
    m_export = nullptr;
    stop->setEnabled(false);
    stop->setVisible(false);
    GridSaver.ShowOutcome(aborted || cancelled);
    Saving = false;
}

void frmGridView::tbStop_Click()
{
    if (!Saving || !m_export || !m_export->Stop)
        return;
    m_export->Stop();
    ShowStatus(QStringLiteral("Aborting save"), true);
}

} // namespace nelbo
