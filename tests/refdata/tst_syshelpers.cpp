// Listing files and folders, the temporary folder, the single-instance test, drive kinds
// and the top-most switch.

#include "platform/win/singleinstance.h"
#include "refdata/syshelpers.h"
#include "refdata/topmost.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QWidget>

using namespace nelbo;

namespace {

// Flattens a 1-based Collection into its items in order. When an item's key is not the item
// itself, a marker line follows, so comparing with plain paths also checks that each key equals
// its item.
QStringList values(const Collection<QString>& c)
{
    QStringList out;
    for (int i = 1; i <= c.Count(); ++i) {
        out << c.Item(i);
        if (c.Key(i) != c.Item(i))
            out << QStringLiteral("<key differs: %1>").arg(c.Key(i));
    }
    return out;
}

} // namespace

// Every file test reads one tree, built once in initTestCase and never changed afterwards.
class TestSysHelpers : public QObject {
    Q_OBJECT

    test::TempFolder m_tree;
    // Tree path with a trailing slash; every listed path starts with it.
    QString m_root;

private slots:
    void initTestCase()
    {
        // root: b.htm a.HTML c.pdf notes.txt .hidden.htm  sub1/{x.htm, deep/{y.pdf}}  sub2/{z.gif}  .hid/{h.htm}
        for (const char* f : {"b.htm", "a.HTML", "c.pdf", "notes.txt", ".hidden.htm", "sub1/x.htm", "sub1/deep/y.pdf",
                              "sub2/z.gif", ".hid/h.htm"})
            m_tree.write(QLatin1String(f), "x");
        m_root = m_tree.path() + QLatin1Char('/');
    }

    // Patterns are separated by semicolons and matched without regard to case. Results come
    // grouped by pattern in the order given, sorted by name within a pattern, and each file is
    // listed once. Hidden names such as .hidden.htm and .hid never appear. With firstOnly the
    // listing keeps only the first pattern that matches, e.g. *.doc;*.pdf;*.htm gives c.pdf alone.
    // With recursion the subfolders' files still appear while c.pdf in the top folder is dropped.
    void listFiles_data()
    {
        QTest::addColumn<QString>("patterns");
        QTest::addColumn<bool>("recurse");
        QTest::addColumn<bool>("firstOnly");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one pattern") << "*.htm" << false << false << QStringList{"b.htm"};
        QTest::newRow("case ignored, pattern order")
            << "*.htm;*.html;*.pdf;*.gif" << false << false << QStringList{"b.htm", "a.HTML", "c.pdf"};
        QTest::newRow("overlapping patterns listed once")
            << "*.htm*;*.htm" << false << false << QStringList{"a.HTML", "b.htm"};
        QTest::newRow("first only") << "*.htm;*.html;*.pdf" << false << true << QStringList{"b.htm"};
        QTest::newRow("first only skips empty patterns")
            << "*.doc;*.pdf;*.htm" << false << true << QStringList{"c.pdf"};
        QTest::newRow("no match") << "*.doc" << false << false << QStringList{};
        QTest::newRow("recursive")
            << "*.htm;*.pdf;*.gif" << true << false
            << QStringList{"b.htm", "c.pdf", "sub1/x.htm", "sub1/deep/y.pdf", "sub2/z.gif"};
        QTest::newRow("recursive, first only in the top folder")
            << "*.htm;*.pdf;*.gif" << true << true
            << QStringList{"b.htm", "sub1/x.htm", "sub1/deep/y.pdf", "sub2/z.gif"};
    }
    void listFiles()
    {
        QFETCH(QString, patterns);
        QFETCH(bool, recurse);
        QFETCH(bool, firstOnly);
        QFETCH(QStringList, expected);
        // Expected paths are written relative to the tree and get the root prefixed here.
        for (QString& e : expected)
            e.prepend(m_root);
        QCOMPARE(values(ListFiles(m_tree.path(), patterns, recurse, firstOnly)), expected);
        // A folder given with its slash gives the same paths.
        QCOMPARE(values(ListFiles(m_root, patterns, recurse, firstOnly)), expected);
    }

    // A folder that does not exist gives an empty collection rather than an error.
    void listFilesOnMissingFolder()
    {
        QCOMPARE(ListFiles(m_root + QStringLiteral("absent"), QStringLiteral("*.*"), true, false).Count(), 0);
    }

    // a/back links to the folder itself. The listing must still end and report f.htm once, not
    // again through the link.
    void recursionThroughALoopEnds()
    {
        test::TempFolder loop;
        loop.write(QStringLiteral("a/f.htm"), "x");
        QVERIFY(QFile::link(loop.path(), loop.file(QStringLiteral("a/back"))));
        const QStringList got = values(ListFiles(loop.path(), QStringLiteral("*.htm"), true, false));
        QCOMPARE(got, QStringList{loop.path() + QStringLiteral("/a/f.htm")});
    }

    // vbNormal leaves out hidden folders, while vbHidden adds .hid; names come sorted. In the
    // full-path rows, @ stands for the root with its slash and is replaced in listFolders.
    void listFolders_data()
    {
        QTest::addColumn<int>("attributes");
        QTest::addColumn<bool>("fullPath");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("names") << vbNormal << false << QStringList{"sub1", "sub2"};
        QTest::newRow("full paths") << vbNormal << true << QStringList{"@sub1", "@sub2"};
        QTest::newRow("hidden too") << vbHidden << false << QStringList{".hid", "sub1", "sub2"};
    }
    void listFolders()
    {
        QFETCH(int, attributes);
        QFETCH(bool, fullPath);
        QFETCH(QStringList, expected);
        for (QString& e : expected)
            e.replace(QLatin1Char('@'), m_root);
        QCOMPARE(values(ListFolders(m_tree.path(), attributes, fullPath)), expected);
    }

    void listFoldersOnMissingFolder()
    {
        QCOMPARE(ListFolders(m_root + QStringLiteral("absent"), vbNormal, false).Count(), 0);
    }

    void tempDir()
    {
        const QString temp = GetTempDir();
        QVERIFY(temp.endsWith(QLatin1Char('/')));
        // The user's own folder inside the system's: nobody else can read or plant files in it.
        QVERIFY(QDir(temp).canonicalPath().startsWith(QDir(QDir::tempPath()).canonicalPath() + QLatin1Char('/')));
        // 0x0077 masks the group and other read, write and execute bits of
        // QFileDevice::Permissions; none of them may be set.
        QCOMPARE(QFile::permissions(temp) & 0x0077, QFileDevice::Permissions());
    }

    void driveKind()
    {
        // An existing folder gives 3, and a path that does not exist gives 1.
        QCOMPARE(GetDriveKind(m_root), 3);
        QCOMPARE(GetDriveKind(m_root + QStringLiteral("no/such/folder")), 1);
    }

    void previousInstanceIsAskedToTheFront()
    {
        // The process id makes the application name, from which SingleInstance is built, unique to
        // this run, so another test process cannot answer the claim.
        QCoreApplication::setApplicationName(QStringLiteral("NelboRefdataTest%1").arg(QCoreApplication::applicationPid()));
        SingleInstance running(QCoreApplication::applicationName());
        // This object plays the first instance already running. CheckPrevInstance must then find
        // it, return true and ask it to the front through activationRequested. The signal may
        // arrive later, hence the waiting compare.
        QVERIFY(running.claim());
        QSignalSpy activated(&running, &SingleInstance::activationRequested);

        QVERIFY(CheckPrevInstance());
        NELBO_TRY_COMPARE(activated.count(), 1);
        // CheckPrevInstance leaves its own instance object behind, and that object is not the
        // first.
        QVERIFY(ProgramInstance() != nullptr);
        QVERIFY(!ProgramInstance()->isFirst());
    }

    void setTopMost()
    {
        QWidget window;
        window.setGeometry(100, 120, 300, 200);
        window.show();
        // Starting from -1, SetTopMost sets the stay-on-top hint and writes 1 back to the flag.
        short flag = -1;
        SetTopMost(&window, flag);
        QCOMPARE(flag, short(1));
        QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(window.isVisible());
        // Starting from 0, the hint is cleared and the flag again becomes 1. The window stays
        // visible both times, although changing window flags in Qt hides a widget until it is
        // shown again.
        flag = 0;
        SetTopMost(&window, flag);
        QCOMPARE(flag, short(1));
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(window.isVisible());
    }
};

NELBO_TEST_MAIN(TestSysHelpers)
#include "tst_syshelpers.moc"
