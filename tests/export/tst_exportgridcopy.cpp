// Saving with the Format preference on: what the grid shows, column by column and row by
// row, into a new database (MDB) or through the scratch database into DBF, WK1 and WB1; the
// columns chosen, their names and types, the numbers stored from display texts, the layout
// lines, and stopping or closing the window in the middle.

#include "exportfixture.h"
#include "readback.h"
#include "testsupport.h"

#include "export/ivrasave.h"
#include "export/recordlayout.h"
#include "export/saveas.h"
#include "tableview/displayprefs.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <sqlite3.h>
#include <unistd.h>

using namespace nelbo;

namespace {

const QString X300(300, QLatin1Char('x'));

QByteArray line(const QByteArray& name, const QByteArray& type, const QByteArray& size)
{
    return name.leftJustified(60) + '\t' + type + '\t' + size + "\r\n";
}

// The layout of the fixture grid's copy, with the sizes of its columns as saved.
QByteArray gridLayout(const QList<QByteArray>& sizes)
{
    const QList<std::pair<QByteArray, QByteArray>> columns = {
        {"Geographic identifier", "dbText         "}, {"NAICS code", "dbText         "},
        {"Number of establishments", "dbInteger      "}, {"Estab_F flag field", "dbText         "},
        {"Annual payroll (US $)", "dbText         "}, {"Ratio FIELD", "dbDouble      "},
        {"Ratio FIELD flag", "dbText      "}, {"Remarks", sizes.value(7).isEmpty() ? "dbMemo      " : "dbText      "}};
    QByteArray text = RecordLayoutHeading().toLatin1() + "\r\n\r\n";
    for (qsizetype i = 0; i < columns.size(); ++i)
        text += line(columns[i].first, columns[i].second, sizes.value(i));
    return text;
}

// A table of bound columns alone, longer than a few of the blocks a save reads at a time:
// 1,300 rows of a text (Nulls among them, one longer than a text column holds), a whole number
// and a double, two columns whose order "Grp, K" keeps the first 700 rows where they are and
// turns the rest round, and a code that comes round every 13 rows.
jet::ConnectionPtr makeLongTable(const QString& path)
{
    jet::CreateDatabase(path);
    auto conn = test::openDatabase(path);
    jet::CreateTable(conn, QStringLiteral("Long"),
                     {{QStringLiteral("T"), jet::adVarWChar, 255},
                      {QStringLiteral("N"), jet::adInteger, 0},
                      {QStringLiteral("D"), jet::adDouble, 0},
                      {QStringLiteral("Grp"), jet::adInteger, 0},
                      {QStringLiteral("K"), jet::adInteger, 0},
                      {QStringLiteral("C"), jet::adInteger, 0}});
    const char* fill = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1300) "
                       "INSERT INTO Long SELECT CASE WHEN i % 7 = 0 THEN NULL WHEN i = 900 THEN printf('%.300c', 'y') "
                       "ELSE 'Place ' || i END, i * 37 - 20000, i / 8.0 - 50, i > 700, "
                       "CASE WHEN i <= 700 THEN i ELSE 2000 - i END, i % 13 FROM n";
    if (sqlite3_exec(conn->handle(), fill, nullptr, nullptr, nullptr) != SQLITE_OK)
        QTest::qFail(sqlite3_errmsg(conn->handle()), __FILE__, __LINE__);
    return conn;
}

} // namespace

class TestExportGridCopy : public QObject {
    Q_OBJECT

private:
    test::TempFolder m_folder;
    jet::ConnectionPtr m_conn;

    void prepare(ivrasave& save, TDBGrid& grid, const QString& path, bool layout, long long rows = 4)
    {
        frmPreferencesState.FormatFlag = 1;
        frmPreferencesState.LayoutFlag = layout ? 1 : 0;
        PrepareExport(save, grid, path, SaveTypeOf(path), rows);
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

    void mdbHoldsWhatTheGridShows()
    {
        test::ShellRecorder shell;
        TDBGrid grid;
        test::bindCensusGrid(grid, m_conn);
        const QString path = m_folder.file(QStringLiteral("shown.mdb"));
        ivrasave save;
        test::ExportEvents events(save);
        prepare(save, grid, path, true);
        QCOMPARE(save.DataStyles, int(DataStyleFormatted));
        save.Save();

        QVERIFY(!save.Cancel);
        QCOMPARE(shell.errors, QStringList());
        QCOMPARE(events.events,
                 QStringList({"start", "progress 0", "progress 1", "progress 2", "progress 3", "end"}));
        const test::SavedTable saved = test::readSavedTable(path);
        QCOMPARE(saved.name, QStringLiteral("shown"));
        // Flag columns as wide as their flags; a created column's flag (N) beside it; a text
        // longer than 255 characters kept whole in a memo.
        QCOMPARE(saved.fields, QStringList({"Geographic identifier 202 255", "NAICS code 202 255",
                                            "Number of establishments 3 4", "Estab_F flag field 202 1",
                                            "Annual payroll (US $) 202 40", "Ratio FIELD 5 8", "Ratio FIELD flag 202 10",
                                            "Remarks 203 536870910"}));
        const QString null = test::NullText;
        QCOMPARE(saved.rows[0], QStringList({"01000US", "31-33", "1234", "", "5,000.25", "0.25", "", X300}));
        QCOMPARE(saved.rows[1], QStringList({"04000US01", "Food manufacturing", null, "D", "", null, "N", "none"}));
        QCOMPARE(saved.rows[2], QStringList({"04000US02", "3111", "7", "p", "12.50", "0.56", "", "none"}));
        QCOMPARE(saved.rows[3], QStringList({"04000US04", "3112", null, "e", "0.00", null, "N", "none"}));
        QCOMPARE(saved.rows.size(), 4);
        // A bound column's line gives its field's size (Geo_ID 12, PayAnn 8), a column whose
        // codes show as titles the text width, a number none.
        QCOMPARE(test::fileBytes(m_folder.file(QStringLiteral("shown_RL.txt"))),
                 gridLayout({"12", "255", "", "1", "8", "", "10", ""}));
    }

    void rowsFollowTheGridOrderUpToNumberOfRows()
    {
        test::ShellRecorder shell;
        TDBGrid grid;
        const jet::RecordsetPtr rs = test::bindCensusGrid(grid, m_conn);
        rs->setSort(QStringLiteral("Geo_ID DESC"));
        grid.ReBind();
        grid.SelBookmarks().Add(rs->bookmark()); // selected rows do not limit this route
        const QString path = m_folder.file(QStringLiteral("sorted.mdb"));
        ivrasave save;
        prepare(save, grid, path, false, 2);
        save.Save();
        QVERIFY(!save.Cancel);
        const test::SavedTable saved = test::readSavedTable(path);
        QCOMPARE(saved.rows.size(), 2);
        QCOMPARE(saved.rows[0][0], QStringLiteral("04000US04"));
        QCOMPARE(saved.rows[1][0], QStringLiteral("04000US02"));
        QVERIFY(!QFile::exists(m_folder.file(QStringLiteral("sorted_RL.txt"))));
    }

    // The recordset sorted since the grid was bound: each row is saved with its own cells.
    void rowsKeepTheirCellsWhenSortedSinceBinding()
    {
        test::ShellRecorder shell;
        TDBGrid grid;
        const jet::RecordsetPtr rs = test::bindCensusGrid(grid, m_conn);
        rs->setSort(QStringLiteral("Geo_ID DESC"));
        const QString path = m_folder.file(QStringLiteral("resorted.mdb"));
        ivrasave save;
        prepare(save, grid, path, false);
        save.Save();
        QVERIFY(!save.Cancel);
        const test::SavedTable saved = test::readSavedTable(path);
        const QString null = test::NullText;
        QCOMPARE(saved.rows.size(), 4);
        QCOMPARE(saved.rows[0], QStringList({"04000US04", "3112", null, "e", "0.00", null, "N", "none"}));
        QCOMPARE(saved.rows[3], QStringList({"01000US", "31-33", "1234", "", "5,000.25", "0.25", "", X300}));
    }

    // However the rows are read (side by side a block at a time, or one by one where the
    // recordset's order has changed since the grid was bound), each saved row holds what the
    // grid shows for it, in the recordset's order: codes shown as their titles too, whether
    // every block holds codes seen before (C's) or each brings new ones (K's, Grp's 1).
    void boundColumnsSaveEveryRowAsShown_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<bool>("newCodes");
        for (const char* type : {"mdb", "dbf"})
            for (const bool newCodes : {false, true}) {
                const char* codes = newCodes ? "new codes" : "codes seen";
                QTest::addRow("%s, as bound, %s", type, codes) << QString::fromLatin1(type) << false << newCodes;
                QTest::addRow("%s, sorted since, %s", type, codes) << QString::fromLatin1(type) << true << newCodes;
            }
    }

    void boundColumnsSaveEveryRowAsShown()
    {
        QFETCH(QString, type);
        QFETCH(bool, sorted);
        QFETCH(bool, newCodes);
        test::ShellRecorder shell;
        const jet::ConnectionPtr conn =
            makeLongTable(m_folder.file(QStringLiteral("long %1.db").arg(QLatin1String(QTest::currentDataTag()))));
        TDBGrid grid;
        auto rs = jet::Recordset::create();
        rs->Open(QStringLiteral("select * from Long"), conn, jet::adOpenStatic, jet::adLockReadOnly);
        grid.setDataSource(rs);
        grid.Columns().Item(1).setNumberFormat(QStringLiteral("#,##0"));
        grid.Columns().Item(2).setNumberFormat(QStringLiteral("#,##0.00"));
        // Titles for some codes only: the others show as they are.
        const auto title = [&grid](int column, const QList<int>& codes) {
            Column& titled = grid.Columns().Item(column);
            for (const int code : codes)
                titled.ValueItems().Add(QString::number(code), QStringLiteral("Code %1").arg(code));
            titled.ValueItems().setTranslate(true);
        };
        title(5, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
        if (newCodes) {
            title(3, {0, 1});
            title(4, {5, 10, 700, 1295});
        }
        if (sorted)
            rs->setSort(QStringLiteral("Grp, K"));
        QStringList expected;
        const jet::RecordsetPtr order = rs->Clone();
        for (order->MoveFirst(); !order->EOF(); order->MoveNext())
            for (int c = 0; c < 6; ++c)
                expected << grid.Columns().Item(c).CellText(order->bookmark());
        const QString path = m_folder.file(QStringLiteral("long.") + type);
        ivrasave save;
        prepare(save, grid, path, false, 1300);
        if (type == QLatin1String("dbf"))
            test::answerOk();
        save.Save();
        QVERIFY(!save.Cancel);
        QCOMPARE(shell.errors, QStringList());
        QStringList saved;
        const QList<QStringList> rows =
            type == QLatin1String("mdb") ? test::readSavedTable(path).rows : test::readDbf(path).rows;
        for (const QStringList& row : rows)
            saved << row.mid(0, 6);
        // A DBF text holds at most 254 characters, and an empty one reads as Null.
        if (type == QLatin1String("dbf"))
            for (QString& text : expected)
                text = text.isEmpty() ? test::NullText : text.left(254);
        QCOMPARE(saved.size(), expected.size());
        QCOMPARE(saved, expected);
    }

    void dbfHoldsWhatTheGridShows()
    {
        test::ShellRecorder shell;
        TDBGrid grid;
        test::bindCensusGrid(grid, m_conn);
        const QString path = m_folder.file(QStringLiteral("shown.dbf"));
        const auto scratchFolders = [] {
            return QDir(QDir::tempPath()).entryList({QStringLiteral("nelbo-save-*")}, QDir::Dirs);
        };
        {
            ivrasave save;
            prepare(save, grid, path, true);
            test::answerOk();
            save.Save();
            QVERIFY(!save.Cancel);
            QVERIFY(scratchFolders().isEmpty()); // written straight, without a scratch database
        }
        // The user is told which text did not fit.
        QCOMPARE(test::messagesShown().size(), 1);
        QVERIFY2(test::messagesShown().first().startsWith(
                     QStringLiteral("1 text was cut to the 254 characters a DBF field holds; the first: REMARKS, record 1.")),
                 qPrintable(test::messagesShown().first()));
        QCOMPARE(shell.errors, QStringList());
        // The same lines as for a table: a number's line gives no size, whatever width the
        // file gives its field.
        QCOMPARE(test::fileBytes(m_folder.file(QStringLiteral("shown_RL.txt"))),
                 gridLayout({"12", "255", "", "1", "8", "", "10", "255"}));
        const test::DbfTable dbf = test::readDbf(path);
        QCOMPARE(dbf.fields.size(), 8);
        QCOMPARE(dbf.types[2], 'N');
        QCOMPARE(dbf.types[5], 'N');
        QCOMPARE(dbf.rows.size(), 4);
        const QString null = test::NullText;
        QCOMPARE(dbf.rows[0].mid(0, 3), QStringList({"01000US", "31-33", "1234"}));
        QCOMPARE(dbf.rows[1][2], null);
        QCOMPARE(dbf.rows[2][2], QStringLiteral("7"));
        QCOMPARE(dbf.rows[3][2], null);
        QCOMPARE(dbf.rows[1][6], QStringLiteral("N")); // the created column's flag
        QCOMPARE(dbf.rows[0][7].size(), 254); // DBF character fields hold 254 at most
    }

    void wk1CutsTextsTo240()
    {
        if (test::ssconvert().isEmpty())
            QSKIP("gnumeric's ssconvert is not installed");
        test::ShellRecorder shell;
        TDBGrid grid;
        test::bindCensusGrid(grid, m_conn);
        const QString path = m_folder.file(QStringLiteral("shown.wk1"));
        ivrasave save;
        prepare(save, grid, path, true);
        test::answerOk();
        save.Save();
        QVERIFY(!save.Cancel);
        QCOMPARE(test::messagesShown().size(), 1);
        QVERIFY2(test::messagesShown().first().startsWith(
                     QStringLiteral("1 text was cut to the 240 characters a WK1 label holds; the first: Remarks, record 1.")),
                 qPrintable(test::messagesShown().first()));
        QCOMPARE(save.VirtualTextFieldWidth, qint16(240));
        QCOMPARE(test::fileBytes(m_folder.file(QStringLiteral("shown_RL.txt"))),
                 gridLayout({"12", "240", "", "1", "8", "", "10", "240"}));
        const QList<QStringList> sheet = test::readWithSsconvert(path);
        QCOMPARE(sheet.size(), 5);
        QCOMPARE(sheet[0][2], QStringLiteral("Number of establishments"));
        QCOMPARE(sheet[1][7], QString(240, QLatin1Char('x')));
        QCOMPARE(sheet[3][2], QStringLiteral("7"));
    }

    void stopInTheMiddleKeepsTheEarlierFile_data()
    {
        QTest::addColumn<QString>("type");
        for (const char* type : {"mdb", "dbf", "wk1", "wb1"})
            QTest::newRow(type) << QString::fromLatin1(type);
    }

    void stopInTheMiddleKeepsTheEarlierFile()
    {
        QFETCH(QString, type);
        test::ShellRecorder shell;
        TDBGrid grid;
        test::bindCensusGrid(grid, m_conn);
        const QString path = m_folder.file(QStringLiteral("stopped.") + type);
        test::writeBytes(path, "the previous save");
        ivrasave save;
        test::ExportEvents events(save);
        QObject::connect(&save, &ivrasave::FileProgress, &save, [&save](qint32 row) {
            if (row == 1)
                save.Cancel = true;
        });
        prepare(save, grid, path, true);
        save.Save();
        QVERIFY(save.Cancel);
        QCOMPARE(events.events, QStringList({"start", "progress 0", "progress 1", "cancel", "end"}));
        QCOMPARE(test::fileBytes(path), QByteArray("the previous save"));
        QVERIFY(!QFile::exists(m_folder.file(QStringLiteral("stopped_RL.txt"))));
        QCOMPARE(QDir(m_folder.path()).entryList({QStringLiteral("*stopped.%1*").arg(type)}, QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral("stopped.") + type}));
        QCOMPARE(shell.errors, QStringList());
    }

    void aLargeSaveReportsAsItsPercentMoves()
    {
        test::ShellRecorder shell;
        TDBGrid grid;
        // 4 rows to the fifth power: 1,024.
        test::bindCensusGrid(grid, m_conn,
                             QStringLiteral("select a.* from CB0200A1 a, CB0200A1 b, CB0200A1 c, CB0200A1 d, CB0200A1 e"));
        const QString path = m_folder.file(QStringLiteral("large.dbf"));
        ivrasave save;
        QList<qint32> reported;
        QObject::connect(&save, &ivrasave::FileProgress, &save, [&reported](qint32 row) { reported << row; });
        prepare(save, grid, path, false, 1024);
        test::answerOk();
        save.Save();
        QVERIFY(!save.Cancel);
        QCOMPARE(shell.errors, QStringList());
        QCOMPARE(test::readDbf(path).rows.size(), 1024);
        // A close that takes a while (the disk busy) tells every row done as it waits.
        while (reported.size() > 100 && reported.last() == 1024)
            reported.removeLast();
        // Once for each whole percent: the first row, and then about every tenth.
        QCOMPARE(reported.size(), 100);
        QCOMPARE(reported.first(), 0);
        QCOMPARE(reported.at(1), 11);
        QCOMPARE(reported.last(), 1014);
    }

    void stopWhileTheJetFileIsWrittenKeepsTheEarlierFile()
    {
        test::ShellRecorder shell;
        TDBGrid grid;
        test::bindCensusGrid(grid, m_conn);
        const QString path = m_folder.file(QStringLiteral("stopped late.mdb"));
        test::writeBytes(path, "the previous save");
        ivrasave save;
        // Stop is pressed once the rows are copied, while the Jet file is written.
        QObject::connect(&save, &ivrasave::FileEnd, &save,
                         [&save] { QTimer::singleShot(0, &save, [&save] { save.Cancel = true; }); });
        prepare(save, grid, path, true);
        save.Save();
        QVERIFY(save.Cancel);
        QCOMPARE(shell.errors, QStringList()); // a stop is no error
        QCOMPARE(test::fileBytes(path), QByteArray("the previous save"));
    }

    void closingTheWindowMidSaveAbortsIt()
    {
        test::ShellRecorder shell;
        auto* grid = new TDBGrid;
        test::bindCensusGrid(*grid, m_conn);
        const QString path = m_folder.file(QStringLiteral("closed.dbf"));
        ivrasave save;
        test::ExportEvents events(save);
        QObject::connect(&save, &ivrasave::FileProgress, &save, [&grid](qint32 row) {
            if (row == 1) {
                delete grid; // as when the window closes during the save's event processing
                grid = nullptr;
            }
        });
        prepare(save, *grid, path, false);
        save.Save();
        QVERIFY(save.Cancel);
        QVERIFY(events.events.contains(QStringLiteral("cancel")));
        QVERIFY(!QFile::exists(path));
    }

    void readOnlyMdbTargetIsRefused()
    {
        if (geteuid() == 0)
            QSKIP(test::skip::runningAsRoot);
        test::ShellRecorder shell;
        TDBGrid grid;
        test::bindCensusGrid(grid, m_conn);
        const QString path = m_folder.file(QStringLiteral("locked.mdb"));
        test::writeBytes(path, "kept");
        QFile::setPermissions(path, QFileDevice::ReadOwner);
        ivrasave save;
        prepare(save, grid, path, false);
        save.Save();
        QVERIFY(save.Cancel);
        QCOMPARE(shell.errors.size(), 1);
        QVERIFY(shell.errors.first().startsWith(QStringLiteral("70: ")));
        QCOMPARE(test::fileBytes(path), QByteArray("kept"));
    }
};

NELBO_TEST_MAIN(TestExportGridCopy)
#include "tst_exportgridcopy.moc"
