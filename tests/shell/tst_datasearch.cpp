/*
 * Exercises FindDataDrive's ways of locating the data. It probes each listed volume for the marker
 * file under the sub-path that the command-line keyword selects, and probes the program folder for
 * the max keyword. When nothing matches, it shows a not-found message and then a folder browser.
 * Each test fakes the volume list with useVolumes, writes markers into a fresh temporary folder
 * and queues dialog answers on the shared responder. It then checks the globals FindDataDrive
 * fills in: DataDrives, DataDrive, InstallDir and FindFlag.
 */
#include "platform/win/dialogresponder.h"
#include "platform/win/drives.h"
#include "refdata/datalocation.h"
#include "shell/datasearch.h"
#include "shell/folderrules.h"
#include "testsupport.h"

#include <QDir>

using namespace nelbo;

class TestDataSearch : public QObject {
    Q_OBJECT

    DialogResponder& responder = DialogResponder::instance();
    // Made anew in init, so every test starts with an empty folder tree and no marker from an
    // earlier test can be found.
    std::unique_ptr<test::TempFolder> folder;
    QStringList roots; // the stand-in volumes, in the order the system lists them

    // Stand-in volumes named by `names`; each is a folder of the test's temporary folder.
    void useVolumes(const QStringList& names)
    {
        // Each root is an absolute folder ending in '/', so a sub-path or marker name can be
        // appended directly: with names {"c","d"} and a temporary folder "/tmp/x" the roots are
        // "/tmp/x/c/" and "/tmp/x/d/". The folders are created on disk, and the lambda holds its
        // own copy of the list, so the volume source stays valid after this method returns.
        roots.clear();
        QList<Volume> volumes;
        for (const QString& name : names) {
            const QString root = folder->path() + QLatin1Char('/') + name + QLatin1Char('/');
            QDir().mkpath(root);
            roots << root;
            volumes << Volume{root, QStringLiteral("ext4"), 1 << 30, {}};
        }
        setVolumeSource([volumes] { return volumes; });
    }

    void putMarker(const QString& dataRoot)
    {
        // dataRoot must be an absolute path under the temporary folder ending in '/', since write
        // takes a relative path and the marker name is appended with no separator:
        // "/tmp/x/d/Nelbo02/" loses the folder path and its slash and becomes "d/Nelbo02/"
        // followed by the marker name.
        folder->write(dataRoot.mid(folder->path().size() + 1) + MarkerFileName, "marker");
    }

    // The message names the marker file as it was looked for on each volume.
    QString notFoundMessage() const
    {
        // One entry per root, in the order useVolumes received them, so the comparison also checks
        // the order in which the volumes were searched.
        QStringList looked;
        for (const QString& root : roots)
            looked << root + QStringLiteral("Nelbo02.txt");
        // Lines are joined with "\r\n", and the marker is spelled "Nelbo02.txt" here, so the
        // expected text depends on that exact spelling and line ending.
        return QStringLiteral("Can't find the data.\r\n\r\nLooked for:\r\n") + looked.join(QStringLiteral("\r\n")) +
               QStringLiteral("\r\n\r\nChoose the folder that holds the data.");
    }

private slots:
    void init()
    {
        // FindDataDrive leaves its results in globals that outlive a test, so they are cleared
        // before each one; FindFlag false is the state a search without browsing must keep.
        folder = std::make_unique<test::TempFolder>();
        responder.clear();
        DataDrive.clear();
        InstallDir.clear();
        FindFlag = false;
    }

    void cleanup()
    {
        // The volume source is cleared first; then every queued dialog answer must have been
        // consumed and none may have failed, so a test that queued more answers than were used
        // fails here.
        setVolumeSource({});
        QCOMPARE(responder.pending(), 0);
        QVERIFY(responder.failures().isEmpty());
    }

    void markerOnSeveralVolumes_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("subPath");
        // Each row pairs a keyword with the sub-path expected under every volume; the "nelbo02"
        // row is lower case while its folder is "Nelbo02/", and the PROD row looks in the first
        // disc's folder.
        QTest::newRow("default: the volume root") << "" << "";
        QTest::newRow("NELBO02") << "nelbo02" << "Nelbo02/";
        QTest::newRow("PROOF") << "PROOF" << "NelboDissProd/Nelbo02/";
        QTest::newRow("PROD probes disc 0") << "PROD" << "Nelbo02_CDROM_1A/Nelbo02_1A_Disk0/";
    }

    void markerOnSeveralVolumes()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, subPath);
        TakeProgramArguments({QStringLiteral("nelbo02"), commandLine}, folder->path());
        useVolumes({QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f")});
        // Markers go on d and f under the sub-path and on e only at its root, so e counts only in
        // the row whose sub-path is empty. For the PROOF row, DataDrives is {d, f}, DataDrive is d
        // as the first in listing order, and InstallDir is "NelboDissProd/Nelbo02/".
        putMarker(roots[1] + subPath);
        putMarker(roots[3] + subPath);
        putMarker(roots[2]); // not under the sub-path (unless that is the root)

        QVERIFY(FindDataDrive());
        QStringList found;
        for (const QString& root : DataDrives)
            found << root;
        QStringList expected{roots[1], roots[3]};
        if (subPath.isEmpty())
            expected = QStringList{roots[1], roots[2], roots[3]};
        QCOMPARE(found, expected);
        QCOMPARE(DataDrive, roots[1]);
        QCOMPARE(InstallDir, subPath);
        // A marker found on a volume needs no dialog and leaves FindFlag false; the browsing tests
        // show it set only when the browser supplied the folder.
        QVERIFY(!FindFlag);
        QVERIFY(responder.shown().isEmpty());
    }

    void markerFoundWithoutRegardToCase()
    {
        TakeProgramArguments({QStringLiteral("nelbo02"), QStringLiteral("NELBO02")}, folder->path());
        useVolumes({QStringLiteral("c")});
        // The folder and the file name differ in case from the keyword and the marker name, and
        // the search still matches them.
        folder->write(QStringLiteral("c/NELBO02/nelbo02.TXT"), "marker");
        QVERIFY(FindDataDrive());
        QCOMPARE(DataDrive, roots[0]);
    }

    void noMarkerThenBrowse()
    {
        TakeProgramArguments({QStringLiteral("nelbo02")}, folder->path());
        useVolumes({QStringLiteral("c"), QStringLiteral("d")});
        // The first folder chosen holds no marker, so the message and the browser come round a
        // second time; the answers are queued in exactly that order: message, folder, message,
        // folder.
        const QString wrong = roots[1] + QStringLiteral("empty");
        const QString chosen = roots[1] + QStringLiteral("copies/census");
        QDir().mkpath(wrong);
        putMarker(chosen + QLatin1Char('/'));
        responder.answer(DialogKind::Message, DialogReply{});
        responder.answerText(DialogKind::Folder, wrong);
        responder.answer(DialogKind::Message, DialogReply{});
        responder.answerText(DialogKind::Folder, chosen);

        QVERIFY(FindDataDrive());
        // A browsed folder is split at its volume: DataDrive is d's root and InstallDir keeps the
        // rest, "copies/census/", with a trailing slash the answer lacked. DataDrives stays empty
        // because no volume held the marker.
        QCOMPARE(DataDrives.Count(), 0);
        QCOMPARE(DataDrive, roots[1]);
        QCOMPARE(InstallDir, QStringLiteral("copies/census/"));
        QVERIFY(FindFlag);
        const auto& shown = responder.shown();
        QCOMPARE(shown.size(), 4);
        for (int i : {0, 2}) {
            QCOMPARE(shown[i].kind, DialogKind::Message);
            QCOMPARE(shown[i].prompt, notFoundMessage()); // the same list every time
        }
        QCOMPARE(shown[1].kind, DialogKind::Folder);
        QCOMPARE(shown[1].prompt, QStringLiteral("Select a Directory"));
    }

    void rootChosenInTheBrowser()
    {
        // The volumes are set before the program arguments here. The marker sits only at usb's
        // root, so only browsing finds it, and choosing the root leaves InstallDir empty.
        useVolumes({QStringLiteral("c"), QStringLiteral("usb")});
        putMarker(roots[1]);
        // The marker is at the root, but the command line's sub-path does not hold it.
        TakeProgramArguments({QStringLiteral("nelbo02"), QStringLiteral("NETWORK")}, folder->path());
        responder.answer(DialogKind::Message, DialogReply{});
        responder.answerText(DialogKind::Folder, roots[1]);
        QVERIFY(FindDataDrive());
        QCOMPARE(DataDrive, roots[1]);
        QCOMPARE(InstallDir, QString());
        QVERIFY(FindFlag);
    }

    void discFolderChosenInTheBrowser_data()
    {
        // The value is appended to the chosen folder; "both" instead puts markers in the chosen
        // folder and in its "Nelbo02/" folder.
        QTest::addColumn<QString>("markerAt"); // below the chosen folder
        QTest::addColumn<QString>("expectInstallDir");
        QTest::addColumn<bool>("findFlag");
        // A disc copied to a folder: its keyword's folder lies below the chosen one.
        QTest::newRow("the disc") << "Nelbo02/" << "Nelbo02/" << false;
        QTest::newRow("the data folder itself") << "" << "" << true;
        QTest::newRow("both: the chosen folder's own marker") << "both" << "" << true;
    }

    void discFolderChosenInTheBrowser()
    {
        QFETCH(QString, markerAt);
        useVolumes({QStringLiteral("c")});
        // A folder below a volume's root, so that treating it as a volume in its own right can be
        // told apart from splitting it at the real volume.
        const QString chosen = roots[0] + QStringLiteral("discs/zip/");
        if (markerAt == QLatin1String("both")) {
            putMarker(chosen);
            putMarker(chosen + QStringLiteral("Nelbo02/"));
        } else {
            putMarker(chosen + markerAt);
        }
        TakeProgramArguments({QStringLiteral("nelbo02"), QStringLiteral("RADUVOZU")}, folder->path());
        responder.answer(DialogKind::Message, DialogReply{});
        responder.answerText(DialogKind::Folder, chosen);

        QVERIFY(FindDataDrive());
        QFETCH(QString, expectInstallDir);
        QFETCH(bool, findFlag);
        // Either way the path is split, DataDrive + InstallDir is the folder holding the marker
        // that was used; in the "the disc" row that is "…/c/discs/zip/Nelbo02/".
        QCOMPARE(DataDrive + InstallDir, chosen + expectInstallDir);
        QCOMPARE(FindFlag, findFlag);
        if (!findFlag) {
            // As if the chosen folder were the volume: the keyword's folder rules apply below it.
            QCOMPARE(DataDrive, chosen);
            QCOMPARE(DataDrives.Count(), 1);
        }
        // Whichever row, exactly one message and one folder dialog are shown.
        QCOMPARE(responder.shown().size(), 2);
    }

    void noVolumeAtAll()
    {
        TakeProgramArguments({QStringLiteral("nelbo02")}, folder->path());
        // With an empty volume list the message has no "Looked for" list, and a folder that lies
        // on no volume is still accepted.
        useVolumes({});
        const QString chosen = folder->path() + QStringLiteral("/data/");
        putMarker(chosen);
        responder.answer(DialogKind::Message, DialogReply{});
        responder.answerText(DialogKind::Folder, chosen);
        QVERIFY(FindDataDrive());
        QCOMPARE(responder.shown().first().prompt,
                 QStringLiteral("Can't find the data.\r\n\r\nNo disc or volume is there to look on.\r\n\r\n"
                                "Choose the folder that holds the data."));
        QCOMPARE(DataDrive + InstallDir, chosen);
    }

    void cancelEndsTheProgram()
    {
        TakeProgramArguments({QStringLiteral("nelbo02")}, folder->path());
        useVolumes({QStringLiteral("c")});
        responder.answer(DialogKind::Message, DialogReply{});
        responder.answerCancel(DialogKind::Folder);
        // Cancelling the browser makes FindDataDrive return false, and no further message follows.
        QVERIFY(!FindDataDrive());
        QCOMPARE(responder.shown().size(), 2);
    }

    void maxProbesTheProgramFolder()
    {
        useVolumes({QStringLiteral("c"), QStringLiteral("d")});
        const QString program = roots[1] + QStringLiteral("apps/nelbo/");
        // With max, only the folder given as the second argument of TakeProgramArguments is
        // probed, so the marker on c's root is ignored.
        putMarker(roots[0]); // a marker elsewhere does not count
        putMarker(program);
        TakeProgramArguments({program + QStringLiteral("nelbo02"), QStringLiteral("max")}, program);
        QVERIFY(FindDataDrive());
        QCOMPARE(DataDrives.Count(), 1);
        QCOMPARE(DataDrive, roots[1]);
        // The program folder is split at its volume: DataDrive is d's root and InstallDir is
        // "apps/nelbo/".
        QCOMPARE(DataDrive + InstallDir, program);
        QVERIFY(!FindFlag);
    }

    void maxWithoutMarkerBrowses()
    {
        useVolumes({QStringLiteral("c")});
        const QString program = roots[0] + QStringLiteral("apps/nelbo/");
        QDir().mkpath(program);
        // The keyword is upper case and the program folder exists but has no marker, so the search
        // falls back to the message and browser, and the cancel makes it return false.
        TakeProgramArguments({program + QStringLiteral("nelbo02"), QStringLiteral("MAX")}, program);
        responder.answer(DialogKind::Message, DialogReply{});
        responder.answerCancel(DialogKind::Folder);
        QVERIFY(!FindDataDrive());
    }
};

NELBO_TEST_MAIN(TestDataSearch)
#include "tst_datasearch.moc"
