// Saving with the Format preference off: the grid's recordset unchanged, into a new database
// (MDB) or through the export library (DBF, WK1, WB1), with the record-layout file; and the
// ways such a save fails or is stopped without touching the files already there.

#include "exportfixture.h"
#include "readback.h"
#include "testsupport.h"

#include "export/ivrasave.h"
#include "export/recordlayout.h"
#include "export/saveas.h"
#include "platform/exportlib/oex.h"
#include "tableview/displayprefs.h"

#include <QFile>

using namespace nelbo;

// Checks saves made with the Format preference off, where PrepareExport sets an ivrasave to copy
// the grid's recordset as it is: into a new MDB, or through the export library into DBF, WK1 or
// WB1, with a _RL.txt record layout beside it when the Layout preference is on. Each test binds a
// grid, calls prepare, runs Save and reads the result back with the readback helpers, comparing it
// with the source table or with the fixed text from layoutOfFixture. The failure and stop tests
// put an earlier file in place first and check that it is untouched, that Cancel is set, and which
// error box or message box appeared. frmPreferencesState is global, and prepare overwrites both of
// its flags every time.
class TestExportRecordset : public QObject {
    Q_OBJECT

private:
    // Holds data.mdb and every saved and layout file; files stay there from one test to the next.
    test::TempFolder m_folder;
    // Census connection opened once and shared; tests needing other data open their own database.
    jet::ConnectionPtr m_conn;

    // The source table as a saved copy must read: upper-case names, same types and sizes.
    test::SavedTable expectedCopy() const
    {
        // Each entry of fields is a name, a blank and what follows; only the name before the first
        // blank is upper-cased, as the saved copy names its fields, so types and sizes must match
        // unchanged.
        test::SavedTable source = test::readTable(m_conn, test::FixtureTable);
        for (QString& field : source.fields) {
            const qsizetype blank = field.indexOf(u' ');
            field = field.left(blank).toUpper() + field.mid(blank);
        }
        return source;
    }

    // The layout of the fixture's columns.
    static QByteArray layoutOfFixture()
    {
        // One line per fixture field in table order; TINY is listed as UNKNOWN with size 1, and
        // RATE as dbCurrency 8.
        const QList<std::tuple<const char*, const char*, int>> lines = {
            {"GEO_ID", "dbText", 12},   {"NAICS2002", "dbText", 6},   {"ESTAB", "dbInteger", 4},
            {"ESTAB_F", "dbText", 1},   {"PAYANN", "dbDouble", 8},    {"RATE", "dbCurrency", 8},
            {"OPTAX", "dbText", 1},     {"UPDATED", "dbDate", 8},     {"TINY", "UNKNOWN", 1},
            {"RATIO", "dbSingle", 4},
        };
        // The heading is followed by an empty line, both ended by CRLF.
        QByteArray text = RecordLayoutHeading().toLatin1() + "\r\n\r\n";
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const auto& [name, type, size] = lines[i];
            // Name padded to 60 places, type to 15, tab-separated, then the size: GEO_ID is
            // followed by 54 blanks and a tab, dbText by 9 blanks and a tab, then 12.
            text += QByteArray(name).leftJustified(60) + '\t' + QByteArray(type).leftJustified(15) + '\t' +
                    QByteArray::number(size) + "\r\n";
        }
        return text;
    }

    // An export object set as a grid window sets it with the Format preference off.
    void prepare(ivrasave& save, TDBGrid& grid, const QString& path, bool layout)
    {
        // Both flags live in the shared frmPreferencesState, so each prepare sets them anew
        // instead of relying on an earlier test.
        frmPreferencesState.FormatFlag = 0;
        frmPreferencesState.LayoutFlag = layout ? 1 : 0;
        // The type is taken from the path and the row count from the grid's recordset.
        PrepareExport(save, grid, path, SaveTypeOf(path), grid.DataSource()->RecordCount());
    }

private slots:
    void initTestCase()
    {
        m_conn = test::makeCensusTable(m_folder.file(QStringLiteral("data.mdb")));
    }

    void init()
    {
        DialogResponder::instance().clear();
    }

    void mdbCopiesEveryFieldAndRecord()
    {
        test::ShellRecorder shell;
        TDBGrid grid;
        test::bindCensusGrid(grid, m_conn);
        const QString path = m_folder.file(QStringLiteral("raw.2002.mdb"));
        ivrasave save;
        test::ExportEvents events(save);
        prepare(save, grid, path, true);
        // With Format off the export object is set to copy the recordset rather than the grid's
        // texts.
        QCOMPARE(save.DataStyles, int(DataStyleRecordset));
        // NumberOfRows reads 3 for the fixture's four records, while FileProgress below counts 1
        // to 4.
        QCOMPARE(save.NumberOfRows, 3);
        save.Save();

        QVERIFY(!save.Cancel);
        QCOMPARE(shell.errors, QStringList());
        // One progress event per record, then the end.
        QCOMPARE(events.events, QStringList({"progress 1", "progress 2", "progress 3", "progress 4", "end"}));
        const test::SavedTable saved = test::readSavedTable(path);
        const test::SavedTable expected = expectedCopy();
        // The table takes the file's name up to the first dot: raw.2002.mdb gives raw, and the
        // layout beside it raw_RL.txt.
        QCOMPARE(saved.name, QStringLiteral("raw"));
        QCOMPARE(saved.fields, expected.fields);
        QCOMPARE(saved.rows, expected.rows);
        QCOMPARE(saved.rows[1][4], test::NullText); // a Null number stays Null
        QCOMPARE(test::fileBytes(m_folder.file(QStringLiteral("raw_RL.txt"))), layoutOfFixture());
    }

    // A text column states its size in characters; characters beyond the first 65,536 take two
    // places in a Jet file, so the saved column is made as wide as its texts need.
    void mdbHoldsTextsOfCharactersThatTakeTwoPlaces()
    {
        test::ShellRecorder shell;
        jet::CreateDatabase(m_folder.file(QStringLiteral("emoji.db")));
        const auto conn = test::openDatabase(m_folder.file(QStringLiteral("emoji.db")));
        jet::CreateTable(conn, QStringLiteral("E"), {{QStringLiteral("T"), jet::adVarWChar, 3}});
        // Three characters, each taking two places: six places against the column's defined size
        // of 3.
        const QString emoji = QStringLiteral("\U0001F600\U0001F389\U0001F600");
        conn->Execute(QStringLiteral("insert into E values ('abc')"));
        conn->Execute(QStringLiteral("insert into E values ('%1')").arg(emoji));
        TDBGrid grid;
        grid.setHoldFields(true);
        Column& text = grid.Columns().Add(0);
        text.setDataField(QStringLiteral("T"));
        text.setVisible(true);
        auto rs = jet::Recordset::create();
        rs->Open(QStringLiteral("select T from E"), conn, jet::adOpenStatic, jet::adLockReadOnly);
        grid.setDataSource(rs);
        const QString path = m_folder.file(QStringLiteral("emoji.mdb"));
        ivrasave save;
        // Layout off, so only the database is written.
        prepare(save, grid, path, false);
        save.Save();
        QCOMPARE(shell.errors, QStringList());
        QVERIFY(!save.Cancel);
        const test::SavedTable saved = test::readSavedTable(path);
        QCOMPARE(saved.rows, QList<QStringList>({{QStringLiteral("abc")}, {emoji}}));
    }

    void mdbReplacesAnExistingFile()
    {
        test::ShellRecorder shell;
        TDBGrid grid;
        test::bindCensusGrid(grid, m_conn, QStringLiteral("select * from CB0200A1 where Estab > 10"));
        const QString path = m_folder.file(QStringLiteral("replaced.mdb"));
        test::writeBytes(path, "an older file");
        // The older file is made read-only, and the save must still replace it.
        QFile::setPermissions(path, QFileDevice::ReadOwner);
        ivrasave save;
        prepare(save, grid, path, false);
        save.Save();
        QVERIFY(!save.Cancel);
        // Only two fixture rows have Estab above 10.
        QCOMPARE(test::readSavedTable(path).rows.size(), 2);
        // Layout off, so no layout file is made beside it.
        QVERIFY(!QFile::exists(m_folder.file(QStringLiteral("replaced_RL.txt"))));
    }

    // The values are read straight from the database: each one reads as the text the
    // recordset gives (dates, currency, single and byte numbers, Null).
    void dbfHoldsEachValueAsTheRecordsetGivesIt()
    {
        test::ShellRecorder shell;
        TDBGrid grid;
        test::bindCensusGrid(grid, m_conn);
        const QString path = m_folder.file(QStringLiteral("values.dbf"));
        ivrasave save;
        prepare(save, grid, path, false);
        save.Save();
        QVERIFY(!save.Cancel);
        const test::DbfTable dbf = test::readDbf(path);
        // A clone is read so the grid's recordset keeps its position.
        const jet::RecordsetPtr rs = grid.DataSource()->Clone();
        QCOMPARE(dbf.rows.size(), rs->RecordCount());
        rs->MoveFirst();
        for (const QStringList& row : dbf.rows) {
            for (int f = 0; f < rs->fieldCount(); ++f) {
                const QString given = rs->text(f);
                // An empty text is Null or an empty string; DBF writes both as an empty field.
                if (given.isEmpty())
                    QCOMPARE(row[f], test::NullText);
                else if (dbf.types[f] == 'N')
                    QCOMPARE(row[f].toDouble(), given.toDouble());
                else
                    QCOMPARE(row[f], given);
            }
            rs->MoveNext();
        }
    }

    void libraryFormats_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("dbf") << "raw.dbf";
        QTest::newRow("wk1") << "raw.wk1";
        QTest::newRow("wb1") << "raw.wb1";
    }

    void libraryFormats()
    {
        QFETCH(QString, name);
        test::ShellRecorder shell;
        TDBGrid grid;
        test::bindCensusGrid(grid, m_conn);
        const QString path = m_folder.file(name);
        ivrasave save;
        // Layout on, so raw_RL.txt is written beside each file.
        prepare(save, grid, path, true);
        save.Save();
        QVERIFY(!save.Cancel);
        QCOMPARE(shell.errors, QStringList());
        QCOMPARE(test::messagesShown(), QStringList());
        if (name.endsWith(QLatin1String(".dbf"))) {
            const test::DbfTable dbf = test::readDbf(path);
            // The layout gives the fields' defined sizes, whatever widths the file gives them.
            QCOMPARE(test::fileBytes(m_folder.file(QStringLiteral("raw_RL.txt"))), layoutOfFixture());
            // 04000US01 takes 9 places and 31-33 takes 5, the longest values of the first two
            // fields.
            QCOMPARE(dbf.widths.mid(0, 2), QList<int>({9, 5})); // texts as wide as their longest value
            QCOMPARE(dbf.fields, QStringList({"GEO_ID", "NAICS2002", "ESTAB", "ESTAB_F", "PAYANN", "RATE", "OPTAX",
                                              "UPDATED", "TINY", "RATIO"}));
            QCOMPARE(dbf.types[2], 'N');
            QCOMPARE(dbf.types[8], 'N'); // byte fields are numbers
            QCOMPARE(dbf.decimals[5], 2); // currency
            QCOMPARE(dbf.rows.size(), 4);
            // An empty text and Null are alike in DBF: an empty field.
            QCOMPARE(dbf.rows[0].mid(0, 6), QStringList({"01000US", "31-33", "1234", test::NullText, "5000.25", "1.50"}));
            // The second row's PayAnn is Null.
            QCOMPARE(dbf.rows[1][4], test::NullText);
            QCOMPARE(dbf.rows[2][9], QStringLiteral("1.25"));
            return;
        }
        // Checked before the skip, so the layout is tested even without ssconvert.
        QCOMPARE(test::fileBytes(m_folder.file(QStringLiteral("raw_RL.txt"))), layoutOfFixture());
        if (test::ssconvert().isEmpty())
            QSKIP("gnumeric's ssconvert is not installed");
        const QList<QStringList> sheet = test::readWithSsconvert(path);
        // The captions line and the four records; the sheets keep the captions' case, unlike the
        // DBF's upper-case names, and Null reads as an empty cell.
        QCOMPARE(sheet.size(), 5);
        QCOMPARE(sheet[0].mid(0, 3), QStringList({"Geo_ID", "naics2002", "Estab"}));
        QCOMPARE(sheet[1].mid(0, 5), QStringList({"01000US", "31-33", "1234", "", "5000.25"}));
        QCOMPARE(sheet[2][4], QString());
    }

    void stopDuringTheCopyKeepsEarlierFiles()
    {
        test::ShellRecorder shell;
        TDBGrid grid;
        test::bindCensusGrid(grid, m_conn);
        const QString path = m_folder.file(QStringLiteral("stopped.mdb"));
        const QString layoutPath = m_folder.file(QStringLiteral("stopped_RL.txt"));
        test::writeBytes(path, "the previous save");
        test::writeBytes(layoutPath, "the previous layout");
        ivrasave save;
        test::ExportEvents events(save);
        // Sets Cancel at the second record; ExportEvents was connected first, so progress 2 is
        // recorded before the cancel.
        QObject::connect(&save, &ivrasave::FileProgress, &save, [&save](qint32 n) {
            if (n == 2)
                save.Cancel = true;
        });
        prepare(save, grid, path, true);
        save.Save();
        QVERIFY(save.Cancel);
        // The stop is reported as a cancel event, and the save still ends.
        QCOMPARE(events.events, QStringList({"progress 1", "progress 2", "cancel", "end"}));
        // Neither the earlier database nor the earlier layout is replaced.
        QCOMPARE(test::fileBytes(path), QByteArray("the previous save"));
        QCOMPARE(test::fileBytes(layoutPath), QByteArray("the previous layout"));
        answerOkAndShowOutcome(save.Cancel);
        QCOMPARE(test::messagesShown(), QStringList({"Saving aborted"}));
    }

    void failuresAreReportedAsAborted_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("layout");
        QTest::addColumn<QString>("error");   // start of the error box's text, or empty
        QTest::addColumn<QString>("message"); // start of the library's message box, or empty
        // A name with no known type, or with no extension at all as in savefile, gives error 5.
        QTest::newRow("no known type") << "raw.html" << false << "5: Files of this type are not saved" << "";
        QTest::newRow("name unchanged") << "savefile" << true << "5: Files of this type are not saved" << "";
        // The layout cannot be written either: the one failure is told once.
        QTest::newRow("layout beside a file") << "notafolder/raw.dbf" << true << "" << "OpenOutFile error. ";
        // notafolder is made a file by the test, so no path under it can be created.
        QTest::newRow("mdb beside a file") << "notafolder/raw.mdb" << false << "76: Path not found" << "";
        // The library's failure is shown in its own message box, with no error box.
        QTest::newRow("library cannot open") << "notafolder/raw.dbf" << false << "" << "OpenOutFile error. ";
    }

    void failuresAreReportedAsAborted()
    {
        QFETCH(QString, name);
        QFETCH(bool, layout);
        QFETCH(QString, error);
        QFETCH(QString, message);
        // Written again for each row: a file where a folder is expected.
        test::writeBytes(m_folder.file(QStringLiteral("notafolder")), "a file, not a folder");
        test::ShellRecorder shell;
        TDBGrid grid;
        test::bindCensusGrid(grid, m_conn);
        const QString path = m_folder.file(name);
        ivrasave save;
        prepare(save, grid, path, layout);
        // An OK is queued only when the library's message box is expected.
        if (!message.isEmpty())
            test::answerOk();
        save.Save();
        // Every failure sets Cancel and leaves no file at the path.
        QVERIFY(save.Cancel);
        QVERIFY(!QFile::exists(path));
        if (error.isEmpty()) {
            QCOMPARE(shell.errors, QStringList());
        } else {
            QCOMPARE(shell.errors.size(), 1);
            QVERIFY2(shell.errors.first().startsWith(error), qPrintable(shell.errors.first()));
        }
        if (!message.isEmpty()) {
            QCOMPARE(test::messagesShown().size(), 1);
            const QString shown = test::messagesShown().first();
            // The library's message ends with its status in parentheses, here OEX_ERR_OPEN.
            QVERIFY2(shown.startsWith(message) && shown.endsWith(QStringLiteral(" (%1)").arg(OEX_ERR_OPEN)), qPrintable(shown));
        }
    }

    void aFailingRecordEndsTheLibraryExport()
    {
        // A WB1 page holds code page 1252 only: the second record cannot be written.
        const QString dataPath = m_folder.file(QStringLiteral("greek.mdb"));
        jet::CreateDatabase(dataPath);
        const jet::ConnectionPtr conn = test::openDatabase(dataPath);
        jet::CreateTable(conn, QStringLiteral("Greek"), {{QStringLiteral("T"), jet::adVarWChar, 10}});
        conn->Execute(QStringLiteral("INSERT INTO Greek VALUES ('alpha')"));
        // The Greek capital omega is outside code page 1252.
        conn->Execute(QStringLiteral("INSERT INTO Greek VALUES ('\u03a9mega')"));

        test::ShellRecorder shell;
        TDBGrid grid;
        auto data = jet::Recordset::create();
        data->Open(QStringLiteral("select * from Greek"), conn, jet::adOpenStatic, jet::adLockReadOnly);
        grid.setDataSource(data);
        const QString path = m_folder.file(QStringLiteral("greek.wb1"));
        // An earlier file that the failed export must leave as it was.
        test::writeBytes(path, "an earlier sheet");
        ivrasave save;
        prepare(save, grid, path, false);
        // One OK for the message box the failure shows.
        test::answerOk();
        save.Save();
        QVERIFY(save.Cancel);
        QCOMPARE(test::messagesShown().size(), 1);
        const QString shown = test::messagesShown().first();
        // What the format cannot hold is said as its limit, without the library's step or status.
        QVERIFY2(shown.startsWith(QStringLiteral("A WB1 notebook page holds only ")) &&
                     !shown.endsWith(QStringLiteral(" (%1)").arg(OEX_ERR_VALUE)),
                 qPrintable(shown));
        QCOMPARE(test::fileBytes(path), QByteArray("an earlier sheet"));
        // The failure is told only by the message box, not by an error box.
        QCOMPARE(shell.errors, QStringList());
    }

private:
    // Queues the OK before ShowSaveOutcome so its message box is answered; with aborted true the
    // message is Saving aborted, as stopDuringTheCopyKeepsEarlierFiles checks.
    static void answerOkAndShowOutcome(bool aborted)
    {
        test::answerOk();
        ShowSaveOutcome(aborted);
    }
};

NELBO_TEST_MAIN(TestExportRecordset)
#include "tst_exportrecordset.moc"
