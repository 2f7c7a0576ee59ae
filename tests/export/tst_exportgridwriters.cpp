// The direct writers of Save As: the grid's delimited and HTML exports by type, all rows or
// the selected ones, and the XML form of the recordset; their status texts, closing message
// and failures.

#include "exportfixture.h"
#include "savefixture.h"
#include "testsupport.h"

#include "export/gridwriters.h"
#include "export/ivrasave.h"
#include "export/saveas.h"
#include "platform/grid/gridoutput.h"
#include "platform/grid/printinfo.h"
#include "tableview/displayprefs.h"

#include <QProcess>
#include <QStandardPaths>

#include <cmath>

using namespace nelbo;

// Checks the grid's direct Save As writers against the census table built once in initTestCase.
// Each test binds a fresh TDBGrid through one of the private helpers, may mark the second and
// fourth rows selected with selectTwo, then saves with SaveDirect, SaveGrid or SaveGridXML. It
// compares the file's bytes, the status texts and error boxes recorded by ShellRecorder, and the
// message boxes shown. compareSavedWithShown checks cell by cell that the text and alignment a
// save writes equal what the grid shows, over grids of many number formats, value items and
// FormatText columns. init clears the DialogResponder before each test, and
// windowRulesWriteWhatCellEventsWrite sets the shared preference flags, which stay set afterwards.
class TestExportGridWriters : public QObject {
    Q_OBJECT

private:
    // Holds data.mdb and each file the tests save; it lives as long as the test object, so every
    // test shares it.
    test::TempFolder m_folder;
    // Census table connection made once in initTestCase and shared by every test that binds
    // through bindTwo, bindEveryFormat, bindValueTexts or bindCensusGrid.
    jet::ConnectionPtr m_conn;

    // A grid of two columns, Geo_ID and naics2002, over the four rows.
    jet::RecordsetPtr bindTwo(TDBGrid& grid)
    {
        grid.setHoldFields(true);
        const QStringList fields = {QStringLiteral("Geo_ID"), QStringLiteral("naics2002")};
        for (int i = 0; i < fields.size(); ++i) {
            // Add(i) places the column at index i, so the columns end in the order of fields,
            // Geo_ID then naics2002, as the captions line of each export shows.
            Column& column = grid.Columns().Add(i);
            column.setCaption(fields[i]);
            column.setDataField(fields[i]);
            column.setVisible(true);
        }
        auto rs = jet::Recordset::create();
        // Static and read-only: selectTwo clones it and moves by position, and the exports read
        // its four rows, 01000US, 04000US01, 04000US02 and 04000US04, in that order.
        rs->Open(QStringLiteral("select * from CB0200A1"), m_conn, jet::adOpenStatic, jet::adLockReadOnly);
        grid.setDataSource(rs);
        return rs;
    }

    // Every field of the table under each number format, aligned by the text shown or right.
    jet::RecordsetPtr bindEveryFormat(TDBGrid& grid, const QString& sql)
    {
        grid.setHoldFields(true);
        // The empty format leaves the field's own text; all four are applied to every field, texts
        // included, so each field gives four columns.
        const QStringList formats = {QString(), QStringLiteral("#,##0"), QStringLiteral("#,##0.00"),
                                     QStringLiteral("0.0#%")};
        auto rs = jet::Recordset::create();
        rs->Open(sql, m_conn, jet::adOpenStatic, jet::adLockReadOnly);
        for (int f = 0; f < rs->fieldCount(); ++f)
            for (const QString& format : formats) {
                // Adding at Count() appends, so a field's four columns stay together: field 0
                // fills columns 0 to 3 and field 1 columns 4 to 7.
                Column& column = grid.Columns().Add(grid.Columns().Count());
                column.setCaption(rs->field(f).Name() + format);
                column.setDataField(rs->field(f).Name());
                column.setNumberFormat(format);
                // Odd-numbered fields are right-aligned and even ones left to the general rule, so
                // both kinds of alignment are compared.
                column.setAlignment(f % 2 ? CellAlignment::Right : CellAlignment::General);
                column.setVisible(true);
            }
        grid.setDataSource(rs);
        return rs;
    }

    // Every field twice: once with value items for some of its values, once shown by the
    // FormatText event; the rows come in pairs of the same values, some apart by a last bit.
    jet::RecordsetPtr bindValueTexts(TDBGrid& grid)
    {
        // Creates Coded in the shared database; only the value texts row of
        // savedTextsAreTheShownTexts calls this helper.
        jet::CreateTable(m_conn, QStringLiteral("Coded"),
                         {{QStringLiteral("Code"), jet::adVarWChar, 6},
                          {QStringLiteral("Size"), jet::adInteger, 0},
                          {QStringLiteral("Share"), jet::adDouble, 0},
                          {QStringLiteral("Since"), jet::adDate, 0}});
        // A default QVariant is stored as Null.
        const QVariant null;
        const QVariant since(QDateTime(QDate(2002, 1, 1), QTime(0, 0), Qt::UTC));
        // Rows one and two are the same; row three differs in Code, Size and Since and in Share
        // only by one last bit; row four is all Null and row five holds an empty Code and a zero
        // Share.
        test::addRows(m_conn, QStringLiteral("Coded"),
                      {{"11", 0, 0.1, since}, {"11", 0, 0.1, since}, {"21", 5, std::nextafter(0.1, 1.0), null},
                       {null, null, null, null}, {"", 5, 0.0, since}, {"11", 0, 0.1, null},
                       // Alike in their low bytes, unlike in their high ones.
                       {"11", 0, 0.5, null}, {"11", 0, 0.25, null}});
        grid.setHoldFields(true);
        const QStringList fields = {QStringLiteral("Code"), QStringLiteral("Size"), QStringLiteral("Share"),
                                    QStringLiteral("Since")};
        for (const QString& field : fields) {
            Column& items = grid.Columns().Add(grid.Columns().Count());
            items.setCaption(field);
            items.setDataField(field);
            // Each column maps the codes 11, 0, 5, 0.1 and the empty text to its name followed by
            // the code, so a Share of 0.1 reads Share 0.1 and a Size of 0 reads Size 0.
            for (const char* code : {"11", "0", "5", "0.1", ""})
                items.ValueItems().Add(QString::fromLatin1(code), field + QStringLiteral(" ") + QLatin1String(code));
            items.ValueItems().setTranslate(true);
            Column& event = grid.Columns().Add(grid.Columns().Count());
            event.setCaption(field + QStringLiteral(" by event"));
            event.setDataField(field);
            // This column's texts come from the FormatText handler connected below rather than
            // from a number format.
            event.setNumberFormat(QStringLiteral("FormatText Event"));
        }
        // Wraps each text with its column's index: a text 5 in column 3, the Size event column,
        // becomes <3:5>; giving the grid as context ends the connection when the grid goes.
        connect(&grid, &TDBGrid::FormatText, &grid, [](int column, QString& text) {
            text = QStringLiteral("<%1:%2>").arg(column).arg(text);
        });
        auto rs = jet::Recordset::create();
        rs->Open(QStringLiteral("select * from Coded"), m_conn, jet::adOpenStatic, jet::adLockReadOnly);
        grid.setDataSource(rs);
        return rs;
    }

    // Saves read the rows a block at a time and write most texts from the stored values:
    // each cell of every column must be the text the grid shows, aligned as the grid aligns it.
    static void compareSavedWithShown(const TDBGrid& grid, int rowSelector)
    {
        // Two separate GridOutput objects over the same grid and rows: text gives the shown text
        // and appendAlignedText the bytes a save writes, each from its own object so neither
        // reuses what the other has read.
        const GridOutput shown(grid, rowSelector), saved(grid, rowSelector);
        // Without rows the loops would compare nothing and pass.
        QVERIFY(shown.rowCount() > 0);
        for (qsizetype i = 0; i < shown.rowCount(); ++i)
            for (int c = 0; c < grid.Columns().Count(); ++c) {
                // Fresh for each cell, since appendAlignedText appends to what it is given.
                QByteArray text;
                // Returns whether the cell is right-aligned, which must agree with the shown
                // alignment as well as the text.
                const bool right = saved.appendAlignedText(i, c, text);
                QCOMPARE(QString::fromUtf8(text), shown.text(i, c));
                QCOMPARE(right, shown.alignedRight(i, c));
            }
    }

    // Marks the second and fourth rows as selected.
    static void selectTwo(TDBGrid& grid, const jet::RecordsetPtr& rs)
    {
        // A clone, so the grid's own recordset keeps its position while the bookmarks are taken.
        const jet::RecordsetPtr rows = rs->Clone();
        rows->MoveFirst();
        // After MoveFirst and MoveNext the clone is on the second row, 04000US01; Move(2) then
        // reaches the fourth, 04000US04, the two rows the selected exports hold.
        rows->MoveNext();
        grid.SelBookmarks().Add(rows->bookmark());
        rows->Move(2);
        grid.SelBookmarks().Add(rows->bookmark());
    }

private slots:
    void initTestCase()
    {
        m_conn = test::makeCensusTable(m_folder.file(QStringLiteral("data.mdb")));
    }

    void init()
    {
        // Starts each test with the DialogResponder cleared, so answers and messages from an
        // earlier test do not count.
        DialogResponder::instance().clear();
    }

    void gridExports_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QByteArray>("content");
        // The captions come first; every line ends.
        QTest::newRow("csv, all rows") << "all.Csv" << false
                                       << QByteArray("\"Geo_ID\",\"naics2002\"\r\n\"01000US\",\"31-33\"\r\n"
                                                     "\"04000US01\",\"311\"\r\n\"04000US02\",\"3111\"\r\n"
                                                     "\"04000US04\",\"3112\"\r\n");
        QTest::newRow("csv, selected rows")
            << "some.csv" << true
            << QByteArray("\"Geo_ID\",\"naics2002\"\r\n\"04000US01\",\"311\"\r\n\"04000US04\",\"3112\"\r\n");
        // txt separates fields by a blank and keeps the quotes; xls writes tab-separated text with
        // no quotes; every line ends in CRLF.
        QTest::newRow("txt, selected rows")
            << "some.txt" << true
            << QByteArray("\"Geo_ID\" \"naics2002\"\r\n\"04000US01\" \"311\"\r\n\"04000US04\" \"3112\"\r\n");
        QTest::newRow("xls is tab-separated text")
            << "some.xls" << true << QByteArray("Geo_ID\tnaics2002\r\n04000US01\t311\r\n04000US04\t3112\r\n");
    }

    void gridExports()
    {
        QFETCH(QString, name);
        QFETCH(bool, selected);
        QFETCH(QByteArray, content);
        // Records the status texts and error boxes the save shows.
        test::ShellRecorder shell;
        TDBGrid grid;
        const jet::RecordsetPtr rs = bindTwo(grid);
        if (selected)
            selectTwo(grid, rs);
        const QString path = m_folder.file(name);
        // The type is worked out from the path, so the file name's extension chooses the format.
        QCOMPARE(SaveDirect(grid, path, SaveTypeOf(path)), SaveEnd::Finished);
        QCOMPARE(test::fileBytes(path), content);
        // A save shows exactly one status text, naming the full path.
        QCOMPARE(shell.statuses, QStringList({QStringLiteral("Saving grid to ") + path + QStringLiteral(", please wait...")}));
        QCOMPARE(shell.errors, QStringList());
    }

    void savedTextsAreTheShownTexts_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<bool>("selected");
        QTest::newRow("every field under each format") << "formats" << false;
        QTest::newRow("in another order, rows read one by one") << "sorted" << false;
        QTest::newRow("selected rows") << "formats" << true;
        QTest::newRow("value items, flags, a created column") << "census" << false;
        QTest::newRow("unbound cells of rows in another order") << "census sorted" << false;
        QTest::newRow("moved and locked columns, Nulls, non-1252 text") << "save" << false;
        QTest::newRow("value items and FormatText on repeated values") << "value texts" << false;
    }

    void savedTextsAreTheShownTexts()
    {
        QFETCH(QString, grid);
        QFETCH(bool, selected);
        TDBGrid view;
        jet::RecordsetPtr rs;
        // Any grid name not listed falls to the last branch, the save table built in save.mdb.
        if (grid == QLatin1String("formats"))
            rs = bindEveryFormat(view, QStringLiteral("select * from CB0200A1"));
        else if (grid == QLatin1String("sorted"))
            rs = bindEveryFormat(view, QStringLiteral("select * from CB0200A1 order by PayAnn desc, Geo_ID"));
        else if (grid == QLatin1String("census"))
            rs = test::bindCensusGrid(view, m_conn);
        else if (grid == QLatin1String("value texts"))
            rs = bindValueTexts(view);
        else if (grid == QLatin1String("census sorted"))
            rs = test::bindCensusGrid(view, m_conn, QStringLiteral("select * from CB0200A1 order by Estab"));
        else
            rs = test::bindSaveGrid(view, test::makeSaveTable(m_folder.file(QStringLiteral("save.mdb"))),
                                    QStringLiteral("select * from RB0200A1"));
        if (selected)
            selectTwo(view, rs);
        // SelectedRows limits both outputs to the two rows selectTwo marked.
        compareSavedWithShown(view, selected ? SelectedRows : AllRows);
    }

    // The table window's column rules, worked out once for a column, against the same cells
    // asked for one by one: the grid shows the same texts and each save writes the same bytes.
    void windowRulesWriteWhatCellEventsWrite_data()
    {
        QTest::addColumn<QString>("type");
        for (const char* type : {"csv", "txt", "xls", "htm", "dbf"})
            QTest::newRow(type) << QString::fromLatin1(type);
    }

    void windowRulesWriteWhatCellEventsWrite()
    {
        QFETCH(QString, type);
        test::ShellRecorder shell; // the saves show their progress on the status line
        const jet::ConnectionPtr conn = test::makeSaveTable(m_folder.file(QStringLiteral("rules-%1.mdb").arg(type)));
        // frmPreferencesState is shared by all tests: Format is on here and Layout off, and both
        // stay so for the tests that follow.
        frmPreferencesState.FormatFlag = 1;
        frmPreferencesState.LayoutFlag = 0;
        QList<QStringList> shown;
        QList<QByteArray> saved;
        // The same table bound twice, its unbound cells filled by the cell event the first time
        // and by the window's rules the second.
        for (const test::UnboundCells cells : {test::UnboundCells::ByEvent, test::UnboundCells::ByWindowRules}) {
            TDBGrid grid;
            // Row numbers count the rows in the order shown.
            const jet::RecordsetPtr rs =
                test::bindSaveGrid(grid, conn, QStringLiteral("select * from RB0200A1 order by PAY desc"), cells);
            // The row number column is shown so its texts are compared too.
            grid.Columns().Item(test::SaveRowNumber).setVisible(true);
            const GridOutput out(grid, AllRows);
            QStringList texts;
            for (qsizetype i = 0; i < out.rowCount(); ++i)
                for (int c = 0; c < grid.Columns().Count(); ++c)
                    texts << out.text(i, c);
            shown << texts;
            // One name in two folders: an HTML page is titled by its file's name.
            const QString folder = m_folder.file(QStringLiteral("rules-%1").arg(int(cells)));
            QVERIFY(QDir().mkpath(folder));
            const QString path = folder + QStringLiteral("/saved.") + type;
            // Queues two OK answers for message boxes the save may show.
            test::answerOk(2);
            // Some types are written through an ivrasave prepared as a grid window would prepare
            // it, the rest directly by SaveDirect.
            if (SaveRouteOf(type) == SaveRoute::ExportObject) {
                ivrasave save;
                PrepareExport(save, grid, path, type, rs->RecordCount());
                save.Save();
            } else {
                SaveDirect(grid, path, type);
            }
            saved << test::fileBytes(path);
        }
        // Keeps two runs of equally empty cells from passing: the first must hold the texts 6 and
        // D among its cells.
        QVERIFY(shown[0].contains(QStringLiteral("6")) && shown[0].contains(QStringLiteral("D")));
        QCOMPARE(shown[1], shown[0]);
        // A non-empty first file keeps two empty files from passing as equal.
        QVERIFY(!saved[0].isEmpty());
        QCOMPARE(saved[1], saved[0]);
    }

    void htmlExport()
    {
        test::ShellRecorder shell;
        TDBGrid grid;
        const jet::RecordsetPtr rs = bindTwo(grid);
        selectTwo(grid, rs);
        const QString path = m_folder.file(QStringLiteral("some.htm"));
        QCOMPARE(SaveGrid(grid, path, QStringLiteral("htm"), SelectedRows), SaveEnd::Finished);
        const QString html = QString::fromUtf8(test::fileBytes(path));
        QVERIFY(html.contains(QStringLiteral("<th>Geo_ID</th><th>naics2002</th>")));
        // One row of captions and the two selected rows.
        QCOMPARE(html.count(QStringLiteral("<tr>")), 3);
        // 04000US02 is the third row, which selectTwo leaves unselected.
        QVERIFY(html.contains(QStringLiteral("04000US04")) && !html.contains(QStringLiteral("04000US02")));
    }

    void gridExportFailures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("error");
        // html is not among the grid's types, though htm is; each error text must start with the
        // number its row gives.
        QTest::newRow("type the grid does not write") << "x.html" << "html" << "5: ";
        QTest::newRow("folder missing") << "missing/x.csv" << "csv" << "76: ";
    }

    void gridExportFailures()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, error);
        test::ShellRecorder shell;
        TDBGrid grid;
        bindTwo(grid);
        // A failure returns Failed rather than throwing, and shows one error box and no message
        // box.
        QCOMPARE(SaveGrid(grid, m_folder.file(name), type, AllRows), SaveEnd::Failed);
        QCOMPARE(shell.errors.size(), 1);
        QVERIFY2(shell.errors.first().startsWith(error), qPrintable(shell.errors.first()));
        QCOMPARE(test::messagesShown(), QStringList());
        // Neither failure leaves a file behind.
        QVERIFY(!QFile::exists(m_folder.file(name)));
    }

    void xmlReplacesAnEarlierFile()
    {
        test::ShellRecorder shell;
        TDBGrid grid;
        bindTwo(grid);
        const QString path = m_folder.file(QStringLiteral("table.xml"));
        // An existing file at the path must be replaced by the save.
        test::writeBytes(path, "an earlier file");
        // The type is given in capitals.
        QCOMPARE(SaveDirect(grid, path, QStringLiteral("XML")), SaveEnd::Finished);
        // The XML save shows its own status text, without the path.
        QCOMPARE(shell.statuses, QStringList({"Saving in XML format, please wait..."}));
        const QByteArray xml = test::fileBytes(path);
        QVERIFY(xml.contains("name='Geo_ID'"));
        QVERIFY(xml.contains("04000US04"));
        // The content checks above run either way; only the check that the file parses as XML
        // needs xmllint.
        const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
        if (xmllint.isEmpty())
            QSKIP("xmllint (libxml2-utils) is not installed: the file is not checked as XML.");
        // With --noout xmllint prints nothing and exits with 0 when the file parses.
        QCOMPARE(QProcess::execute(xmllint, {QStringLiteral("--noout"), path}), 0);
    }

    void failedXmlSaveKeepsTheEarlierFile()
    {
        test::ShellRecorder shell;
        const QString path = m_folder.file(QStringLiteral("kept.xml"));
        test::writeBytes(path, "an earlier file");
        // Created but never opened, so the save ends in a VbError.
        auto closed = jet::Recordset::create();
        QVERIFY_THROWS_EXCEPTION(VbError, SaveGridXML(closed, path));
        // The earlier file's bytes stay as they were, and the failure reaches the caller as an
        // exception with no message box.
        QCOMPARE(test::fileBytes(path), QByteArray("an earlier file"));
        QCOMPARE(test::messagesShown(), QStringList());
    }
};

NELBO_TEST_MAIN(TestExportGridWriters)
#include "tst_exportgridwriters.moc"
