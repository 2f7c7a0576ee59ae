// Opening a data file with the disc rules (answered by the dialog responder), the catalogue
// reader, row counts and single-value look-ups.

#include "dictfixture.h"
#include "platform/jet/recordset.h"
#include "platform/win/dialogs.h"
#include "platform/win/drives.h"
#include "refdata/datafile.h"
#include "testsupport.h"

#include <QFileInfo>

using namespace nelbo;
using namespace nelbo::test;

namespace {

const QString CRLF = QStringLiteral("\r\n");

void setModified(const QString& path, const QDateTime& when)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// The catalogue's yes/no columns and the members they go to; the second edition reads only
// those not marked first-edition-only.
struct FlagColumn {
    const char* column;
    bool TableWindow::*member;
    bool firstEditionOnly;
};
const QList<FlagColumn> flagColumns = {
    {"usflag", &TableWindow::HasUS, false},        {"stflag", &TableWindow::HasSt, false},
    {"cntyflag", &TableWindow::HasCo, false},      {"conscity", &TableWindow::HasCons, true},
    {"offflag", &TableWindow::HasOff, true},       {"placeflag", &TableWindow::HasPl, true},
    {"csaflag", &TableWindow::HasCSA, false},      {"mesaflag", &TableWindow::HasMeSA, false},
    {"misaflag", &TableWindow::HasMiSA, false},    {"mdflag", &TableWindow::HasMD, false},
    {"cenregion", &TableWindow::HasCenRegion, false}, {"comregion", &TableWindow::HasComRegion, false},
    {"naics2", &TableWindow::HasNAICS2, true},     {"naics3", &TableWindow::HasNAICS3, true},
    {"naics4", &TableWindow::HasNAICS4, true},     {"naics5", &TableWindow::HasNAICS5, true},
    {"naics6", &TableWindow::HasNAICS6, true},     {"prod6", &TableWindow::HasProd6, true},
    {"prod7", &TableWindow::HasProd7, true},       {"prod8", &TableWindow::HasProd8, true},
    {"prod10", &TableWindow::HasProd10, true},
};
// Selected but not used.
const QStringList unusedFlags = {"zipflag", "prod5", "availprd"};

// TL0200A1's flags: alternating, the last one Null (not set).
QVariant flagValue(int index)
{
    if (index == flagColumns.size() - 1)
        return {};
    return index % 2 == 0;
}

} // namespace

class TestDataFile : public QObject {
    Q_OBJECT

    TempFolder m_folder;
    QString m_disc;  // the data volume's root
    QString m_file;  // Data/TL/TL0200A1.mdb on it
    QString m_copy;  // its place under the program folder

    void writeCatalogue(const QString& auxil)
    {
        QList<jet::ColumnDef> columns = {textColumn("cshrtname"), textColumn("cdnum"),   textColumn("sector"),
                                         textColumn("series"),    textColumn("program"), textColumn("longname")};
        for (const FlagColumn& f : flagColumns)
            columns << flagColumn(QLatin1String(f.column));
        for (const QString& f : unusedFlags)
            columns << flagColumn(f);
        auto row = [](const char* name, const QVariant& disc, bool withFlags = false) {
            Row r{QString::fromLatin1(name), disc, QStringLiteral("31"), QStringLiteral("a"), QStringLiteral("TL"),
                  QStringLiteral("Manufacturing: Geographic Area Series: Industry Statistics")};
            for (int i = 0; i < flagColumns.size(); ++i)
                r << (withFlags ? flagValue(i) : QVariant());
            for (int i = 0; i < unusedFlags.size(); ++i)
                r << QVariant();
            return r;
        };
        writeTable(auxil + QStringLiteral("/DD_CDAFFFILE.mdb"), QStringLiteral("DD_CDAFFFILE"), columns,
                   {row("TL0200A1", QStringLiteral("1"), true), row("NOTONDISC", QString()),
                    row("BLANKDISC", QStringLiteral(" 2")), row("NULLDISC", QVariant()),
                    row("ZERODISC", QStringLiteral("0")), row("ONDISC2", QStringLiteral("2")),
                    row("O'BRIEN", QStringLiteral(""))});
    }

    // The catalogue connection, as start-up opens it.
    void openCatalogue()
    {
        DbCDAFFFILE = jet::Connection::create();
        DbCDAFFFILE->Open(AuxilConnectionText(QStringLiteral("DD_CDAFFFILE.mdb")), jet::adModeRead);
    }

private slots:
    void initTestCase()
    {
        m_disc = m_folder.file(QStringLiteral("disc")) + QLatin1Char('/');
        m_file = m_disc + QStringLiteral("Data/TL/TL0200A1.mdb");
        writeTable(m_file, QStringLiteral("TL0200A1"), {textColumn("GEO_ID"), integerColumn("EMP")},
                   {{QStringLiteral("01000US"), 100}, {QStringLiteral("04000US06"), 40}, {QStringLiteral("04000US36"), 
                     QVariant()}});
        writeCatalogue(m_disc + QStringLiteral("Auxil"));
        m_copy = m_folder.file(QStringLiteral("app/Data/TL/TL0200A1.mdb"));
    }

    void init()
    {
        setEdition(Edition::First, m_disc + QStringLiteral("Auxil"));
        DataDrive = m_disc;
        InstallDir.clear();
        DataPath = m_disc + QStringLiteral("Data/");
        AppPath = m_folder.file(QStringLiteral("app")) + QLatin1Char('/');
        DataDrives = Collection<QString>();
        DataDrives.Add(m_disc, m_disc);
        CurrentTable = QStringLiteral("unchanged");
        QFile::remove(m_copy);
        openCatalogue();
    }
    void cleanup()
    {
        CloseDictionaries();
        setVolumeSource({});
        QCOMPARE(DialogResponder::instance().failures(), QStringList());
        QCOMPARE(DialogResponder::instance().pending(), 0);
    }

    void opensTheFile()
    {
        ShellRecorder shell;
        jet::ConnectionPtr connection = jet::Connection::create();
        writeTable(m_folder.file(QStringLiteral("other.mdb")), QStringLiteral("other"), {textColumn("a")}, {});
        connection->Open(m_folder.file(QStringLiteral("other.mdb")));

        QVERIFY(OpenDataFile(QStringLiteral("  ") + m_file + QStringLiteral(" "), connection, QString()));
        QCOMPARE(connection->State(), jet::adStateOpen);
        QCOMPARE(QFileInfo(connection->filePath()).fileName(), QStringLiteral("TL0200A1.mdb"));
        QVERIFY(connection->isReadOnly()); // a published table is only read
        QCOMPARE(CurrentFile, m_file);
        QCOMPARE(CurrentTable, QStringLiteral("TL0200A1"));
        QCOMPARE(shell.recentFiles, QStringList{m_file});
        QCOMPARE(shell.statuses, (QStringList{"Opening DataBase, please wait...", ""}));
        QVERIFY(shell.errors.isEmpty());
    }

    void silentModeLeavesTheRecentFilesAlone()
    {
        ShellRecorder shell;
        jet::ConnectionPtr connection; // made by the opener
        QVERIFY(OpenDataFile(m_file, connection, QStringLiteral("QR")));
        QVERIFY(connection);
        QCOMPARE(CurrentTable, QStringLiteral("TL0200A1"));
        QVERIFY(shell.recentFiles.isEmpty());
    }

    void fileNamesIgnoreLetterCase()
    {
        ShellRecorder shell;
        jet::ConnectionPtr connection;
        QVERIFY(OpenDataFile(DataPath + QStringLiteral("tl/tl0200a1.MDB"), connection, QString()));
        QCOMPARE(connection->filePath(), QFileInfo(m_file).absoluteFilePath());
    }

    void hardDiskCopy_data()
    {
        QTest::addColumn<bool>("hasCopy");
        QTest::addColumn<int>("copyAge"); // seconds after the disc file
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("answer"); // the button chosen; 0 when no question is expected
        QTest::addColumn<bool>("opensCopy");
        QTest::newRow("no copy") << false << 0 << "" << 0 << false;
        QTest::newRow("older copy ignored") << true << -60 << "" << 0 << false;
        QTest::newRow("as old ignored") << true << 0 << "" << 0 << false;
        QTest::newRow("newer copy taken") << true << 60 << "" << int(vbYes) << true;
        QTest::newRow("newer copy declined") << true << 60 << "" << int(vbNo) << false;
        QTest::newRow("silent takes the newer copy") << true << 60 << "QR" << 0 << true;
    }
    void hardDiskCopy()
    {
        QFETCH(bool, hasCopy);
        QFETCH(int, copyAge);
        QFETCH(QString, mode);
        QFETCH(int, answer);
        QFETCH(bool, opensCopy);
        const QDateTime discTime = QDateTime::currentDateTime().addDays(-1);
        setModified(m_file, discTime);
        if (hasCopy) {
            QDir().mkpath(QFileInfo(m_copy).path());
            QVERIFY(QFile::copy(m_file, m_copy));
            setModified(m_copy, discTime.addSecs(copyAge));
        }
        DialogRequest asked;
        if (answer)
            DialogResponder::instance().answer(DialogKind::Message, [&](const DialogRequest& r) {
                asked = r;
                return DialogReply{true, answer, {}, {}};
            });
        ShellRecorder shell;
        jet::ConnectionPtr connection;
        QVERIFY(OpenDataFile(m_file, connection, mode));
        QCOMPARE(CurrentFile, opensCopy ? m_copy : m_file);
        QCOMPARE(connection->filePath(), QFileInfo(opensCopy ? m_copy : m_file).absoluteFilePath());
        if (answer) {
            QCOMPARE(asked.title, QStringLiteral("New file found!"));
            QCOMPARE(asked.style, vbYesNo + vbInformation);
            const QStringList lines = asked.prompt.split(CRLF);
            QCOMPARE(lines.size(), 7);
            QCOMPARE(lines[0], QStringLiteral("Your hard drive contains a new version of TL0200A1."));
            QCOMPARE(lines[1], QStringLiteral("CD version"));
            QVERIFY(lines[2].startsWith(QStringLiteral("   modified:")) && lines[2][12] != QLatin1Char(' '));
            QCOMPARE(lines[3], QStringLiteral("Hard drive version"));
            QVERIFY(lines[4].startsWith(QStringLiteral("   modified: ")));
            QCOMPARE(lines[5], QString());
            QCOMPARE(lines[6], QStringLiteral("Do you want to open this file from the hard drive?"));
        }
    }

    void aCopyIsTakenWhenTheDiscFileIsAbsent()
    {
        // The catalogue's disc is not in the drive, but the program folder holds the file.
        writeTable(m_folder.file(QStringLiteral("app/Data/TL/ONDISC2.mdb")), QStringLiteral("ONDISC2"),
                   {textColumn("a")}, {});
        ShellRecorder shell;
        jet::ConnectionPtr connection;
        QVERIFY(OpenDataFile(DataPath + QStringLiteral("TL/ONDISC2.mdb"), connection, QString()));
        QCOMPARE(CurrentFile, m_folder.file(QStringLiteral("app/Data/TL/ONDISC2.mdb")));
        QCOMPARE(CurrentTable, QStringLiteral("ONDISC2"));
        connection->Close();
        QVERIFY(QFile::remove(m_folder.file(QStringLiteral("app/Data/TL/ONDISC2.mdb"))));
    }

    void missingFileNotOnAnyDisc_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty disc number") << "NOTONDISC";
        QTest::newRow("disc number begins with a blank") << "BLANKDISC";
        QTest::newRow("null disc number") << "NULLDISC";
        QTest::newRow("a quote in the name") << "O'BRIEN";
    }
    void missingFileNotOnAnyDisc()
    {
        QFETCH(QString, name);
        const QString path = DataPath + QStringLiteral("TL/") + name + QStringLiteral(".mdb");
        DialogRequest asked;
        DialogResponder::instance().answer(DialogKind::Message, [&](const DialogRequest& r) {
            asked = r;
            return DialogReply{};
        });
        ShellRecorder shell;
        jet::ConnectionPtr connection;
        QVERIFY(!OpenDataFile(path, connection, QStringLiteral("QR")));
        QCOMPARE(asked.title, path + QStringLiteral(" can't be opened"));
        QCOMPARE(asked.prompt, path + QStringLiteral(" can't be opened.") + CRLF +
                                   QStringLiteral("Please check if the file is available and try again."));
        QCOMPARE(asked.style, vbOKOnly + vbInformation);
        QCOMPARE(CurrentFile, path);
        QCOMPARE(CurrentTable, QStringLiteral("unchanged"));
        QCOMPARE(shell.statuses.last(), QString());
        QVERIFY(shell.errors.isEmpty());
    }

    void missingFileWithoutCatalogueRow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("errorBoxes");
        QTest::newRow("interactive") << "NOROW" << "" << 1;
        QTest::newRow("silent") << "NOROW" << "QR" << 0;
        QTest::newRow("disc number 0 counts as no row") << "ZERODISC" << "" << 1;
    }
    void missingFileWithoutCatalogueRow()
    {
        QFETCH(QString, name);
        QFETCH(QString, mode);
        QFETCH(int, errorBoxes);
        ShellRecorder shell;
        jet::ConnectionPtr connection;
        QVERIFY(!OpenDataFile(DataPath + QStringLiteral("TL/") + name + QStringLiteral(".mdb"), connection, mode));
        QCOMPARE(shell.errors.size(), errorBoxes);
        if (errorBoxes)
            QCOMPARE(shell.errors.first(), 3024L);
    }

    void insertTheDiscAndRetry()
    {
        const QString path = DataPath + QStringLiteral("TL/ONDISC2.mdb");
        QStringList prompts;
        auto recordAnd = [&](int button) {
            return [&prompts, button](const DialogRequest& r) {
                prompts << r.title + QLatin1Char('|') + r.prompt + QLatin1Char('|') + QString::number(r.style);
                return DialogReply{true, button, {}, {}};
            };
        };
        DialogResponder::instance().answer(DialogKind::Message, recordAnd(vbRetry));
        ShellRecorder shell;
        // The start-up set-up that the retry runs finds the disc in place.
        shellHooks().initProgram = [&] {
            ++shell.startUps;
            QVERIFY(!DbCDAFFFILE); // the dictionaries were closed first
            writeTable(path, QStringLiteral("ONDISC2"), {textColumn("a")}, {});
            openCatalogue();
        };
        jet::ConnectionPtr connection;
        QVERIFY(OpenDataFile(path, connection, QString()));
        QCOMPARE(shell.startUps, 1);
        const QString expected = QStringLiteral("File not found.|Can't find: ") + path + CRLF +
                                 QStringLiteral("Please insert CD number: 2|") + QString::number(vbRetryCancel);
        QCOMPARE(prompts, QStringList{expected});
        connection->Close();
        QVERIFY(QFile::remove(path));

        // Cancel gives up.
        DialogResponder::instance().answer(DialogKind::Message, recordAnd(vbCancel));
        QVERIFY(!OpenDataFile(path, connection, QString()));
        QCOMPARE(shell.startUps, 1);
        QCOMPARE(prompts.size(), 2);
    }

    void dvdDriveGivesTheDownloadHint()
    {
        setVolumeSource([this] {
            return QList<Volume>{{QStringLiteral("/"), QStringLiteral("ext4"), 100LL << 30, {}},
                                 {m_disc, QStringLiteral("udf"), 4700LL * 1024 * 1024, QStringLiteral("/dev/sr0")}};
        });
        const QString path = DataPath + QStringLiteral("TL/ONDISC2.mdb");
        DialogRequest asked;
        DialogResponder::instance().answer(DialogKind::Message, [&](const DialogRequest& r) {
            asked = r;
            return DialogReply{};
        });
        ShellRecorder shell;
        jet::ConnectionPtr connection;
        QVERIFY(!OpenDataFile(path, connection, QString()));
        QCOMPARE(asked.title, QStringLiteral("File not found."));
        QCOMPARE(asked.prompt, QStringLiteral("Can't find: ") + path + CRLF +
                                   QStringLiteral("Please check our FTP site to download this file.") + CRLF + CRLF +
                                   QStringLiteral("To download new datasets, Goto") + CRLF +
                                   QStringLiteral("Help>Check online>Data Files..."));
        QCOMPARE(shell.startUps, 0);
    }

    void otherDataDrivesAreTriedInTurn()
    {
        // Two volumes hold the data; the file is only on the second.
        const QString second = m_folder.file(QStringLiteral("disc2")) + QLatin1Char('/');
        writeTable(second + QStringLiteral("Data/TL/ONDISC2.mdb"), QStringLiteral("ONDISC2"), {textColumn("a")}, {});
        DataDrives.Add(second, second);
        ShellRecorder shell;
        shellHooks().initProgram = [&] {
            ++shell.startUps;
            openCatalogue();
        };
        jet::ConnectionPtr connection;
        QVERIFY(OpenDataFile(DataPath + QStringLiteral("TL/ONDISC2.mdb"), connection, QString()));
        QCOMPARE(shell.startUps, 2); // the first drive again, then the second
        QCOMPARE(DataDrive, second);
        QCOMPARE(CurrentFile, second + QStringLiteral("Data/TL/ONDISC2.mdb"));
        QVERIFY(DialogResponder::instance().shown().isEmpty());
        QFile::remove(second + QStringLiteral("Data/TL/ONDISC2.mdb"));

        // On neither: both drives, then the door opens and the disc is asked for.
        DataDrive = m_disc;
        shell.startUps = 0;
        DialogResponder::instance().answerButton(vbCancel);
        QVERIFY(!OpenDataFile(DataPath + QStringLiteral("TL/ONDISC2.mdb"), connection, QString()));
        QCOMPARE(shell.startUps, 2);
        QCOMPARE(DialogResponder::instance().shown().size(), 1);
        QVERIFY(DialogResponder::instance().shown().first().prompt.endsWith(QStringLiteral("Please insert CD number: 2")));
    }

    void driveNotReady()
    {
        const QString gone = m_folder.file(QStringLiteral("unmounted")) + QLatin1Char('/');
        DataDrive = gone;
        DialogResponder::instance().answerButton(vbRetry);
        DialogResponder::instance().answerButton(vbCancel);
        ShellRecorder shell;
        jet::ConnectionPtr connection;
        QVERIFY(!OpenDataFile(gone + QStringLiteral("Data/TL/TL0200A1.mdb"), connection, QString()));
        const auto shown = DialogResponder::instance().shown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].title, QStringLiteral("CD Drive not ready"));
        QCOMPARE(shown[0].prompt, QStringLiteral("Please check to make sure the CD is available. "));
    }

    void secondEditionNames()
    {
        VKDFlag = true;
        ShellRecorder shell;
        jet::ConnectionPtr connection;
        // X1.mdb opens X.mdb as table X, and CurrentFile keeps X1.mdb.
        const QString longName = DataPath + QStringLiteral("TL/TL0200A11.mdb");
        QVERIFY(OpenDataFile(longName, connection, QString()));
        QCOMPARE(CurrentFile, longName);
        QCOMPARE(CurrentTable, QStringLiteral("TL0200A1"));
        QCOMPARE(connection->filePath(), QFileInfo(m_file).absoluteFilePath());

        // A missing file is never asked for by disc.
        DialogResponder::instance().answerButton(vbOK);
        QVERIFY(!OpenDataFile(DataPath + QStringLiteral("TL/ONDISC22.mdb"), connection, QString()));
        QCOMPARE(DialogResponder::instance().shown().last().title,
                 DataPath + QStringLiteral("TL/ONDISC2.mdb can't be opened"));
        VKDFlag = false;
    }

    void aFileThatCannotBeReadGivesItsReasonAndNoDiscPrompt()
    {
        // Not a database, though the catalogue puts it on a disc: another disc would not help.
        const QString junk = m_disc + QStringLiteral("Data/TL/ONDISC2.mdb");
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database");
        f.close();
        ShellRecorder shell;
        DialogResponder& responder = DialogResponder::instance();
        responder.clear();
        responder.answerButton(vbOK);
        jet::ConnectionPtr connection;
        QVERIFY(!OpenDataFile(junk, connection, QString()));
        QFile::remove(junk);
        QVERIFY(shell.errors.isEmpty());
        QCOMPARE(shell.startUps, 0);
        QCOMPARE(responder.shown().size(), 1);
        QCOMPARE(responder.shown().first().title, junk + QStringLiteral(" can't be opened"));
        QVERIFY(responder.shown().first().prompt.contains(QStringLiteral("not a database")));
        QVERIFY(!responder.shown().first().prompt.contains(QStringLiteral("insert CD")));
        responder.clear();
    }

    void aPathLeadingOutOfTheDataFolderIsNotOnThisDisc()
    {
        ShellRecorder shell;
        DialogResponder& responder = DialogResponder::instance();
        responder.clear();
        responder.answerButton(vbOK);
        jet::ConnectionPtr connection;
        const QString outside = DataPath + QStringLiteral("TL/../../Auxil/DD_CDAFFFILE.mdb");
        QVERIFY(!OpenDataFile(outside, connection, QString()));
        QVERIFY(!connection || connection->State() != jet::adStateOpen);
        QCOMPARE(responder.shown().size(), 1);
        QCOMPARE(responder.shown().first().prompt, outside + QStringLiteral(" is not on this disc."));
        responder.clear();
    }

    void getFileInfo_data()
    {
        QTest::addColumn<bool>("vkd");
        QTest::addColumn<bool>("upper");
        QTest::newRow("table window") << false << true;
        QTest::newRow("compare window") << false << false;
        QTest::newRow("second edition") << true << true;
    }
    void getFileInfo()
    {
        QFETCH(bool, vkd);
        QFETCH(bool, upper);
        VKDFlag = vkd;
        TableWindow w;
        w.PubSerUpperCase = upper;
        // The second edition leaves the first edition's members as they were.
        for (const FlagColumn& f : flagColumns)
            w.*f.member = true;
        GetFileInfo(w, QStringLiteral("tl0200a1"));
        VKDFlag = false;
        QCOMPARE(w.Sector, QStringLiteral("31"));
        QCOMPARE(w.PubSer, upper ? QStringLiteral("A") : QStringLiteral("a"));
        QCOMPARE(w.Program, QStringLiteral("TL"));
        QCOMPARE(w.GridTitle, QStringLiteral("Manufacturing: Geographic Area Series: Industry Statistics"));
        for (int i = 0; i < flagColumns.size(); ++i) {
            const FlagColumn& f = flagColumns[i];
            const bool expected = (vkd && f.firstEditionOnly) ? true : flagValue(i).toBool();
            QVERIFY2(w.*f.member == expected, f.column);
        }
    }

    void getFileInfoWithoutARowWritesNothing()
    {
        TableWindow w;
        w.Sector = QStringLiteral("keep");
        w.HasUS = true;
        GetFileInfo(w, QStringLiteral("NOSUCHFILE"));
        QCOMPARE(w.Sector, QStringLiteral("keep"));
        QCOMPARE(w.HasUS, true);
    }

    void countsAndValues()
    {
        ShellRecorder shell;
        jet::ConnectionPtr connection;
        QVERIFY(OpenDataFile(m_file, connection, QStringLiteral("QR")));
        QCOMPARE(GetTableCount(connection, CurrentTable, QString()), 3);
        QCOMPARE(GetTableCount(connection, CurrentTable, QStringLiteral("where geo_id like '04000US%'")), 2);
        QCOMPARE(LookupValue(QStringLiteral("select EMP from TL0200A1 where geo_id = '04000US06'"), connection),
                 QStringLiteral("40"));
        QCOMPARE(LookupValue(QStringLiteral("select EMP from TL0200A1 where geo_id = 'none'"), connection),
                 QStringLiteral("0"));
        QCOMPARE(LookupValue(QStringLiteral("select EMP from TL0200A1 where geo_id = '04000US36'"), connection),
                 QString());
        QVERIFY(shell.errors.isEmpty());
        QCOMPARE(LookupValue(QStringLiteral("select nothing from nowhere"), connection), QString());
        QCOMPARE(shell.errors.size(), 1);
        try {
            GetTableCount(connection, QStringLiteral("nowhere"), QString());
            QFAIL("no error");
        } catch (const VbError&) {
        }
    }
};

NELBO_TEST_MAIN(TestDataFile)
#include "tst_datafile.moc"
