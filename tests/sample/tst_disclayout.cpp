// The sample disc's folders and files lie where the program looks for them, and its pictures,
// pages and maps are what their names say.

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>

using namespace nelbo;

class TestDiscLayout : public QObject {
    Q_OBJECT

private slots:
    void init();
    void fileExists_data();
    void fileExists();
    void pictures_data();
    void pictures();
    void pageTitles_data();
    void pageTitles();
    void maps();
    void referenceFolders();
};

void TestDiscLayout::init()
{
    if (test::sampleDisc().isEmpty())
        QSKIP("the build has not made the sample disc beside the program");
}

void TestDiscLayout::fileExists_data()
{
    QTest::addColumn<QString>("path");
    for (const char* path : {
             "Nelbo02.txt", "Auxil/QuickRpt.mdb", "Auxil/AvailGeo.mdb", "Auxil/AvailInd.mdb", "Auxil/DD_SURVINSTCOMM.mdb",
             "Auxil/DD_SURVINSTCOMMVKD.mdb", "Auxil/errheader.htm", "Auxil/errfooter.htm", "Auxil/errheaderVKD.htm",
             "Auxil/errfooterVKD.htm", "Auxil/errheaderZIP.htm", "Auxil/errfooterZIP.htm", "Auxil/Blank.htm",
             "Auxil/gradient_main.bmp", "Auxil/gradient_sub.bmp", "Help/Program/Nelbo02_Program_Help.htm",
             "Help/Program508/Nelbo02_Program_Help.htm", "Help/Program/VKD2002_Program_Help.htm", "Help/Html/Maps/maps.htm",
             "Data/Sector00/TL0200A1.mdb", "Data/Sector00/TL0200SL1.mdb", "Data/GRN/GR0200A1.mdb"})
        QTest::newRow(path) << QString::fromLatin1(path);
}

void TestDiscLayout::fileExists()
{
    QFETCH(QString, path);
    QVERIFY2(QFileInfo(test::sampleDisc() + QLatin1Char('/') + path).isFile(), qPrintable(path));
}

void TestDiscLayout::pictures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("vkd logo") << QStringLiteral("Auxil/vkd_logo.jpg") << QByteArray("jpeg");
    QTest::newRow("office logo") << QStringLiteral("Auxil/qmx_logo.gif") << QByteArray("gif");
    QTest::newRow("seal") << QStringLiteral("Auxil/wyf_seal.png") << QByteArray("png");
    QTest::newRow("about icon") << QStringLiteral("Auxil/about.ico") << QByteArray("ico");
    QTest::newRow("gradient") << QStringLiteral("Auxil/gradient_main.bmp") << QByteArray("bmp");
    QTest::newRow("splash logo") << QStringLiteral("splashlogo.gif") << QByteArray("gif");
    QTest::newRow("program office logo") << QStringLiteral("qmx_logo.gif") << QByteArray("gif");
}

// Each picture is a real file of the format its name gives, which Qt reads.
void TestDiscLayout::pictures()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, format);
    QImageReader reader(test::sampleDisc() + QLatin1Char('/') + path);
    QCOMPARE(reader.format(), format);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QVERIFY(image.width() >= 16 && image.height() >= 16);
}

void TestDiscLayout::pageTitles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("tag");
    QTest::newRow("lower-case tag") << QStringLiteral("Help/Html/pub_text/Introduction.htm") << QStringLiteral("<title>");
    QTest::newRow("upper-case tag") << QStringLiteral("Help/Html/pub_text/Methodology.htm") << QStringLiteral("<TITLE>");
    QTest::newRow("no tag") << QStringLiteral("Help/Html/pub_text/Glossary.htm") << QString();
}

// The reference browser titles pages by their title tag, in either case, or by file name.
void TestDiscLayout::pageTitles()
{
    QFETCH(QString, path);
    QFETCH(QString, tag);
    QFile file(test::sampleDisc() + QLatin1Char('/') + path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    if (tag.isEmpty())
        QVERIFY(!text.contains(QLatin1String("title>"), Qt::CaseInsensitive));
    else
        QVERIFY(text.contains(tag, Qt::CaseSensitive));
}

// Maps are PDF files named by GEO_ID and one character; one is stored with ".PDF".
void TestDiscLayout::maps()
{
    const QDir maps(test::sampleDisc() + QStringLiteral("/Help/Html/Maps"));
    const QStringList files = maps.entryList({QStringLiteral("*.pdf"), QStringLiteral("*.PDF")}, QDir::Files);
    QVERIFY(files.size() > 50);
    static const QRegularExpression name(QStringLiteral("^[0-9A-Z]{7}[0-9]*m\\.(pdf|PDF)$"));
    for (const QString& file : files) {
        QVERIFY2(name.match(file).hasMatch(), qPrintable(file));
        QFile pdf(maps.filePath(file));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY2(pdf.read(5) == "%PDF-", qPrintable(file));
    }
    QVERIFY(files.contains(QStringLiteral("04000US02m.PDF")));
    QVERIFY(files.contains(QStringLiteral("04000US19m.pdf")));
    // Indexed but not on the disc: the maps window's "not yet available" page.
    QVERIFY(!files.contains(QStringLiteral("04000US22m.pdf")));
}

void TestDiscLayout::referenceFolders()
{
    const QString help = test::sampleDisc() + QStringLiteral("/Help/");
    for (const char* folder : {"Html/databases", "Html/fields", "Html/geographies", "Html/NAICS", "Html/pub_text", "Html/Maps"})
        QVERIFY2(QFileInfo(help + QLatin1String(folder)).isDir(), folder);
    // Empty folders inside the maps folder and beside it.
    for (const char* folder : {"Html/Maps/Archive", "Html/pub_text/Drafts"})
        QVERIFY2(QDir(help + QLatin1String(folder)).isEmpty(), folder);
    // Two pages of one name in sibling folders.
    QVERIFY(QFileInfo::exists(help + QStringLiteral("Html/databases/readme.htm")));
    QVERIFY(QFileInfo::exists(help + QStringLiteral("Html/fields/readme.htm")));
    // The updater folder's name ends in ".zip"; start-up copies the updater out of it.
    QVERIFY(QFileInfo(help + QStringLiteral("Update/nelbo02.zip")).isDir());
    QVERIFY(QFileInfo(help + QStringLiteral("Update/nelbo02.zip/Nelbo02Update.exe")).isFile());
}

NELBO_TEST_MAIN(TestDiscLayout)
#include "tst_disclayout.moc"
