// The texts the filter trees build: the geography queries and group keys, the NAICS range
// condition and the product tree's top-level clause.

#include "testsupport.h"

#include "platform/win/errnums.h"
#include "platform/win/vberror.h"
#include "refdata/tablewindow.h"
#include "trees/gridcodetree.h"
#include "trees/gridgeotree.h"
#include "trees/gridnaicstree.h"

using namespace nelbo;

class TestFilterTreeSql : public QObject {
    Q_OBJECT

private slots:
    void getGridGeoSQL_data();
    void getGridGeoSQL();
    void getGridGeoSQLBracketsAnOddTableName();
    void makeGridGeoID_data();
    void makeGridGeoID();
    void expandNaicsRange_data();
    void expandNaicsRange();
    void expandNaicsRangeRejectsARangeWithoutNumbers();
    void prodTopClause_data();
    void prodTopClause();
};

namespace {

// The text GetGridGeoSQL gives in both the listing and counting modes when a key and parent pair
// has no query.
const QString None = QStringLiteral("NONE");

// The expected query for mode 0, which lists the distinct areas of a condition in Geo_ID order.
QString list(const QString& condition)
{
    return "Select distinct Geotype, Geo_ID from TL0200A1 where " + condition + " order by Geo_ID";
}

// The expected query for mode -1, which counts the rows of the same condition.
QString count(const QString& condition)
{
    return "Select Count(*) from TL0200A1 where " + condition;
}

} // namespace

void TestFilterTreeSql::getGridGeoSQL_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("parentKey");
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("counted");

    // Most rows share one condition between the listing and the count; `none` expects NONE from
    // both.
    auto same = [](const char* name, const char* key, const char* parent, const QString& condition) {
        QTest::newRow(name) << key << parent << list(condition) << count(condition);
    };
    auto none = [](const char* name, const char* key, const char* parent) {
        QTest::newRow(name) << key << parent << None << None;
    };

    // A state key under its own level's group key yields no query.
    none("an area in a group of its own level", "04000US06", "04000US");
    none("the root's own key", "GEO_ID", "");
    same("consolidated cities", "17000US", "01000US", "geotype = '04'");
    same("consolidated cities by word", "CONSCITY", "", "geotype = '04'");
    // The nation's key gives no query directly below the GEO_ID root, but geotype '01' under any
    // other parent, as the next row shows.
    none("the nation below the root", "01000US", "GEO_ID");
    same("the nation elsewhere", "01000US", "", "geotype = '01'");
    same("states", "04000US", "01000US", "geotype = '02'");
    same("states by word", "ST", "", "geotype = '02'");
    // Island areas are picked by text comparison of st, from '60' up to but not including '80'.
    same("island areas", "04000IA", "GEO_ID", "geotype = '02' and st >= '60' and st < '80'");
    same("counties of a state", "05000US06", "04000US06", "geotype = '03' and st = '06'");
    same("counties of a metropolitan area", "05000US35620", "32000US35620", "geotype = '03' and msa = '35620'");
    same("counties of a micropolitan area", "05000US19300", "31000US19300", "geotype = '03' and msa = '19300'");
    same("counties of a division", "05000US3562035004", "31400US3562035004", "geotype = '03' and md = '35004'");
    same("counties of a combined area", "05000US104", "33000US104", "geotype = '03'");
    same("counties by word", "COUNTY", "", "geotype = '03'");
    same("places of the nation", "E6000US", "01000US", "geotype = '05'");
    same("places of a state", "E6000US06", "04000US06", "geotype = '05' and st = '06'");
    same("places of a county", "E6000US06001", "05000US06001", "geotype = '05' and st = '06' and county = '001'");
    same("places by word", "PLACE", "", "geotype = '05'");
    same("place parts", "E6500US0601", "05000US0601", "geotype = '06'");
    same("combined areas", "33000US", "MSA", "geotype = '07'");
    same("combined areas by word", "CSA", "", "geotype = '07'");
    same("divisions by word", "METRODIV", "", "geotype = '10'");
    // The numeric group key 30000US and the word MSA both cover metropolitan and micropolitan
    // areas together.
    same("metropolitan group count", "30000US", "", "geotype in ('08','09')");
    same("metropolitan group by word", "MSA", "", "geotype in ('08','09')");
    none("metropolitan group expanded", "MSA", "01000US");
    none("metropolitan areas of a combined-area group", "32000US", "CSA");
    // Under the MSA group the single type is written in parentheses, "geotype = ('08')", unlike
    // the plain comparisons elsewhere.
    same("metropolitan areas of the metropolitan group", "32000US", "MSA", "geotype = ('08')");
    same("micropolitan areas of the metropolitan group", "31000US", "MSA", "geotype = ('09')");
    none("micropolitan areas below metropolitan areas", "31000US104", "32000US");
    same("metropolitan areas of a combined area", "32000US104", "33000US", "geotype = '08' and csa = '104'");
    same("micropolitan areas without a combined area", "31000US", "01000US", "geotype = '09'");
    same("divisions", "31400US", "MSA", "geotype = '10'");
    same("divisions of a metropolitan area", "31400US35620", "32000US35620", "geotype = '10' and msa = '35620'");
    same("regions", "02000US", "01000US", "geotype = '12'");
    same("commercial regions", "E2000US72", "04000US72", "geotype = '13' and st = '72'");
    // The only row whose listing differs from its count. The listing groups ZIP codes by their
    // first three characters per state, while the count covers every ZIP row of state '36'.
    QTest::newRow("ZIP groups of a state")
        << "87000US36" << "04000US36"
        << "Select distinct geotype, st, left$(Zipcode,3) as zipcode from TL0200A1 where geotype = '14' and st = '36' "
           "order by st, left$(Zipcode,3)"
        << count("geotype = '14' and st = '36'");
    // After the seven-character prefix, the key gives state "36" and then "100", which becomes
    // zipcode like '100%'.
    same("ZIP codes of a group", "86000US36100", "87000US36",
         "geotype = '14' and st = '36' and zipcode like '100%'");
    same("ZIP codes of a three-digit group", "87000US06902", "87000US06",
         "geotype = '14' and st = '06' and zipcode like '902%'");
    none("a level without a row", "73000US", "");
    // A quote inside the key is doubled in the literal, so st 0' is written '0'''.
    same("a quote in a key is doubled", "05000US0'", "04000US0'", "geotype = '03' and st = '0'''");
}

void TestFilterTreeSql::getGridGeoSQL()
{
    QFETCH(QString, key);
    QFETCH(QString, parentKey);
    QFETCH(QString, listed);
    QFETCH(QString, counted);
    // The last argument selects the query: 0 lists the areas, -1 counts them.
    QCOMPARE(GetGridGeoSQL(key, QStringLiteral("TL0200A1"), parentKey, 0), listed);
    QCOMPARE(GetGridGeoSQL(key, QStringLiteral("TL0200A1"), parentKey, -1), counted);
}

void TestFilterTreeSql::getGridGeoSQLBracketsAnOddTableName()
{
    // A table name with a space comes back in square brackets.
    QCOMPARE(GetGridGeoSQL(QStringLiteral("04000US"), QStringLiteral("my table"), QStringLiteral("01000US"), -1),
             QStringLiteral("Select Count(*) from [my table] where geotype = '02'"));
}

void TestFilterTreeSql::makeGridGeoID_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("typeNumber");
    QTest::addColumn<QString>("id");
    const QString key = QStringLiteral("04000US06001");
    // Each type number maps to its seven-character prefix. The expected id is that prefix plus
    // "06001", the key's text after its first seven characters.
    const std::pair<int, const char*> prefixes[] = {
        {1, "01000US"},  {2, "04000US"},  {3, "05000US"},  {4, "17000US"},  {5, "E6000US"},  {6, "E6500US"},
        {7, "33000US"},  {8, "32000US"},  {9, "31000US"},  {10, "31400US"}, {12, "02000US"}, {13, "E2000US"},
        {14, "86000US"}, {27, "73000US"}, {28, "72000US"}, {29, "71000US"}, {89, "30000US"}, {114, "87000US"},
        {210, "71400US"},
    };
    for (const auto& [number, prefix] : prefixes)
        QTest::addRow("type %d", number) << key << number << QLatin1String(prefix) + QStringLiteral("06001");
    // Numbers with no prefix, such as 11 or 289, give only the key's tail "06001".
    QTest::newRow("a number without a prefix") << key << 11 << "06001";
    QTest::newRow("the dictionary tree's own 289") << key << 289 << "06001";
    // With a key of seven characters or fewer, the tail is empty and only the prefix is returned;
    // "MSA" with type 7 gives 33000US.
    QTest::newRow("a key of seven characters") << "01000US" << 2 << "04000US";
    QTest::newRow("a shorter key") << "MSA" << 7 << "33000US";
}

void TestFilterTreeSql::makeGridGeoID()
{
    QFETCH(QString, key);
    QFETCH(int, typeNumber);
    QFETCH(QString, id);
    QCOMPARE(MakeGridGeoID(key, typeNumber), id);
}

void TestFilterTreeSql::expandNaicsRange_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("condition");
    // The op carries the opening quote and the function adds the closing one. Each number from 31
    // to 33 gets one term, and the terms are joined with " or ".
    QTest::newRow("manufacturing") << "31-33" << " like '" << "%"
                                   << "NAICS2002 like '31%' or NAICS2002 like '32%' or NAICS2002 like '33%'";
    QTest::newRow("retail") << "44-45" << " like '" << "%" << "NAICS2002 like '44%' or NAICS2002 like '45%'";
    QTest::newRow("equality without suffix") << "48-49" << " = '" << ""
                                             << "NAICS2002 = '48' or NAICS2002 = '49'";
    // A range whose two ends are equal gives a single term with no " or ".
    QTest::newRow("a range of one sector") << "52-52" << " like '" << "%" << "NAICS2002 like '52%'";
}

void TestFilterTreeSql::expandNaicsRange()
{
    QFETCH(QString, range);
    QFETCH(QString, op);
    QFETCH(QString, suffix);
    QFETCH(QString, condition);
    QCOMPARE(ExpandNaicsRange(QStringLiteral("NAICS2002"), op, range, suffix), condition);
}

void TestFilterTreeSql::expandNaicsRangeRejectsARangeWithoutNumbers()
{
    // A range that does not start with a number raises a VbError numbered TypeMismatch; QFAIL is
    // reached only if nothing is thrown.
    try {
        ExpandNaicsRange(QStringLiteral("NAICS2002"), QStringLiteral(" like '"), QStringLiteral("ab-33"),
                         QStringLiteral("%"));
        QFAIL("no error");
    } catch (const VbError& e) {
        QCOMPARE(e.number(), err::TypeMismatch);
    }
}

void TestFilterTreeSql::prodTopClause_data()
{
    QTest::addColumn<QString>("sector");
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("hasProd6");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("clause");
    const QString order = QStringLiteral(" order by PSCODE");
    // The clause depends on program, sector, HasProd6 and the table name; a PV table gets the
    // six-character product condition.
    QTest::newRow("vehicle table") << "31" << "PV" << false << "PV0331VS101"
                                   << " where (len(PSCODE) = 6)" + order;
    QTest::newRow("mining summary 11") << "21" << "TL" << true << "TL0221SX11" << " where PSCODE = '00000001'" + order;
    // A lower-case table name is still recognised as a summary 11 table. Manufacturing gets code
    // 00000000 where mining gets 00000001.
    QTest::newRow("manufacturing summary 11") << "31" << "TL" << true << "tl0231sx11"
                                              << " where PSCODE = '00000000'" + order;
    // Summary 12 tables get the six-character condition whether HasProd6 is true (mining) or false
    // (manufacturing).
    QTest::newRow("mining summary 12") << "21" << "TL" << true << "TL0221SX12" << " where (len(PSCODE) = 6)" + order;
    QTest::newRow("manufacturing summary 12") << "31" << "TL" << false << "TL0231SX12"
                                              << " where (len(PSCODE) = 6)" + order;
    // Industry-series tables get no where clause, only the order.
    QTest::newRow("industry series 5") << "31" << "TL" << false << "TL0231I5" << order;
    QTest::newRow("industry series 8") << "31" << "TL" << false << "TL0231I8" << order;
    // Other mining tables with HasProd6 get prodtype '1'; other manufacturing tables without it
    // get prodtype '2'.
    QTest::newRow("other mining table with six-digit products") << "21" << "TL" << true << "TL0221A1"
                                                                << " where prodtype = '1'" + order;
    QTest::newRow("other manufacturing table") << "31" << "TL" << false << "TL0231A1"
                                               << " where prodtype = '2'" + order;
    // For sector 00, a non-TL programme gets five-character codes, while TL gets broad rows or
    // six-character codes.
    QTest::newRow("all sectors, another programme") << "00" << "IA" << false << "IA0200A1"
                                                    << " where (len(pscode) = 5)" + order;
    QTest::newRow("all sectors, census") << "00" << "TL" << false << "TL0200A1"
                                         << " where broad = '1' or (len(pscode) = 6)" + order;
    QTest::newRow("another sector") << "42" << "TL" << true << "TL0242A1" << " where broad = '1'" + order;
}

void TestFilterTreeSql::prodTopClause()
{
    QFETCH(QString, sector);
    QFETCH(QString, program);
    QFETCH(bool, hasProd6);
    QFETCH(QString, table);
    QFETCH(QString, clause);
    // Only Sector, Program and HasProd6 are set on a default TableWindow before ProdTopClause
    // reads it.
    TableWindow window;
    window.Sector = sector;
    window.Program = program;
    window.HasProd6 = hasProd6;
    QCOMPARE(ProdTopClause(QStringLiteral("PSCODE"), table, window), clause);
}

NELBO_TEST_MAIN(TestFilterTreeSql)
#include "tst_filtertreesql.moc"
