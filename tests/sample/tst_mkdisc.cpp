// The tool itself: two runs make the same disc, --rows adds the large table with its
// dictionary rows, and a run replaces only the disc's own files.

#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "testsupport.h"

#include <QDirIterator>
#include <QProcess>

using namespace nelbo;

namespace {

// Runs mkdisc; gives its exit code.
int runTool(const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(test::mkdiscProgram(), arguments);
    if (!process.waitForFinished(120000))
        return -1;
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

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
    QString output;
    QCOMPARE(runTool({one.path()}, &output), 0);
    QCOMPARE(runTool({two.path()}), 0);
    const QMap<QString, QByteArray> first = filesBelow(one.path());
    const QMap<QString, QByteArray> second = filesBelow(two.path());
    QVERIFY2(first.size() > 200, qPrintable(output));
    QCOMPARE(first.keys(), second.keys());
    for (auto it = first.cbegin(); it != first.cend(); ++it)
        QVERIFY2(it.value() == second.value(it.key()), qPrintable(it.key()));
}

void TestMkdisc::largeTable()
{
    test::TempFolder folder;
    QCOMPARE(runTool({folder.path(), QStringLiteral("--rows"), QStringLiteral("2500"), QStringLiteral("--edition"), QStringLiteral("first")}), 0);
    const QString file = folder.file(QStringLiteral("Data/Sector00/TL0200B1.mdb"));
    QCOMPARE(count(file, QStringLiteral("select count(*) from TL0200B1")), 2500);
    // Rows differ: area, industry and year make a key.
    QCOMPARE(count(file, QStringLiteral("select count(*) from (select distinct GEO_ID, NAICS2002, YEAR from TL0200B1)")), 2500);
    const QString auxil = folder.file(QStringLiteral("Auxil/"));
    QCOMPARE(count(auxil + QStringLiteral("DD_CDAFFFILE.mdb"), QStringLiteral("select count(*) from DD_CDAFFFILE where cshrtname = 'TL0200B1'")), 1);
    QCOMPARE(count(auxil + QStringLiteral("DD_CDAFFFILEFLD.mdb"), QStringLiteral("select count(*) from DD_CDAFFFILEFLD where cshrtname = 'TL0200B1'")), 20);
    // Only the first edition was asked for.
    QVERIFY(!QFileInfo::exists(auxil + QStringLiteral("DD_FIELDVKD.mdb")));
    QVERIFY(QFileInfo::exists(auxil + QStringLiteral("DD_FIELD.mdb")));
}

void TestMkdisc::replacesOnlyTheDisc()
{
    test::TempFolder folder;
    const QString program = folder.write(QStringLiteral("nelbo02"), "program");
    const QString stale = folder.write(QStringLiteral("Data/Old/STALE.mdb"), "stale");
    QCOMPARE(runTool({folder.path(), QStringLiteral("--edition"), QStringLiteral("second")}), 0);
    QVERIFY(QFileInfo::exists(program));
    QVERIFY(!QFileInfo::exists(stale));
    QVERIFY(QFileInfo::exists(folder.file(QStringLiteral("Nelbo02.txt"))));
    QVERIFY(QFileInfo::exists(folder.file(QStringLiteral("Auxil/DD_FIELDVKD.mdb"))));
    QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("Auxil/DD_GEOREF.mdb"))));
}

void TestMkdisc::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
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
    QString output;
    QCOMPARE(runTool(args, &output), 2);
    QVERIFY(!output.isEmpty());
    QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("disc/Nelbo02.txt"))));
}

NELBO_TEST_MAIN(TestMkdisc)
#include "tst_mkdisc.moc"
