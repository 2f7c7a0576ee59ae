// What a right-click on a heading or cell explains, on the sample disc's dictionaries: the
// document window's canvas, caption and file, whether it is shown, and the area maps.

#include "tablefixture.h"

#include "refdata/datalocation.h"
#include "refdata/lookups.h"
#include "shell/documentwindow.h"
#include "tableview/cellinfo.h"

using namespace nelbo;
using namespace nelbo::test;

// Runs ExplainCell against the sample disc's dictionaries and checks what it leaves in the
// Footnote() document window; the fixture loads the disc once and records shell errors per test.
class TestCellInfo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void explanations_data();
    void explanations();
    void anAreaShowsItsMap();
    void pageNames();

private:
    TableWindowFixture m_fixture;
};

void TestCellInfo::initTestCase()
{
    if (!m_fixture.load())
        QSKIP("the sample disc has not been built");
    // Page paths are built under this folder, so it ends with a separator.
    HtmlPath = sampleDisc() + QStringLiteral("/Help/Html/");
    ResetHeadColList();
    QString field = QStringLiteral("ESTAB");
    // ESTAB is registered with a help page in Windows form, with a backslash, which the "a value
    // heading" row expects to resolve to an existing file.
    AddHeadCol(field, QStringLiteral("fields\\ESTAB.htm"), QStringLiteral("D"), QStringLiteral("ESTAB_F"),
               QStringLiteral("Establishments"), QStringLiteral("Number of establishments"), 500, 0);
}

// Each row starts with the document hidden, its canvas "NONE" and its title "before", so rows that
// must leave the document alone can be told apart from rows that change it.
void TestCellInfo::init()
{
    m_fixture.start();
    DocumentWindow& document = Footnote();
    if (document.form())
        document.form()->hide();
    document.setDispCanvas(QStringLiteral("NONE"));
    document.setDispTitle(QStringLiteral("before"));
}

void TestCellInfo::cleanupTestCase()
{
    // The document window is closed before the reference data is unloaded.
    if (Footnote().form())
        Footnote().form()->close();
    m_fixture.unload();
}

void TestCellInfo::explanations_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("heading");
    QTest::addColumn<QString>("canvas");
    QTest::addColumn<QString>("title"); // "%1": the page path
    QTest::addColumn<QString>("file");  // "%1": the page path; "" for "as before"
    QTest::addColumn<bool>("shown");
    QTest::newRow("a value heading") << "ESTAB" << "" << true << "WEB" << "Field: ESTAB - %1" << "%1" << true;
    QTest::newRow("a heading without descriptor") << "GEOTYPE" << "" << true << "WEB" << "Field: GEOTYPE - %1"
                                                  << "%1" << true;
    QTest::newRow("a flag symbol") << "RCPTOT" << "D" << false << "TEXT" << "Flag symbol: D"
                                   << "Withheld to avoid disclosing data of individual companies" << true;
    QTest::newRow("a footnote") << "FOOTID" << "001" << false << "TEXT" << "Footnote: 001"
                                << "Includes data for establishments that reported products of this class as secondary."
                                << true;
    // An empty footnote cell switches the canvas to WEB but keeps the old title and file, and
    // leaves the window hidden.
    QTest::newRow("an empty footnote cell") << "FOOTID" << "" << false << "WEB" << "before" << "" << false;
    QTest::newRow("an industry") << "NAICS2002" << "21" << false << "WEB" << "NAICS: Mining - %1" << "%1" << true;
    QTest::newRow("a level of areas") << "GEOTYPE" << "02" << false << "WEB" << "Field: 02 - %1" << "%1"
                                      << true;
    // Products and figures only get a title: the file stays as before and nothing is shown.
    QTest::newRow("a product") << "PSCODE" << "20100" << false << "WEB" << "Field: 20100" << "" << false;
    QTest::newRow("a figure") << "ESTAB" << "1,234" << false << "WEB" << "Field: 1,234" << "" << false;
    // A created column is named by its two fields, its operator and its multiplier, joined by
    // commas.
    QTest::newRow("a created column") << "PAYANT,/,EMP,1000" << "12.5" << false << "WEB" << "Field: 12.5 - %1" << "%1"
                                      << true;
    QTest::newRow("the row numbers") << "Rows" << "15" << false << "NONE" << "before" << "" << false;
}

void TestCellInfo::explanations()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, heading);
    QFETCH(QString, canvas);
    QFETCH(QString, title);
    QFETCH(QString, file);
    QFETCH(bool, shown);
    DocumentWindow& document = Footnote();
    // The file is read before the call so rows with an empty "file" can check that it did not
    // change.
    const QString before = document.DispFile();
    ExplainCell(document, field, value, heading);
    QCOMPARE(document.DispCanvas(), canvas);
    const QString path = document.DispFile();
    // The page must exist on disc before its path is put into the expected title.
    if (title.contains(QLatin1String("%1"))) {
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        title = title.arg(path);
    }
    QCOMPARE(document.DispTitle(), title);
    QCOMPARE(document.DispFile(), file.isEmpty() ? before : file.arg(path));
    QCOMPARE(document.form() && document.form()->isVisible(), shown);
    QCOMPARE(m_fixture.shell().errors, QList<long>());
}

void TestCellInfo::anAreaShowsItsMap()
{
    QString mapped;
    // The hook is cleared before QCOMPARE, which returns early on failure, so the global never
    // keeps a lambda that refers to the destroyed local.
    ShowAreaMap = [&mapped](const QString& geoId) { mapped = geoId; };
    ExplainCell(Footnote(), QStringLiteral("GEO_ID"), QStringLiteral("04000US36"), false);
    ShowAreaMap = nullptr;
    QCOMPARE(mapped, QStringLiteral("04000US36"));
    // An area goes only to the map; the document window is not shown.
    QVERIFY(!Footnote().form() || !Footnote().form()->isVisible());
}

void TestCellInfo::pageNames()
{
    // The folders, with either separator, and the extension are removed; a dot in a folder name
    // such as "a.b" is not taken as the extension, and a name without one is returned whole.
    QCOMPARE(PageBaseName(QStringLiteral("fields\\ESTAB.htm")), QStringLiteral("ESTAB"));
    QCOMPARE(PageBaseName(QStringLiteral("/a.b/NAICS/N2002_21.htm")), QStringLiteral("N2002_21"));
    QCOMPARE(PageBaseName(QStringLiteral("GEOTYPE_02")), QStringLiteral("GEOTYPE_02"));
}

NELBO_TEST_MAIN(TestCellInfo)
#include "tst_cellinfo.moc"
