/*
 * Checks the file helpers against real files in a temporary folder: copying over, deleting,
 * renaming, base names, reading and appending text in the ANSI code page, and file times. Failures
 * come as VbError numbers, so errorOf turns each call into the number it threw, or 0, and a check
 * compares that with the expected err constant.
 */
#include "platform/win/ansi.h"
#include "platform/win/errnums.h"
#include "platform/win/files.h"
#include "platform/win/vberror.h"
#include "filesizelimit.h"
#include "testsupport.h"

#include <QFile>
#include <QFileInfo>

using namespace nelbo;

namespace {

// An unopenable file gives the marker "<missing>" rather than empty bytes, so a file that should
// exist cannot pass for one written empty.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void makeReadOnly(const QString& path)
{
    // Only read bits are set, so every write bit for owner, group and others is cleared.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

// Runs f and gives the VbError number it threw, 0 when it threw nothing.
template <typename F> long errorOf(F f)
{
    // Only VbError is caught; an exception of any other type leaves the test.
    try {
        f();
    } catch (const VbError& e) {
        return e.number();
    }
    return 0;
}

} // namespace

class TestFiles : public QObject {
    Q_OBJECT

private slots:
    void copyOver()
    {
        test::TempFolder dir;
        const QString source = dir.write(QStringLiteral("notfound.htm"), "<html>new</html>");
        // The target starts longer than the source, so equal contents afterwards show it was cut
        // to the new length, not overwritten in place.
        const QString target = dir.write(QStringLiteral("notfound2.htm"), "an older and longer page");
        CopyFileOver(source, target);
        QCOMPARE(contents(target), QByteArray("<html>new</html>"));

        // A copy from a read-only disc file can itself be copied over next time.
        makeReadOnly(source);
        CopyFileOver(source, target);
        CopyFileOver(source, target);
        QCOMPARE(contents(target), QByteArray("<html>new</html>"));

        // A link planted at the target is replaced; what it points at is left alone.
        const QString victim = dir.write(QStringLiteral("victim.txt"), "keep me");
        const QString planted = dir.file(QStringLiteral("wyf_seal.png"));
        QVERIFY(QFile::link(victim, planted));
        CopyFileOver(source, planted);
        QVERIFY(!QFileInfo(planted).isSymLink());
        QCOMPARE(contents(planted), QByteArray("<html>new</html>"));
        QCOMPARE(contents(victim), QByteArray("keep me"));

        // A read-only target is refused with PermissionDenied, unlike the read-only source above.
        makeReadOnly(target);
        QCOMPARE(errorOf([&] { CopyFileOver(source, target); }), err::PermissionDenied);
        QCOMPARE(errorOf([&] { CopyFileOver(dir.file(QStringLiteral("none")), target); }), err::FileNotFound);
        // A missing source gives FileNotFound, a missing folder on the target side PathNotFound.
        QCOMPARE(errorOf([&] { CopyFileOver(source, dir.file(QStringLiteral("no/such/x"))); }), err::PathNotFound);
    }

    void deleteReadOnly()
    {
        test::TempFolder dir;
        const QString path = dir.write(QStringLiteral("Quick2Rpt.mdb"), "x");
        makeReadOnly(path);
        // Without the second argument a read-only file is refused and kept; passing true deletes
        // it anyway.
        QCOMPARE(errorOf([&] { DeleteFile(path); }), err::PermissionDenied);
        QVERIFY(FileExists(path));
        DeleteFile(path, true);
        QVERIFY(!FileExists(path));
        QCOMPARE(errorOf([&] { DeleteFile(path); }), err::FileNotFound);
        QCOMPARE(errorOf([&] { DeleteFile(dir.path()); }), err::FileNotFound); // a folder is no file
    }

    void renameKeepsAnExistingTarget()
    {
        test::TempFolder dir;
        const QString a = dir.write(QStringLiteral("Quick2Rpt.mdb"), "new");
        const QString b = dir.write(QStringLiteral("QuickRpt.mdb"), "old");
        // RenameFile never replaces an existing target, and the old contents stay.
        QCOMPARE(errorOf([&] { RenameFile(a, b); }), err::FileAlreadyExists);
        QCOMPARE(contents(b), QByteArray("old"));
        DeleteFile(b);
        RenameFile(a, b);
        QCOMPARE(contents(b), QByteArray("new"));
        QVERIFY(!FileExists(a));
        // FileExists and FolderExists each say no to the other kind of entry.
        QVERIFY(FolderExists(dir.path()) && !FolderExists(b) && !FileExists(dir.path()));
    }

    void baseName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("base");
        // BaseName splits on either slash and drops only the last extension, so a dot in a folder
        // name is no extension.
        QTest::newRow("unix path") << "/data/Sector00/TL0200A1.mdb" << "TL0200A1";
        QTest::newRow("windows path") << "D:\\Data\\tl0200a1.MDB" << "tl0200a1";
        QTest::newRow("last extension only") << "a/b.tar.gz" << "b.tar";
        QTest::newRow("no extension") << "a/README" << "README";
        QTest::newRow("dot in folder only") << "a.b/c" << "c";
    }
    void baseName()
    {
        QFETCH(QString, path);
        QFETCH(QString, base);
        QCOMPARE(BaseName(path), base);
    }

    void readTextDecoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Valid UTF-8 is read as UTF-8 and its byte-order mark dropped; other bytes are read
        // through the ANSI code page, as the last row's expected text shows.
        QTest::newRow("ascii") << QByteArray("Title\r\nLine") << QStringLiteral("Title\r\nLine");
        QTest::newRow("utf-8") << QByteArray("Caf\xc3\xa9 \xe2\x80\xa2") << QStringLiteral("Café •");
        QTest::newRow("utf-8 with mark") << QByteArray("\xef\xbb\xbfTitle") << QStringLiteral("Title");
        QTest::newRow("ansi") << QByteArray("Caf\xe9 \x95 \x93quoted\x94 \x80") << QStringLiteral("Café • “quoted” €");
    }
    void readTextDecoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        test::TempFolder dir;
        QCOMPARE(ReadTextFile(dir.write(QStringLiteral("page.htm"), bytes)), text);
    }

    void appendWritesAnsi()
    {
        test::TempFolder dir;
        const QString path = dir.file(QStringLiteral("header.txt"));
        // The file does not exist yet, so the first append creates it.
        AppendTextFile(path, QStringLiteral("Kestrum • U.S.\r\n"));
        AppendTextFile(path, QStringLiteral("€ and ☃\r\n"));
        // Text is written in ANSI: the snowman has no ANSI byte and is stored as '?', so reading
        // back gives '?' too.
        QCOMPARE(contents(path), QByteArray("Kestrum \x95 U.S.\r\n\x80 and ?\r\n"));
        QCOMPARE(ReadTextFile(path), QStringLiteral("Kestrum • U.S.\r\n€ and ?\r\n"));
        QCOMPARE(errorOf([&] { AppendTextFile(dir.file(QStringLiteral("no/x.txt")), QStringLiteral("x")); }), err::PathNotFound);
        // A disk that takes no more: said, though the text waits in a buffer first.
        {
            // The size limit equals the current size, so any further byte fails; it ends with the
            // block.
            const test::FileSizeLimit full(QFileInfo(path).size());
            QCOMPARE(errorOf([&] { AppendTextFile(path, QStringLiteral("more\r\n")); }), err::PathFileAccessError);
        }
        // The file is unchanged, so the failed append left no partial text.
        QCOMPARE(contents(path), QByteArray("Kestrum \x95 U.S.\r\n\x80 and ?\r\n"));
    }

    void ansiRoundTripOfEveryByte()
    {
        // All 256 byte values, so the round trip checks that every byte has a character that maps
        // back to it.
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(static_cast<char>(b));
        QCOMPARE(toAnsi(fromAnsi(all)), all);
    }

    void fileDateTime()
    {
        test::TempFolder dir;
        const QString path = dir.write(QStringLiteral("a.mdb"));
        // The time has no milliseconds, so FileDateTime must give it back exactly to the second.
        const QDateTime when(QDate(2004, 5, 6), QTime(7, 8, 9));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
        f.close();
        QCOMPARE(FileDateTime(path), when);
        QCOMPARE(errorOf([&] { FileDateTime(dir.file(QStringLiteral("none"))); }), err::FileNotFound);
    }
};

NELBO_TEST_MAIN(TestFiles)
#include "tst_files.moc"
