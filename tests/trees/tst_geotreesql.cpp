// The geography tree's queries and group tags: the text of every condition, and that each
// runs on the dictionary.

#include "geofixture.h"
#include "sampledisc.h"
#include "testsupport.h"

#include "platform/jet/recordset.h"
#include "trees/treeload.h"

using namespace nelbo;

// Qt test class for the geography tree's SQL: it compares the list and count queries GetGeoRefSQL
// builds for each tag, level and parent tag, runs every one of them on two dictionaries, and
// checks the tags MakeGeoID forms for each geography type.
class TestGeoTreeSql : public QObject {
    Q_OBJECT

private slots:
    // init runs before every test function, so each one starts with TblGEOREF naming DD_GEOREF,
    // the table that every expected query in sqlCases spells out; a test that changed it would
    // break the string comparisons of the tests after it.
    void init() { TblGEOREF = QStringLiteral("DD_GEOREF"); }
    void getGeoRefSQL_data();
    void getGeoRefSQL();
    void everyQueryRunsOnTheFixture();
    void everyQueryRunsOnTheSampleDisc();
    void makeGeoID_data();
    void makeGeoID();
};

namespace {

// L and O wrap a condition into the list query and C starts the count query, which has no order
// by. For example, "geotype = '07'" gives "Select distinct Geo_ID from DD_GEOREF where geotype =
// '07' order by Geo_ID" and "select count(*) from DD_GEOREF where geotype = '07'".
const QString L = QStringLiteral("Select distinct Geo_ID from DD_GEOREF where ");
const QString O = QStringLiteral(" order by Geo_ID");
const QString C = QStringLiteral("select count(*) from DD_GEOREF where ");

// name labels the data row; list and count are the exact strings GetGeoRefSQL must return when its
// last argument is false and when it is true.
struct SqlCase {
    const char* name;
    QString tag, level, parentTag, list, count;
};

// One case for each row of the table of conditions, and the quoting of codes.
QList<SqlCase> sqlCases()
{
    QList<SqlCase> cases;
    // row takes both expected queries as given, for cases where they differ, such as another
    // select list or a count with an extra clause; same builds both queries from one condition, so
    // that list and count are bound to agree.
    auto row = [&](const char* name, const char* tag, const char* level, const char* parent, const QString& list,
                   const QString& count) { cases.append({name, tag, level, parent, list, count}); };
    auto same = [&](const char* name, const char* tag, const char* level, const char* parent, const char* condition) {
        row(name, tag, level, parent, L + condition + O, C + condition);
    };
    same("states", "04000US", "3", "01000US", "geotype = '02' and ST <= '56'");
    same("counties of a state", "05000US01", "5", "04000US01", "geotype = '03' and st = '01'");
    same("municipios of Puerto Rico", "05000US72", "4", "04000US72", "geotype = '03' and st = '72'");
    same("places of an island", "05000US78010", "5", "", "geotype = '05' and st = '78' and county = '010'");
    same("Puerto Rico area counties, 7", "05000US41980", "7", "", "geotype = '03' and msa = '41980' and st = '72'");
    same("Puerto Rico area counties, 9", "05000US41980", "9", "32000US41980",
         "geotype = '03' and msa = '41980' and st = '72'");
    same("counties at 8 below a division", "05000US3562035004", "8", "31400US3562035004",
         "geotype = '03' and md = '35004'");
    same("counties at 8 below an area", "05000US35620", "8", "32000US35620", "geotype = '03' and msa = '35620'");
    same("counties below a division", "05000US3562035644", "6", "31400US3562035644", "geotype = '03' and md = '35644'");
    same("counties below a micropolitan area", "05000US19300", "6", "31000US19300", "geotype = '03' and msa = '19300'");
    // Places of a state select three more columns and sort by them ahead of Geo_ID, so the list
    // query is written out in full while the count keeps the plain condition.
    row("places of a state", "E6000US60", "4", "04000US60",
        "Select distinct Geo_ID, geotype, st, place from DD_GEOREF where geotype = '05' and st = '60' "
        "order by geotype, st, place, Geo_ID",
        C + "geotype = '05' and st = '60'");
    same("places of a county", "E6000US78010", "5", "", "geotype = '05' and st = '78' and county = '010'");
    same("places of a county, both kinds", "E6500US01001", "7", "",
         "geotype in('05', '06') and st = '01' and county = '001'");
    same("combined areas", "33000US", "4", "01000US", "geotype = '07'");
    same("Puerto Rico combined areas", "73000US72", "5", "", "geotype = '07' and st = '72'");
    // At level 4 the list ignores the combined area code in the tag, and only the count adds csa =
    // '104'. The two conditions differ, so runEveryQuery does not compare the count with the
    // listed rows.
    row("metropolitan areas", "32000US104", "4", "", L + "geotype = '08'" + O, C + "geotype = '08' and csa = '104'");
    same("metropolitan areas of a combined area", "32000US104", "6", "", "geotype = '08' and csa = '104'");
    same("counties of a metropolitan area", "32000US10580", "5", "", "geotype = '03' and msa = '10580'");
    row("Puerto Rico metropolitan areas", "72000US490", "5", "", L + "geotype = '08' and st = '72'" + O,
        C + "geotype = '08' and st = '72' and csa = '490'");
    same("Puerto Rico metropolitan areas of a combined area", "72000US490", "7", "",
         "geotype = '08' and csa = '490' and st = '72'");
    row("divisions", "31400US35620", "4", "", L + "geotype = '10'" + O, C + "geotype = '10' and msa = '35620'");
    same("divisions of an area, 6", "31400US35620", "6", "", "geotype = '10' and msa = '35620'");
    same("divisions of an area, 8", "31400US35620", "8", "", "geotype = '10' and msa = '35620'");
    same("Puerto Rico divisions", "71400US41980", "9", "", "geotype = '10' and msa = '41980' and st = '72'");
    row("micropolitan areas", "31000US104", "4", "", L + "geotype = '09'" + O, C + "geotype = '09' and csa = '104'");
    same("micropolitan areas of a combined area", "31000US104", "6", "", "geotype = '09' and csa = '104'");
    row("Puerto Rico micropolitan areas", "71000US490", "5", "", L + "geotype = '09' and st = '72'" + O,
        C + "geotype = '09' and st = '72' and csa = '490'");
    same("Puerto Rico micropolitan areas of a combined area", "71000US490", "7", "",
         "geotype = '09' and csa = '490' and st = '72'");
    same("regions", "02000US", "3", "01000US", "geotype= '12'");
    same("commercial regions", "E2000US72", "4", "04000US72", "geotype = '13' and st = '72'");
    // The code "0'" ends in a quote, which is doubled inside the literal, giving st = '0'''. No
    // fixture row has that st, so this case lists nothing.
    same("a quote in a code is doubled", "05000US0'", "5", "", "geotype = '03' and st = '0'''");
    return cases;
}

// Runs the list and the count query of every case and gives the number of cases whose
// list has rows. Where both queries have the same condition, the count is the rows listed.
int runEveryQuery()
{
    // withRows counts the cases whose list query returns at least one row.
    int withRows = 0;
    for (const SqlCase& c : sqlCases()) {
        auto list = jet::Recordset::create();
        // The list is opened with a static cursor and its RecordCount is read; the count query is
        // read only for its first field.
        list->Open(c.list, DbGEOREF, jet::adOpenStatic, jet::adLockOptimistic);
        auto count = jet::Recordset::create();
        count->Open(c.count, DbGEOREF, jet::adOpenForwardOnly, jet::adLockReadOnly);
        // listCondition is the text between " where " and " order by ". For "places of a state"
        // that is "geotype = '05' and st = '60'", the same text as the count's condition, so that
        // case is compared too.
        const QString listCondition = c.list.section(QStringLiteral(" where "), 1).section(QStringLiteral(" order by "), 0, 0);
        // A count is checked only where both queries share a condition. A mismatch is logged and
        // gives -1, which can never equal the expected number of cases and is not above zero, so
        // either caller fails.
        if (c.count.mid(C.size()) == listCondition && count->value(0).toLongLong() != list->RecordCount()) {
            qWarning() << c.name << "counts" << count->value(0) << "lists" << list->RecordCount();
            return -1;
        }
        if (list->RecordCount() > 0)
            ++withRows;
    }
    return withRows;
}

} // namespace

void TestGeoTreeSql::getGeoRefSQL_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("parentTag");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("count");
    for (const SqlCase& c : sqlCases())
        QTest::newRow(c.name) << c.tag << c.level << c.parentTag << c.list << c.count;
}

void TestGeoTreeSql::getGeoRefSQL()
{
    QFETCH(QString, tag);
    QFETCH(QString, level);
    QFETCH(QString, parentTag);
    QFETCH(QString, list);
    QFETCH(QString, count);
    // The same tag, level and parent tag must give the list query when the flag is false and the
    // count query when it is true, each character for character.
    QCOMPARE(GetGeoRefSQL(tag, level, parentTag, false), list);
    QCOMPARE(GetGeoRefSQL(tag, level, parentTag, true), count);
}

void TestGeoTreeSql::everyQueryRunsOnTheFixture()
{
    // The fixture is installed into a temporary folder before runEveryQuery reads DbGEOREF.
    test::TempFolder folder;
    test::installGeoFixture(folder);
    // All but the quoted code and the Puerto Rico divisions, which the fixture lacks, list rows.
    QCOMPARE(runEveryQuery(), static_cast<int>(sqlCases().size()) - 2);
}

void TestGeoTreeSql::everyQueryRunsOnTheSampleDisc()
{
    // Without a built sample disc the test is skipped, not failed. With one, it only needs some
    // case to list rows and no case to fail the count check.
    if (!test::installSampleGeoref())
        QSKIP("the sample disc has not been built next to the program");
    QVERIFY(runEveryQuery() > 0);
}

void TestGeoTreeSql::makeGeoID_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("result");
    // Each type is paired with the prefix its tag gets. Types 11, 21, 0 and 15 have an empty
    // prefix, so below a state they yield just the state part ("01"), and below the nation an
    // empty string.
    const struct {
        int type;
        const char* prefix;
    } prefixes[] = {{1, "01000US"},  {2, "04000US"},  {3, "05000US"},  {4, "17000US"},   {5, "E6000US"},
                    {6, "E6500US"},  {7, "33000US"},  {8, "32000US"},  {9, "31000US"},   {10, "31400US"},
                    {12, "02000US"}, {13, "E2000US"}, {14, "86000US"}, {27, "73000US"},  {28, "72000US"},
                    {29, "71000US"}, {89, "30000US"}, {210, "71400US"}, {289, "70000US"}, {11, ""},
                    {21, ""},        {0, ""},         {15, ""}};
    for (const auto& p : prefixes) {
        // The expected tag is the prefix followed by whatever the parent tag has after its first
        // seven characters. "04000US01" adds "01", so type 3 gives "05000US01", while "01000US"
        // adds nothing.
        QTest::addRow("%d below a state", p.type) << p.type << "04000US01" << QString(p.prefix) + "01";
        QTest::addRow("%d below the nation", p.type) << p.type << "01000US" << QString(p.prefix);
    }
    // An empty tag adds no state part: type 1 still gives its prefix, and type 21 gives an empty
    // string.
    QTest::newRow("empty tag, type 1") << 1 << "" << "01000US";
    QTest::newRow("empty tag, type 21") << 21 << "" << "";
    // A tag shorter than seven characters adds nothing, so type 3 gives the bare "05000US".
    QTest::newRow("short tag") << 3 << "0400" << "05000US";
    // A county tag passes all five of its digits on: type 6 below "05000US01001" gives
    // "E6500US01001".
    QTest::newRow("a county's place group") << 6 << "05000US01001" << "E6500US01001";
}

void TestGeoTreeSql::makeGeoID()
{
    QFETCH(int, type);
    QFETCH(QString, tag);
    QFETCH(QString, result);
    QCOMPARE(MakeGeoID(tag, type), result);
}

NELBO_TEST_MAIN(TestGeoTreeSql)
#include "tst_geotreesql.moc"
