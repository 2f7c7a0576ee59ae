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

#include <QAction>
#include <QElapsedTimer>
#include <QSplitter>
#include <QTimer>

namespace nelbo {

namespace {

// How often a long save lets the window answer (the Stop key) between two moves of the bar.
constexpr qint64 EventIntervalMs = 20;

} // namespace

class frmGridView::SavingScope {
public:
    SavingScope(frmGridView& window, ExportEvents& events)
        : m_window(window), m_stop(window.toolButton(QStringLiteral("Stop")))
    {
        m_stop->setVisible(true);
        m_stop->setEnabled(true);
        m_window.Saving = true;
        m_window.m_export = &events;
    }
    ~SavingScope()
    {
        hideStop();
        m_window.Saving = false;
    }
    void hideStop()
    {
        m_window.m_export = nullptr;
        m_stop->setEnabled(false);
        m_stop->setVisible(false);
    }
    SavingScope(const SavingScope&) = delete;
    SavingScope& operator=(const SavingScope&) = delete;

private:
    frmGridView& m_window;
    QAction* m_stop;
};

void frmGridView::mnuFileSaveAs_Click()
{
    const GridSaverHooks& saver = GridSaver;
    // One save at a time: a save lets other events run while it writes.
    if (Saving)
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
                saveDirectly(path, type);
            else
                saveThroughExportObject(path, type);
        }
        SetDataViewPanes(paneWidth > 9 ? paneWidth : FilterPaneWidth, this);
        ShowStatus(QString());
    } catch (const VbError& error) {
        if (error.number() != err::DialogCancelled)
            ShowError(error);
        SetDataViewPanes(FilterPaneWidth, this);
        ShowStatus(QString());
    }
    if (m_closeAfterSave)
        QTimer::singleShot(0, this, [this] { unloadNow(); });
}

void frmGridView::saveDirectly(const QString& path, const QString& type)
{
    bool stopped = false;
    ExportEvents events;
    events.Stop = [&stopped] { stopped = true; };
    const SavingScope saving(*this, events);
    struct ProgressBarHidden {
        ~ProgressBarHidden() { SetMainProgress(0); }
    } hidden;
    GridSaver.SaveDirect(*TDBGGridView, path, type, [&stopped](qint64 done, qint64 total) {
        SetMainProgress(total > 0 ? std::max(1LL, roundHalfEven(double(done) / double(total) * 100)) : 1);
        DoEvents();
        return !stopped;
    });
}

void frmGridView::saveThroughExportObject(const QString& path, const QString& type)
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
    SavingScope saving(*this, events);
    const ExportEnd end = GridSaver.SaveThroughExportObject(*TDBGGridView, path, type, MaxRow().toLongLong(), events);
    saving.hideStop();
    // A failure has said why: "Saving aborted" would say the user stopped it.
    if (end != ExportEnd::Failed)
        GridSaver.ShowOutcome(end == ExportEnd::Stopped || cancelled);
}

void frmGridView::tbStop_Click()
{
    if (!Saving || !m_export || !m_export->Stop)
        return;
    m_export->Stop();
    ShowStatus(QStringLiteral("Aborting save"), true);
}

} // namespace nelbo
