/*
 * Drives the program's start-up against copied sample discs and checks what each edition ends up
 * with. Each test makes a test::DiscCopy, skips when no sample disc exists, and starts the copy as
 * a given executable with a given command line. It then calls LoadMainForm, FindDataDrive with
 * InitProgram, or Main, and inspects globals such as EditionName, the dictionary handles and the
 * lookup tables. DialogResponder stands in for the user: answers are queued before start-up and
 * every shown dialog is recorded, and cleanup fails if a queued answer is left over or a failure
 * was logged. Because start-up fills shared globals and a single main form, init and cleanup reset
 * them and delete stored settings.
 */
#include "discdatabase.h"
#include "discfixture.h"
#include "menuprobe.h"
#include "platform/jet/jetcache.h"
#include "platform/win/dialogresponder.h"
#include "platform/win/settings.h"
#include "platform/win/singleinstance.h"
#include "refdata/datalocation.h"
#include "refdata/dictionaries.h"
#include "refdata/georecs.h"
#include "refdata/lookups.h"
#include "refdata/shellhooks.h"
#include "refdata/syshelpers.h"
#include "shell/datasearch.h"
#include "shell/editions.h"
#include "shell/helpservices.h"
#include "shell/mainform.h"
#include "shell/mainsettings.h"
#include "shell/programhelp.h"
#include "shell/searchstate.h"
#include "shell/startpanel.h"
#include "shell/startup.h"
#include "shell/statusbar.h"
#include "shell/statusline.h"
#include "shell/windowlist.h"

#include <QDir>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QTimer>

using namespace nelbo;

namespace {

// Used both as the application name and as the key under which the setting helpers store sections.
const QString Title = QStringLiteral("Nelbo02");

// Expected menu entries, each written as name=caption, with separators having an empty caption.
// They are sorted into a fixed order for comparison with test::shownMenuEntries.
QStringList firstEditionMenus()
{
    QStringList m{"mnuFile=&File", "mnuFileOpen=&Open...", "mnuFileBar1=", "mnuFileProperties=Pr&eferences...",
                  "mnuFileBar3=", "mnuFileBar6=", "mnuFileExit=E&xit",
                  "mnuInfo=&Information", "mnuIAboutTollaby=2002 &Tollaby", "mnuIDataAvail=Data &Availability...",
                  "mnuIContacts=Contacts for &Data Users...", "mnuSep5=", "mnuIMetadata=&Reference Materials",
                  "mnuIMDatabase=&Database Descriptions", "mnuIMField=&Field Descriptions",
                  "mnuIMGeoRef=&Geography Reference Files", "mnuIMMaps=US &Map files", "mnuIMNAICSCodes=&NAICS Codes",
                  "mnuIMPubText=&Publication text",
                  "mnuTools=T&ools", "mnuTMenu(0)=Quick &Reports...", "mnuTMenu(1)=&Search...", "mnuTMenu(2)=PDF &Maps...",
                  "mnuWindow=&Window", "mnuWindowCascade=&Cascade", "mnuWindowTileHorizontal=Tile &Horizontal",
                  "mnuWindowTileVertical=Tile &Vertical",
                  "mnuHelp=&Help", "mnuHNelbo508=&Help on Nelbo02...", "mnuHNelboProg(0)=&Program Help...",
                  "mnuHNelboProg(1)=&Accessible Program Help...", "mnuHelpBar1=",
                  "mnuIFAQ=Frequently Asked &Questions(FAQs)", "mnuSep4=", "mnuHMetadata=&Reference Materials",
                  "mnuHWebUpdate=&Check online", "mnuCSoftware=&Software updates...", "mnuCData=&Data Files...",
                  "mnuCSep1=", "mnuCNelboHome=&Tollaby Home Page", "mnuHAdobe=&Get Adobe Acrobat Reader",
                  "mnuHelpBar3=", "mnuHelpAbout=&About Nelbo02"};
    m.sort();
    return m;
}

// The zip-code edition is the first edition with its help and about entries renamed and a Contacts
// entry added under Help; the list is sorted again after the appends.
QStringList zipEditionMenus()
{
    QStringList m = firstEditionMenus();
    for (const char* gone : {"mnuHNelbo508=&Help on Nelbo02...", "mnuHNelboProg(0)=&Program Help...",
                             "mnuHNelboProg(1)=&Accessible Program Help...", "mnuHelpAbout=&About Nelbo02",
                             "mnuIAboutTollaby=2002 &Tollaby"})
        m.removeAll(QLatin1String(gone));
    m << "mnuHNelbo=&Help on NelboZ..." << "mnuHContacts=Contacts for &Data Users..." << "mnuHelpAbout=&About NelboZ"
      << "mnuIAboutTollaby=2002 Zipcode &Tollaby";
    m.sort();
    return m;
}

// The second edition has only the File, Window and Help menus, and no Open entry.
QStringList secondEditionMenus()
{
    QStringList m{"mnuFile=&File", "mnuFileBar1=", "mnuFileProperties=Pr&eferences...", "mnuFileBar3=",
                  "mnuFileBar6=", "mnuFileExit=E&xit",
                  "mnuWindow=&Window", "mnuWindowCascade=&Cascade", "mnuWindowTileHorizontal=Tile &Horizontal",
                  "mnuWindowTileVertical=Tile &Vertical",
                  "mnuHelp=&Help", "mnuHNelbo=&Help on VKD2002...", "mnuHelpBar1=",
                  "mnuHContacts=Contacts for &Data Users...", "mnuHMetadata=&Reference Materials", "mnuHelpBar3=",
                  "mnuHelpAbout=&About VKD2002"};
    m.sort();
    return m;
}

// A first edition started from a CD-ROM loses the online software and data update entries and the
// separator between them.
QStringList cdRomMenus()
{
    QStringList m = firstEditionMenus();
    for (const char* gone : {"mnuCSoftware=&Software updates...", "mnuCData=&Data Files...", "mnuCSep1="})
        m.removeAll(QLatin1String(gone));
    return m;
}

// Reads the status panel of the loaded main form, so it needs the form to exist.
QString statusText()
{
    return MainForm().sbStatusBar()->Panel(QStringLiteral("pnlStatus"))->text();
}

// Puts back the globals that start-up fills and these tests check, so one test's start cannot
// shape the next. The dictionaries are closed before the form is deleted.
void forgetStartUp()
{
    CloseDictionaries();
    // The form is deleted only when one was loaded, so MainForm() is reached only after that
    // check.
    if (MainFormLoaded())
        delete &MainForm();
    VKDFlag = false;
    ZIPFlag = false;
    FindFlag = false;
    EditionName.clear();
    EditionTitle.clear();
    // Lookups are emptied by assigning fresh ones.
    Naics2002Hash = Lookup();
    ProgramHash = Lookup();
    SymbolHash = Lookup();
    GeoRecs = GeoRecCols();
    ZipGeoRecs.reset();
    SymbolCodes.fill(QString());
    // Search state goes back to its defaults, which the checks on ProgCode and NaicsFldName rely
    // on.
    frmDataSet02State = DataSet02State();
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

    DialogResponder& responder = DialogResponder::instance();

private slots:
    void initTestCase()
    {
        // The application name is set before the shell is installed and before any setting is read
        // under Title.
        QCoreApplication::setApplicationName(Title);
        test::InstallShellAlone();
    }

    void init()
    {
        // Both settings sections are deleted so that no window place, font size or recent file
        // saved by another test is restored.
        forgetStartUp();
        responder.clear();
        DeleteSetting(Title, QStringLiteral("Settings"));
        DeleteSetting(Title, QStringLiteral("RecentFile"));
    }

    void cleanup()
    {
        // Reset happens first; then every queued answer must have been used and no failure
        // recorded.
        forgetStartUp();
        QCOMPARE(responder.pending(), 0);
        QVERIFY(responder.failures().isEmpty());
    }

    void eachEdition_data()
    {
        QTest::addColumn<QString>("installDir");
        QTest::addColumn<QString>("fsType");
        QTest::addColumn<QString>("exe");
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("editionName");
        QTest::addColumn<QString>("editionTitle");
        QTest::addColumn<QStringList>("menus");
        QTest::addColumn<QString>("helpPage");

        // Edition comes from executable, keyword and folder. The vkd2002 keyword or the VKD2002
        // executable gives the second edition, and RADUVOZU gives the zip-code edition. MAX,
        // NELBO02 or no keyword gives the first edition. The iso9660 row makes the copy look like
        // a CD-ROM.
        QTest::newRow("first edition, MAX") << "" << "ext4" << "nelbo02" << "MAX" << "Nelbo02" << "2002 Tollaby"
                                            << firstEditionMenus() << "Program/Nelbo02_Program_Help.htm";
        QTest::newRow("first edition, NELBO02") << "Nelbo02/" << "ext4" << "nelbo02" << "NELBO02" << "Nelbo02"
                                                << "2002 Tollaby" << firstEditionMenus()
                                                << "Program/Nelbo02_Program_Help.htm";
        QTest::newRow("first edition from a CD-ROM") << "" << "iso9660" << "nelbo02" << "" << "Nelbo02"
                                                     << "2002 Tollaby" << cdRomMenus()
                                                     << "Program/Nelbo02_Program_Help.htm";
        QTest::newRow("zip-code edition, RADUVOZU") << "Nelbo02/" << "ext4" << "nelbo02" << "RADUVOZU" << "NelboZ"
                                                    << "2002 Zipcode Tollaby" << zipEditionMenus()
                                                    << "Program/Nelbo02_Program_Help.htm";
        QTest::newRow("second edition, VKD2002") << "ZurazERA/" << "ext4" << "nelbo02" << "vkd2002" << "VKD2002"
                                                 << "Pellivane" << secondEditionMenus()
                                                 << "Program/VKD2002_Program_Help.htm";
        QTest::newRow("second edition, VKD2002 executable") << "" << "ext4" << "VKD2002" << "MAX" << "VKD2002"
                                                            << "Pellivane" << secondEditionMenus()
                                                            << "Program/VKD2002_Program_Help.htm";
    }

    void eachEdition()
    {
        QFETCH(QString, installDir);
        QFETCH(QString, fsType);
        QFETCH(QString, exe);
        QFETCH(QString, commandLine);
        test::DiscCopy disc(installDir, fsType);
        if (!disc.ready())
            QSKIP("the sample disc has not been made beside the program");
        // startAs sets the executable name and command line that start-up reads, so LoadMainForm
        // sees this copy as its program.
        disc.startAs(exe, commandLine);

        QVERIFY(LoadMainForm());
        // The drive and install folder found by start-up join to the copy's data root.
        QCOMPARE(DataDrive + InstallDir, disc.dataRoot());
        QTEST(EditionName, "editionName");
        QTEST(EditionTitle, "editionTitle");
        QTEST(MainForm().windowTitle(), "editionTitle");
        QTEST(test::shownMenuEntries(&MainForm()), "menus");
        QFETCH(QString, helpPage);
        // The help file path is HelpPath joined with the edition's page, and the file must exist
        // on the disc.
        QCOMPARE(ProgramHelpFile, HelpPath + helpPage);
        QVERIFY2(QFileInfo::exists(ProgramHelpFile), qPrintable(ProgramHelpFile));
        // The status panel shows the data root, after a fixed text and a space in all but the
        // second edition.
        QCOMPARE(statusText(), (VKDFlag ? QString() : QStringLiteral("US Zentrabel ")) + disc.dataRoot());
        // A complete disc raises no dialog at all.
        QVERIFY(responder.shown().isEmpty());

        // The set-up ran to its end.
        QCOMPARE(frmDataSet02State.ProgCode, QStringLiteral("'TL'"));
        QCOMPARE(frmDataSet02State.NaicsFldName, QStringLiteral("NAICS2002"));
        QVERIFY(DbFIELD && DbCDAFFFILE && DbHelpFile);
        // DbSURVINSTPAR is closed by the end of set-up; unexpectedErrorStopsTheSetUp finds it
        // still open when set-up stops early.
        QVERIFY(!DbSURVINSTPAR);
        QVERIFY(!SymbolCodes[0].isEmpty());
        QVERIFY(ProgramHash.Count() > 0);
        QVERIFY(SymbolHash.Count() > 0);
        QVERIFY(FieldHeadHash.Count() > 0);
        QVERIFY(QFileInfo::exists(TempPath + QStringLiteral("wyf_seal.png")));
        auto* panel = static_cast<StartPanel*>(MainForm().picMain());
        // The second edition loads no first-edition lookups or areas, shows a picture on the start
        // panel and copies its logo, but leaves no updater beside the program. The other editions
        // do the reverse.
        if (VKDFlag) {
            QCOMPARE(Naics2002Hash.Count(), 0); // no first-edition lookups
            QCOMPARE(GeoRecs.Count(), 0);
            QVERIFY(!panel->picture().isNull());
            QVERIFY(QFileInfo::exists(TempPath + QStringLiteral("qmx_logo.gif")));
            QVERIFY(!QFileInfo::exists(AppPath + QStringLiteral("Nelbo02Update.exe")));
        } else {
            QVERIFY(Naics2002Hash.Count() > 0);
            QVERIFY(panel->picture().isNull());
            QVERIFY(QFileInfo(AppPath + QStringLiteral("Nelbo02Update.exe")).isFile());
            if (ZIPFlag) {
                // The ZIP areas, and the other areas that the geography dictionary's trees name.
                QVERIFY(ZipGeoRecs && ZipGeoRecs->Count() > 1);
                QVERIFY(GeoRecs.Count() > 2);
                QVERIFY(DbGEOREF && DbGEOREF->State() == jet::adStateOpen);
            } else {
                // More than two, since the program adds two records of its own.
                QVERIFY(GeoRecs.Count() > 2);
                QVERIFY(!ZipGeoRecs);
            }
        }
    }

    // A disc copied to a folder rather than found on a volume: the user chooses it after the
    // message, and the keyword's edition starts on it.
    void zipEditionFromAChosenFolder_data()
    {
        QTest::addColumn<QString>("installDir");
        QTest::addColumn<QString>("chosen"); // below the stand-in volume
        // Either the data folder itself or the disc folder above it is accepted.
        QTest::newRow("the data folder") << "discs/zip/Nelbo02/" << "discs/zip/Nelbo02";
        QTest::newRow("the disc that holds it") << "discs/zip/Nelbo02/" << "discs/zip";
    }

    void zipEditionFromAChosenFolder()
    {
        QFETCH(QString, installDir);
        QFETCH(QString, chosen);
        test::DiscCopy disc(installDir);
        if (!disc.ready())
            QSKIP("the sample disc has not been made beside the program");
        disc.startAs(QStringLiteral("nelbo02"), QStringLiteral("RADUVOZU"));
        // Answers are queued in the order the dialogs come: the message, then a folder browser
        // that returns the chosen path below the copy's volume root.
        responder.answer(DialogKind::Message, DialogReply{});
        responder.answerText(DialogKind::Folder, disc.volumeRoot() + chosen);

        QVERIFY(LoadMainForm());
        // Exactly two dialogs: the chosen folder must satisfy start-up without a further prompt.
        QCOMPARE(responder.shown().size(), 2); // the message and the browser, nothing after
        // The message says where the data was looked for, not a bare list of volume roots.
        const QString message = responder.shown().first().prompt;
        QVERIFY2(message.startsWith(QStringLiteral("Can't find the data.")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("Nelbo02/Nelbo02.txt")), qPrintable(message));
        QVERIFY2(!message.split(QStringLiteral("\r\n")).contains(QStringLiteral("/")), qPrintable(message));
        QCOMPARE(EditionName, QStringLiteral("NelboZ"));
        // DataPath and AuxilPath are built from the data root start-up settled on, each ending in
        // a slash.
        QCOMPARE(DataPath, disc.dataRoot() + QStringLiteral("Data/"));
        QCOMPARE(AuxilPath, disc.dataRoot() + QStringLiteral("Auxil/"));
        QVERIFY(DbFIELD && DbCDAFFFILE && DbGEOREF);
        QVERIFY(ZipGeoRecs && ZipGeoRecs->Count() > 1);
    }

    // A geography dictionary that is not there takes the areas' titles away, not the
    // edition's names and menus.
    void editionNamesWithoutTheGeographyDictionary_data()
    {
        QTest::addColumn<QString>("installDir");
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("editionTitle");
        QTest::addColumn<QStringList>("menus");
        QTest::addColumn<bool>("areasLoaded"); // the geography dictionary's areas, when it is there
        // The first edition loses DD_GEOREF and loads no areas beyond its two. The zip-code
        // edition loses DD_ZIPREF but still loads more than two areas.
        QTest::newRow("first edition") << "" << "MAX" << "DD_GEOREF.mdb" << "2002 Tollaby" << firstEditionMenus()
                                       << false;
        QTest::newRow("zip-code edition") << "Nelbo02/" << "RADUVOZU" << "DD_ZIPREF.mdb" << "2002 Zipcode Tollaby"
                                          << zipEditionMenus() << true;
    }
    void editionNamesWithoutTheGeographyDictionary()
    {
        QFETCH(QString, installDir);
        QFETCH(QString, commandLine);
        QFETCH(QString, file);
        test::DiscCopy disc(installDir);
        if (!disc.ready())
            QSKIP("the sample disc has not been made beside the program");
        // The file is removed before start-up reads the disc; QVERIFY also proves the copy had it.
        QVERIFY(QFile::remove(disc.dataRoot() + QStringLiteral("Auxil/") + file));
        disc.startAs(QStringLiteral("nelbo02"), commandLine);
        // answerAnyWith gives every dialog a default reply, however many come.
        responder.answerAnyWith([](const DialogRequest&) { return DialogReply{}; });
        QVERIFY(LoadMainForm());
        QTEST(EditionTitle, "editionTitle");
        QTEST(MainForm().windowTitle(), "editionTitle");
        QTEST(test::shownMenuEntries(&MainForm()), "menus");
        QVERIFY(!responder.shown().isEmpty());
        // The first dialog shown names the removed file.
        QVERIFY(responder.shown().first().prompt.contains(file));
        QTEST(GeoRecs.Count() > 2, "areasLoaded"); // more than the two records the program adds
        // Cleared here so that what this test recorded does not reach cleanup's checks.
        responder.clear();
    }

    // The zip-code edition started on a disc without its own dictionaries: one message names
    // every file that is not there, and none calls the disc damaged.
    void missingFilesAreNamedInOneMessage()
    {
        test::DiscCopy disc(QStringLiteral("Nelbo02/"));
        if (!disc.ready())
            QSKIP("the sample disc has not been made beside the program");
        // All six dictionaries of the zip-code edition are removed.
        const QStringList zipFiles{"DD_CDAFFFILEFLDZ.mdb", "DD_CDAFFFILEZ.mdb", "DD_FIELDZ.mdb",
                                   "DD_PUBSERZ.mdb",        "DD_SYMBOLSZ.mdb",   "DD_ZIPREF.mdb"};
        for (const QString& file : zipFiles)
            QVERIFY(QFile::remove(disc.dataRoot() + QStringLiteral("Auxil/") + file));
        disc.startAs(QStringLiteral("nelbo02"), QStringLiteral("RADUVOZU"));
        responder.answerAnyWith([](const DialogRequest&) { return DialogReply{}; });
        QVERIFY(LoadMainForm());
        QStringList missing;
        // Every dialog is checked for "damaged", and those that say "missing" are collected so
        // that their count can be checked.
        for (const auto& shown : responder.shown()) {
            QVERIFY2(!shown.prompt.contains(QStringLiteral("damaged")), qPrintable(shown.prompt));
            if (shown.prompt.contains(QStringLiteral("missing")))
                missing << shown.prompt;
        }
        QCOMPARE(missing.size(), 1);
        for (const QString& file : zipFiles)
            QVERIFY2(missing.first().contains(file), qPrintable(missing.first()));
        // The message also names the folder the files were looked for in.
        QVERIFY2(missing.first().contains(AuxilPath), qPrintable(missing.first()));
        QCOMPARE(EditionTitle, QStringLiteral("2002 Zipcode Tollaby"));
        responder.clear();
    }

    void unexpectedErrorStopsTheSetUp()
    {
        test::DiscCopy disc;
        if (!disc.ready())
            QSKIP("the sample disc has not been made beside the program");
        disc.startAs(QStringLiteral("nelbo02"), QStringLiteral("MAX"));
        // A geography row under the fallback record's key: the geography records stop with 457
        // inside the edition set-up, and the set-up stops there.
        {
            // The connection lives only in this block, so it is out of scope before start-up opens
            // the same file.
            auto georef = jet::Connection::create();
            georef->Open(test::makeChangeable(disc.dataRoot() + QStringLiteral("Auxil/DD_GEOREF.mdb")));
            // A row under the key '0', which the test's own comment calls the fallback record's
            // key.
            georef->Execute(QStringLiteral("insert into DD_GEOREF (GEO_ID, TITLE1) values ('0', 'A row too many')"));
        }
        // The seal is removed so that its absence later shows the copy step after the failure
        // never ran.
        QFile::remove(GetTempDir() + QStringLiteral("wyf_seal.png"));
        // One answer is queued, for the error message that stopping the set-up shows.
        responder.answer(DialogKind::Message, DialogReply{});

        // The two start-up steps are called directly instead of through LoadMainForm.
        FindDataDrive();
        InitProgram();
        QCOMPARE(responder.shown().size(), 1);
        QVERIFY(responder.shown().first().prompt.contains(QStringLiteral("Number: 457")));
        responder.clear();
        // Only the fixed text appears in the status panel: the data root is not added when the
        // set-up stops.
        QCOMPARE(statusText(), QStringLiteral("US Zentrabel"));
        // Steps before the failure ran ...
        QVERIFY(DbFIELD);
        QVERIFY(!SymbolCodes[0].isEmpty());
        // ... and none after it, but for the edition's names, set before its areas load.
        QCOMPARE(EditionName, QStringLiteral("Nelbo02"));
        QCOMPARE(Naics2002Hash.Count(), 0);
        QCOMPARE(ProgramHash.Count(), 0);
        QVERIFY(DbSURVINSTPAR); // never closed
        QVERIFY(!QFileInfo::exists(TempPath + QStringLiteral("wyf_seal.png")));
    }

    void missingPicturesPassSilently()
    {
        test::DiscCopy disc;
        if (!disc.ready())
            QSKIP("the sample disc has not been made beside the program");
        disc.startAs(QStringLiteral("VKD2002"), QStringLiteral("MAX"));
        for (const char* name : {"vkd_logo.jpg", "qmx_logo.gif", "wyf_seal.png"}) {
            QFile::remove(disc.dataRoot() + QStringLiteral("Auxil/") + QLatin1String(name));
            QFile::remove(GetTempDir() + QLatin1String(name));
        }
        QVERIFY(LoadMainForm());
        QVERIFY(responder.shown().isEmpty());
        QCOMPARE(EditionName, QStringLiteral("VKD2002"));
        QVERIFY(static_cast<StartPanel*>(MainForm().picMain())->picture().isNull());
        QVERIFY(!QFileInfo::exists(TempPath + QStringLiteral("wyf_seal.png")));
    }

    // A file already at the updater's place, dated a day ahead, must keep its contents through
    // start-up.
    void updaterIsNotCopiedOverANewerOne()
    {
        test::DiscCopy disc;
        if (!disc.ready())
            QSKIP("the sample disc has not been made beside the program");
        disc.startAs(QStringLiteral("nelbo02"), QStringLiteral("MAX"));
        const QString mine = disc.dataRoot() + QStringLiteral("Nelbo02Update.exe");
        QFile newer(mine);
        QVERIFY(newer.open(QIODevice::WriteOnly));
        newer.write("newer updater");
        QVERIFY(newer.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime));
        newer.close();
        QVERIFY(LoadMainForm());
        QVERIFY(newer.open(QIODevice::ReadOnly));
        QCOMPARE(newer.readAll(), QByteArray("newer updater"));
    }

    void runAgainRestoresTheSearchDefaults()
    {
        test::DiscCopy disc;
        if (!disc.ready())
            QSKIP("the sample disc has not been made beside the program");
        disc.startAs(QStringLiteral("nelbo02"), QStringLiteral("MAX"));
        QVERIFY(LoadMainForm());
        // The defaults are changed and the dictionaries closed, then the initProgram hook runs
        // again. It must restore both defaults and reopen the dictionaries without a dialog.
        frmDataSet02State.ProgCode = QStringLiteral("'IA','TL'");
        frmDataSet02State.NaicsFldName = QStringLiteral("NAICS1997");
        CloseDictionaries();
        shellHooks().initProgram(); // as a data file that asked for another disc does
        QCOMPARE(frmDataSet02State.ProgCode, QStringLiteral("'TL'"));
        QCOMPARE(frmDataSet02State.NaicsFldName, QStringLiteral("NAICS2002"));
        QVERIFY(DbFIELD);
        QVERIFY(responder.shown().isEmpty());
    }

    // A cache that may hold nothing still serves every start, the first and those that find it:
    // what the dictionaries read through their links stays while they are open.
    void aCacheOfNoSizeServesEachStart()
    {
        test::DiscCopy disc;
        if (!disc.ready())
            QSKIP("the sample disc has not been made beside the program");
        disc.startAs(QStringLiteral("nelbo02"), QStringLiteral("MAX"));
        // A cache size of 0. qScopeGuard deletes the setting even when a failed check returns
        // early.
        SaveSetting(Title, QStringLiteral("Cache"), QStringLiteral("JetCacheMB"), QStringLiteral("0"));
        const auto unset = qScopeGuard([] { DeleteSetting(Title, QStringLiteral("Cache")); });
        // The cache folder is removed so that the first pass finds none, and the second finds what
        // the first pass left.
        QDir(jet::cacheFolder()).removeRecursively();
        for (const char* start : {"first", "again"}) {
            // SectorHash is emptied by hand on each pass, as forgetStartUp does not reset it.
            SectorHash = Lookup();
            responder.answerAnyWith([](const DialogRequest&) { return DialogReply{}; });
            QVERIFY(LoadMainForm());
            QStringList said;
            for (const auto& shown : responder.shown())
                said << shown.title + QStringLiteral(": ") + shown.prompt;
            // Any dialog fails the pass, and the failure message lists the pass and each dialog's
            // title and prompt.
            QVERIFY2(said.isEmpty(), qPrintable(QLatin1String(start) + QStringLiteral(" start: ") + said.join(QLatin1Char('\n'))));
            QCOMPARE(SectorHash.Item(QStringLiteral("00")), QStringLiteral("All Sectors"));
            QVERIFY(SectorHash.Count() > 1);
            forgetStartUp();
            responder.clear();
        }
    }

    void shutdownSavesAndTheNextStartRestores()
    {
        test::DiscCopy disc;
        if (!disc.ready())
            QSKIP("the sample disc has not been made beside the program");
        disc.startAs(QStringLiteral("nelbo02"), QStringLiteral("MAX"));
        QVERIFY(LoadMainForm());
        QPointer<frmMain> form = &MainForm();
        form->show();
        form->move(60, 45);
        form->resize(930, 620);
        form->FontSize = QStringLiteral("12");
        QPointer<QWidget> child = new QWidget;
        // Two windows are registered: one is shown as a child of the main form and one is left
        // unattached. Closing the form must delete both.
        RegisterLoadedWindow(child, QStringLiteral("GRID"));
        form->addChildWindow(child)->show();
        QPointer<QWidget> report = new QWidget;
        RegisterLoadedWindow(report, QStringLiteral("QR"));

        // Closing the form runs the shutdown path, which saves the settings, closes the
        // dictionaries and deletes the windows.
        form->close(); // File > Exit and the close box both end here
        // The checks wait, as the deletions may finish only after further events.
        NELBO_TRY_VERIFY(form.isNull());
        NELBO_TRY_VERIFY(child.isNull());
        NELBO_TRY_VERIFY(report.isNull());
        QVERIFY(!DbFIELD);
        // 900 is 60 × 15: the left edge is stored in twips, at 15 twips per pixel.
        QCOMPARE(GetSetting(Title, QStringLiteral("Settings"), QStringLiteral("MainLeft")), QStringLiteral("900"));
        QCOMPARE(GetSetting(Title, QStringLiteral("Settings"), QStringLiteral("FontSize")), QStringLiteral("12"));

        QVERIFY(LoadMainForm());
        // The next start restores the exact place and size saved, as well as the font size.
        QCOMPARE(QRect(MainForm().pos(), MainForm().size()), QRect(60, 45, 930, 620));
        QCOMPARE(MainForm().FontSize, QStringLiteral("12"));

        // A minimised window leaves the stored place as it was.
        MainForm().show();
        MainForm().move(300, 300);
        MainForm().showMinimized();
        NELBO_TRY_VERIFY(MainForm().isMinimized());
        // The window is moved to 300 and then minimised before TerminateProgram. MainLeft stays
        // 900 rather than taking the new place.
        MainForm().TerminateProgram();
        QCOMPARE(GetSetting(Title, QStringLiteral("Settings"), QStringLiteral("MainLeft")), QStringLiteral("900"));
    }

    // File > Exit with the program help open: every window closes and the program's event loop
    // ends, so that the process ends and a later start finds no instance in its way.
    void exitWithTheHelpWindowOpenEndsTheProgram()
    {
        test::DiscCopy disc;
        if (!disc.ready())
            QSKIP("the sample disc has not been made beside the program");
        disc.startAs(QStringLiteral("nelbo02"), QStringLiteral("MAX"));
        QVERIFY(LoadMainForm());
        MainForm().show();
        MainForm().menuEntry(QStringLiteral("mnuHNelbo"))->trigger();
        QVERIFY(HelpCSH().viewer() && HelpCSH().viewer()->isVisible());

        // Exit is triggered from inside the event loop, so QApplication::exec returning 0 shows
        // that shutdown ended the loop itself.
        QTimer::singleShot(0, qApp, [] { MainForm().menuEntry(QStringLiteral("mnuFileExit"))->trigger(); });
        QCOMPARE(QApplication::exec(), 0);
        // No top-level window may be left visible, the help viewer included.
        for (const QWidget* window : QApplication::topLevelWidgets())
            QVERIFY2(!window->isVisible(), qPrintable(window->windowTitle()));
    }

    void mainAndASecondStart()
    {
        test::DiscCopy disc;
        if (!disc.ready())
            QSKIP("the sample disc has not been made beside the program");
        disc.startAs(QStringLiteral("nelbo02"), QStringLiteral("MAX"));
        // Main runs the whole start, splash included, and leaves only the main form visible.
        QVERIFY(Main());
        frmMain& form = MainForm();
        QVERIFY(form.isVisible());
        QCOMPARE(statusText(), QStringLiteral("US Zentrabel ") + disc.dataRoot());
        for (QWidget* window : LoadedWindows())
            QVERIFY2(window == &form || !window->isVisible(), "the splash window is gone");

        // Minimised first, so that the second start's request to come forward can be seen as a
        // restore.
        form.showMinimized();
        NELBO_TRY_VERIFY(form.isMinimized());
        // A second start of the program finds this one, asks it to come forward and ends.
        const QString program = test::appDir() + QStringLiteral("/nelbo02");
        // The real executable is started when it is built beside the tests; otherwise a second
        // SingleInstance under Title must fail to claim, since this process holds it.
        if (QFileInfo(program).isExecutable()) {
            QProcess second;
            second.setProcessChannelMode(QProcess::MergedChannels);
            second.start(program, {QStringLiteral("MAX")});
            QVERIFY2(second.waitForStarted(-1), qPrintable(second.errorString()));
            // However long it takes (the test's own limit bounds it), answering its knock meanwhile.
            while (second.state() != QProcess::NotRunning)
                QTest::qWait(20);
            QVERIFY2(second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0, second.readAll().constData());
        } else {
            SingleInstance second(Title);
            QVERIFY(!second.claim());
        }
        // The second start's request brings the main form out of its minimised state.
        NELBO_TRY_VERIFY(!form.isMinimized());
    }
};

NELBO_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
