/*
 * Checks the drive layer: how a file-system type name maps to the two drive-type numbers, how
 * DriveList filters and orders the volumes it is given, and how a path is matched to the volume
 * that holds it. Tests that plant their own list with setVolumeSource get an empty source back in
 * cleanup after each test, so systemListStartsWithRoot reads the real system list.
 */
#include "platform/win/drives.h"
#include "testsupport.h"

using namespace nelbo;

class TestDrives : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { setVolumeSource({}); }

    // Each row gives a type name and the two numbers expected for it; "UDF" in capitals must match
    // like iso9660, and fuse.sshfs counts with the network types.
    void kinds_data()
    {
        QTest::addColumn<QString>("fsType");
        QTest::addColumn<int>("win");
        QTest::addColumn<int>("fso");
        QTest::newRow("ext4") << "ext4" << 3 << 2;
        QTest::newRow("xfs") << "xfs" << 3 << 2;
        QTest::newRow("vfat stick") << "vfat" << 3 << 2;
        QTest::newRow("iso9660") << "iso9660" << 5 << 4;
        QTest::newRow("udf") << "UDF" << 5 << 4;
        QTest::newRow("nfs") << "nfs" << 4 << 3;
        QTest::newRow("nfs4") << "nfs4" << 4 << 3;
        QTest::newRow("cifs") << "cifs" << 4 << 3;
        QTest::newRow("smb3") << "smb3" << 4 << 3;
        QTest::newRow("sshfs") << "fuse.sshfs" << 4 << 3;
    }
    void kinds()
    {
        QFETCH(QString, fsType);
        QFETCH(int, win);
        QFETCH(int, fso);
        QCOMPARE(winDriveType(DriveKind(fsType)), win);
        QCOMPARE(fsoDriveType(DriveKind(fsType)), fso);
    }

    void listKeepsRealVolumesRootFirst()
    {
        // The planted list mixes pseudo file systems (proc, tmpfs, cgroup) with real ones, and
        // names the disc twice, once without a trailing slash, so the result shows both the
        // filtering and the merging of the same root.
        setVolumeSource([] {
            return QList<Volume>{
                {"/proc", "proc", 0, {}},
                {"/media/cdrom", "iso9660", 650000000, "/dev/sr0"},
                {"/", "overlay", 100, {}},
                {"/dev/shm", "tmpfs", 0, {}},
                {"/sys/fs/cgroup/cpu", "cgroup", 0, {}},
                {"/mnt/share/", "cifs", 5, {}},
                {"/media/cdrom/", "iso9660", 650000000, "/dev/sr0"},
            };
        });
        const QList<Volume> drives = DriveList();
        QStringList roots;
        for (const Volume& v : drives)
            roots << v.root;
        QCOMPARE(roots, (QStringList{"/", "/media/cdrom/", "/mnt/share/"}));
        // Index 1 is the disc, whose size survives the merging.
        QCOMPARE(drives.at(1).totalSize, 650000000);
    }

    void volumeOfAPath()
    {
        test::TempFolder dir;
        const QString disc = dir.path() + QStringLiteral("/disc/");
        dir.write(QStringLiteral("disc/Nelbo02.txt"));
        // The disc root sits inside the temporary folder, so a file there has two candidate roots
        // and must get the deeper one.
        setVolumeSource([disc] {
            return QList<Volume>{{"/", "ext4", 1, {}}, {disc, "iso9660", 2, "/dev/sr0"}};
        });
        QCOMPARE(VolumeOf(disc + QStringLiteral("Nelbo02.txt"))->root, disc);
        QCOMPARE(VolumeOf(dir.path())->root, QStringLiteral("/"));
        // 5 and 3 are the numbers kinds_data expects for iso9660 and ext4.
        QCOMPARE(WinDriveTypeOf(disc), 5);
        QCOMPARE(WinDriveTypeOf(dir.path()), 3);
        QCOMPARE(WinDriveTypeOf(dir.file(QStringLiteral("no/such/folder"))), WinDriveNoRootFolder);
    }

    void systemListStartsWithRoot()
    {
        const QList<Volume> drives = DriveList();
        QVERIFY(!drives.isEmpty());
        QCOMPARE(drives.first().root, QStringLiteral("/"));
        for (const Volume& v : drives) {
            QVERIFY2(v.root.endsWith(QLatin1Char('/')), qPrintable(v.root));
            QVERIFY2(v.root == QLatin1String("/") || !isPseudoFileSystem(v.fsType), qPrintable(v.fsType));
        }
    }
};

NELBO_TEST_MAIN(TestDrives)
#include "tst_drives.moc"
