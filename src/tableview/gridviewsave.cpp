// The table window's Save As: the save dialog, then the grid's own writers (TXT, CSV, XLS,
// HTM), the XML writer, or the export object (MDB, DBF, WK1, WB1 and any other type), each
// with the Stop key and the progress bar while it saves.

#include "tableview/frmgridview.h"

#include "platform/grid/tdbgrid.h"
#include "platform/win/errnums.h"
#include "platform/win/mousepointer.h"
#include "platform/win/runtime.h"
#include "refdata/shellhooks.h"
#include "tableview/gridsaver.h"
#include "tableview/gridsetup.h"
#include "tableview/gridwindow.h"
#include "tableview/savejob.h"

#include <QElapsedTimer>
#include <QSplitter>

namespace nelbo {

namespace {

// How often a long save lets the window answer (the Stop key) between two moves of the bar.
constexpr qint64 EventIntervalMs = 20;

} // namespace

void frmGridView::mnuFileSaveAs_Click()
{
    const GridSaverHooks& saver = GridSaver;
    // One save at a time: a save lets other events run while it writes.
    if (Saving)
        return;
    MousePointerGuard hourglass;
    // Under way from the moment the dialog is accepted: an Esc then stops it, and the window
    // closes only once it has ended.
    RunningJob saving(RunningJob::AfterDialog{}, this);
    try {
        FileDialogOptions options = saver.DialogOptions();
        options.cancelError = true;
        const QString path = GetSaveFileName(options);
        const QString type = saver.TypeOf(path);
        DoEvents();
        // The filter pane comes back as wide as it was.
        const int paneWidth = pixelsToTwips(sssDataView->widget(0)->width());
        if (!path.isEmpty()) {
            const SaveEnd end =
                saver.SavesDirectly(type) ? saveDirectly(path, type, saving) : saveThroughExportObject(path, type, saving);
            // A failure has said why: "Saving aborted" would say the user stopped it.
            if (end != SaveEnd::Failed)
                saver.ShowOutcome(end == SaveEnd::Stopped);
        }
        SetDataViewPanes(paneWidth > 9 ? paneWidth : FilterPaneWidth, this);
        ShowStatus(QString());
    } catch (const VbError& error) {
        if (error.number() != err::DialogCancelled)
            ShowError(error);
        SetDataViewPanes(FilterPaneWidth, this);
        ShowStatus(QString());
    }
}

SaveEnd frmGridView::saveDirectly(const QString& path, const QString& type, RunningJob& job)
{
    SaveJob saving(toolButton(QStringLiteral("Stop")), Saving, m_save, job);
    if (saving.stopAsked())
        return SaveEnd::Stopped;
    return GridSaver.SaveDirect(*TDBGGridView, path, type, saving.progress());
}

SaveEnd frmGridView::saveThroughExportObject(const QString& path, const QString& type, RunningJob& job)
{
    SetDataViewPanes(0, this);
    // Kept apart from Cancelled, whose activation would unload the window mid-report.
    bool cancelled = false;
    const double rows = MaxRow().toDouble();
    ExportEvents events;
    events.FileStart = [] { SetMainProgress(1); };
    // The export object reports every row: the bar moves by whole percents, and the window
    // answers when it moves and a few times a second between.
    long shownPercent = -1;
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    events.FileProgress = [rows, &shownPercent, &sinceEvents](qint32 row) {
        const long percent = rows > 0 ? static_cast<long>(roundHalfEven(row / rows * 100)) : shownPercent;
        if (percent == shownPercent && sinceEvents.elapsed() < EventIntervalMs)
            return;
        if (rows > 0)
            SetMainProgress(percent);
        shownPercent = percent;
        DoEvents();
        sinceEvents.restart();
    };
    events.FileEnd = [] { SetMainProgress(0); };
    events.FileCancel = [&cancelled] { cancelled = true; };
    const SaveJob saving(toolButton(QStringLiteral("Stop")), Saving, m_save, job, [&events] {
        if (events.Stop)
            events.Stop();
    });
    if (saving.stopAsked())
        return SaveEnd::Stopped;
    const SaveEnd end = GridSaver.SaveThroughExportObject(*TDBGGridView, path, type, MaxRow().toLongLong(), events);
    return end == SaveEnd::Finished && cancelled ? SaveEnd::Stopped : end;
}

void frmGridView::tbStop_Click()
{
    if (m_save)
        m_save->stop();
}

} // namespace nelbo
