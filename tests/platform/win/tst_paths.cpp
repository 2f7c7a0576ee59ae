/*
 * Checks ResolvePath, which maps a relative path written with backslashes and in any letter case
 * onto what exists under a base folder, and checks the user's private temporary folder.
 * initTestCase builds one folder once, and every resolve row uses it; a second folder outside it
 * is where the escape link leads. ResolvePath answers any path it refuses with an empty string.
 */
#include "platform/win/paths.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace nelbo;

class TestPaths : public QObject {
    Q_OBJECT

    test::TempFolder outside;
    // The base every ResolvePath call is given; outside holds only what the escape link reaches.
    test::TempFolder disc;

private slots:
    void initTestCase()
    {
        // A disc copied from Windows into lower case, with one entry in two cases and a link out.
        disc.write(QStringLiteral("sector00/tl0200a1.mdb"));
        // These two names differ only in case, so the folder holds both only on a case-sensitive
        // file system, and the exact-match row depends on that.
        disc.write(QStringLiteral("Help/Html/Page.htm"));
        disc.write(QStringLiteral("Help/Html/page.HTM"));
        disc.write(QStringLiteral("Help/Html/index.htm"));
        outside.write(QStringLiteral("secret.txt"));
        QVERIFY(QFile::link(outside.path(), disc.file(QStringLiteral("escape"))));
        QVERIFY(QFile::link(disc.file(QStringLiteral("sector00")), disc.file(QStringLiteral("alias"))));
    }

    void resolve_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("expected"); // under the disc; "REFUSED" for an empty result
        QTest::newRow("backslashes, other case") << "Sector00\\TL0200A1.MDB" << "sector00/tl0200a1.mdb";
        QTest::newRow("exact match preferred") << "Help\\Html\\page.HTM" << "Help/Html/page.HTM";
        QTest::newRow("case-only match") << "HELP/html/INDEX.htm" << "Help/Html/index.htm";
        QTest::newRow("folder keeps its slash") << "SECTOR00\\" << "sector00/";
        // Parts that do not exist yet keep the spelling given, so a file still to be made can be
        // resolved.
        QTest::newRow("missing parts kept as written") << "Sector00\\New\\Out.TXT" << "sector00/New/Out.TXT";
        QTest::newRow("climb that stays inside") << "Help\\..\\Sector00\\.\\tl0200a1.mdb" << "sector00/tl0200a1.mdb";
        // The answer keeps the link's own name rather than the folder it points to.
        QTest::newRow("link that stays inside") << "Alias\\TL0200A1.mdb" << "alias/tl0200a1.mdb";
        QTest::newRow("climb out") << "..\\..\\x" << "REFUSED";
        QTest::newRow("climb out later") << "Sector00\\..\\..\\x" << "REFUSED";
        QTest::newRow("absolute") << "/etc/passwd" << "REFUSED";
        QTest::newRow("drive letter") << "C:\\Nelbo02\\x" << "REFUSED";
        QTest::newRow("network path") << "\\\\server\\share" << "REFUSED";
        QTest::newRow("link out") << "Escape\\secret.txt" << "REFUSED";
        // Refused although new.txt does not exist, so the check covers where a link leads and not
        // only files already there.
        QTest::newRow("link out, new file") << "escape\\new.txt" << "REFUSED";
    }
    void resolve()
    {
        QFETCH(QString, relative);
        QFETCH(QString, expected);
        const QString got = ResolvePath(disc.path(), relative);
        if (expected == QLatin1String("REFUSED"))
            QCOMPARE(got, QString());
        else
            QCOMPARE(got, disc.path() + QLatin1Char('/') + expected);
    }

    void baseWithSlashAndEmptyRelative()
    {
        // A base ending in a slash gives no doubled slash; an empty relative path gives the base
        // itself, and an empty base gives an empty answer.
        QCOMPARE(ResolvePath(disc.path() + QLatin1Char('/'), QStringLiteral("SECTOR00")), disc.file(QStringLiteral("sector00")));
        QCOMPARE(ResolvePath(disc.path(), QString()), disc.path());
        QCOMPARE(ResolvePath(QString(), QStringLiteral("x")), QString());
    }

    void privateTempFolder()
    {
        const QString folder = UserTempFolder();
        QVERIFY(folder.startsWith(SystemTempFolder()));
        QVERIFY(folder.endsWith(QLatin1Char('/')));
        // Every group and other permission bit must be clear, so only the owner can use the
        // folder.
        QCOMPARE(QFileInfo(folder).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther |
                                                    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup),
                 QFileDevice::Permissions());
        QCOMPARE(UserTempFolder(), folder);
        // Someone else's folder, or a link planted in the usual name, is never used.
        QVERIFY(QDir(folder).removeRecursively());
        test::TempFolder elsewhere;
        // chopped(1) drops the trailing slash so that the link takes the folder's own name.
        QVERIFY(QFile::link(elsewhere.path(), folder.chopped(1)));
        const QString fresh = UserTempFolder();
        QVERIFY(fresh != folder);
        QVERIFY(!QFileInfo(fresh.chopped(1)).isSymLink());
        QVERIFY(QFile::remove(folder.chopped(1)));
        QVERIFY(QDir(fresh).removeRecursively());
    }

    void tempFolderEndsWithSlash()
    {
        QVERIFY(SystemTempFolder().endsWith(QLatin1Char('/')));
        QCOMPARE(QDir(SystemTempFolder()).absolutePath(), QDir::tempPath());
    }
};

NELBO_TEST_MAIN(TestPaths)
#include "tst_paths.moc"
