#pragma once
// The sample disc's reference data loaded once per test program, and its data files opened
// in table windows as the program opens them.

#include "../trees/samplereference.h"
#include "testsupport.h"

#include "platform/grid/tdbgrid.h"
#include "platform/win/dialogresponder.h"
#include "refdata/datafile.h"
#include "search/searchselection.h"
#include "shell/runningjob.h"
#include "shell/searchstate.h"
#include "tableview/displayprefs.h"
#include "tableview/frmgridview.h"
#include "tableview/headcols.h"
#include "tableview/sortdialog.h"

#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>
#include <sqlite3.h>

namespace nelbo::test {

// The path of a data file of the sample disc; empty when there is none.
inline QString sampleDataFile(const QString& fileName)
{
    QDirIterator it(sampleDisc() + QStringLiteral("/Data"), {fileName + QStringLiteral(".mdb")}, QDir::Files,
                    QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

// A count by SQLite on the file (its SQLite twin on the Jet disc), outside the program's data layer;
// -1 when the query fails.
inline long sqliteCount(const QString& file, const QString& sql)
{
    sqlite3* db = nullptr;
    long count = -1;
    if (sqlite3_open_v2(QFile::encodeName(sqliteTwin(file)).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            count = static_cast<long>(sqlite3_column_int64(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

// The rows of a data file of the sample disc, by its table's name, counted by SQLite.
inline long sampleRowCount(const QString& table)
{
    return sqliteCount(sampleDataFile(table), QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
}

// A copy of a sample table's file (its SQLite twin) with the table grown to at least `rows`
// rows by copies of its own rows; empty when it cannot be made.
inline QString grownTable(const TempFolder& folder, const QString& table, int rows)
{
    const QString copy = folder.file(table + QStringLiteral(".mdb"));
    if (!QFile::copy(sqliteTwin(sampleDataFile(table)), copy))
        return {};
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(copy).constData(), &db) == SQLITE_OK;
    const QByteArray grow = "INSERT INTO \"" + table.toUtf8() + "\" SELECT * FROM \"" + table.toUtf8() + "\"";
    while (ok) {
        sqlite3_stmt* count = nullptr;
        const QByteArray sql = "SELECT count(*) FROM \"" + table.toUtf8() + "\"";
        ok = sqlite3_prepare_v2(db, sql.constData(), -1, &count, nullptr) == SQLITE_OK && sqlite3_step(count) == SQLITE_ROW;
        const qint64 now = ok ? sqlite3_column_int64(count, 0) : 0;
        sqlite3_finalize(count);
        if (!ok || now >= rows || now == 0)
            break;
        ok = sqlite3_exec(db, grow.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_close(db);
    return ok ? copy : QString();
}

// A copy of a sample table's file (its SQLite twin) changed by the SQL statements, outside the
// program's data layer; empty when it cannot be made.
inline QString changedTable(const TempFolder& folder, const QString& table, const QStringList& statements)
{
    const QString copy = folder.file(table + QStringLiteral(".mdb"));
    if (!QFile::copy(sqliteTwin(sampleDataFile(table)), copy))
        return {};
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(copy).constData(), &db) == SQLITE_OK;
    for (const QString& statement : statements)
        ok = ok && sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok ? copy : QString();
}

// Resets what a table window reads when it opens: no search selection, the stored
// preferences (their defaults), an empty registry of columns.
inline void resetOpeningState()
{
    frmDataSet02Selection = DataSet02Selection();
    frmDataSet02State.NaicsFldName = QStringLiteral("NAICS2002");
    frmDataSet02State.FieldName = QStringLiteral("NAICS2002");
    GetFlags(frmPreferencesState);
    ResetHeadColList();
}

// Opens a file of the disc (a second-edition family member by its name: AA0200A1) in a new
// table window, as the main window's File Open does.
inline QPointer<frmGridView> openSampleWindow(const QString& path)
{
    CurrentFile = path;
    return QPointer<frmGridView>(OpenTableWindow());
}

// The captions of the grid's columns, "-" before a hidden one.
inline QStringList columnCaptions(const TDBGrid& grid)
{
    QStringList captions;
    for (int i = 0; i < grid.Columns().Count(); ++i) {
        const Column& c = grid.Columns().Item(i);
        captions << (c.Visible() ? QString() : QStringLiteral("-")) + c.Caption();
    }
    return captions;
}

// Answers the next Sort dialog as a user sorting on the employees, largest first, would.
inline void answerSortByEmployeesDescending()
{
    DialogResponder::instance().answer(DialogKind::Modal, [](const DialogRequest& r) {
        auto* sort = qobject_cast<frmSort*>(r.dialog);
        sort->cboFlds[0]->setCurrentText(QStringLiteral("Employees - (EMP)"));
        sort->Sort2Opt[0]->click();
        sort->btnOK->click();
        return DialogReply{};
    });
}

// Closes a window and lets it go.
inline void closeWindow(QPointer<frmGridView>& window)
{
    if (window) {
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The user who presses Esc as soon as a job shows that it runs: the key goes to the widget
// that has the window's keyboard focus (the window itself when none has), as a key pressed
// then would. It is pressed at the job's first turn of events once `running` says so.
class EscapeDuringJob : public QObject {
public:
    EscapeDuringJob(QWidget* window, std::function<bool()> running) : m_window(window), m_running(std::move(running))
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (!m_window || !m_running())
                return;
            m_timer.stop();
            pressed = true;
            QTest::keyClick(m_window->focusWidget() ? m_window->focusWidget() : m_window.data(), Qt::Key_Escape);
        });
        m_timer.start();
    }
    bool pressed = false;

private:
    QPointer<QWidget> m_window;
    std::function<bool()> m_running;
    QTimer m_timer;
};

// Waits until no job runs and the moment after the last one has passed: an Esc then is the
// user's own again.
inline void waitOutTheMomentAfterJobs()
{
    while (JobRunsOrJustEnded())
        QTest::qWait(20);
}

// The sample disc's reference data for a test program, and the table windows one test opens:
// call load() from initTestCase (false: skip), start() from init, finish() from cleanup (it
// closes the windows and gives the dialog responder's complaints), unload() from
// cleanupTestCase.
class TableWindowFixture {
public:
    // `change` changes the copy of the disc's Auxil folder first (loadSampleReferenceData).
    bool load(const std::function<bool(const QString& auxil)>& change = {})
    {
        m_folder = std::make_unique<TempFolder>();
        ShellRecorder quiet;
        return loadSampleReferenceData(*m_folder, Edition::First, change);
    }
    void start()
    {
        m_shell = std::make_unique<ShellRecorder>();
        resetOpeningState();
        DialogResponder::instance().clear();
    }
    QStringList finish()
    {
        for (QPointer<frmGridView>& window : m_windows)
            closeWindow(window);
        m_windows.clear();
        QStringList complaints = DialogResponder::instance().failures();
        if (DialogResponder::instance().pending() > 0)
            complaints << QStringLiteral("answers left unused");
        m_shell.reset();
        return complaints;
    }
    void unload()
    {
        CloseDictionaries();
        m_folder.reset();
    }
    // A data file of the disc in a new table window, closed by finish().
    QPointer<frmGridView> open(const QString& table)
    {
        const QString path = sampleDataFile(table);
        if (path.isEmpty())
            qFatal("no data file %s on the sample disc", qPrintable(table));
        return openFile(path);
    }
    // A data file by its path (a copy of one of the disc's) in a new table window, closed by finish().
    QPointer<frmGridView> openFile(const QString& path)
    {
        QPointer<frmGridView> window = openSampleWindow(path);
        m_windows << window;
        return window;
    }
    // The errors and status texts since start().
    ShellRecorder& shell() { return *m_shell; }

private:
    std::unique_ptr<TempFolder> m_folder;
    std::unique_ptr<ShellRecorder> m_shell;
    QList<QPointer<frmGridView>> m_windows;
};

} // namespace nelbo::test
