#pragma once
// Every message box and common dialog of the program goes through these calls, so that
// tests can answer them through the DialogResponder (dialogresponder.h) and no test ever
// waits for a person.

#include <QString>

#include <functional>

class QDialog;
class QPrinter;

namespace nelbo {

// Buttons, icon and default button of a message box; add one of each group.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

// The button the user chose.
enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// An empty title means the program's title (QCoreApplication::applicationName()).
int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = {});

// While one lives, `before` runs before each message box that the code running now shows itself,
// not before one of what the user starts while that code lets the windows answer (EventTurn,
// runtime.h): a job that its own box ends (a save that failed) puts its show to rest first.
class BeforeOwnBoxes {
public:
    explicit BeforeOwnBoxes(std::function<void()> before);
    ~BeforeOwnBoxes();
    BeforeOwnBoxes(const BeforeOwnBoxes&) = delete;
    BeforeOwnBoxes& operator=(const BeforeOwnBoxes&) = delete;
};

// While one lives, `accepted` runs the moment the user accepts a dialog that the code running now
// shows (OK, Yes, a file chosen), before any key or click that follows is read: the work that the
// dialog asked for is under way from then on (shell/runningjob.h).
class WhenDialogAccepted {
public:
    explicit WhenDialogAccepted(std::function<void()> accepted);
    ~WhenDialogAccepted();
    WhenDialogAccepted(const WhenDialogAccepted&) = delete;
    WhenDialogAccepted& operator=(const WhenDialogAccepted&) = delete;
};

// The text typed, or empty on Cancel. With a help action the box has a Help button that runs it.
QString InputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {},
                 const std::function<void()>& help = {});

// The chosen folder (file-system folders only), or empty on Cancel.
QString BrowseForFolder(const QString& prompt, const QString& startFolder = {});

struct FileDialogOptions {
    QString title;
    QString filter;        // the program's form: "Access Files (*.MDB)|*.MDB|All Files|*.*"
    int filterIndex = 1;   // 1-based entry of filter shown first
    QString initDir;
    QString fileName;      // initial file name, without folder
    bool overwritePrompt = true; // save dialog: ask before replacing an existing file
    bool cancelError = false;    // Cancel throws VbError err::DialogCancelled instead of returning empty
    // Save dialog: the file name takes the extension of the type shown (the first pattern's),
    // when it is first offered, when the user picks another type, and when it is typed without.
    bool typeExtension = false;
};

// The extension of a filter entry's first pattern ("*.mdb" gives "mdb"); empty for "*" or "*.*".
QString filterExtension(const QString& filter, int filterIndex);

// The chosen path, or empty on Cancel (unless cancelError is set).
QString GetOpenFileName(const FileDialogOptions& options);
QString GetSaveFileName(const FileDialogOptions& options);

// "Desc|*.a;*.b|Desc2|*.x" -> "Desc (*.a *.b *.A *.B);;Desc2 (*.x *.X)". Patterns match either case,
// since discs copied from Windows keep whatever case they had.
QString toQtNameFilters(const QString& filter);

struct FontChoice {
    QString name;
    double size = 0;
    bool bold = false;
    bool italic = false;
};

// Shows the font dialog starting from font; on OK writes the choice back and returns true.
bool ChooseFont(FontChoice& font);

// Printer set-up (the print dialog, titled as given) and page set-up over printer; true when
// the user confirmed.
bool PrinterSetup(QPrinter& printer, const QString& title = QStringLiteral("Print Setup"));
bool PageSetup(QPrinter& printer);

// Shows one of the program's own dialogs modally; returns the exec result (QDialog::Accepted or Rejected).
int showModal(QDialog& dialog);

} // namespace nelbo
