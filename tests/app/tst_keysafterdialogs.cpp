// Keys reach the window the user works in once a dialog over it has closed, on a real X server
// with a window manager: the Esc that a person presses while the work the dialog asked for runs
// (a save after its Save As dialog and "Replace it?" box, a sort, a move to a row, a print)
// stops that work, and the window stays. Every key goes through the X server to whatever window
// holds the focus; the window manager, not the program, decides where a closed dialog leaves it.

#include "../compare/comparefixture.h"
#include "../shell/discfixture.h"
#include "realdisplay.h"

#include "app/programwindows.h"
#include "platform/win/focusreturn.h"
#include "shell/mainform.h"
#include "shell/querywait.h"
#include "shell/startup.h"
#include "shell/statusbar.h"
#include "shell/stopshow.h"
#include "tableview/createcolumn.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QTimer>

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

// A person at the keyboard who waits for each moment (a dialog in front, a job under way) and
// then presses its keys. The moments are looked for at every turn of the program's events, in
// the dialogs' and the jobs' own turns too, so that a key meant for a job goes while it runs.
class PersonAtKeyboard : public QObject {
public:
    struct Step {
        const char* moment;
        std::function<bool()> come;
        QStringList keys; // xdotool's commands; "type" takes the rest as its text
    };

    explicit PersonAtKeyboard(QList<Step> steps) : m_steps(std::move(steps))
    {
        // At every turn of events, a job's own too, however short the job; and now and then
        // while the program waits.
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this, [this] { look(); });
        connect(&m_look, &QTimer::timeout, this, [this] { look(); });
        m_look.start(10);
    }
    bool done() const { return m_next == m_steps.size() || m_failed; }
    bool failed() const { return m_failed; }

private:
    void look()
    {
        if (done() || !m_steps.at(m_next).come())
            return;
        // Said, so that a run that stops says where.
        qInfo("%s: %s", m_steps.at(m_next).moment, qPrintable(m_steps.at(m_next).keys.join(QLatin1Char(' '))));
        if (!pressKeys(m_steps.at(m_next).keys))
            m_failed = true;
        ++m_next;
    }

    QList<Step> m_steps;
    qsizetype m_next = 0;
    bool m_failed = false;
    QTimer m_look;
};

// A path typed into the file dialog in front and taken. Tab closes the list of names that the
// typed one matches, or leaves the field: either way Enter then takes the name.
QList<PersonAtKeyboard::Step> typePath(const char* dialog, const QString& path)
{
    return {{dialog, [] { return nameField(); }, {"key", "ctrl+a", "type", path}},
            {"the name typed", [path] { return nameField() && nameField()->text() == path; }, {"key", "Tab"}},
            {"the name taken", [] { return activeOf<QFileDialog>() && !QApplication::activePopupWidget(); }, {"key", "Return"}}};
}

// Waits until the person has pressed every key, and for what follows the last ones.
#define NELBO_PERSON_DONE(person, rest)                                                                                \
    do {                                                                                                               \
        NELBO_TRY_VERIFY((person).done() && (rest));                                                                   \
        QVERIFY2(!(person).failed(), "a key could not be pressed");                                                    \
    } while (false)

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
    for (const char* window : {"table", "compare"}) {
        // The export object's route, the grid's own writers, and (the table window's) XML writer.
        QTest::addRow("%s, MDB", window) << window << "old.mdb";
        QTest::addRow("%s, CSV", window) << window << "old.csv";
    }
    QTest::newRow("table, XML") << "table" << "old.xml";
}

// Ctrl+S onto a file that exists, Yes to "Replace it?", then Esc while the file is written: the
// save stops, the file is as it was, the window stays.
void TestKeysAfterDialogs::anEscStopsTheSaveAfterItsDialogs()
{
    if (!RealDisplay::here())
        return passOnTheDisplay();
    QFETCH(QString, window);
    QFETCH(QString, name);
    QPointer<frmGridView> table = openLarge();
    QVERIFY(table);
    QPointer<frmCompare> compare;
    if (window == QLatin1String("compare")) {
        compare = compareFrom(*table, QStringLiteral("54"), QStringLiteral("02"));
        QVERIFY(compare);
    }
    QWidget* saver = compare ? static_cast<QWidget*>(compare) : table.data();
    const auto saving = [&] { return compare ? compare->Saving : table && table->Saving; };
    TempFolder folder;
    const QString target = folder.write(name, FileAsItWas);
    // Twice: where the window manager leaves the keyboard is a race, which one try may win.
    for (int tries = 0; tries < 2; ++tries) {
        QString ending;
        PersonAtKeyboard person(
            QList<PersonAtKeyboard::Step>{{"the window in front", [&] { return holdsKeyboard(saver); }, {"key", "ctrl+s"}}} +
            typePath("the Save As dialog", target) +
            QList<PersonAtKeyboard::Step>{
                {"the box that asks to replace the file", [] { return activeBox(QStringLiteral("already exists. Replace it?")); },
                 {"key", "y"}},
                {"the save under way", saving, {"key", "Escape"}},
                {"the box that ends the save",
                 [&] {
                     if (QMessageBox* box = activeBox())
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
    if (window == QLatin1String("compare"))
        QVERIFY(compare && compare->isVisible());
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
    QTest::addColumn<long>("row"); // where the dialog leaves the current row
    QTest::newRow("Create Column") << "Create Column" << 1L;
    QTest::newRow("Goto Record n") << "Goto Record n" << long(LargeRows / 2);
}

// A dialog whose work is over when it closes: the Esc pressed next, once the moment after any
// job has passed, closes the window.
void TestKeysAfterDialogs::escClosesTheTableAfterItsDialog()
{
    if (!RealDisplay::here())
        return passOnTheDisplay();
    QFETCH(QString, dialog);
    QFETCH(long, row);
    QPointer<frmGridView> table = openLarge();
    QVERIFY(table);
    const jet::RecordsetPtr rows = table->state().rsData;
    QList<PersonAtKeyboard::Step> steps{{"the table window in front", [&] { return holdsKeyboard(table); }, {"key", "alt+m"}}};
    if (dialog == QLatin1String("Create Column")) {
        steps += {{"the Format menu", [] { return menuOpen("For&mat"); }, {"key", "c"}},
                  {"the Create Column dialog", [] { return activeOf<frmCCol>(); }, {"key", "Return"}}};
    } else {
        steps += {{"the Format menu", [] { return menuOpen("For&mat"); }, {"key", "o"}},
                  {"the Goto menu", [] { return menuOpen("G&oto"); }, {"key", "r"}},
                  {"the Jump to Record box", [] { return dialogOpen("Jump to Record"); },
                   {"key", "ctrl+a", "type", QString::number(row)}},
                  {"the number typed", [&] { return typedText() == QString::number(row); }, {"key", "Return"}}};
    }
    steps.append({"the dialog's work done",
                  [&] { return !activeOf<QDialog>() && rows->AbsolutePosition() == row && !JobRunsOrJustEnded(); },
                  {"key", "Escape"}});
    PersonAtKeyboard person(steps);
    NELBO_PERSON_DONE(person, !table);
}

NELBO_TEST_MAIN(TestKeysAfterDialogs)
#include "tst_keysafterdialogs.moc"
