/*
 * Checks the folder rules table by table. Each row of rules_data feeds ApplyFolderRules one set of
 * inputs: a command line, an executable name, a data drive, a searched install folder, a browse
 * flag and an install type. The row then compares the edition flags and the Auxil, Help and Data
 * folders that come back. The other output paths are checked only as fixed suffixes of the help
 * folder, and the temp path as passed through unchanged. probeSubPaths checks which sub-folder is
 * searched on the drive for each keyword. programArguments checks how TakeProgramArguments fills
 * the ExeName and CommandLine globals that CommandKeyword and ProgramFolderPath then read.
 */
#include "shell/folderrules.h"
#include "testsupport.h"

using namespace nelbo;

namespace {
// Data drive used by most rows; every folder here ends in a slash, so expected paths are built by
// plain concatenation.
const QString D = QStringLiteral("/media/cd/");
// Program folder, passed in as appPath; rows that expect files in the program's folder compare
// against it, e.g. A + "Auxil/" gives /opt/nelbo/Auxil/.
const QString A = QStringLiteral("/opt/nelbo/");
} // namespace

class TestFolderRules : public QObject {
    Q_OBJECT

private slots:
    void rules_data()
    {
        // Columns up to installType are inputs and vkd onward are expected results; installDir is
        // relative to dataDrive, and an empty one means no folder was found or the drive root was
        // chosen.
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("exeName");
        QTest::addColumn<QString>("dataDrive");
        QTest::addColumn<QString>("installDir"); // after the data search
        QTest::addColumn<bool>("browsed");
        QTest::addColumn<QString>("installType");
        QTest::addColumn<bool>("vkd");
        QTest::addColumn<bool>("zip");
        QTest::addColumn<QString>("expectInstallDir");
        QTest::addColumn<QString>("auxil");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("data");

        // Install type; the lower-case row shows it is matched without regard to case, and with no
        // folder found CUSTOM moves Help to the program folder where TYP leaves it on the drive.
        const QString typ = QStringLiteral("TYP");
        const QString cus = QStringLiteral("CUSTOM");
        const QString nelbo = QStringLiteral("Nelbo02/");
        const QString vkdDir = QStringLiteral("ZurazERA/");
        const QString net = QStringLiteral("NelboDissProd/Nelbo02/");
        // Disc 1 folder that PROD ends up using in place of the disc 0 folder it probes.
        const QString dvd = QStringLiteral("Nelbo02_DVD_1A/Nelbo02_1A_Disk1/");
        // Folder picked in the browser; when browsed is true it is what installDir holds.
        const QString chosen = QStringLiteral("copies/census/");

        // Found folder kept and every path is drive + folder + name, e.g.
        // /media/cd/Nelbo02/Auxil/.
        QTest::newRow("NELBO02") << "NELBO02" << "nelbo02" << D << nelbo << false << typ << false << false << nelbo
                       << D + nelbo + "Auxil/" << D + nelbo + "Help/" << D + nelbo + "Data/";
        // Same folder as NELBO02; only the zip flag differs.
        QTest::newRow("RADUVOZU: zip-code edition") << "RADUVOZU" << "nelbo02" << D << nelbo << false << typ << false << true
                                          << nelbo << D + nelbo + "Auxil/" << D + nelbo + "Help/" << D + nelbo + "Data/";
        QTest::newRow("ZURAZERA, other executable") << "ZURAZERA" << "nelbo02" << D << vkdDir << false << typ << true << false
                                          << vkdDir << D + vkdDir + "Auxil/" << D + vkdDir + "Help/"
                                          << D + vkdDir + "Data/";
        QTest::newRow("vkd2002 in lower case") << "vkd2002" << "nelbo02" << D << vkdDir << false << typ << true << false << vkdDir
                                     << D + vkdDir + "Auxil/" << D + vkdDir + "Help/" << D + vkdDir + "Data/";
        // The VKD2002 command line from the VKD2002 executable drops the found folder: Auxil comes
        // from the program folder while Help and Data sit at the drive root, even though the
        // search found ZurazERA/.
        QTest::newRow("VKD2002 from the VKD2002 executable, TYP") << "VKD2002" << "VKD2002" << D << vkdDir << false << typ << true
                                                        << false << "" << A + "Auxil/" << D + "Help/" << D + "Data/";
        QTest::newRow("VKD2002 from the VKD2002 executable, custom") << "VKD2002" << "vkd2002" << D << vkdDir << false << cus
                                                           << true << false << "" << A + "Auxil/" << A + "Help/"
                                                           << D + "Data/";
        QTest::newRow("NETWORK") << "NETWORK" << "nelbo02" << D << net << false << typ << false << false << net
                       << D + net + "Auxil/" << D + net + "Help/" << D + net + "Data/";
        // PROOF swaps in AuxilProof and DataProof; Help becomes HelpProof only with CUSTOM, as the
        // next row shows with a lower-case keyword.
        QTest::newRow("PROOF with TYP") << "PROOF" << "nelbo02" << D << net << false << typ << false << false << net
                              << D + net + "AuxilProof/" << D + net + "Help/" << D + net + "DataProof/";
        QTest::newRow("PROOF, custom") << "proof" << "nelbo02" << D << net << false << cus << false << false << net
                             << D + net + "AuxilProof/" << D + net + "HelpProof/" << D + net + "DataProof/";
        // MIN keeps Help at the drive root even with CUSTOM, unlike the no-keyword CUSTOM row.
        QTest::newRow("MIN") << "MIN" << "nelbo02" << D << "" << false << cus << false << false << "" << A + "Auxil/"
                   << D + "Help/" << D + "Data/";
        // Drive "/" plus folder "opt/nelbo/" joins to A, so here drive + folder and the program
        // folder give the same paths.
        QTest::newRow("MAX: everything in the program's folder") << "MAX" << "nelbo02" << "/" << "opt/nelbo/" << false << typ
                                                       << false << false << "opt/nelbo/" << A + "Auxil/"
                                                       << A + "Help/" << A + "Data/";
        // The searched folder is the disc 0 probe path, yet expectInstallDir is the DVD disc 1
        // folder, so input and result differ.
        QTest::newRow("PROD probes disc 0, uses disc 1") << "PROD" << "nelbo02" << D
                                               << "Nelbo02_CDROM_1A/Nelbo02_1A_Disk0/" << false << typ << false
                                               << false << dvd << D + dvd + "Auxil/" << D + dvd + "Help/"
                                               << D + dvd + "Data/";
        QTest::newRow("no keyword, TYP") << "" << "nelbo02" << D << "" << false << typ << false << false << "" << A + "Auxil/"
                               << D + "Help/" << D + "Data/";
        QTest::newRow("no keyword, custom") << "" << "nelbo02" << D << "" << false << cus << false << false << "" << A + "Auxil/"
                                  << A + "Help/" << D + "Data/";
        QTest::newRow("typ in lower case counts as TYP") << "" << "nelbo02" << D << "" << false << "typ" << false << false << ""
                                               << A + "Auxil/" << D + "Help/" << D + "Data/";
        QTest::newRow("no keyword, browsed") << "" << "nelbo02" << D << chosen << true << cus << false << false << chosen
                                   << D + chosen + "Auxil/" << D + chosen + "Help/" << D + chosen + "Data/";
        // An empty folder chosen in the browser puts all three folders directly under the chosen
        // drive.
        QTest::newRow("root chosen in the browser") << "" << "nelbo02" << "/media/usb/" << "" << true << typ << false << false
                                          << "" << "/media/usb/Auxil/" << "/media/usb/Help/" << "/media/usb/Data/";
        // The folder chosen in the browser holds the marker: a keyword's own folder does not replace it.
        QTest::newRow("browsed, NELBO02") << "NELBO02" << "nelbo02" << D << chosen << true << typ << false << false
                                << chosen << D + chosen + "Auxil/" << D + chosen + "Help/" << D + chosen + "Data/";
        QTest::newRow("browsed, RADUVOZU: zip-code edition") << "RADUVOZU" << "nelbo02" << D << chosen << true << typ
                                                   << false << true << chosen << D + chosen + "Auxil/"
                                                   << D + chosen + "Help/" << D + chosen + "Data/";
        QTest::newRow("browsed, PROOF") << "PROOF" << "nelbo02" << D << chosen << true << cus << false << false << chosen
                              << D + chosen + "AuxilProof/" << D + chosen + "HelpProof/"
                              << D + chosen + "DataProof/";
        QTest::newRow("browsed, PROD") << "PROD" << "nelbo02" << D << chosen << true << typ << false << false << chosen
                             << D + chosen + "Auxil/" << D + chosen + "Help/" << D + chosen + "Data/";
        QTest::newRow("browsed, MAX: the chosen folder, not the program's") << "MAX" << "nelbo02" << D << chosen << true
                                                                  << typ << false << false << chosen
                                                                  << D + chosen + "Auxil/" << D + chosen + "Help/"
                                                                  << D + chosen + "Data/";
        // Unlike other browsed rows, Auxil and Help stay in the program folder here and only Data
        // follows the chosen folder.
        QTest::newRow("browsed, VKD2002 from the VKD2002 executable") << "VKD2002" << "VKD2002" << D << chosen << true
                                                            << cus << true << false << chosen << A + "Auxil/"
                                                            << A + "Help/" << D + chosen + "Data/";
        // Browsed MIN still takes Auxil from the program folder, while Help and Data follow the
        // chosen folder.
        QTest::newRow("browsed, MIN: Auxil in the program's folder") << "MIN" << "nelbo02" << D << chosen << true << typ
                                                           << false << false << chosen << A + "Auxil/"
                                                           << D + chosen + "Help/" << D + chosen + "Data/";
        // The VKD2002 executable alone sets the vkd flag but keeps the default folders; the next
        // row shows browsing still wins.
        QTest::newRow("executable VKD2002, no command line") << "" << "VKD2002" << D << "" << false << typ << true << false << ""
                                                   << A + "Auxil/" << D + "Help/" << D + "Data/";
        QTest::newRow("executable VKD2002, browsed") << "" << "VKD2002" << D << chosen << true << typ << true << false << chosen
                                           << D + chosen + "Auxil/" << D + chosen + "Help/" << D + chosen + "Data/";
        // The VKD keyword sets only the vkd flag and otherwise gets the no-keyword TYP folders.
        QTest::newRow("VKD: second edition, default rules") << "vkd" << "nelbo02" << D << "" << false << typ << true << false
                                                  << "" << A + "Auxil/" << D + "Help/" << D + "Data/";
        // The executable sets vkd and the keyword sets zip; neither flag clears the other.
        QTest::newRow("VKD2002 executable with RADUVOZU: both flags") << "RADUVOZU" << "VKD2002" << D << nelbo << false << typ
                                                            << true << true << nelbo << D + nelbo + "Auxil/"
                                                            << D + nelbo + "Help/" << D + nelbo + "Data/";
        // "MAX NOW" is not MAX; it gets the no-keyword CUSTOM folders.
        QTest::newRow("two words match no keyword") << "MAX NOW" << "nelbo02" << D << "" << false << cus << false << false << ""
                                          << A + "Auxil/" << A + "Help/" << D + "Data/";
    }

    void rules()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, exeName);
        QFETCH(QString, dataDrive);
        QFETCH(QString, installDir);
        QFETCH(bool, browsed);
        QFETCH(QString, installType);

        // findFlag carries browsed; appPath and tempPath are the same for every row.
        FolderInputs in;
        in.commandLine = commandLine;
        in.exeName = exeName;
        in.dataDrive = dataDrive;
        in.installDir = installDir;
        in.appPath = A;
        in.installType = installType;
        in.tempPath = QStringLiteral("/tmp/");
        in.findFlag = browsed;
        const FolderPaths out = ApplyFolderRules(in);

        QTEST(out.vkdFlag, "vkd");
        QTEST(out.zipFlag, "zip");
        QTEST(out.installDir, "expectInstallDir");
        QTEST(out.auxilPath, "auxil");
        QTEST(out.helpPath, "help");
        QTEST(out.dataPath, "data");
        // The remaining folders are fixed suffixes of whatever help folder the rules chose.
        QCOMPARE(out.htmlPath, out.helpPath + "Html/");
        QCOMPARE(out.programPath, out.helpPath + "Program/");
        QCOMPARE(out.mapsPath, out.helpPath + "Html/Maps/");
        QCOMPARE(out.updatePath, out.helpPath + "Update/nelbo02.zip/");
        QCOMPARE(out.tempPath, QStringLiteral("/tmp/"));
    }

    void probeSubPaths_data()
    {
        // Sub-folder that the drive search looks for with each keyword; VKD and no keyword both
        // search the volume root.
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("probe");
        QTest::newRow("NELBO02") << "NELBO02" << "Nelbo02/";
        QTest::newRow("RADUVOZU") << "RADUVOZU" << "Nelbo02/";
        QTest::newRow("ZURAZERA") << "ZURAZERA" << "ZurazERA/";
        QTest::newRow("VKD2002") << "VKD2002" << "ZurazERA/";
        QTest::newRow("NETWORK") << "NETWORK" << "NelboDissProd/Nelbo02/";
        QTest::newRow("PROOF") << "PROOF" << "NelboDissProd/Nelbo02/";
        QTest::newRow("PROD") << "PROD" << "Nelbo02_CDROM_1A/Nelbo02_1A_Disk0/";
        QTest::newRow("VKD: the volume root") << "VKD" << "";
        QTest::newRow("none") << "" << "";
    }

    void probeSubPaths()
    {
        QFETCH(QString, keyword);
        QTEST(ProbeSubPath(keyword), "probe");
    }

    void programArguments_data()
    {
        // The first argument is the program path and the rest form the command line.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("exe");
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("keyword");
        QTest::newRow("MAX") << QStringList{"/opt/nelbo/nelbo02", "MAX"} << "nelbo02" << "MAX" << "MAX";
        // CommandLine keeps a single argument as given, blanks included, while CommandKeyword
        // trims and upper-cases it.
        QTest::newRow("lower case, padded") << QStringList{"./VKD2002", " vkd2002 "} << "VKD2002" << " vkd2002 "
                                            << "VKD2002";
        // ExeName is the base name without folder or extension; with no further arguments the
        // command line is empty.
        QTest::newRow("extension dropped") << QStringList{"C/ZURAZERA.exe"} << "ZURAZERA" << "" << "";
        // Several arguments are joined with one blank before the keyword is upper-cased.
        QTest::newRow("two words") << QStringList{"nelbo02", "MAX", "now"} << "nelbo02" << "MAX now" << "MAX NOW";
    }

    void programArguments()
    {
        QFETCH(QStringList, arguments);
        // TakeProgramArguments writes the ExeName and CommandLine globals, so each row overwrites
        // the last; the folder gets a trailing slash added.
        TakeProgramArguments(arguments, QStringLiteral("/opt/nelbo"));
        QTEST(ExeName, "exe");
        QTEST(CommandLine, "commandLine");
        QTEST(CommandKeyword(), "keyword");
        QCOMPARE(ProgramFolderPath(), QStringLiteral("/opt/nelbo/"));
    }
};

NELBO_TEST_MAIN(TestFolderRules)
#include "tst_folderrules.moc"
