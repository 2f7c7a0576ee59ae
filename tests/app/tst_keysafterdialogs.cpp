// Keys reach the window the user works in once a dialog over it has closed, on a real X server
// with a window manager: the Esc that a person presses while the work the dialog asked for runs
// (a save after its Save As dialog and "Replace it?" box, a sort, a move to a row, a print),
// or pressed at once after the answer, before the work has begun, stops that work, and the
// window stays; so whether the dialog was opened by a shortcut, by the menu's access keys or by
// the mouse. Every key goes through the X server to whatever window holds the focus; the window
// manager, not the program, decides where a closed dialog leaves it.

#include "../compare/comparefixture.h"
#include "../shell/discfixture.h"
#include "personatkeyboard.h"
#include "realdisplay.h"

#include "app/programwindows.h"
#include "platform/help/helpviewer.h"
#include "platform/win/focusreturn.h"
#include "shell/about.h"
#include "shell/mainform.h"
#include "shell/querywait.h"
#include "shell/startup.h"
#include "shell/statusbar.h"
#include "shell/stopshow.h"
#include "tableview/createcolumn.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace nelbo;
using namespace nelbo::test;

namespace {

// As large as a table of the census gets: its jobs run long enough for a person to stop them.
constexpr int LargeRows = 1000000;
const char* const LargeTableVariable = "NELBO_LARGE_TABLE";
const QByteArray FileAsItWas = "the file as it was\n";

QString statusText()
{
    return MainForm().sbStatusBar()->Panel(QStringLiteral("pnlStatus"))->text();
}

// The window in front, once the X server gives it the keyboard and a control of it has the
// focus: keys pressed before would be lost.
template <class Window>
Window* activeOf()
{
    auto* window = qobject_cast<Window*>(QApplication::activeWindow());
    return window && KeyboardIsWith(window) && window->isAncestorOf(QApplication::focusWidget()) ? window : nullptr;
}

// A message box in front whose text holds `words`.
QMessageBox* activeBox(const QString& words = {})
{
    QMessageBox* box = activeOf<QMessageBox>();
    return box && box->text().contains(words) ? box : nullptr;
}

// A dialog of that title in front.
bool dialogOpen(const char* title)
{
    const QDialog* dialog = activeOf<QDialog>();
    return dialog && dialog->windowTitle() == QLatin1String(title);
}

// The file dialog's name field, when it has the keyboard.
QLineEdit* nameField()
{
    return activeOf<QFileDialog>() ? qobject_cast<QLineEdit*>(QApplication::focusWidget()) : nullptr;
}

// The text of the field that has the keyboard in the dialog in front.
QString typedText()
{
    const auto* field = activeOf<QDialog>() ? qobject_cast<QLineEdit*>(QApplication::focusWidget()) : nullptr;
    return field ? field->text() : QString();
}

// Whether the menu in front is the one of that caption ("For&mat"); a key pressed before it
// shows goes to the window below.
bool menuOpen(const char* caption)
{
    const auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu && menu->title() == QLatin1String(caption);
}

// Whether the child window of the main window has the keyboard: the main window in front, the
// child its active window, a control of the child focused.
bool holdsKeyboard(const QWidget* child)
{
    const QMdiSubWindow* active = MainForm().mdiArea()->activeSubWindow();
    return child && QApplication::activeWindow() == &MainForm() && KeyboardIsWith(&MainForm()) && active &&
           active->widget() == child && child->isAncestorOf(QApplication::focusWidget());
}

// A path typed into the file dialog in front and taken. Tab closes the list of names that the
// typed one matches, or leaves the field: either way Enter then takes the name.
QList<PersonAtKeyboard::Step> typePath(const char* dialog, const QString& path)
{
    return {{dialog, [] { return nameField(); }, {"key", "ctrl+a", "type", path}},
            {"the name typed", [path] { return nameField() && nameField()->text() == path; }, {"key", "Tab"}},
            {"the name taken", [] { return activeOf<QFileDialog>() && !QApplication::activePopupWidget(); }, {"key", "Return"}}};
}

// The rows that the compare window shows (industry 54 by state) grown to a few hundred
// thousand, so that its save runs well after an Esc pressed 100 ms after the save's dialog.
bool growCompareRows(const QString& table)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(table).constData(), &db) == SQLITE_OK;
    for (int doubling = 0; ok && doubling < 5; ++doubling)
        ok = sqlite3_exec(db, "INSERT INTO TL0200A1 SELECT * FROM TL0200A1 WHERE NAICS2002 = '54' AND GEOTYPE = '02'",
                          nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be read)");
}

} // namespace

class TestKeysAfterDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void anEscStopsTheSaveAfterItsDialogs_data();
    void anEscStopsTheSaveAfterItsDialogs();
    void anEscStopsTheJobAfterItsDialog_data();
    void anEscStopsTheJobAfterItsDialog();
    void escClosesTheTableAfterItsDialog_data();
    void escClosesTheTableAfterItsDialog();
    void aWindowOpenedFromADialogStaysInFront();
    void theKeyboardIsBackAsTheServerHasIt();

private:
    void passOnTheDisplay() const;
    QPointer<frmGridView> openLarge();

    // The test's own run.
    RealDisplay m_display;
    TempFolder m_folder;
    QString m_large;
    // The run on the display.
    std::unique_ptr<DiscCopy> m_disc;
};

void TestKeysAfterDialogs::initTestCase()
{
    if (!RealDisplay::here()) {
        QVERIFY2(m_display.start(), qPrintable(m_display.failure));
        m_large = grownTable(m_folder, QStringLiteral("TL0200A1"), LargeRows);
        QVERIFY(!m_large.isEmpty());
        QVERIFY(growCompareRows(m_large));
        return;
    }
    InstallProgramWindows();
    m_disc = startOnDiscCopy(QStringLiteral("Nelbo02"), QStringLiteral("nelbo02"));
    QVERIFY(m_disc);
    QVERIFY(LoadMainForm());
    MainForm().show();
    // Every query shows its Stop key at once, so that a person may stop even a quick one.
    SetQueryShowDelay(0);
    // A person answers every dialog from here on.
    DialogResponder::instance().deactivate();
}

void TestKeysAfterDialogs::cleanup()
{
    if (!RealDisplay::here() || !MainFormLoaded())
        return;
    for (QMdiSubWindow* frame : MainForm().mdiArea()->subWindowList())
        frame->close();
    settle();
}

void TestKeysAfterDialogs::passOnTheDisplay() const
{
    m_display.passThere({{LargeTableVariable, QFile::encodeName(m_large)}});
}

// The large table, opened by File Open as a person does.
QPointer<frmGridView> TestKeysAfterDialogs::openLarge()
{
    const QString path = qEnvironmentVariable(LargeTableVariable);
    const auto opened = [] {
        const QMdiSubWindow* active = MainForm().mdiArea()->activeSubWindow();
        return active ? qobject_cast<frmGridView*>(active->widget()) : nullptr;
    };
    PersonAtKeyboard person(
        QList<PersonAtKeyboard::Step>{{"the main window in front", [] { return QApplication::activeWindow() == &MainForm() && KeyboardIsWith(&MainForm()); }, {"key", "ctrl+o"}}} +
        typePath("the Open dialog", path));
    [&] { NELBO_PERSON_DONE(person, opened() && holdsKeyboard(opened()) && !JobRunsOrJustEnded()); }();
    return opened();
}

void TestKeysAfterDialogs::anEscStopsTheSaveAfterItsDialogs_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("opened"); // how the Save As dialog is opened
    QTest::addColumn<int>("ms");         // the Esc that many milliseconds after Yes; -1: once the save shows
    for (const char* window : {"table", "compare"}) {
        // The export object's route, the grid's own writers, and (the table window's) XML writer.
        QTest::addRow("%s, MDB", window) << window << "old.mdb" << "shortcut" << -1;
        QTest::addRow("%s, CSV", window) << window << "old.csv" << "shortcut" << -1;
        // The Esc in the moment between the dialog's close and the save's start.
        for (int ms : {0, 20, 50, 100})
            QTest::addRow("%s, CSV, Esc %d ms after Yes", window, ms) << window << "old.csv" << "shortcut" << ms;
        // The dialog opened from the menu: the menu bar took the keyboard for it.
        for (const char* opened : {"access keys", "Alt, then access keys", "mouse"})
            QTest::addRow("%s, CSV, opened by %s", window, opened) << window << "old.csv" << opened << -1;
    }
    QTest::newRow("table, XML") << "table" << "old.xml" << "shortcut" << -1;
}

// Save As onto a file that exists, Yes to "Replace it?", then Esc, whenever it comes after the
// Yes: the save stops, the file is as it was, the window stays.
void TestKeysAfterDialogs::anEscStopsTheSaveAfterItsDialogs()
{
    if (!RealDisplay::here())
        return passOnTheDisplay();
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(QString, opened);
    QFETCH(int, ms);
    QPointer<frmGridView> table = openLarge();
    QVERIFY(table);
    QPointer<frmCompare> compare;
    if (window == QLatin1String("compare")) {
        compare = compareFrom(*table, QStringLiteral("54"), QStringLiteral("02"));
        QVERIFY(compare);
    }
    QPointer<QWidget> saver = compare ? static_cast<QWidget*>(compare) : table.data();
    const auto saving = [&] { return compare ? compare->Saving : table && table->Saving; };
    QList<PersonAtKeyboard::Step> openDialog;
    if (opened == QLatin1String("shortcut"))
        openDialog = {{"the window in front", [&] { return holdsKeyboard(saver); }, {"key", "ctrl+s"}}};
    else if (opened == QLatin1String("access keys"))
        openDialog = {{"the window in front", [&] { return holdsKeyboard(saver); }, {"key", "alt+f"}},
                      {"the File menu", [] { return menuOpen("&File"); }, {"key", "a"}}};
    else if (opened == QLatin1String("Alt, then access keys"))
        openDialog = {{"the window in front", [&] { return holdsKeyboard(saver); }, {"key", "alt"}},
                      {"the menu bar with the keyboard", [] { return qobject_cast<QMenuBar*>(QApplication::focusWidget()); },
                       {"key", "f"}},
                      {"the File menu", [] { return menuOpen("&File"); }, {"key", "a"}}};
    else
        openDialog = {{"the window in front", [&] { return holdsKeyboard(saver); }, clickMenu("&File")},
                      {"the File menu", [] { return menuOpen("&File"); }, clickEntry("Save &As...")}};
    // Yes, then Esc: pressed on together, or once the save shows that it runs.
    QList<PersonAtKeyboard::Step> yesThenEsc;
    const auto replaceBox = [] { return activeBox(QStringLiteral("already exists. Replace it?")); };
    if (ms < 0)
        yesThenEsc = {{"the box that asks to replace the file", replaceBox, {"key", "y"}},
                      {"the save under way", saving, {"key", "Escape"}}};
    else
        yesThenEsc = {{"the box that asks to replace the file", replaceBox,
                       ms == 0 ? QStringList{"key", "--delay", "0", "y", "Escape"}
                               : QStringList{"key", "y", "sleep", QString::number(ms / 1000.0), "key", "Escape"},
                       true}};
    TempFolder folder;
    const QString target = folder.write(name, FileAsItWas);
    // Twice: where the window manager leaves the keyboard is a race, which one try may win; and
    // the second dialog comes after the first.
    for (int tries = 0; tries < 2; ++tries) {
        QString ending;
        PersonAtKeyboard person(openDialog + typePath("the Save As dialog", target) + yesThenEsc +
                                QList<PersonAtKeyboard::Step>{
                                    {"the box that ends the save",
                                     [&] {
                                         if (QMessageBox* box = activeBox(); box && !replaceBox())
                                             ending = box->text();
                                         return !ending.isEmpty();
                                     },
                                     {"key", "Return"}},
                                });
        NELBO_PERSON_DONE(person, !saving() && !activeBox());
        QCOMPARE(ending, QStringLiteral("Saving aborted"));
        QCOMPARE(contentOf(target), FileAsItWas);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{name});
    }
    QVERIFY(table && table->isVisible());
    QVERIFY(saver && saver->isVisible());
}

void TestKeysAfterDialogs::anEscStopsTheJobAfterItsDialog_data()
{
    QTest::addColumn<QString>("job");
    QTest::newRow("sort") << "sort";
    QTest::newRow("print") << "print";
}

// The job that a dialog starts, stopped by Esc: the table stays as it was, and says so.
void TestKeysAfterDialogs::anEscStopsTheJobAfterItsDialog()
{
    QFETCH(QString, job);
    if (job == QLatin1String("print") && !QPrinterInfo::defaultPrinter().isNull())
        QSKIP(skip::defaultPrinter);
    if (!RealDisplay::here())
        return passOnTheDisplay();
    QPointer<frmGridView> table = openLarge();
    QVERIFY(table);
    const jet::RecordsetPtr rows = table->state().rsData;
    const long position = rows->AbsolutePosition();
    const bool sort = job == QLatin1String("sort");
    QList<PersonAtKeyboard::Step> steps;
    if (sort) {
        steps = {{"the table window in front", [&] { return holdsKeyboard(table); }, {"key", "alt+m"}},
                 {"the Format menu", [] { return menuOpen("For&mat"); }, {"key", "s"}},
                 // The first column, ascending.
                 {"the Sort dialog", [] { return activeOf<frmSort>(); }, {"key", "Down", "Down", "Return"}}};
    } else {
        steps = {{"the table window in front", [&] { return holdsKeyboard(table); }, {"key", "ctrl+p"}},
                 {"the Print dialog", [] { return activeOf<QPrintDialog>(); }, {"key", "Return"}},
                 {"the box that asks to print every page", [] { return activeBox(QStringLiteral("Print them all?")); },
                  {"key", "y"}}};
    }
    steps.append({"the job under way", [] { return StatusStopKey() && StatusStopKey()->isVisible(); }, {"key", "Escape"}});
    PersonAtKeyboard person(steps);
    NELBO_PERSON_DONE(person, !JobRunsOrJustEnded());
    QVERIFY(table && table->isVisible());
    QCOMPARE(rows->AbsolutePosition(), position);
    QCOMPARE(rows->Sort(), QString());
    QCOMPARE(statusText(), sort ? QStringLiteral("Sorting was stopped; the table is as it was.")
                                : QStringLiteral("Printing was stopped; nothing was printed."));
}

void TestKeysAfterDialogs::escClosesTheTableAfterItsDialog_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("opened"); // how the dialog is opened from the Format menu
    QTest::addColumn<long>("row");       // where the dialog leaves the current row
    for (const char* opened : {"access keys", "mouse"}) {
        QTest::addRow("Create Column, opened by %s", opened) << "Create Column" << opened << 1L;
        QTest::addRow("Goto Record n, opened by %s", opened) << "Goto Record n" << opened << long(LargeRows / 2);
    }
}

// A dialog whose work is over when it closes, opened from the menu: the keyboard is back with
// the grid, and the Esc pressed next, once the moment after any job has passed, closes the window.
void TestKeysAfterDialogs::escClosesTheTableAfterItsDialog()
{
    if (!RealDisplay::here())
        return passOnTheDisplay();
    QFETCH(QString, dialog);
    QFETCH(QString, opened);
    QFETCH(long, row);
    QPointer<frmGridView> table = openLarge();
    QVERIFY(table);
    const jet::RecordsetPtr rows = table->state().rsData;
    const bool byKeys = opened == QLatin1String("access keys");
    const auto entry = [byKeys](const char* key, const char* caption) {
        return byKeys ? PersonAtKeyboard::Keys{"key", key} : clickEntry(caption);
    };
    QList<PersonAtKeyboard::Step> steps{{"the table window in front", [&] { return holdsKeyboard(table); },
                                         byKeys ? PersonAtKeyboard::Keys{"key", "alt+m"} : clickMenu("For&mat")}};
    if (dialog == QLatin1String("Create Column")) {
        steps += {{"the Format menu", [] { return menuOpen("For&mat"); }, entry("c", "&Create Column...")},
                  {"the Create Column dialog", [] { return activeOf<frmCCol>(); }, {"key", "Return"}}};
    } else {
        steps += {{"the Format menu", [] { return menuOpen("For&mat"); }, entry("o", "G&oto")},
                  {"the Goto menu", [] { return menuOpen("G&oto"); }, entry("r", "&Record n...")},
                  {"the Jump to Record box", [] { return dialogOpen("Jump to Record"); },
                   {"key", "ctrl+a", "type", QString::number(row)}},
                  {"the number typed", [&] { return typedText() == QString::number(row); }, {"key", "Return"}}};
    }
    // Where the keyboard is as the Esc is pressed.
    QString keyboardWith;
    bool withGrid = false;
    steps.append({"the dialog's work done",
                  [&] {
                      const QWidget* focus = QApplication::focusWidget();
                      keyboardWith = focus ? QString::fromLatin1(focus->metaObject()->className()) : QStringLiteral("no widget");
                      withGrid = table && table->TDBGGridView->isAncestorOf(focus);
                      return !activeOf<QDialog>() && rows->AbsolutePosition() == row && !JobRunsOrJustEnded();
                  },
                  {"key", "Escape"}});
    PersonAtKeyboard person(steps);
    NELBO_PERSON_DONE(person, !table || person.failed());
    QVERIFY2(withGrid, qPrintable(QStringLiteral("the keyboard was with %1, not the grid").arg(keyboardWith)));
    QVERIFY(!table);
}

// The help window opened from the About box by F1: once the box is closed, the help window stays
// in front with the keyboard.
void TestKeysAfterDialogs::aWindowOpenedFromADialogStaysInFront()
{
    if (!RealDisplay::here())
        return passOnTheDisplay();
    const auto helpInFront = [] {
        auto* help = qobject_cast<HelpViewer*>(QApplication::activeWindow());
        return help && KeyboardIsWith(help);
    };
    // The event loops of the test's own waits: more run while a command of the program runs.
    const int waiting = QThread::currentThread()->loopLevel();
    PersonAtKeyboard person({
        {"the main window in front", [] { return QApplication::activeWindow() == &MainForm() && KeyboardIsWith(&MainForm()); },
         {"key", "alt+h"}},
        {"the Help menu", [] { return menuOpen("&Help"); }, {"key", "a"}},
        {"the About box", [] { return activeOf<frmAbout>(); }, {"key", "F1"}},
        // The person goes back to the box, which the help window covers, and closes it.
        {"the help window over it", [&] { return helpInFront() && QApplication::activeModalWidget(); },
         std::function<QStringList()>([] {
             const QWidget* about = QApplication::activeModalWidget();
             return QStringList{"windowactivate", QString::number(about->winId())};
         })},
        {"the About box in front again", [] { return activeOf<frmAbout>(); }, {"key", "Return"}},
    });
    // The About command has returned: the program waits for the user.
    NELBO_PERSON_DONE(person, !QApplication::activeModalWidget() && QThread::currentThread()->loopLevel() == waiting);
    QVERIFY2(helpInFront(), QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className()
                                                                   : "no window is active");
}

// The keyboard given back to a window once a dialog over it has closed is back when the X server
// gives it to the window, not when the toolkit, whose idea of it lags, thinks so: the keys that
// the user presses next reach the window.
void TestKeysAfterDialogs::theKeyboardIsBackAsTheServerHasIt()
{
    if (!RealDisplay::here())
        return passOnTheDisplay();
    QPointer<frmGridView> table = openLarge();
    QVERIFY(table);
    // The keyboard goes elsewhere, as a window manager may leave it once a dialog has gone; the
    // toolkit has not yet heard of it.
    xcb_connection_t* server = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const auto serverFocus = [server] {
        const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
            xcb_get_input_focus_reply(server, xcb_get_input_focus(server), nullptr), &std::free);
        return focus ? focus->focus : xcb_window_t(XCB_NONE);
    };
    // A window of no program, which the window manager leaves alone.
    const xcb_window_t elsewhere = xcb_generate_id(server);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(server)).data;
    const uint32_t unmanaged = 1;
    xcb_create_window(server, XCB_COPY_FROM_PARENT, elsewhere, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_OVERRIDE_REDIRECT, &unmanaged);
    xcb_map_window(server, elsewhere);
    xcb_set_input_focus(server, XCB_INPUT_FOCUS_PARENT, elsewhere, XCB_CURRENT_TIME);
    QCOMPARE(serverFocus(), elsewhere);
    ReturnFocusTo(&MainForm());
    QCOMPARE(serverFocus(), xcb_window_t(MainForm().winId()));
    xcb_destroy_window(server, elsewhere);
    PersonAtKeyboard person(
        {{"the table window in front, at rest", [&] { return holdsKeyboard(table) && !JobRunsOrJustEnded(); }, {"key", "Escape"}}});
    NELBO_PERSON_DONE(person, !table);
}

NELBO_TEST_MAIN(TestKeysAfterDialogs)
#include "tst_keysafterdialogs.moc"
