// Real Jet 3 and Jet 4 files read through the layer: every table of every file equals what
// mdb-export prints for it; damaged files give an error and never a crash; the cache.

#include "testsupport.h"
#include "fixture.h"
#include "mdbtools.h"

#include "platform/jet/adotypes.h"
#include "platform/jet/connection.h"
#include "platform/jet/jetcache.h"
#include "platform/jet/jetimport.h"
#include "platform/jet/recordset.h"
#include "platform/jet/vbtext.h"
#include "platform/win/errnums.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>

using namespace nelbo;
using namespace nelbo::jet;

namespace {

using test::Table;
using test::parseCsv;
using test::runTool;
using test::sameValue;

QStringList jetFiles()
{
    QStringList files;
    const QString root = test::sharedTestdata();
    if (root.isEmpty())
        return files;
    for (const char* sub : {"jet3", "jet4"})
        for (const QFileInfo& f : QDir(root + QLatin1Char('/') + QLatin1String(sub)).entryInfoList({"*.mdb"}, QDir::Files, QDir::Name))
            files.append(f.absoluteFilePath());
    return files;
}

} // namespace

class tst_jetfiles : public QObject {
    Q_OBJECT

    test::TempFolder m_folder;

    static QString connectionText(const QString& path)
    {
        return QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=") + path + QLatin1Char(';');
    }

private slots:
    void tableNames_data()
    {
        QTest::addColumn<QString>("file");
        if (jetFiles().isEmpty())
            QSKIP("The shared Jet test files (../shared/testdata) are not here.");
        if (QStandardPaths::findExecutable(QStringLiteral("mdb-tables")).isEmpty())
            QSKIP("mdbtools' command-line tools are not installed.");
        for (const QString& f : jetFiles())
            QTest::newRow(qPrintable(QFileInfo(f).dir().dirName() + QLatin1Char('/') + QFileInfo(f).fileName())) << f;
    }
    void tableNames()
    {
        QFETCH(QString, file);
        const QStringList theirs = runTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), file}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        auto conn = Connection::create();
        conn->Open(connectionText(file), adModeRead);
        QCOMPARE(TableNames(conn), theirs);
        QVERIFY(conn->isReadOnly());
    }

    void matchesMdbExport_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("table");
        if (jetFiles().isEmpty())
            QSKIP("The shared Jet test files (../shared/testdata) are not here.");
        if (QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty())
            QSKIP("mdbtools' command-line tools are not installed.");
        for (const QString& f : jetFiles())
            for (const QString& t : runTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), f}).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                QTest::newRow(qPrintable(QFileInfo(f).fileName() + QLatin1Char(' ') + t)) << f << t;
    }
    void matchesMdbExport()
    {
        QFETCH(QString, file);
        QFETCH(QString, table);
        const QString format = QStringLiteral("%Y-%m-%d %H:%M:%S");
        const Table theirs = parseCsv(runTool(QStringLiteral("mdb-export"),
                                              {QStringLiteral("-D"), format, QStringLiteral("-T"), format,
                                               QStringLiteral("-b"), QStringLiteral("hex"), file, table}));
        int code = 0;
        Table ours = parseCsv(runTool(QStringLiteral(JETCSV), {QStringLiteral("--types"), file, table}, &code));
        QCOMPARE(code, 0);
        QVERIFY(ours.size() >= 2 && !theirs.isEmpty());
        QCOMPARE(ours[0], theirs[0]); // column names
        const QStringList types = ours.takeAt(1);
        QCOMPARE(ours.size(), theirs.size()); // rows
        int skipped = 0;
        for (qsizetype r = 1; r < ours.size(); ++r) {
            QCOMPARE(ours[r].size(), theirs[r].size());
            for (qsizetype c = 0; c < ours[r].size(); ++c) {
                QString why;
                if (!sameValue(types[c].toInt(), ours[r][c], theirs[r][c], &why))
                    QFAIL(qPrintable(QStringLiteral("row %1, %2: %3").arg(r).arg(theirs[0][c], why)));
                skipped += why == QLatin1String("skip") ? 1 : 0;
            }
        }
        if (skipped)
            qInfo("%d dates before 1900 that mdb-export cannot show were not compared", skipped);
    }

    void typesAndSizes()
    {
        const QString file = test::sharedTestdata() + QStringLiteral("/jet4/testV2000.mdb");
        if (!QFileInfo::exists(file))
            QSKIP("The shared Jet test files (../shared/testdata) are not here.");
        auto conn = Connection::create();
        conn->Open(connectionText(file));
        auto rs = Recordset::create();
        rs->Open(QStringLiteral("select * from Table1 where a = 'ABCDEFG'"), conn, adOpenStatic);
        QCOMPARE(rs->RecordCount(), 1L);
        const struct {
            int type;
            long size;
        } expected[] = {{adVarWChar, 50}, {adVarWChar, 100}, {adUnsignedTinyInt, 1}, {adSmallInt, 2}, {adInteger, 4},
                        {adDouble, 8},    {adDate, 8},       {adCurrency, 8},       {adBoolean, 2}};
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(rs->field(i).Type(), expected[i].type);
            QCOMPARE(rs->field(i).DefinedSize(), expected[i].size);
        }
        QCOMPARE(rs->value(QStringLiteral("I")), QVariant(true));
        QCOMPARE(rs->value(QStringLiteral("I")).toBool() ? -1 : 0, -1);
        QCOMPARE(rs->value(QStringLiteral("G")).toDateTime().date(), QDate(1974, 9, 21));
        QCOMPARE(rs->text(QStringLiteral("H")), QStringLiteral("3.5"));
        QVERIFY_VBERROR(conn->Execute(QStringLiteral("delete * from Table1")), 3027); // Jet files are read-only
    }

    // Jet stores a date as days since 30 December 1899; before that day the fraction still
    // counts forwards from midnight (libmdb gets those dates wrong, so the layer converts).
    void daySerials_data()
    {
        QTest::addColumn<double>("serial");
        QTest::addColumn<QString>("date");
        QTest::newRow("day zero") << 0.0 << "1899-12-30 00:00:00";
        QTest::newRow("noon of day two") << 2.5 << "1900-01-01 12:00:00";
        QTest::newRow("a day before, at six") << -1.25 << "1899-12-29 06:00:00";
        QTest::newRow("the year 1850") << -18170.0 << "1850-04-01 00:00:00";
        QTest::newRow("the year 100") << -657434.0 << "0100-01-01 00:00:00";
        QTest::newRow("2000") << 36526.75 << "2000-01-01 18:00:00";
        QTest::newRow("a second before midnight") << 1.0 - 1.0 / 86400 << "1899-12-30 23:59:59";
        QTest::newRow("milliseconds kept") << 36526.5 + 0.25 / 86400 << "2000-01-01 12:00:00.250";
        QTest::newRow("0.6 s before midnight: the same day") << 37622.0 - 0.4 / 86400 << "2002-12-31 23:59:59.600";
        QTest::newRow("a hair before midnight: the same day") << 37622.0 - 1e-10 << "2002-12-31 23:59:59.999";
        QTest::newRow("0.6 s before midnight, before 1900") << -1.0 - (1.0 - 0.4 / 86400) << "1899-12-29 23:59:59.600";
    }
    void daySerials()
    {
        QFETCH(double, serial);
        QFETCH(QString, date);
        QCOMPARE(isoDateText(dateFromSerial(serial)), date);
    }

    // Jet stores a replication ID as three little-endian numbers and eight bytes in order.
    void guidTexts_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("text");
        QTest::newRow("all zero") << QByteArray(16, 0) << "{00000000-0000-0000-0000-000000000000}";
        QTest::newRow("all ones") << QByteArray(16, char(0xff)) << "{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}";
        QTest::newRow("counting bytes") << QByteArray::fromHex("000102030405060708090a0b0c0d0e0f")
                                        << "{03020100-0504-0706-0809-0A0B0C0D0E0F}";
        QTest::newRow("a stored ID") << QByteArray::fromHex("6a27398ea8bcc44a891e49911d8438dd")
                                     << "{8E39276A-BCA8-4AC4-891E-49911D8438DD}";
    }
    void guidTexts()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, text);
        QCOMPARE(guidText(reinterpret_cast<const unsigned char*>(stored.constData())), text);
    }

    void damagedFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QByteArray random(64 * 1024, Qt::Uninitialized);
        QRandomGenerator gen(42);
        for (char& c : random)
            c = char(gen.bounded(256));
        QTest::newRow("random bytes") << random;
        QTest::newRow("empty") << QByteArray();
        QByteArray header = random;
        header.replace(0, 20, QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20));
        header[0x14] = 1;
        QTest::newRow("a Jet 4 header over random pages") << header;
        QByteArray jet3 = header;
        jet3[0x14] = 0;
        QTest::newRow("a Jet 3 header over random pages") << jet3;
        const QString file = test::sharedTestdata() + QStringLiteral("/jet4/testV2000.mdb");
        QFile real(file);
        if (real.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = real.readAll();
            QTest::newRow("truncated inside a page") << bytes.left(bytes.size() / 2 + 100);
            QTest::newRow("truncated at a page") << bytes.left(8 * 4096);
            QByteArray scrambled = bytes;
            for (qsizetype i = 4096; i < scrambled.size(); i += 97)
                scrambled[i] = char(gen.bounded(256));
            QTest::newRow("pages overwritten here and there") << scrambled;
        }
    }
    void damagedFiles()
    {
        QFETCH(QByteArray, content);
        const QString path = m_folder.write(QStringLiteral("%1.mdb").arg(QTest::currentDataTag()), content);
        auto conn = Connection::create();
        try {
            conn->Open(connectionText(path));
            // A file libmdb reads without complaint must still answer queries.
            for (const QString& t : TableNames(conn)) {
                auto rs = Recordset::create();
                rs->Open(QStringLiteral("select * from [") + t + QLatin1Char(']'), conn);
                while (!rs->EOF())
                    rs->MoveNext();
            }
        } catch (const VbError& e) {
            QCOMPARE(e.number(), err::JetUnspecified);
            QVERIFY2(e.description().contains(path), qPrintable(e.description()));
        }
    }

    void missingFiles()
    {
        auto conn = Connection::create();
        QVERIFY_VBERROR(conn->Open(connectionText(m_folder.file(QStringLiteral("none.mdb")))), err::JetFileNotFound);
        QVERIFY_VBERROR(conn->Open(connectionText(m_folder.file(QStringLiteral("gone/none.mdb")))), err::JetDriveNotReady);
        QVERIFY_VBERROR(conn->Open(connectionText(m_folder.path())), err::JetUnspecified);
        QCOMPARE(conn->State(), adStateClosed);
    }

    void cacheIsReusedUntilTheFileChanges()
    {
        const QString source = test::sharedTestdata() + QStringLiteral("/jet3/testV1997.mdb");
        if (!QFileInfo::exists(source))
            QSKIP("The shared Jet test files (../shared/testdata) are not here.");
        const QString copy = m_folder.file(QStringLiteral("copy.mdb"));
        QVERIFY(QFile::copy(source, copy));
        const QString first = jetCacheFile(copy);
        const QDateTime made = QFileInfo(first).lastModified();
        QCOMPARE(jetCacheFile(copy), first);
        QCOMPARE(QFileInfo(first).lastModified(), made);
        QFile f(copy);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        f.close();
        const QString second = jetCacheFile(copy);
        QVERIFY(second != first);
        QVERIFY(!QFileInfo::exists(first)); // the copy for the old version goes
    }
};

NELBO_TEST_MAIN(tst_jetfiles)
#include "tst_jetfiles.moc"
