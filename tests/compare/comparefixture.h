#pragma once
// Compare windows opened as the program opens them: from a table window of the sample disc
// whose current row has the industry code and level asked for, through its Compare command.

#include "../tableview/tablefixture.h"

#include "compare/frmcompare.h"
#include "platform/win/dialogresponder.h"
#include "shell/windowlist.h"
#include "tableview/comparehook.h"

#include <QPointer>

namespace nelbo::test {

// A test program's sample disc: the reference data loaded once from a private copy of its
// Auxil folder, and for each test a recorder of the shell's messages that must end with no
// error message, no dialog answer left unused and no unexpected dialog. What a failed test
// leaves goes with it: the next one starts clean, and a failure stays one failure.
struct DiscTests {
    std::unique_ptr<TempFolder> folder;
    std::unique_ptr<ShellRecorder> shell;

    // False without a disc.
    bool load()
    {
        folder = std::make_unique<TempFolder>();
        ShellRecorder quiet;
        return loadSampleReferenceData(*folder, Edition::First);
    }
    // What the test may leave in the recorder: error messages (it checks them itself) or none.
    enum class Errors { Allowed, None };

    void begin()
    {
        shell = std::make_unique<ShellRecorder>();
        DialogResponder::instance().clear();
        resetOpeningState();
    }
    void end(Errors left = Errors::Allowed)
    {
        const QList<long> errors = shell->errors;
        const int pending = DialogResponder::instance().pending();
        const QStringList failures = DialogResponder::instance().failures();
        shell.reset();
        DialogResponder::instance().clear();
        if (QTest::currentTestFailed())
            return;
        if (left == Errors::None)
            QCOMPARE(errors, QList<long>());
        QCOMPARE(pending, 0);
        QCOMPARE(failures, QStringList());
    }
    void unload()
    {
        CloseDictionaries();
        folder.reset();
    }
};

// Moves the table window's rows to the first with the industry code at the level; false when
// there is none.
inline bool moveToRow(frmGridView& table, const QString& naics, const QString& geotype)
{
    const jet::RecordsetPtr& rs = table.state().rsData;
    for (rs->MoveFirst(); !rs->EOF(); rs->MoveNext())
        if (rs->text(QStringLiteral("NAICS2002")) == naics && rs->text(QStringLiteral("GEOTYPE")) == geotype)
            return true;
    return false;
}

// Runs the table window's Compare command on its row of the code and level; the compare
// window it opened.
inline QPointer<frmCompare> compareFrom(frmGridView& table, const QString& naics, const QString& geotype)
{
    if (!moveToRow(table, naics, geotype))
        return {};
    QPointer<frmCompare> opened;
    OpenCompareWindow = [&opened](const CompareRequest& request) { opened = ShowCompareWindow(request); };
    table.mnuFCompare_Click();
    OpenCompareWindow = nullptr;
    return opened;
}

// Closes a window as the user does (its frame in the main window's work area) and lets it go.
template <class W>
inline void closeFramed(QPointer<W>& window)
{
    if (window) {
        WindowFrame(window)->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
inline void closeCompare(QPointer<frmCompare>& window)
{
    closeFramed(window);
}

// The rows of a recordset as one field's texts, in their order.
inline QStringList fieldTexts(const jet::RecordsetPtr& rs, const QString& field)
{
    QStringList texts;
    const jet::RecordsetPtr rows = rs->Clone();
    for (rows->MoveFirst(); !rows->EOF(); rows->MoveNext())
        texts << rows->text(field);
    return texts;
}

// The shown text of a grid column in the row of the recordset that has `value` in `field`.
inline QString cellOf(const frmCompare& window, const QString& caption, const QString& field, const QString& value)
{
    const jet::RecordsetPtr rows = window.recordset()->Clone();
    for (rows->MoveFirst(); !rows->EOF(); rows->MoveNext())
        if (rows->text(field) == value)
            return window.TDBGCompare->Columns().Item(caption).CellText(rows->bookmark());
    return QStringLiteral("<no row>");
}

} // namespace nelbo::test

namespace nelbo::test {

// The bookmark of the first row of the window's recordset with `value` in `field`; 0 when none.
inline jet::Bookmark bookmarkOf(const frmCompare& window, const QString& field, const QString& value)
{
    const jet::RecordsetPtr rows = window.recordset()->Clone();
    for (rows->MoveFirst(); !rows->EOF(); rows->MoveNext())
        if (rows->text(field) == value)
            return rows->bookmark();
    return 0;
}

// A point inside the cell of a column in the row of the bookmark, scrolled into view; a point
// in the column's heading when heading is set.
inline QPoint cellPoint(TDBGrid& grid, jet::Bookmark bookmark, int col, bool heading = false)
{
    if (!test::waitExposed(grid.window()))
        return {};
    grid.setBookmark(bookmark);
    grid.setLeftCol(col);
    grid.Refresh();
    QCoreApplication::processEvents();
    const int y = heading ? grid.RowTop(0) - 5 : grid.RowTop(grid.Row()) + 3;
    for (int x = 0; x < grid.width(); ++x)
        if (grid.ColContaining(x) == col)
            return QPoint(x + 3, y);
    return {};
}

} // namespace nelbo::test
