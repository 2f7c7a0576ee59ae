// The geography trees' level captions, nationwide pattern nodes and county words.

#include "testsupport.h"

#include "platform/tree/sstreemodel.h"
#include "trees/geonaics.h"

using namespace nelbo;

class TestGeoNaics : public QObject {
    Q_OBJECT

private slots:
    // Each test slot below is paired with the _data slot just before it; QtTest runs the slot once
    // per row that the _data slot adds, and QFETCH reads that row's columns by the names given to
    // addColumn.
    void geoLevelName_data();
    void geoLevelName();
    void geoLevelCode_data();
    void geoLevelCode();
    void nationwideName_data();
    void nationwideName();
    void nationwideTag_data();
    void nationwideTag();
    void countyListPrefix_data();
    void countyListPrefix();

private:
    // A node captioned `caption` below a node tagged `parentTag`.
    TreeNode* nodeBelow(const QString& parentTag, const QString& caption)
    {
        // The shared model is cleared on every call, so each data row starts from a fresh two-node
        // tree. A node returned by an earlier call must not be used after the next call.
        model.Clear();
        model.setLoadOnDemand(false);
        // Only the parent's tag and the child's caption vary between rows. The parent's caption is
        // fixed, and the functions under test receive the child node.
        TreeNode* parent = model.Add(nullptr, {}, QStringLiteral("United States"));
        parent->setTag(parentTag);
        return model.Add(parent, {}, caption);
    }
    // One model serves every row, and nodeBelow rebuilds it each time. It lives as long as the
    // test object, so the returned child stays valid until the next nodeBelow call.
    SSTreeModel model;
};

void TestGeoNaics::geoLevelName_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption");
    // Only the single-digit codes 2 to 7 have captions. Codes 1 and 8, a zero-padded "02" and the
    // empty string all give an empty caption, so the lookup matches the exact text and does not
    // parse a number.
    QTest::newRow("2") << "2" << "States";
    QTest::newRow("3") << "3" << "Counties";
    QTest::newRow("4") << "4" << "Consolidated Cities";
    QTest::newRow("5") << "5" << "Places";
    QTest::newRow("6") << "6" << "Metropolitan Areas and Components";
    QTest::newRow("7") << "7" << "Regions (Construction Only)";
    QTest::newRow("1") << "1" << "";
    QTest::newRow("8") << "8" << "";
    QTest::newRow("02") << "02" << "";
    QTest::newRow("empty") << "" << "";
}

void TestGeoNaics::geoLevelName()
{
    QFETCH(QString, code);
    QFETCH(QString, caption);
    QCOMPARE(GeoLevelName(code), caption);
}

void TestGeoNaics::geoLevelCode_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("code");
    QTest::newRow("States") << "States" << "2";
    // The caption match ignores case but not whitespace. "STATES" still gives "2", while "States "
    // with a trailing blank gives nothing, as does a real area's name such as "Alabama".
    QTest::newRow("states") << "states" << "2";
    QTest::newRow("STATES") << "STATES" << "2";
    QTest::newRow("Counties") << "Counties" << "3";
    QTest::newRow("Consolidated Cities") << "consolidated cities" << "4";
    QTest::newRow("Places") << "Places" << "5";
    QTest::newRow("Metropolitan") << "Metropolitan Areas and Components" << "6";
    QTest::newRow("Regions") << "Regions (Construction Only)" << "7";
    QTest::newRow("an area") << "Alabama" << "";
    QTest::newRow("blank after") << "States " << "";
}

void TestGeoNaics::geoLevelCode()
{
    QFETCH(QString, caption);
    QFETCH(QString, code);
    // GeoLevelCode takes a node rather than a string, so the caption is wrapped in a child node
    // below an untagged parent.
    QCOMPARE(GeoLevelCode(nodeBelow({}, caption)), code);
}

void TestGeoNaics::nationwideName_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption");
    // Only levels 2, 3, 4 and 6 have a nationwide caption. Places (5) have none, and so does an
    // unknown code such as 89.
    QTest::newRow("2") << "2" << "All States Nationwide";
    QTest::newRow("3") << "3" << "All Counties Nationwide";
    QTest::newRow("4") << "4" << "All Consolidated Cities Nationwide";
    QTest::newRow("6") << "6" << "All Metropolitan Areas Nationwide";
    QTest::newRow("5") << "5" << "";
    QTest::newRow("89") << "89" << "";
}

void TestGeoNaics::nationwideName()
{
    QFETCH(QString, code);
    QFETCH(QString, caption);
    QCOMPARE(NationwideName(code), caption);
}

void TestGeoNaics::nationwideTag_data()
{
    QTest::addColumn<QString>("parentTag");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tag");
    // The expected tag swaps the summary-level prefix of the parent's tag for the caption's level
    // and keeps whatever follows it. For example, parent "04000US01" with "All Counties
    // Nationwide" gives "05000US01", so the state code "01" carries over.
    QTest::newRow("states") << "01000US" << "All States Nationwide" << "04000US";
    QTest::newRow("counties") << "01000US" << "All Counties Nationwide" << "05000US";
    QTest::newRow("consolidated cities") << "01000US" << "All Consolidated Cities Nationwide" << "17000US";
    QTest::newRow("metropolitan areas") << "01000US" << "All Metropolitan Areas Nationwide" << "30000US";
    // The caption is matched regardless of case.
    QTest::newRow("any case") << "01000US" << "all metropolitan areas NATIONWIDE" << "30000US";
    QTest::newRow("below a state") << "04000US01" << "All Counties Nationwide" << "05000US01";
    // A plain group caption without the nationwide wording gives an empty tag.
    QTest::newRow("a group caption") << "01000US" << "States" << "";
}

void TestGeoNaics::nationwideTag()
{
    QFETCH(QString, parentTag);
    QFETCH(QString, caption);
    QFETCH(QString, tag);
    QCOMPARE(NationwideTag(nodeBelow(parentTag, caption)), tag);
}

void TestGeoNaics::countyListPrefix_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("prefix");
    // Alaska ("02") and Louisiana ("22") get their own words for county-level areas. Any other
    // code, including a one-character code or an empty one, falls back to counties. Each prefix
    // ends in a blank, so the state's name can be appended directly.
    QTest::newRow("Alaska") << "02" << "All Borough and Census Areas in ";
    QTest::newRow("Louisiana") << "22" << "All Parishes in ";
    QTest::newRow("Alabama") << "01" << "All Counties in ";
    QTest::newRow("one character") << "2" << "All Counties in ";
    QTest::newRow("empty") << "" << "All Counties in ";
}

void TestGeoNaics::countyListPrefix()
{
    QFETCH(QString, state);
    QFETCH(QString, prefix);
    QCOMPARE(CountyListPrefix(state), prefix);
}

NELBO_TEST_MAIN(TestGeoNaics)
#include "tst_geonaics.moc"
