// The tool itself: two runs make the same disc, --rows adds the large table with its
// dictionary rows, and a run replaces only the disc's own files.

#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "testsupport.h"

#include <QDirIterator>

using namespace nelbo;

namespace {

// Runs the disc-making program with these arguments. The tests read its exit code, its error
// output and the report that goes into failure messages.
test::ProgramRun runTool(const QStringList& arguments)
{
    return test::runProgram(test::mkdiscProgram(), arguments);
}

// Maps each file below root, at any depth, to its bytes, keyed by its path with the root cut off.
// Root /tmp/a and file /tmp/a/Data/x.mdb give /Data/x.mdb, so discs in different folders compare
// key for key. Files that cannot be opened are left out.
QMap<QString, QByteArray> filesBelow(const QString& root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files.insert(path.mid(root.size()), file.readAll());
    }
    return files;
}

// Opens the Jet file read-only, runs the query and returns the first column as an integer, which
// suits a single count(*).
int count(const QString& path, const QString& sql)
{
    auto connection = jet::Connection::create();
    connection->Open(QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=%1;").arg(path), jet::adModeRead);
    auto rs = jet::Recordset::create();
    rs->Open(sql, connection, jet::adOpenStatic, jet::adLockReadOnly);
    return rs->value(0).toInt();
}

} // namespace

class TestMkdisc : public QObject {
    Q_OBJECT

private slots:
    void twoRunsMakeTheSameDisc();
    void largeTable();
    void replacesOnlyTheDisc();
    void badArguments_data();
    void badArguments();
};

void TestMkdisc::twoRunsMakeTheSameDisc()
{
    test::TempFolder one, two;
    // Each folder gets its own run with default options. Any non-zero exit fails the test with the
    // run's report.
    for (const test::TempFolder* folder : {&one, &two}) {
        const test::ProgramRun run = runTool({folder->path()});
        QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    }
    const QMap<QString, QByteArray> first = filesBelow(one.path());
    const QMap<QString, QByteArray> second = filesBelow(two.path());
    // Two empty discs would compare equal, so the first disc must hold more than 200 files.
    QVERIFY2(first.size() > 200, qPrintable(QString::number(first.size())));
    QCOMPARE(first.keys(), second.keys());
    // QMap keeps its keys sorted, so equal key lists mean the same paths. Each file's bytes must
    // then match, and a failure names the path.
    for (auto it = first.cbegin(); it != first.cend(); ++it)
        QVERIFY2(it.value() == second.value(it.key()), qPrintable(it.key()));
}

void TestMkdisc::largeTable()
{
    test::TempFolder folder;
    const test::ProgramRun run = runTool(QStringList{folder.path(), QStringLiteral("--rows"), QStringLiteral("2500"), QStringLiteral("--edition"), QStringLiteral("first")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    const QString file = folder.file(QStringLiteral("Data/Sector00/TL0200B1.mdb"));
    QCOMPARE(count(file, QStringLiteral("select count(*) from TL0200B1")), 2500);
    // Rows differ: area, industry and year make a key.
    QCOMPARE(count(file, QStringLiteral("select count(*) from (select distinct GEO_ID, NAICS2002, YEAR from TL0200B1)")), 2500);
    const QString auxil = folder.file(QStringLiteral("Auxil/"));
    // The catalogue holds exactly one row for the new table, and the field dictionary holds 20
    // rows for it.
    QCOMPARE(count(auxil + QStringLiteral("DD_CDAFFFILE.mdb"), QStringLiteral("select count(*) from DD_CDAFFFILE where cshrtname = 'TL0200B1'")), 1);
    QCOMPARE(count(auxil + QStringLiteral("DD_CDAFFFILEFLD.mdb"), QStringLiteral("select count(*) from DD_CDAFFFILEFLD where cshrtname = 'TL0200B1'")), 20);
    // Only the first edition was asked for.
    QVERIFY(!QFileInfo::exists(auxil + QStringLiteral("DD_FIELDVKD.mdb")));
    QVERIFY(QFileInfo::exists(auxil + QStringLiteral("DD_FIELD.mdb")));
}

void TestMkdisc::replacesOnlyTheDisc()
{
    test::TempFolder folder;
    // One file sits at the folder's top and is not part of the disc; the other is stale and sits
    // inside Data. The run must keep the first and remove the second.
    const QString program = folder.write(QStringLiteral("nelbo02"), "program");
    const QString stale = folder.write(QStringLiteral("Data/Old/STALE.mdb"), "stale");
    const test::ProgramRun run = runTool(QStringList{folder.path(), QStringLiteral("--edition"), QStringLiteral("second")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    QVERIFY(QFileInfo::exists(program));
    QVERIFY(!QFileInfo::exists(stale));
    QVERIFY(QFileInfo::exists(folder.file(QStringLiteral("Nelbo02.txt"))));
    // The second edition writes DD_FIELDVKD and leaves out DD_GEOREF.
    QVERIFY(QFileInfo::exists(folder.file(QStringLiteral("Auxil/DD_FIELDVKD.mdb"))));
    QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("Auxil/DD_GEOREF.mdb"))));
}

void TestMkdisc::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    // A first entry of x is a placeholder that badArguments swaps for a path inside its temporary
    // folder. The no-folder row stays empty.
    QTest::newRow("no folder") << QStringList{};
    QTest::newRow("rows not a number") << QStringList{QStringLiteral("x"), QStringLiteral("--rows"), QStringLiteral("many")};
    QTest::newRow("rows zero") << QStringList{QStringLiteral("x"), QStringLiteral("--rows"), QStringLiteral("0")};
    QTest::newRow("unknown edition") << QStringList{QStringLiteral("x"), QStringLiteral("--edition"), QStringLiteral("third")};
}

void TestMkdisc::badArguments()
{
    QFETCH(QStringList, arguments);
    test::TempFolder folder;
    QStringList args = arguments;
    if (!args.isEmpty())
        args[0] = folder.file(QStringLiteral("disc"));
    const test::ProgramRun run = runTool(args);
    // Every bad set of arguments must end with exit code 2 and some error output, and no disc may
    // appear at the folder given.
    QVERIFY2(run.exitCode == 2 && !run.errors.isEmpty(), qPrintable(run.report()));
    QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("disc/Nelbo02.txt"))));
}

NELBO_TEST_MAIN(TestMkdisc)
#include "tst_mkdisc.moc"
