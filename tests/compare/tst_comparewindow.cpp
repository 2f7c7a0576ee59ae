// The compare window over the sample disc, opened by a table window's Compare command: its
// query and caption, the columns the dictionary gives it, and its life beside the table
// window whose connection it shares.

#include "comparefixture.h"
#include "discdatabase.h"

#include "platform/grid/numberformat.h"
#include "refdata/dictionaries.h"
#include "refdata/lookups.h"
#include "shell/windowlist.h"

#include <QKeyEvent>
#include <QTableView>
#include <sqlite3.h>

using namespace nelbo;
using namespace nelbo::test;

// Each test opens its table windows through openTable and its compare windows through compare, so
// that cleanup can find every window and close it before the disc's session ends.
class TestCompareWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Every test reads the sample disc, so when it cannot be loaded the whole class is skipped
        // rather than failing test by test.
        if (!m_disc.load())
            QSKIP("the sample disc has not been built");
    }
    void init()
    {
        m_disc.begin();
        // The recorder pointer is taken from the disc only after begin; the tests read its errors
        // and statuses.
        m_shell = m_disc.shell.get();
    }
    void cleanup()
    {
        // Compare windows are closed before the table windows they came from. Entries may already
        // be null, because some tests close windows themselves and QPointer clears on deletion.
        for (QPointer<frmCompare>& window : m_compares)
            closeCompare(window);
        m_compares.clear();
        for (QPointer<frmGridView>& window : m_tables)
            closeWindow(window);
        m_tables.clear();
        // The session ends only after both lists are emptied, so no window outlives it.
        m_disc.end();
    }
    void cleanupTestCase() { m_disc.unload(); }

    void oneIndustryAcrossTheLevel();
    void columnsFromTheDictionary();
    void aByteFieldIsNoValueColumn();
    void withoutTheFormatEveryCaptionIsTheFieldName();
    void aStubFileNamingItsDatabaseStillTranslates();
    void theWindowsOwnHeadingsAnswerItsTips();
    void aQueryWithoutRowsOpensEmpty();
    void theFetchGivesTheRowCount();
    void theConnectionOutlivesTheTableWindow();
    void escapeClosesAndLeavesTheRegistry();

private:
    QPointer<frmGridView> openTable(const QString& table)
    {
        // The window is recorded even when null, and each caller checks it with QVERIFY.
        QPointer<frmGridView> window = openSampleWindow(sampleDataFile(table));
        m_tables << window;
        return window;
    }
    QPointer<frmCompare> compare(frmGridView& table, const QString& naics, const QString& geotype)
    {
        // compareFrom runs the table window's Compare command for an industry code and a geotype,
        // which become the where-part, as oneIndustryAcrossTheLevel shows.
        QPointer<frmCompare> window = compareFrom(table, naics, geotype);
        m_compares << window;
        return window;
    }

    DiscTests m_disc;
    // Null until init runs.
    ShellRecorder* m_shell = nullptr;
    QList<QPointer<frmGridView>> m_tables;
    QList<QPointer<frmCompare>> m_compares;
};

void TestCompareWindow::oneIndustryAcrossTheLevel()
{
    QPointer<frmGridView> table = openTable(QStringLiteral("TL0242A1"));
    QPointer<frmCompare> w = compare(*table, QStringLiteral("42"), QStringLiteral("02"));
    QVERIFY(w);
    // Both codes are quoted as text. SQLString is "select * from [table] " followed by this
    // where-part, and wherePart returns the where-part alone.
    const QString where = QStringLiteral("where NAICS2002 = '42' and geotype = '02'");
    QCOMPARE(w->SQLString, QStringLiteral("select * from [TL0242A1] ") + where);
    // The caption and the grid's title word the rows compared: the industry with its title,
    // the level's name.
    const QString words = QStringLiteral("42 ") + Naics2002Hash.Item(QStringLiteral("42")) + QStringLiteral(", ") +
                          GeoTypeHash.Item(QStringLiteral("02"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Compare View: ") + words);
    QCOMPARE(w->wherePart(), where);
    // The window is handed the table window's own connection object instead of opening one of its
    // own.
    QCOMPARE(w->gCurrentDBRef, table->state().DataConn);
    QCOMPARE(w->CurrentTblName, QStringLiteral("TL0242A1"));
    QCOMPARE(WindowTag(w), QStringLiteral("GRID"));
    // Every state's row of the industry, counted by the where-part.
    QCOMPARE(w->MaxRow(), QStringLiteral("51"));
    // 51 rows is the industry's state rows at geotype 02; MaxRow gives the same count as text.
    QCOMPARE(w->recordset()->RecordCount(), 51L);
    QCOMPARE(fieldTexts(w->recordset(), QStringLiteral("NAICS2002")), QStringList(51, QStringLiteral("42")));
    QCOMPARE(fieldTexts(w->recordset(), QStringLiteral("GEOTYPE")), QStringList(51, QStringLiteral("02")));
    // The catalogue row, then the rows compared in words as the grid's title.
    QCOMPARE(w->Program, QStringLiteral("TL"));
    QCOMPARE(w->Sector, QStringLiteral("42"));
    QCOMPARE(w->PubSer, QStringLiteral("A"));
    // The catalogue row for TL0242A1 has state and U.S. rows but no county rows.
    QVERIFY(w->HasSt && w->HasUS && !w->HasCo);
    QCOMPARE(w->GridTitle, words);
    QCOMPARE(w->TDBGCompare->Splits().Item(0).Caption(), words);
    // The grid's caption is the program's name, while split 0 carries the words for the compared
    // rows.
    QCOMPARE(w->TDBGCompare->Caption(), ProgramHash.Item(QStringLiteral("TL")));
    QCOMPARE(m_shell->errors, QList<long>());
    QCOMPARE(m_shell->statuses.last(), QString());

    // Another request from the same window opens a window of its own.
    QPointer<frmCompare> second = compare(*table, QStringLiteral("423"), QStringLiteral("01"));
    // A second request from the same table, for 423 at geotype 01, must give a distinct window
    // with one row and leave the first window's 51 rows untouched.
    QVERIFY(second && second != w);
    QCOMPARE(second->MaxRow(), QStringLiteral("1"));
    QCOMPARE(w->MaxRow(), QStringLiteral("51"));
}

void TestCompareWindow::columnsFromTheDictionary()
{
    QPointer<frmGridView> table = openTable(QStringLiteral("TL0242A1"));
    QPointer<frmCompare> w = compare(*table, QStringLiteral("42"), QStringLiteral("02"));
    QVERIFY(w);
    // Each numeric field gives three columns in this order: the twin ending in "ish", the value
    // column, then its flag column.
    const QStringList captions{
        "-Row #", "Geographic area", "Meaning of Geographic area", "-Geography type", "Meaning of Geography type",
        "State", "-CBSA", "-CSA", "-Division", "NAICS code", "Meaning of NAICS code", "-Establishmentsish",
        "Establishments", "-Flag: Establishments", "-Employeesish", "Employees", "-Flag: Employees",
        "-Annual payroll ($1,000)ish", "Annual payroll ($1,000)", "-Flag: Annual payroll ($1,000)",
        "-Sales ($1,000)ish", "Sales ($1,000)", "-Flag: Sales ($1,000)"};
    QCOMPARE(columnCaptions(*w->TDBGCompare), captions);

    const Columns& columns = w->TDBGCompare->Columns();
    // A numeric field: the hidden bound twin, then the value column that shows it.
    const Column& twin = columns.Item(QStringLiteral("Sales ($1,000)ish"));
    QCOMPARE(twin.DataField(), QStringLiteral("RCPTOT"));
    // The value column is found as the column right after its twin, so this relies on the
    // twin-then-value order.
    const Column& value = columns.Item(columns.IndexOf(QStringLiteral("Sales ($1,000)ish")) + 1);
    QCOMPARE(value.Caption(), QStringLiteral("Sales ($1,000)"));
    // The value column is unbound, and its Tag names the field whose value it shows.
    QVERIFY(value.DataField().isEmpty());
    QCOMPARE(value.Tag(), QStringLiteral("RCPTOT"));
    QCOMPARE(value.NumberFormat(), QStringLiteral("#,##0"));
    QCOMPARE(value.Width(), 1250.0);
    QCOMPARE(value.Alignment(), CellAlignment::Right);
    // Text columns, code columns and stub columns.
    const Column& area = columns.Item(QStringLiteral("Geographic area"));
    QCOMPARE(area.Width(), 1500.0);
    QCOMPARE(area.Alignment(), CellAlignment::Left);
    // FetchStyle is off for the plain text column and on for the NAICS code column.
    QVERIFY(!area.FetchStyle());
    QVERIFY(columns.Item(QStringLiteral("NAICS code")).FetchStyle());
    const Column& areaStub = columns.Item(QStringLiteral("Meaning of Geographic area"));
    QCOMPARE(areaStub.DataField(), QStringLiteral("GEO_ID"));
    // The stub column is bound to the code field GEO_ID and gets its text through FormatTextEvent.
    // The geography-type stub instead translates through its value items and has an empty number
    // format.
    QCOMPARE(areaStub.NumberFormat(), FormatTextEvent);
    QCOMPARE(areaStub.Width(), 2500.0);
    QCOMPARE(areaStub.Alignment(), CellAlignment::General);
    QCOMPARE(columns.Item(QStringLiteral("Meaning of NAICS code")).NumberFormat(), FormatTextEvent);
    const Column& levelStub = columns.Item(QStringLiteral("Meaning of Geography type"));
    QVERIFY(levelStub.ValueItems().Translate());
    QVERIFY(levelStub.NumberFormat().isEmpty());

    // One descriptor per field: the per-file long name, the dictionary's heading and flag field.
    const HeadColPtr sales = w->describe(QStringLiteral("RCPTOT"));
    QVERIFY(sales);
    QCOMPARE(sales->HeadName65, QStringLiteral("Sales ($1,000)"));
    QCOMPARE(sales->HeadName120, QStringLiteral("Sales of merchant wholesalers ($1,000)"));
    QCOMPARE(sales->FldFlag, QStringLiteral("RCPTOT_F"));
    QCOMPARE(sales->FldType, QStringLiteral("D"));
    QCOMPARE(w->describe(QStringLiteral("Sales ($1,000)")), sales);
    QCOMPARE(w->describe(QStringLiteral("RCPTOT_F"))->FldType, QStringLiteral("F"));
    // FindHeadCol sees the field too, so the compare window's descriptors are also placed in the
    // shared list.
    QVERIFY(FindHeadCol(QStringLiteral("RCPTOT")));
}

void TestCompareWindow::aByteFieldIsNoValueColumn()
{
    QPointer<frmGridView> table = openTable(QStringLiteral("TL0244A1"));
    // The table window builds a twin for the byte field RCPTPCT, but the compare window does not.
    QVERIFY(table->TDBGGridView->Columns().IndexOf(QStringLiteral("Percent of salesish")) >= 0);
    QPointer<frmCompare> w = compare(*table, QStringLiteral("44-45"), QStringLiteral("02"));
    QVERIFY(w);
    const Columns& columns = w->TDBGCompare->Columns();
    QCOMPARE(columns.IndexOf(QStringLiteral("Percent of salesish")), -1);
    // The compare window binds RCPTPCT directly to a visible column 1500 wide.
    const Column& percent = columns.Item(QStringLiteral("Percent of sales"));
    QCOMPARE(percent.DataField(), QStringLiteral("RCPTPCT"));
    QVERIFY(percent.Visible());
    QCOMPARE(percent.Width(), 1500.0);
}

void TestCompareWindow::withoutTheFormatEveryCaptionIsTheFieldName()
{
    QPointer<frmGridView> table = openTable(QStringLiteral("TL0242A1"));
    // The flag is cleared before the window opens, because it is read while the columns are built.
    frmPreferencesState.FormatFlag = 0;
    QPointer<frmCompare> w = compare(*table, QStringLiteral("42"), QStringLiteral("02"));
    QVERIFY(w);
    // Without the format, every caption is the field name and the three "Meaning of" stub columns
    // are not built, giving 20 captions instead of 23.
    const QStringList captions{"-Row #", "GEO_ID", "GEOTYPE", "ST", "MSA", "CSA", "MD", "NAICS2002",
                               "-ESTABish", "ESTAB", "ESTAB_F", "-EMPish", "EMP", "EMP_F", "-PAYANTish",
                               "PAYANT", "PAYANT_F", "-RCPTOTish", "RCPTOT", "RCPTOT_F"};
    QCOMPARE(columnCaptions(*w->TDBGCompare), captions);
    // The long name also falls back to the field name.
    QCOMPARE(w->describe(QStringLiteral("RCPTOT"))->HeadName120, QStringLiteral("RCPTOT"));
}

void TestCompareWindow::aStubFileNamingItsDatabaseStillTranslates()
{
    // The dictionary names the stub's database file rather than its table.
    DbFIELD = openDataFile(makeChangeable(DbFIELD->filePath()));
    auto dictionary = jet::Connection::create();
    dictionary->Open(DbFIELD->filePath(), jet::adModeReadWrite);
    auto setStubFile = [&dictionary](const QString& field, const QString& stubfile) {
        // The update is built by joining strings, and every value passed here is a fixed literal.
        dictionary->Execute(QStringLiteral("update DD_FIELD set stubfile = '") + stubfile +
                         QStringLiteral("' where fldname = '") + field + QLatin1Char('\''));
    };
    // One stub file keeps its .mdb extension, and the other also carries a folder and an
    // upper-case extension.
    setStubFile(QStringLiteral("GEO_ID"), QStringLiteral("DD_GEOREF.mdb"));
    setStubFile(QStringLiteral("GEOTYPE"), QStringLiteral("Auxil\\DD_VALIDVAL.MDB"));
    QPointer<frmGridView> table = openTable(QStringLiteral("TL0242A1"));
    QPointer<frmCompare> w = compare(*table, QStringLiteral("42"), QStringLiteral("02"));
    // The table names are put back as soon as the window is built, so only this window's build
    // sees the file names.
    setStubFile(QStringLiteral("GEO_ID"), QStringLiteral("DD_GEOREF"));
    setStubFile(QStringLiteral("GEOTYPE"), QStringLiteral("DD_VALIDVAL"));
    QVERIFY(w);
    // The stub cell on the row whose GEO_ID is 04000US13 must hold that area's first title from
    // GeoRecs.
    QCOMPARE(cellOf(*w, QStringLiteral("Meaning of Geographic area"), QStringLiteral("GEO_ID"),
                    QStringLiteral("04000US13")),
             GeoRecs.Item(QStringLiteral("04000US13"))->ID_Title1);
    QVERIFY(w->TDBGCompare->Columns().Item(QStringLiteral("Meaning of Geography type")).ValueItems().Translate());
}

void TestCompareWindow::theWindowsOwnHeadingsAnswerItsTips()
{
    // The summary table registers "Sales ($1,000)" first, with the dictionary's long name.
    openTable(QStringLiteral("TL0200A1"));
    QPointer<frmGridView> table = openTable(QStringLiteral("TL0242A1"));
    QPointer<frmCompare> w = compare(*table, QStringLiteral("42"), QStringLiteral("02"));
    QVERIFY(w);
    QCOMPARE(FindHeadCol(QStringLiteral("Sales ($1,000)"))->HeadName120,
             QStringLiteral("Sales, shipments, receipts, or revenue ($1,000)"));
    const int col = w->TDBGCompare->Columns().IndexOf(QStringLiteral("Sales ($1,000)"));
    QString tip = QStringLiteral("Sales ($1,000)");
    // The tip starts as the caption, and it must come back as the compare window's own long name
    // rather than the registry's one checked above.
    w->TDBGCompare_FetchCellTips(col, -1, tip);
    QCOMPARE(tip, QStringLiteral("Sales of merchant wholesalers ($1,000)"));
}

void TestCompareWindow::aQueryWithoutRowsOpensEmpty()
{
    QPointer<frmGridView> table = openTable(QStringLiteral("TL0242A1"));
    // ShowCompareWindow is called directly with an industry that has no rows, so the window is
    // added to m_compares by hand.
    QPointer<frmCompare> w = ShowCompareWindow(
        {QStringLiteral("select * from [TL0242A1] where NAICS2002 = '99' and geotype = '02'"), table->state().DataConn,
         QStringLiteral("TL0242A1"), QStringLiteral("99"), QStringLiteral("02")});
    m_compares << w;
    QCOMPARE(w->MaxRow(), QStringLiteral("0"));
    QCOMPARE(w->recordset()->RecordCount(), 0L);
    QVERIFY(w->TDBGCompare->Columns().IndexOf(QStringLiteral("Establishments")) > 0);
    // Going to row 0 or row 7 of an empty window must show no error and no dialog.
    w->GotoRec(0);
    w->GotoRec(7);
    QCOMPARE(m_shell->errors, QList<long>());
    QVERIFY(DialogResponder::instance().shown().isEmpty());
}

void TestCompareWindow::theFetchGivesTheRowCount()
{
    QPointer<frmGridView> table = openTable(QStringLiteral("TL0242A1"));
    // Every count the shared connection is asked for while the window loads.
    int counts = 0;
    sqlite3* db = table->state().DataConn->handle();
    // The lambda captures nothing, so it converts to the C function pointer that sqlite3 needs.
    // Every action is allowed, and each call of count adds one to the tally.
    sqlite3_set_authorizer(db, [](void* tally, int action, const char*, const char* function, const char*, const char*) {
        if (action == SQLITE_FUNCTION && qstricmp(function, "count") == 0)
            ++*static_cast<int*>(tally);
        return SQLITE_OK;
    }, &counts);
    QPointer<frmCompare> w = compare(*table, QStringLiteral("42"), QStringLiteral("02"));
    // The authorizer is removed right after the window loads, so later statements are not counted.
    sqlite3_set_authorizer(db, nullptr, nullptr);
    QVERIFY(w);
    QCOMPARE(w->MaxRow(), QStringLiteral("51"));
    // No count query was run, so the 51 rows came from the fetch itself.
    QCOMPARE(counts, 0);
}

void TestCompareWindow::theConnectionOutlivesTheTableWindow()
{
    QPointer<frmGridView> table = openTable(QStringLiteral("TL0242A1"));
    QPointer<frmCompare> w = compare(*table, QStringLiteral("423"), QStringLiteral("08"));
    QVERIFY(w);
    // The weak pointer does not keep the connection alive; it shows when the last owner lets go.
    const std::weak_ptr<jet::Connection> connection = w->gCurrentDBRef;
    closeWindow(table);
    QVERIFY(!table);
    QCOMPARE(w->gCurrentDBRef->State(), int(jet::adStateOpen));
    QCOMPARE(fieldTexts(w->recordset(), QStringLiteral("GEOTYPE")), QStringList(24, QStringLiteral("08")));
    w->GotoRec(0);
    // GotoRec(0) leaves the recordset on position 24, its last row.
    QCOMPARE(w->recordset()->AbsolutePosition(), 24L);
    QCOMPARE(GetTableCount(w->gCurrentDBRef, w->CurrentTblName, w->wherePart()), 24);
    // Two grid windows were open when the table window closed: the registry stays.
    QVERIFY(FindHeadCol(QStringLiteral("ESTAB")));
    closeCompare(w);
    // The compare window held the last reference, so closing it releases the connection.
    QVERIFY(connection.expired());
}

void TestCompareWindow::escapeClosesAndLeavesTheRegistry()
{
    QPointer<frmGridView> table = openTable(QStringLiteral("TL0242A1"));
    QPointer<frmCompare> w = compare(*table, QStringLiteral("42"), QStringLiteral("02"));
    QVERIFY(w);
    // The table window closes first, so the compare window is the last grid window to close.
    closeWindow(table);
    // The wait lets the Esc go to the window rather than be taken as meant for the job just
    // finished.
    waitOutTheMomentAfterJobs();
    QTest::keyClick(w->TDBGCompare->findChild<QTableView*>(), Qt::Key_Escape);
    // The window is deleted with deleteLater, so the deferred deletes are run before checking that
    // the QPointer has cleared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w);
    // The compare window never renews the registry, also when it closes last.
    QVERIFY(FindHeadCol(QStringLiteral("ESTAB")));
}

NELBO_TEST_MAIN(TestCompareWindow)
#include "tst_comparewindow.moc"
