// The compare window's commands: Open, Exit, Save As (with Stop), printing, Preferences,
// Customize Title, Columns, Create Column, Sort and Goto.

#include "compare/frmcompare.h"

#include "export/ivrasave.h"
#include "export/saveas.h"
#include "platform/grid/tdbgrid.h"
#include "platform/win/dialogs.h"
#include "platform/win/errnums.h"
#include "platform/win/mousepointer.h"
#include "platform/win/runtime.h"
#include "refdata/datafile.h"
#include "refdata/shellhooks.h"
#include "shell/helpservices.h"
#include "shell/mainform.h"
#include "shell/runningjob.h"
#include "tableview/columnchooser.h"
#include "tableview/columnlayout.h"
#include "tableview/createcolumn.h"
#include "tableview/displayprefs.h"
#include "tableview/gotorec.h"
#include "tableview/gridcolumns.h"
#include "tableview/gridwindow.h"
#include "tableview/preferencesdialog.h"
#include "tableview/savejob.h"
#include "tableview/sortdialog.h"

#include <QAction>

namespace nelbo {

void frmCompare::mnuFileOpen_Click()
{
    CurrentFile.clear();
    if (MainFormLoaded())
        MainForm().mnuFileOpen_Click();
}

void frmCompare::mnuFileExit_Click()
{
    unloadNow();
}

void frmCompare::mnuFileSaveAs_Click()
{
    if (Saving)
        return;
    const MousePointerGuard hourglass;
    QAction* stop = toolButton(QStringLiteral("Stop"));
    // Under way from the moment the dialog is accepted: an Esc then stops it, and the window
    // closes only once it has ended.
    RunningJob job(RunningJob::AfterDialog{}, this);
    try {
        const QString path = GetSaveFileName(SaveAsDialogOptions());
        const QString type = SaveTypeOf(path);
        DoEvents();
        if (!path.isEmpty()) {
            SaveEnd end = SaveEnd::Stopped;
            if (SaveRouteOf(type) != SaveRoute::ExportObject) {
                SaveJob saving(stop, Saving, m_save, job);
                if (!saving.stopAsked())
                    end = SaveDirect(*TDBGCompare, path, type, saving.progress());
            } else {
                ivrasave save;
                const double rows = MaxRow().toDouble();
                connect(&save, &ivrasave::FileStart, this, [] { SetMainProgress(1); });
                connect(&save, &ivrasave::FileProgress, this, [rows](qint32 row) {
                    if (rows > 0)
                        SetMainProgress(static_cast<long>(roundHalfEven(row / rows * 100)));
                    DoEvents();
                });
                connect(&save, &ivrasave::FileEnd, this, [] { SetMainProgress(0); });
                const SaveJob saving(stop, Saving, m_save, job, [&save] { save.Cancel = true; });
                if (!saving.stopAsked()) {
                    PrepareExport(save, *TDBGCompare, path, type, MaxRow().toLongLong());
                    save.Save();
                    end = save.Failed ? SaveEnd::Failed : save.Cancel || m_cancelled ? SaveEnd::Stopped : SaveEnd::Finished;
                }
                m_cancelled = false;
            }
            if (end != SaveEnd::Failed) // a failure has said why
                ShowSaveOutcome(end == SaveEnd::Stopped);
        }
    } catch (const VbError& error) {
        if (error.number() != err::DialogCancelled)
            ShowError(error);
    }
    ShowStatus(QString());
}

void frmCompare::tbStop_Click()
{
    if (m_save)
        m_save->stop();
}

void frmCompare::mnuFilePrint_Click()
{
    PrintGridCommand(*this, *TDBGCompare);
}

void frmCompare::mnuFilePrintPreview_Click()
{
    PrintPreviewCommand(*this, *TDBGCompare);
}

void frmCompare::mnuFilePageSetup_Click()
{
    TDBGrid& grid = *TDBGCompare;
    LoadPrintSettings(grid);
    // A cancelled set-up leaves the stored settings alone.
    if (grid.PrintInfo().PageSetup())
        SavePrintSettings(grid);
}

void frmCompare::mnuFileProperties_Click()
{
    ShowPreferences(false);
    if (!frmPreferencesState.Cancelled)
        SetPrefs(*TDBGCompare, QStringLiteral("1"));
    TDBGCompare->Refresh();
}

void frmCompare::mnuFTitle_Click()
{
    const QString answer =
        InputBox(QStringLiteral("Enter a title for the grid."), QStringLiteral("Customize Title"), TDBGCompare->Caption(),
                 [this] { HelpCSH().RH_ShowHelp(this, ProgramHelpFile, RoboHelp_CSH::HH_HELP_CONTEXT, 21000); });
    if (!answer.isEmpty())
        TDBGCompare->setCaption(answer.trimmed());
}

void frmCompare::mnuSelectCol_Click()
{
    if (Saving)
        return;
    const RunningJob choosing(RunningJob::AfterDialog{}, this);
    try {
        // The locked columns are listed as locked, and an answer without one returns the grid
        // to one pane, as in the table window. The answer is applied here, once: the flag is
        // not left for a later activation, where another window's answer could stand in for it.
        ChooseColumns(*TDBGCompare);
        ColSelFlag = false;
    } catch (const VbError& error) {
        ShowError(error);
    }
}

void frmCompare::mnuFCCol_Click()
{
    if (Saving)
        return;
    frmCColState.rsGrid = m_rs;
    frmCColState.grid = TDBGCompare;
    const RunningJob creating(RunningJob::AfterDialog{}, this);
    ShowCreateColumn();
}

void frmCompare::mnuFSort_Click()
{
    if (Saving)
        return;
    // The dialog moves the grid's own recordset to its first row, cancelled or not.
    frmSortState.rsGrid = m_rs;
    const RunningJob sorting(RunningJob::AfterDialog{}, this);
    ShowSortDialog();
    const QString key = frmSortState.SortKey.trimmed();
    try {
        if (!frmSortState.Cancelled && !key.isEmpty()) {
            if (sorting.stopAsked())
                throw VbError(err::OperationCancelled, QStringLiteral("Sorting was stopped."));
            m_rs->setSort(key);
            // The grid shows the new order only when told.
            TDBGCompare->ReorderRows();
        } else {
            TDBGCompare->Refresh();
        }
    } catch (const VbError& error) {
        // A sort the user stopped leaves the rows in their order.
        if (error.number() == err::OperationCancelled)
            ShowStoppedJobNotice(TDBGCompare, SortStoppedText);
        else
            ShowError(error);
    }
}

void frmCompare::GotoRec(qint64 RecNum)
{
    // Held here: the window may close while the steps let other events run.
    const jet::RecordsetPtr rs = m_rs;
    if (!HasRecords(rs))
        return;
    MoveToRecord(*rs, RecNum, MaxRow().toLongLong(), [this] { return m_unloading; });
    if (!m_unloading)
        TDBGCompare->Refresh();
}

void frmCompare::mnuFGFirst_Click()
{
    GotoRec(1);
}

void frmCompare::mnuFGLast_Click()
{
    GotoRec(0);
}

void frmCompare::mnuFGRec_Click()
{
    const RunningJob moving(RunningJob::AfterDialog{}, this);
    if (const qint64 record = AskRecordNumber(); record >= 0 && !moving.stopAsked())
        GotoRec(record);
}

void frmCompare::mnuHWhat_Click()
{
    MsgBox(QStringLiteral("Nothing"), vbOKOnly);
}

} // namespace nelbo
