// Saves that cannot be made as asked: each says why in plain words (the system's reason for
// a full disk, the format's limits before any work) and leaves the earlier file as it was;
// names Jet refuses are mended; what a killed save leaves behind goes at the next start, and a
// save that ends leaves nothing behind.

#include "filesizelimit.h"
#include "fulldisk.h"
#include "readback.h"
#include "savefixture.h"
#include "testsupport.h"
#include "vberrorcheck.h"

#include "export/ivrasave.h"
#include "export/saveas.h"
#include "export/scratchfile.h"
#include "platform/grid/numberformat.h"
#include "platform/win/targetfile.h"
#include "platform/win/unfinishedsaves.h"
#include "refdata/datalocation.h"
#include "tableview/displayprefs.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>

#include <dlfcn.h>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

using namespace nelbo;

namespace {

const QByteArray Earlier("the earlier file");

// A table of `rows` rows with a code and a 100-character text.
jet::ConnectionPtr makeRows(const QString& path, int rows)
{
    jet::CreateDatabase(path);
    auto conn = test::openDatabase(path);
    jet::CreateTable(conn, QStringLiteral("BIG"),
                     {{QStringLiteral("CODE"), jet::adVarWChar, 12}, {QStringLiteral("TEXT"), jet::adVarWChar, 100}});
    conn->Execute(QStringLiteral("BEGIN"));
    for (int n = 1; n <= rows; ++n)
        conn->Execute(QStringLiteral("INSERT INTO BIG VALUES ('C%1', '%2')").arg(n).arg(QString(100, QLatin1Char('t'))));
    conn->Execute(QStringLiteral("COMMIT"));
    return conn;
}

jet::RecordsetPtr bindPlain(TDBGrid& grid, const jet::ConnectionPtr& conn)
{
    auto rs = jet::Recordset::create();
    rs->Open(QStringLiteral("select * from BIG"), conn, jet::adOpenStatic, jet::adLockReadOnly);
    grid.setDataSource(rs);
    return rs;
}

// The files in a folder, hidden ones included.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Saves as the windows do, without their closing message.
bool save(TDBGrid& grid, const QString& path, bool format)
{
    frmPreferencesState.FormatFlag = format ? 1 : 0;
    frmPreferencesState.LayoutFlag = 1;
    const QString type = SaveTypeOf(path);
    if (SaveRouteOf(type) != SaveRoute::ExportObject) {
        try {
            return SaveDirect(grid, path, type) == SaveEnd::Finished;
        } catch (const VbError& error) {
            ShowError(error);
            return false;
        }
    }
    ivrasave exporter;
    test::ExportEvents events(exporter);
    PrepareExport(exporter, grid, path, type, grid.DataSource()->RecordCount());
    exporter.Save();
    return !exporter.Cancel;
}

// Said as the format's limit, in the program's words: without the error box's heading, a
// library step or a number.
bool saidAsItsLimit(const QString& text)
{
    static const QRegularExpression status(QStringLiteral("\\(-?[0-9]+\\)$"));
    return !text.contains(QLatin1String("Error occurred")) && !text.contains(QLatin1String("Number")) &&
           !text.contains(QLatin1String(" error. ")) && !text.contains(status);
}

// A folder of its own for each row of a table of cases.
QString rowFolder(const QString& stem)
{
    return stem + QLatin1Char('-') + QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^A-Za-z0-9]+"), QStringLiteral("-"));
}

qint64 deadProcessId()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

} // namespace

class TestSaveFailures : public QObject {
    Q_OBJECT

private:
    test::TempFolder m_folder;
    jet::ConnectionPtr m_rows8192;
    jet::ConnectionPtr m_rows3000;
    jet::ConnectionPtr m_table;

private slots:
    void initTestCase()
    {
        m_rows8192 = makeRows(m_folder.file(QStringLiteral("rows8192.mdb")), 8192);
        m_rows3000 = makeRows(m_folder.file(QStringLiteral("rows3000.mdb")), 3000);
        m_table = test::makeSaveTable(m_folder.file(QStringLiteral("table.mdb")));
    }

    void init()
    {
        DialogResponder::instance().clear();
    }

    // Worksheets hold 8,191 records: a larger table is refused before anything is written.
    void sheetsRefuseTooManyRowsFirst_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("format");
        QTest::addColumn<QString>("message");
        const QString wk1 = QStringLiteral("A WK1 worksheet holds at most 8,191 rows of data; this table has 8,192.");
        const QString wb1 = QStringLiteral("A WB1 notebook page holds at most 8,191 rows of data; this table has 8,192.");
        QTest::newRow("WK1, Format on") << "big.wk1" << true << wk1;
        QTest::newRow("WK1, Format off") << "big.wk1" << false << wk1;
        QTest::newRow("WB1, Format on") << "big.wb1" << true << wb1;
        QTest::newRow("WB1, Format off") << "big.wb1" << false << wb1;
    }

    void sheetsRefuseTooManyRowsFirst()
    {
        QFETCH(QString, name);
        QFETCH(bool, format);
        QFETCH(QString, message);
        test::ShellRecorder shell;
        TDBGrid grid;
        bindPlain(grid, m_rows8192);
        const QString folder = m_folder.file(rowFolder(QStringLiteral("limit")));
        const QString path = m_folder.write(rowFolder(QStringLiteral("limit")) + QLatin1Char('/') + name, Earlier);
        frmPreferencesState.FormatFlag = format ? 1 : 0;
        frmPreferencesState.LayoutFlag = 1;
        ivrasave exporter;
        test::ExportEvents events(exporter);
        PrepareExport(exporter, grid, path, SaveTypeOf(path), 8192);
        test::answerOk();
        exporter.Save();
        QVERIFY(exporter.Cancel);
        QVERIFY(exporter.Failed); // said why: the windows add no "Saving aborted"
        QCOMPARE(shell.errors, QStringList());
        const QStringList shown = test::messagesShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith(message) && saidAsItsLimit(shown.first()), qPrintable(shown.first()));
        QCOMPARE(events.events, QStringList()); // refused before the copy started
        QCOMPARE(test::fileBytes(path), Earlier);
        QCOMPARE(filesIn(folder), QStringList({name}));
    }

    // File names whose table name Jet would refuse, and created columns of one name.
    void mdbNamesAreMadeValid_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("format");
        QTest::addColumn<QString>("table");
        QTest::newRow("brackets, Format on") << "[abc].mdb" << true << "abc";
        QTest::newRow("brackets, Format off") << "[abc].mdb" << false << "abc";
        QTest::newRow("a closing bracket") << "a]b.mdb" << true << "ab";
        QTest::newRow("only blanks") << "   .mdb" << true << "Table1";
        QTest::newRow("no name before the dot") << ".mdb" << false << "Table1";
    }

    void mdbNamesAreMadeValid()
    {
        QFETCH(QString, name);
        QFETCH(bool, format);
        QFETCH(QString, table);
        test::ShellRecorder shell;
        TDBGrid grid;
        test::bindSaveGrid(grid, m_table, QStringLiteral("select * from RB0200A1"));
        // A second created column captioned as the first.
        Column& twin = grid.Columns().Add(grid.Columns().Count());
        twin.setCaption(QStringLiteral("Pay per employee FIELD"));
        twin.setNumberFormat(QStringLiteral("#,##0.00"));
        twin.setTag(QStringLiteral("PAY,*,EMP,1"));
        twin.setVisible(true);
        twin.setWidth(1250);
        const QString path = m_folder.file(QStringLiteral("names/") + name);
        QDir().mkpath(QFileInfo(path).path());
        QVERIFY(save(grid, path, format));
        QCOMPARE(shell.errors, QStringList());
        const test::SavedTable saved = test::readSavedTable(path);
        QCOMPARE(saved.name, table);
        if (format) {
            QStringList names;
            for (const QString& field : saved.fields)
                names << field.section(QLatin1Char(' '), 0, -3);
            QVERIFY2(names.contains(QStringLiteral("Pay per employee FIELD 2")), qPrintable(names.join(u'|')));
        }
    }

    // A disk that fills up, or a share that takes the rows and refuses them only as the file
    // closes (as a full network share may): the system's reason, and the earlier file as it was.
    // (The DBF file goes through the C library's buffers, whose writes the share does not see.)
    void fullDiskGivesTheSystemsReason_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("format");
        QTest::addColumn<bool>("atClose");
        for (const char* type : {"txt", "csv", "xls", "htm", "xml", "mdb", "dbf", "wk1", "wb1"}) {
            const QString name = QStringLiteral("full.%1").arg(QLatin1String(type));
            QTest::addRow("%s, Format on", type) << name << true << false;
            QTest::addRow("%s, Format off", type) << name << false << false;
            if (std::strcmp(type, "dbf") != 0)
                QTest::addRow("%s, refused as it closes", type) << name << true << true;
        }
    }

    void fullDiskGivesTheSystemsReason()
    {
        QFETCH(QString, name);
        QFETCH(bool, format);
        QFETCH(bool, atClose);
        const auto refuseLate = reinterpret_cast<NelboRefuseLate>(::dlsym(RTLD_DEFAULT, NELBO_REFUSE_LATE));
        const auto fill = reinterpret_cast<NelboFillFolder>(::dlsym(RTLD_DEFAULT, NELBO_FILL_FOLDER));
        if (atClose && (!refuseLate || !fill))
            return test::passInRunPreloading(NELBO_FULLDISK_LIBRARY);
        test::ShellRecorder shell;
        TDBGrid grid;
        bindPlain(grid, m_rows3000);
        const QString folder = m_folder.file(rowFolder(QStringLiteral("full")));
        const QString path = m_folder.write(rowFolder(QStringLiteral("full")) + QLatin1Char('/') + name, Earlier);
        test::answerOk(3);
        if (atClose) {
            fill(QFile::encodeName(folder).constData(), 0);
            refuseLate(1);
            const auto room = qScopeGuard([&] {
                refuseLate(0);
                fill(nullptr, 0);
            });
            QVERIFY(!save(grid, path, format));
        } else {
            const test::FileSizeLimit limit(128 * 1024);
            QVERIFY(!save(grid, path, format));
        }
        const QString reason = QString::fromLocal8Bit(std::strerror(atClose ? ENOSPC : EFBIG));
        const QStringList said = shell.errors + test::messagesShown();
        QVERIFY2(said.filter(reason).size() == 1, qPrintable(said.join(QLatin1Char('\n'))));
        QCOMPARE(test::fileBytes(path), Earlier);
        QCOMPARE(filesIn(folder), QStringList({name}));
    }

    // Any name the folder takes saves, though the scratch file beside it has a longer one. A
    // record layout whose name (the table's, "_RL.txt") the folder cannot take is said once,
    // in a notice and no error box: the file named is saved all the same.
    void longNamesSave_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("bytes");  // of the file name
        QTest::addColumn<bool>("accented");
        QTest::addColumn<bool>("layout"); // the layout's name fits
        for (const char* type : {"txt", "csv", "xls", "htm", "xml"})
            QTest::addRow("%s, 255 bytes", type) << QString::fromLatin1(type) << 255 << false << true;
        for (const char* type : {"mdb", "dbf", "wk1", "wb1"}) {
            QTest::addRow("%s, 236 bytes", type) << QString::fromLatin1(type) << 236 << false << true;
            QTest::addRow("%s, 252 bytes: layout of 255", type) << QString::fromLatin1(type) << 252 << false << true;
            QTest::addRow("%s, 253 bytes: layout too long", type) << QString::fromLatin1(type) << 253 << false << false;
            QTest::addRow("%s, 255 bytes: layout too long", type) << QString::fromLatin1(type) << 255 << false << false;
        }
        QTest::newRow("csv, accented, 255 bytes") << "csv" << 255 << true << true;
        QTest::newRow("dbf, accented, 252 bytes") << "dbf" << 252 << true << true;
        QTest::newRow("dbf, accented, 254 bytes: layout too long") << "dbf" << 254 << true << false;
    }

    void longNamesSave()
    {
        QFETCH(QString, type);
        QFETCH(int, bytes);
        QFETCH(bool, accented);
        QFETCH(bool, layout);
        test::ShellRecorder shell;
        TDBGrid grid;
        bindPlain(grid, m_rows3000);
        const QString ending = QLatin1Char('.') + type;
        // Two-byte characters, and one plain letter where the count is odd.
        const qsizetype stemBytes = bytes - ending.size();
        QString stem = accented ? QString(stemBytes / 2, QChar(u'\u00e9')) + QString(stemBytes % 2, QLatin1Char('a'))
                                : QString(stemBytes, QLatin1Char('n'));
        const QString folder = m_folder.file(rowFolder(QStringLiteral("long")));
        const QString name = stem + ending;
        QCOMPARE(QFile::encodeName(name).size(), bytes);
        const QString path = m_folder.write(rowFolder(QStringLiteral("long")) + QLatin1Char('/') + name, Earlier);
        QList<int> styles; // of the message boxes shown
        DialogResponder::instance().answerAnyWith([&styles](const DialogRequest& request) {
            styles << request.style;
            return DialogReply{};
        });
        QVERIFY(save(grid, path, true));
        QVERIFY(test::fileBytes(path) != Earlier);
        const QString layoutName = stem + QStringLiteral("_RL.txt");
        const bool layoutRoute = SaveRouteOf(type) == SaveRoute::ExportObject;
        const QStringList expected = layoutRoute && layout ? QStringList{name, layoutName} : QStringList{name};
        QCOMPARE(filesIn(folder), expected);
        QCOMPARE(shell.errors, QStringList());
        const QStringList shown = test::messagesShown();
        if (layout) {
            QCOMPARE(shown, QStringList());
        } else {
            QCOMPARE(shown.size(), 1);
            const QString said = shown.first();
            QCOMPARE(styles, QList<int>{vbOKOnly | vbInformation});
            QVERIFY2(said.startsWith(QStringLiteral("%1 was saved, but its record layout could not be written.")
                                         .arg(QDir::toNativeSeparators(path))) &&
                         said.contains(layoutName) &&
                         said.contains(QStringLiteral("its name is %1 bytes long, and a file name in this folder "
                                                      "holds at most 255 bytes")
                                           .arg(QFile::encodeName(layoutName).size())) &&
                         !said.contains(QStringLiteral("Number")),
                     qPrintable(said));
        }
    }

    // The DBF save stages its rows in the temporary folder, the MDB save writes its file beside
    // the target: when the folder written fills up, the message names the file there with the
    // system's reason, and the earlier file stays as it was.
    void fullFolderIsNamed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("format");
        QTest::addColumn<bool>("stagedInTemp");
        for (const char* type : {"mdb", "dbf"}) {
            const bool staged = std::strcmp(type, "dbf") == 0;
            QTest::addRow("%s, Format on", type) << QStringLiteral("full.%1").arg(QLatin1String(type)) << true << staged;
            QTest::addRow("%s, Format off", type) << QStringLiteral("full.%1").arg(QLatin1String(type)) << false << staged;
        }
    }

    void fullFolderIsNamed()
    {
        QFETCH(QString, name);
        QFETCH(bool, format);
        QFETCH(bool, stagedInTemp);
        test::ShellRecorder shell;
        TDBGrid grid;
        bindPlain(grid, m_rows3000);
        const QString temp = m_folder.file(rowFolder(QStringLiteral("temp")));
        QDir().mkpath(temp);
        const QString savedTemp = std::exchange(TempPath, temp);
        const test::ScopedEnvironment tmpdir("TMPDIR", QFile::encodeName(temp));
        const QString folder = m_folder.file(rowFolder(QStringLiteral("target")));
        const QString path = m_folder.write(rowFolder(QStringLiteral("target")) + QLatin1Char('/') + name, Earlier);
        test::answerOk(3);
        {
            // The rows outgrow the limit before the target is replaced.
            const test::FileSizeLimit limit(128 * 1024);
            QVERIFY(!save(grid, path, format));
        }
        TempPath = savedTemp;
        const QStringList said = shell.errors + test::messagesShown();
        QCOMPARE(said.size(), 1);
        const QString named = QDir::toNativeSeparators(stagedInTemp ? temp : path);
        QVERIFY2(said.first().contains(named) && said.first().contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
                 qPrintable(said.first()));
        QCOMPARE(test::fileBytes(path), Earlier);
        QCOMPARE(filesIn(folder), QStringList({name}));
        if (!stagedInTemp)
            QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    // A text longer than a text column holds: the grid copy writes the MDB table again, beside
    // the target, with long text columns; the recordset copy refuses the row and keeps the
    // earlier file. Either way only the target (and its layout) stays in the folder.
    void outgrownTextLeavesNoScratch_data()
    {
        QTest::addColumn<bool>("format");
        QTest::addColumn<bool>("saved");
        QTest::newRow("grid copy: written again") << true << true;
        QTest::newRow("recordset copy: refused") << false << false;
    }

    void outgrownTextLeavesNoScratch()
    {
        QFETCH(bool, format);
        QFETCH(bool, saved);
        test::ShellRecorder shell;
        const jet::ConnectionPtr conn = makeRows(m_folder.file(rowFolder(QStringLiteral("longtext")) + QStringLiteral(".mdb")), 300);
        const QString longText(300, QLatin1Char('x'));
        conn->Execute(QStringLiteral("UPDATE BIG SET TEXT = '%1' WHERE CODE = 'C250'").arg(longText));
        TDBGrid grid;
        bindPlain(grid, conn);
        const QString folder = m_folder.file(rowFolder(QStringLiteral("outgrown")));
        const QString path = m_folder.write(rowFolder(QStringLiteral("outgrown")) + QStringLiteral("/table.mdb"), Earlier);
        test::answerOk(2);
        QCOMPARE(save(grid, path, format), saved);
        if (saved) {
            QCOMPARE(shell.errors, QStringList());
            const test::SavedTable table = test::readSavedTable(path);
            QCOMPARE(table.rows.size(), 300);
            QCOMPARE(table.rows.at(249).value(1), longText);
            QCOMPARE(filesIn(folder), QStringList({"table.mdb", "table_RL.txt"}));
        } else {
            // The most a Jet text column holds, said as the format's limit.
            QCOMPARE(shell.errors, QStringList());
            const QStringList shown = test::messagesShown();
            QCOMPARE(shown.size(), 1);
            QVERIFY2(shown.first().contains(QStringLiteral("longer than the column's 255 characters")) &&
                         saidAsItsLimit(shown.first()),
                     qPrintable(shown.first()));
            QCOMPARE(test::fileBytes(path), Earlier);
            QCOMPARE(filesIn(folder), QStringList({"table.mdb"}));
        }
    }

    // A code's meaning (from the grid's event or its value list) is measured in the UTF-16
    // units a Jet text column counts: up to 255 it stays in a text column, past that the column
    // becomes long text. Either way it is saved whole, in every row that shows it, whether the
    // rows are made aside or, sorted since the grid was bound, one by one.
    void mdbMeaningsFitByUtf16Units_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<QString>("meaning");
        QTest::addColumn<int>("type");
        const QString smile = QStringLiteral("\U0001F600");
        for (const bool listed : {false, true}) {
            for (const bool sorted : {false, true}) {
                const char* source = listed ? "value list" : "event";
                const char* order = sorted ? ", sorted" : "";
                QTest::addRow("%s%s, 127 emoji and a letter: 255 units", source, order)
                    << listed << sorted << smile.repeated(127) + QLatin1Char('m') << int(jet::adVarWChar);
                QTest::addRow("%s%s, 128 emoji: 256 units", source, order)
                    << listed << sorted << smile.repeated(128) << int(jet::adLongVarWChar);
                QTest::addRow("%s%s, 260 ASCII letters", source, order)
                    << listed << sorted << QString(260, u'x') << int(jet::adLongVarWChar);
            }
        }
    }

    void mdbMeaningsFitByUtf16Units()
    {
        QFETCH(bool, listed);
        QFETCH(bool, sorted);
        QFETCH(QString, meaning);
        QFETCH(int, type);
        test::ShellRecorder shell;
        TDBGrid grid;
        const jet::RecordsetPtr rs = bindPlain(grid, m_rows3000);
        if (sorted)
            rs->setSort(QStringLiteral("CODE DESC"));
        Column& stub = grid.Columns().Add(1);
        stub.setCaption(QStringLiteral("Meaning of CODE"));
        stub.setDataField(QStringLiteral("CODE"));
        stub.setVisible(true);
        // The codes that end in 5 (300 rows) mean the long text.
        if (listed) {
            for (int n = 5; n <= 3000; n += 10)
                stub.ValueItems().Add(QStringLiteral("C%1").arg(n), meaning);
            stub.ValueItems().setTranslate(true);
        } else {
            stub.setNumberFormat(FormatTextEvent);
            connect(&grid, &TDBGrid::FormatText, &grid, [&meaning](int, QString& text) {
                if (text.endsWith(QLatin1Char('5')))
                    text = meaning;
            });
        }
        const QString path = m_folder.file(rowFolder(QStringLiteral("meanings")) + QStringLiteral("/table.mdb"));
        QDir().mkpath(QFileInfo(path).path());
        test::answerOk(2);
        QVERIFY(save(grid, path, true));
        QCOMPARE(shell.errors, QStringList());
        const test::SavedTable saved = test::readSavedTable(path);
        QCOMPARE(saved.rows.size(), 3000);
        for (const QStringList& row : saved.rows)
            QVERIFY2((row.value(1) == meaning) == row.value(0).endsWith(QLatin1Char('5')), qPrintable(row.value(0)));
        QCOMPARE(saved.fields.value(1).section(QLatin1Char(' '), -2, -2).toInt(), type);
    }

    // A WB1 notebook holds code page 1252 only: a text beyond it is refused, never a "?".
    void wb1RefusesTextItCannotHold()
    {
        test::ShellRecorder shell;
        TDBGrid grid;
        test::bindSaveGrid(grid, m_table, QStringLiteral("select * from RB0200A1"));
        const QString path = m_folder.write(QStringLiteral("wb1/table.wb1"), Earlier);
        test::answerOk(2);
        QVERIFY(!save(grid, path, true));
        const QStringList shown = test::messagesShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith(QStringLiteral("A WB1 notebook page holds only the characters of the Windows "
                                                         "Western character set")) &&
                     saidAsItsLimit(shown.first()),
                 qPrintable(shown.first()));
        QVERIFY(shown.first().contains(QStringLiteral("Ω ✓ ß")));
        QCOMPARE(test::fileBytes(path), Earlier);
    }

    // A WK1 label carries a character beyond the first 65,536 (an emoji) only as two halves
    // that spreadsheet readers show as garbage: such a text is refused, by its record.
    void wk1RefusesCharactersBeyondItsSet()
    {
        test::ShellRecorder shell;
        const jet::ConnectionPtr conn = makeRows(m_folder.file(QStringLiteral("emoji.mdb")), 3);
        conn->Execute(QStringLiteral("UPDATE BIG SET TEXT = 'smile \U0001F600' WHERE CODE = 'C2'"));
        TDBGrid grid;
        bindPlain(grid, conn);
        const QString path = m_folder.write(QStringLiteral("emoji/table.wk1"), Earlier);
        for (const bool format : {true, false}) {
            DialogResponder::instance().clear();
            test::answerOk(2);
            QVERIFY(!save(grid, path, format));
            const QStringList shown = test::messagesShown();
            QCOMPARE(shown.size(), 1);
            QVERIFY2(shown.first().contains(QStringLiteral("A WK1 worksheet holds only the characters of Unicode's "
                                                           "first 65,536")) &&
                         shown.first().contains(QStringLiteral("the text \"smile \U0001F600\" of TEXT in record 2")),
                     qPrintable(shown.first()));
            QCOMPARE(test::fileBytes(path), Earlier);
        }
    }

    // A number wider than a DBF numeric field holds, saved as the table stands (Format off):
    // said as the format's limit, and the earlier file stays.
    void aNumberWiderThanADbfFieldIsSaidAsItsLimit()
    {
        test::ShellRecorder shell;
        const jet::ConnectionPtr conn = makeRows(m_folder.file(QStringLiteral("wide.mdb")), 3);
        conn->Execute(QStringLiteral("ALTER TABLE BIG ADD COLUMN AMOUNT DOUBLE"));
        conn->Execute(QStringLiteral("UPDATE BIG SET AMOUNT = 1e20 WHERE CODE = 'C2'"));
        TDBGrid grid;
        bindPlain(grid, conn);
        const QString path = m_folder.write(QStringLiteral("wide/table.dbf"), Earlier);
        test::answerOk(2);
        QVERIFY(!save(grid, path, false));
        QCOMPARE(shell.errors, QStringList());
        const QStringList shown = test::messagesShown();
        QCOMPARE(shown, QStringList{"The number 1e+20 of AMOUNT in record 2 is too large for a DBF field."});
        QCOMPARE(test::fileBytes(path), Earlier);
    }

    // The records are written while later rows are read: a record that fails far into the
    // table is told once, by its record, and the rows after it write nothing.
    void recordFailingLateIsToldOnce()
    {
        test::ShellRecorder shell;
        const jet::ConnectionPtr conn = makeRows(m_folder.file(QStringLiteral("laterows.mdb")), 3000);
        conn->Execute(QStringLiteral("UPDATE BIG SET TEXT = 'Ω' WHERE CODE IN ('C2000', 'C2900')"));
        TDBGrid grid;
        bindPlain(grid, conn);
        const QString path = m_folder.write(QStringLiteral("late/table.wb1"), Earlier);
        test::answerOk(2);
        QVERIFY(!save(grid, path, true));
        const QStringList shown = test::messagesShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(QStringLiteral("the text \"Ω\" of TEXT in record 2000 has others")),
                 qPrintable(shown.first()));
        QCOMPARE(shell.errors, QStringList());
        QCOMPARE(test::fileBytes(path), Earlier);
        QCOMPARE(filesIn(m_folder.file(QStringLiteral("late"))), QStringList({QStringLiteral("table.wb1")}));
    }

    // What a killed save left (scratch files beside targets, scratch folders in the temporary
    // folder) goes at the next start; nothing else does.
    void abandonedScratchGoesAtStart()
    {
        const QString temp = m_folder.file(QStringLiteral("temp"));
        const QString out = m_folder.file(QStringLiteral("out"));
        QDir().mkpath(temp);
        const qint64 dead = deadProcessId();
        const QString beside = m_folder.write(QStringLiteral("out/.table.csv.ab12cd.nelbo-part"), "half");
        const QString userFile = m_folder.write(QStringLiteral("out/table.csv"), Earlier);
        const QString deadFolder = QStringLiteral("%1/nelbo-save-%2-ab12cd").arg(temp).arg(dead);
        const QString liveFolder = temp + QStringLiteral("/") + ScratchFolderPrefix() + QStringLiteral("ef34gh");
        const QString oldFolder = temp + QStringLiteral("/nelbo-save-ij56kl");
        for (const QString& f : {deadFolder, liveFolder, oldFolder})
            QDir().mkpath(f + QStringLiteral("/inner"));
        // The record of the dead process lists its scratch, and a path that is no scratch.
        const QString records =
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/unfinished-saves");
        QDir().mkpath(records);
        QFile record(records + QLatin1Char('/') + QString::number(dead));
        QVERIFY(record.open(QIODevice::WriteOnly));
        record.write((beside + QLatin1Char('\n') + userFile + QLatin1Char('\n') + deadFolder).toUtf8());
        record.close();

        RemoveAbandonedScratch(temp);

        QVERIFY(!QFile::exists(beside));
        QVERIFY(!QFile::exists(deadFolder));
        QVERIFY(!QFile::exists(record.fileName()));
        QCOMPARE(test::fileBytes(userFile), Earlier);
        QVERIFY(QFile::exists(liveFolder));
        QVERIFY(QFile::exists(oldFolder)); // a day must pass first
        QCOMPARE(filesIn(out), QStringList({"table.csv"}));
    }

    // A save written aside and stopped while it is copied into place leaves the earlier file.
    void stopWhileCopyingIntoPlaceKeepsTheEarlierFile()
    {
        const QString target = m_folder.write(QStringLiteral("placed/table.xml"), Earlier);
        {
            const ScratchFile scratch(QStringLiteral("save.xml"));
            test::writeBytes(scratch.path(), "the new save");
            QVERIFY_VBERROR(scratch.commitTo(target, false, [](qint64, qint64) { return false; }), err::UserInterrupt);
        }
        QCOMPARE(test::fileBytes(target), Earlier);
        QCOMPARE(filesIn(m_folder.file(QStringLiteral("placed"))), QStringList({"table.xml"}));
    }

    // A save written aside comes into place whole, its progress told to the end, and leaves no
    // scratch behind: neither its folder nor a line in this process's record of unfinished saves.
    void copyIntoPlaceIsWholeAndLeavesNoScratch()
    {
        const QString target = m_folder.write(QStringLiteral("whole/table.xml"), Earlier);
        QByteArray bytes;
        for (int i = 0; bytes.size() < (9 << 20); ++i) // several chunks of the copy
            bytes += QByteArray::number(i) + ' ';
        QString folder;
        qint64 told = 0;
        {
            const ScratchFile scratch(QStringLiteral("save.xml"));
            folder = scratch.folder();
            test::writeBytes(scratch.path(), bytes);
            scratch.commitTo(target, false, [&told](qint64 done, qint64) {
                told = done;
                return true;
            });
            QVERIFY(!QFileInfo::exists(scratch.path())); // gone once copied, not left to the end
        }
        QCOMPARE(test::fileBytes(target), bytes);
        QCOMPARE(told, qint64(bytes.size()));
        QVERIFY(!QFileInfo::exists(folder));
        QCOMPARE(filesIn(m_folder.file(QStringLiteral("whole"))), QStringList({"table.xml"}));
        const QString record = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                               QStringLiteral("/unfinished-saves/") + QString::number(QCoreApplication::applicationPid());
        QVERIFY(!QFile::exists(record));
    }

    // A large file written page by page (as the MDB save writes it), its first page written
    // again at the end, comes into place whole, while the disk is set writing it as it comes;
    // one given up halfway leaves nothing behind.
    void aLargeFileWrittenPageByPageComesWhole()
    {
        const QString target = m_folder.file(QStringLiteral("large/table.mdb"));
        QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
        QByteArray page(4096, '\0');
        QByteArray expected;
        {
            TargetFile file(target);
            for (int i = 0; expected.size() < (25 << 20); ++i) { // past several rounds of writing early
                page.fill(char('a' + i % 26));
                page.replace(0, 8, QByteArray::number(i).rightJustified(8, '0'));
                file.write(page);
                expected += page;
            }
            const QByteArray header(4096, 'H');
            file.writeAt(0, header);
            expected.replace(0, header.size(), header);
            file.commit();
        }
        QCOMPARE(test::fileBytes(target), expected);
        {
            TargetFile halfway(m_folder.file(QStringLiteral("large/other.mdb")));
            for (int i = 0; i < 4096; ++i)
                halfway.write(page);
        }
        QCOMPARE(filesIn(m_folder.file(QStringLiteral("large"))), QStringList({"table.mdb"}));
    }

    // Control characters, which XML does not allow even as references, are left out; tabs and
    // line breaks are kept.
    void xmlAndHtmlHoldOnlyWhatXmlAllows()
    {
        const QString path = m_folder.file(QStringLiteral("controls.mdb"));
        jet::CreateDatabase(path);
        const jet::ConnectionPtr conn = test::openDatabase(path);
        jet::CreateTable(conn, QStringLiteral("T"), {{QStringLiteral("TEXT"), jet::adVarWChar, 40}});
        conn->Execute(QStringLiteral("INSERT INTO T VALUES ('a' || char(1) || 'b' || char(9) || 'c' || char(10) || 'd')"));
        test::ShellRecorder shell;
        TDBGrid grid;
        auto rs = jet::Recordset::create();
        rs->Open(QStringLiteral("select * from T"), conn, jet::adOpenStatic, jet::adLockReadOnly);
        grid.setDataSource(rs);
        test::answerOk(2);
        const QString xml = m_folder.file(QStringLiteral("controls.xml"));
        const QString htm = m_folder.file(QStringLiteral("controls.htm"));
        QVERIFY(save(grid, xml, false));
        QVERIFY(save(grid, htm, false));
        QCOMPARE(test::readPersistedXml(xml).value(1), QStringList({"ab\tc\nd"}));
        QCOMPARE(test::readHtmlTable(htm).value(1), QStringList({"ab\tc\nd"}));
    }

    // Plain ASCII text is marked up byte by byte, other text by the general rule: both the same.
    void htmlMarksUpAsciiAndOtherTextAlike()
    {
        const QString path = m_folder.file(QStringLiteral("markup.mdb"));
        jet::CreateDatabase(path);
        const jet::ConnectionPtr conn = test::openDatabase(path);
        jet::CreateTable(conn, QStringLiteral("T"), {{QStringLiteral("TEXT"), jet::adVarWChar, 60}});
        const QString text = QStringLiteral("'<a> & \"b\"' || char(13) || char(10) || 'c' || char(1) || char(9) || 'd'");
        conn->Execute(QStringLiteral("INSERT INTO T VALUES (%1)").arg(text));
        conn->Execute(QStringLiteral("INSERT INTO T VALUES (%1 || '\u00e9')").arg(text));
        test::ShellRecorder shell;
        TDBGrid grid;
        auto rs = jet::Recordset::create();
        rs->Open(QStringLiteral("select * from T"), conn, jet::adOpenStatic, jet::adLockReadOnly);
        grid.setDataSource(rs);
        test::answerOk();
        const QString htm = m_folder.file(QStringLiteral("markup.htm"));
        QVERIFY(save(grid, htm, false));
        const QByteArray cell = "&lt;a&gt; &amp; &quot;b&quot;<br>c\td";
        QVERIFY(test::fileBytes(htm).contains("<tr><td>" + cell + "</td></tr>\n<tr><td>" + cell + "\xC3\xA9</td></tr>"));
    }
};

NELBO_TEST_MAIN(TestSaveFailures)
#include "tst_savefailures.moc"
