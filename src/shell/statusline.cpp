/*
 * Routes status text and error boxes to the main window's "pnlStatus" panel and tracks jobs that
 * own the status line. Each JobStatusLine adds an entry holding the line's text at its creation
 * and its EventTurn. MainShowStatus updates the newest entry while that turn is current; when
 * other code clears the line during the job, it puts back the job's text instead of the office
 * text. InstallShellHooks wires these functions into shellHooks, and the record panel remembers
 * which window last wrote it.
 */
#include "shell/statusline.h"

#include "platform/win/dialogs.h"
#include "platform/win/files.h"
#include "platform/win/mousepointer.h"
#include "platform/win/runtime.h"
#include "platform/win/settings.h"
#include "refdata/datalocation.h"
#include "refdata/homefolder.h"
#include "refdata/shellhooks.h"
#include "shell/importprogress.h"
#include "shell/mainform.h"
#include "shell/mainsettings.h"
#include "shell/querywait.h"
#include "shell/startup.h"
#include "shell/statusbar.h"

#include <QLabel>
#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>

namespace nelbo {

namespace {
const QString CRLF = QStringLiteral("\r\n");
}

QString OfficeText()
{
    return VKDFlag ? QStringLiteral("Kestrum \u2022 U.S. Baldorn") : QStringLiteral("US Zentrabel");
}

QString ErrorBoxText(long number, const QString& description)
{
    // Example: number 53 with "File not found" gives the heading, a blank line, the description,
    // then "Number: 53", each line joined by CR LF.
    return QStringLiteral("The following Error occurred:") + CRLF + CRLF + description + CRLF +
           QStringLiteral("Number: ") + QString::number(number);
}

namespace {

// One entry for each live JobStatusLine, in order of creation.
struct JobLine {
    const JobStatusLine* job;
    EventTurn turn; // where the job's own code runs
    QString text;   // what it shows
};

QList<JobLine>& jobLines()
{
    static QList<JobLine> all;
    return all;
}

QLabel* statusPanel()
{
    // Null until the main window is loaded and after it is gone.
    return MainFormLoaded() ? MainForm().sbStatusBar()->Panel(QStringLiteral("pnlStatus")) : nullptr;
}

void showOnStatusLine(const QString& shown)
{
    if (!MainFormLoaded())
        return; // nothing to write on before start-up or after shutdown
    statusPanel()->setText(shown);
    MainForm().sbStatusBar()->repaint();
}

} // namespace

JobStatusLine::JobStatusLine()
{
    const QLabel* panel = statusPanel();
    // Saves the panel's current text so that a clear from elsewhere shows it again; empty when
    // there is no panel.
    jobLines().append({this, EventTurn(), panel ? panel->text() : QString()});
}

JobStatusLine::~JobStatusLine()
{
    // Removes the entry by identity, so jobs may end in any order.
    jobLines().removeIf([this](const JobLine& line) { return line.job == this; });
}

void MainShowStatus(const QString& text, bool busy)
{
    // Only the newest job is consulted.
    JobLine* job = jobLines().isEmpty() ? nullptr : &jobLines().last();
    const bool jobsOwn = job && job->turn.isCurrent();
    // A clear from outside the newest job's turn restores that job's text and leaves its entry
    // unchanged.
    if (job && !jobsOwn && text.isEmpty()) {
        showOnStatusLine(job->text);
        return;
    }
    QString shown = text;
    if (text.isEmpty()) {
        MousePointerGuard::restoreAll();
        shown = OfficeText();
    } else if (busy) {
        shown = text + BusySuffix;
    }
    // Records what the owning job now shows, so that a later outside clear restores it.
    if (jobsOwn)
        job->text = shown;
    showOnStatusLine(shown);
}

void MainShowError(long number, const QString& description)
{
    MousePointerGuard::restoreAll();
    // Clearing first makes the modal box appear over the office text rather than a busy one.
    MainShowStatus(QString(), false);
    MsgBox(ErrorBoxText(number, description), vbOKOnly);
}

void InstallShellHooks()
{
    ShellHooks& hooks = shellHooks();
    hooks.showStatus = MainShowStatus;
    hooks.showError = MainShowError;
    hooks.initProgram = InitProgram;
    hooks.addRecentFile = AddRecentFile;
    InstallImportProgress();
    InstallQueryWaiter();
    setSettingsFailureHandler([](const QString& text) {
        // The settings in a home already said to be full or read-only are part of what it cannot keep.
        if (!HomeFullText().isEmpty() && !WriteRefusedReason(settingsFolder()).isEmpty())
            return;
        MsgBox(text, vbExclamation + vbOKOnly);
    });
}

namespace {

const char* const RecordsOwner = "nelboRecordsOwner";

QLabel* recordPanel()
{
    return MainFormLoaded() ? MainForm().sbStatusBar()->Panel(QStringLiteral("pnlRecs")) : nullptr;
}

} // namespace

void ShowRecordPosition(const QWidget* owner, const QString& text)
{
    if (QLabel* panel = recordPanel()) {
        panel->setText(text);
        // The owner's address is stored as an integer; it is only compared, never dereferenced.
        panel->setProperty(RecordsOwner, QVariant::fromValue(reinterpret_cast<quintptr>(owner)));
    }
}

void ClearRecordPosition(const QWidget* owner)
{
    QLabel* panel = recordPanel();
    // Only the window that last wrote the panel can clear it; a stale owner leaves another
    // window's text in place.
    if (panel && panel->property(RecordsOwner).value<quintptr>() == reinterpret_cast<quintptr>(owner))
        ShowRecordPosition(nullptr, QString());
}

bool CheckPrinter(QPrinter& printer)
{
    // With a default printer present, the printer object is left untouched.
    if (!QPrinterInfo::defaultPrinter().isNull())
        return true;
    // With no default printer, output goes to a PDF in the home folder unless a PDF file is
    // already set. Example: docName "Report" gives Report.pdf there, and an empty docName gives
    // print.pdf.
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString name = printer.docName().isEmpty() ? QStringLiteral("print") : printer.docName();
        printer.setOutputFileName(QDir::homePath() + QLatin1Char('/') + name + QStringLiteral(".pdf"));
    }
    // Short enough for the dialog's title bar: the dialog itself offers the printers.
    return PrinterSetup(printer, NoPrinterTitle);
}

} // namespace nelbo
