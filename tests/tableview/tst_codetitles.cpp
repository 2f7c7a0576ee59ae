// Code titles for stub columns: the query of each stub table (NAICS titles limited to the
// table's sector), the items read from the sample disc's dictionaries, sector ranges, blank
// titles, an unknown stub table, and the NAICS title collections made on first need.

#include "tablefixture.h"

#include "refdata/lookups.h"
#include "tableview/codetitles.h"

using namespace nelbo;
using namespace nelbo::test;

// Each slot reads through the first edition of the sample reference that initTestCase loads once.
// manufacturingIn1997Codes clears Naics1997Hash before it runs so that it sees the collection
// being built.
class TestCodeTitles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void queries_data();
    void queries();
    void manufacturingIn1997Codes();
    void theWholeTableForAllSectors();
    void validValuesOfAField();
    void anUnknownStubTableIsSaid();
    void aFailingQueryKeepsWhatWasRead();

private:
    QStringList codesOf(const QString& stub, const QString& field, const QString& sector, bool* translate = nullptr);
    SampleReference m_reference;
};

void TestCodeTitles::initTestCase()
{
    // A failed load skips the whole class, so no slot runs without the sample disc's dictionaries.
    if (!m_reference.load(Edition::First))
        QSKIP("the sample disc has not been built");
}

void TestCodeTitles::cleanupTestCase()
{
    // Runs once, after every slot has read from the reference.
    m_reference.close();
}

// codesOf flattens the items from ReadValueItems into "code=title" strings, so a whole list can be
// checked with QCOMPARE. For example, an item with code "31" and title "Manufacturing" becomes
// "31=Manufacturing". The translate flag is copied out only when the caller passes a pointer.
QStringList TestCodeTitles::codesOf(const QString& stub, const QString& field, const QString& sector, bool* translate)
{
    // ReadValueItems sets this through its reference parameter. The slots expect true when titles
    // were read, and false for an unknown stub table or a failing query.
    bool on = false;
    QStringList codes;
    for (const CodeTitle& item : ReadValueItems(stub, field, sector, on))
        codes << item.code + QLatin1Char('=') + item.title;
    if (translate)
        *translate = on;
    return codes;
}

// Each row gives a stub table, a field and a sector, with the exact SQL that ValueItemsQuery must
// build. For NAICS tables the sector picks the code prefixes. Sector 33 widens to 31, 32 and 33,
// sector 45 to 44 and 45, and sector 48 to 48 and 49. Sector 54 keeps only 54, and sector 95 drops
// the where clause altogether.
void TestCodeTitles::queries_data()
{
    QTest::addColumn<QString>("stub");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("sector");
    QTest::addColumn<QString>("sql");
    // A table name given in lower case still gets the valid-values query, filtered on the field
    // name and with no order by.
    QTest::newRow("valid values, any case")
        << "dd_validval" << "OPTAX" << "00" << "Select fldvalue, lscname as lngtext from dd_validval where fldname = 'OPTAX'";
    // The bridge table gets no sector filter and no ordering, even for sector 31.
    QTest::newRow("bridge") << "DD_NAICS2002BDG" << "NAICS02BDG" << "31"
                            << "Select NAICS02BDG, long_ttl as lngtext from DD_NAICS2002BDG";
    // Only the 1997 manufacturing query adds the two single codes before the prefixes.
    // manufacturingIn1997Codes expects both of them in its list.
    QTest::newRow("1997, manufacturing")
        << "DD_NAICS1997" << "NAICS1997" << "33"
        << "Select NAICS1997, long_ttl as lngtext from DD_NAICS1997 where NAICS1997 = '113310' or NAICS1997 like "
           "'31%' or NAICS1997 like '32%' or NAICS1997 like '33%' or NAICS1997 like '5111%' order by NAICS1997";
    // Unlike the 1997 row, the 2003 manufacturing query has only the three prefixes.
    QTest::newRow("2003, manufacturing")
        << "DD_NAICS2003" << "NAICS2003" << "31"
        << "Select NAICS2003, long_ttl as lngtext from DD_NAICS2003 where NAICS2003 like '31%' or NAICS2003 like "
           "'32%' or NAICS2003 like '33%' order by NAICS2003";
    QTest::newRow("2003, retail") << "DD_NAICS2003" << "NAICS2003" << "45"
                                  << "Select NAICS2003, long_ttl as lngtext from DD_NAICS2003 where NAICS2003 like '44%' "
                                     "or NAICS2003 like '45%' order by NAICS2003";
    QTest::newRow("1997, transport") << "DD_NAICS1997" << "NAICS1997" << "48"
                                     << "Select NAICS1997, long_ttl as lngtext from DD_NAICS1997 where NAICS1997 like "
                                        "'48%' or NAICS1997 like '49%' order by NAICS1997";
    QTest::newRow("1997, sector 54") << "DD_NAICS1997" << "NAICS1997" << "54"
                                     << "Select NAICS1997, long_ttl as lngtext from DD_NAICS1997 where NAICS1997 like "
                                        "'54%' order by NAICS1997";
    QTest::newRow("1997, sector 95") << "DD_NAICS1997" << "NAICS1997" << "95"
                                     << "Select NAICS1997, long_ttl as lngtext from DD_NAICS1997 order by NAICS1997";
    QTest::newRow("zip areas") << "DD_ZIPREF" << "ZIPCODE" << "00"
                               << "Select ZIPCODE, TITLE1 as lngtext from DD_ZIPREF order by ZIPCODE";
    // An empty expected query marks tables that get no list query; their rows are "per cell"
    // tables.
    QTest::newRow("geography: per cell") << "DD_GEOREF" << "GEO_ID" << "00" << "";
    QTest::newRow("NAICS 2002: per cell") << "DD_NAICS2002" << "NAICS2002" << "00" << "";
}

void TestCodeTitles::queries()
{
    QFETCH(QString, stub);
    QFETCH(QString, field);
    QFETCH(QString, sector);
    bool unknown = true;
    // unknown starts true, so the check below proves that ValueItemsQuery clears it on every row,
    // including those whose query is empty.
    QTEST(ValueItemsQuery(stub, field, sector, unknown), "sql");
    QVERIFY(!unknown);
}

void TestCodeTitles::manufacturingIn1997Codes()
{
    // Resetting the collection first makes this slot see ReadValueItems build it on first need.
    // The pointer is kept later to show that a second read reuses it.
    Naics1997Hash.reset();
    bool translate = false;
    const QStringList codes = codesOf(QStringLiteral("DD_NAICS1997"), QStringLiteral("NAICS1997"), QStringLiteral("31"),
                                      &translate);
    QVERIFY(translate);
    QVERIFY(Naics1997Hash && Naics1997Hash->Count() > 400); // made on this first need
    // "113310" comes first because the query orders by the code, and "1" sorts before "3".
    QCOMPARE(codes.first(), QStringLiteral("113310=Logging"));
    const int range = codes.indexOf(QStringLiteral("31-33=Manufacturing"));
    // The range entry is not at index 0, since "113310=Logging" comes before it.
    QVERIFY(range > 0);
    QCOMPARE(codes.mid(range, 3), (QStringList{"31-33=Manufacturing", "31=Manufacturing", "33=Manufacturing"}));
    QVERIFY(codes.contains(QStringLiteral("5111=Newspaper, periodical, book, and database publishers")));
    // No retail code appears, because the sector filter kept only the manufacturing prefixes and
    // the two single codes.
    QVERIFY(std::none_of(codes.begin(), codes.end(), [](const QString& c) { return c.startsWith(QLatin1String("44")); }));
    // A second column of 1997 codes does not load the collection again.
    Lookup* loaded = Naics1997Hash.get();
    // A different sector gives a different query, yet the collection object must stay the same.
    codesOf(QStringLiteral("DD_NAICS1997"), QStringLiteral("NAICS1997"), QStringLiteral("44"));
    QCOMPARE(Naics1997Hash.get(), loaded);
}

void TestCodeTitles::theWholeTableForAllSectors()
{
    // Sector "00" reads the whole 1997 table, so retail codes and six-digit manufacturing codes
    // both appear.
    const QStringList codes = codesOf(QStringLiteral("DD_NAICS1997"), QStringLiteral("NAICS1997"), QStringLiteral("00"));
    QVERIFY(codes.contains(QStringLiteral("44=Retail trade")));
    QVERIFY(codes.contains(QStringLiteral("45=Retail trade")));
    QVERIFY(codes.contains(QStringLiteral("311111=Dog and cat food manufacturing")));
}

void TestCodeTitles::validValuesOfAField()
{
    bool translate = false;
    // The upper-case table name here and the lower-case one in queries_data both reach the
    // valid-values table.
    const QStringList codes = codesOf(QStringLiteral("DD_VALIDVAL"), QStringLiteral("GEOTYPE"), QStringLiteral("00"), &translate);
    QVERIFY(translate);
    QCOMPARE(codes.mid(0, 2), (QStringList{"01=United States", "02=States"}));
}

void TestCodeTitles::anUnknownStubTableIsSaid()
{
    DialogResponder& responder = DialogResponder::instance();
    // Answers the expected message box with OK so the test does not wait on it.
    responder.answerButton(vbOK);
    // translate starts true so that its clearing by the call is what gets checked.
    bool translate = true;
    QVERIFY(codesOf(QStringLiteral("DD_UNITS"), QStringLiteral("UNITS"), QStringLiteral("00"), &translate).isEmpty());
    QVERIFY(!translate);
    QCOMPARE(responder.shown().last().prompt, QStringLiteral("DD_UNITS stubfile not found for field - UNITS"));
}

void TestCodeTitles::aFailingQueryKeepsWhatWasRead()
{
    // ShellRecorder captures the error numbers and status texts that the failing query produces.
    ShellRecorder shell;
    bool translate = true;
    QVERIFY(codesOf(QStringLiteral("DD_NAICS2002BDG"), QStringLiteral("NOSUCHFIELD"), QStringLiteral("00"), &translate)
                .isEmpty());
    QVERIFY(!translate);
    QCOMPARE(shell.errors.size(), 1);
    QCOMPARE(shell.statuses.first(), QStringLiteral("File: DD_NAICS2002BDG, Field: NOSUCHFIELD"));
    // The last status is an empty string, which clears the file and field text shown before the
    // query.
    QCOMPARE(shell.statuses.last(), QString());
}

NELBO_TEST_MAIN(TestCodeTitles)
#include "tst_codetitles.moc"
