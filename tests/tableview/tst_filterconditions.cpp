// The filter pane's conditions without widgets: the WHERE fragment and display text of the
// selected tree nodes, the short forms of listed values, the slot a category stores into, the
// data-item comparisons and the nodes that filter nothing.

#include "testsupport.h"

#include "../refdata/dictfixture.h"
#include "refdata/lookups.h"
#include "tableview/filterconditions.h"

using namespace nelbo;
using namespace nelbo::test;

using NodeList = QList<SelectedNode>;
Q_DECLARE_METATYPE(NodeList)

class TestFilterConditions : public QObject {
    Q_OBJECT

private slots:
    void init();
    void selectedNodes_data();
    void selectedNodes();
    void aRangeWithBadEndsIsATypeError();
    void listsWarnWhileExpandIsPressed();
    void shortForms_data();
    void shortForms();
    void lookupFldName_data();
    void lookupFldName();
    void categoriesFindTheirSlots_data();
    void categoriesFindTheirSlots();
    void dataItemComparisons_data();
    void dataItemComparisons();
};

void TestFilterConditions::init()
{
    // Each status the code under test sends is dropped here; the tests that read status lines
    // replace this hook through ShellRecorder.
    shellHooks().showStatus = [](const QString&, bool) {}; // a choice clears the status line
    // Reset before each case, so no heading added by an earlier case can match.
    FieldHeadHash = Lookup();
    for (const auto& [field, heading] : {std::pair{"GEO_ID", "Geographic area"}, std::pair{"NAICS2002", "NAICS code"},
                                         std::pair{"OPTAX", "Tax status"}}) {
        // Each pair is stored both ways, heading to field and field to heading, so a lookup works
        // from either side.
        FieldHeadHash.Add(QLatin1String(heading), QLatin1String(field));
        FieldHeadHash.Add(QLatin1String(field), QLatin1String(heading));
    }
}

// Each row gives the chosen nodes (key, text), the column, the expand flag, the expected WHERE
// fragment and the text expected in the condition's display slot.
void TestFilterConditions::selectedNodes_data()
{
    QTest::addColumn<NodeList>("nodes");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("expand");
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QString>("shown");
    const SelectedNode wholesale{"42", "42 Wholesale trade"};
    const SelectedNode retail{"44-45", "44-45 Retail trade"};
    const SelectedNode mining{"21", "21 Mining"};
    const SelectedNode utilities{"22", "22 Utilities"};
    // A key made only of underscores is a level: each '_' is the LIKE wildcard for one character,
    // so "__" stands for every two-character code.
    const SelectedNode sectors{"__", "All Sectors (2-digit)"};
    const SelectedNode fives{"_____", "All Industries (5-digit)"};
    // Unexpanded, a single code is compared exactly.
    QTest::newRow("one code") << NodeList{wholesale} << "NAICS2002" << false << "(NAICS2002 = '42')"
                              << "42 Wholesale trade";
    // Expanded, the code becomes a prefix: '42' gives like '42%', which matches 42 and every code
    // under it.
    QTest::newRow("one code, expanded") << NodeList{wholesale} << "NAICS2002" << true << "(NAICS2002 like '42%')"
                                        << "42 Wholesale trade";
    // Expanding a range splits it into its two ends, each a prefix: "44-45" gives like '44%' or
    // like '45%'.
    QTest::newRow("a range, expanded") << NodeList{retail} << "NAICS2002" << true
                                       << "(NAICS2002 like '44%' or NAICS2002 like '45%')" << "44-45 Retail trade";
    QTest::newRow("a range as a code") << NodeList{retail} << "NAICS2002" << false << "(NAICS2002 = '44-45')"
                                       << "44-45 Retail trade";
    // The empty key matches both the empty string and null.
    QTest::newRow("the value shown as NA") << NodeList{{"", "NA"}} << "OPTAX" << false
                                           << "(OPTAX = '' or OPTAX is null)" << "NA";
    // The value shown as NA stands for the rows without one, listed or alone.
    const SelectedNode blank{"", "NA"};
    QTest::newRow("NA and a value") << NodeList{blank, {"A", "A Taxable"}} << "OPTAX" << false
                                    << "(OPTAX in ('', 'A') or OPTAX is null)" << "NA, A Taxable";
    QTest::newRow("a value and NA") << NodeList{{"A", "A Taxable"}, blank} << "OPTAX" << false
                                    << "(OPTAX in ('A', '') or OPTAX is null)" << "A Taxable, NA";
    QTest::newRow("NA and a level") << NodeList{blank, sectors} << "NAICS2002" << false
                                    << "(NAICS2002 in ('') or NAICS2002 is null or (NAICS2002 like '__' or NAICS2002 "
                                       "like '__-__'))"
                                    << "NA, All Sectors (2-digit)";
    // More than one code goes into a single in list, and the display text keeps only the codes.
    QTest::newRow("three codes") << NodeList{mining, utilities, wholesale} << "NAICS2002" << false
                                 << "(NAICS2002 in ('21', '22', '42'))" << "21, 22, 42";
    // With several nodes, expand leaves the fragment as an exact in list, but each shown code
    // still gets a trailing '*'.
    QTest::newRow("three codes, expanded") << NodeList{mining, utilities, wholesale} << "NAICS2002" << true
                                           << "(NAICS2002 in ('21', '22', '42'))" << "21*, 22*, 42*";
    // The two-digit level also takes hyphenated sector ranges such as 44-45, through the '__-__'
    // pattern.
    QTest::newRow("the two-digit level") << NodeList{sectors} << "NAICS2002" << false
                                         << "((NAICS2002 like '__' or NAICS2002 like '__-__'))"
                                         << "All Sectors (2-digit)";
    // The five-digit level excludes hyphenated codes: '__[!-]__' requires that the third character
    // is not a hyphen.
    QTest::newRow("the five-digit level") << NodeList{fives} << "NAICS1997" << false
                                          << "((NAICS1997 like '_____' and NAICS1997 like '__[!-]__'))"
                                          << "All Industries (5-digit)";
    // A level keeps its rule for the sector ranges whatever else is chosen with it.
    QTest::newRow("a code and a level") << NodeList{mining, sectors} << "NAICS2002" << false
                                        << "(NAICS2002 in ('21') or (NAICS2002 like '__' or NAICS2002 like '__-__'))"
                                        << "21, All Sectors (2-digit)";
    // Codes come first and levels follow, in both the fragment and the display text, whatever
    // order they were chosen in: sectors, 21, 22 is shown as "21, 22, All Sectors (2-digit)".
    QTest::newRow("a level before a code") << NodeList{sectors, mining, utilities} << "NAICS2002" << false
                                           << "(NAICS2002 in ('21', '22') or (NAICS2002 like '__' or NAICS2002 like '__-__'))"
                                           << "21, 22, All Sectors (2-digit)";
    QTest::newRow("a code and the five-digit level")
        << NodeList{wholesale, fives} << "NAICS1997" << false
        << "(NAICS1997 in ('42') or (NAICS1997 like '_____' and NAICS1997 like '__[!-]__'))"
        << "42, All Industries (5-digit)";
    // Two levels each keep their own parentheses, joined by or in the order chosen.
    QTest::newRow("two levels") << NodeList{{"___", "All Subsectors (3-digit)"}, sectors} << "NAICS2002" << false
                                << "((NAICS2002 like '___') or (NAICS2002 like '__' or NAICS2002 like '__-__'))"
                                << "All Subsectors (3-digit), All Sectors (2-digit)";
    // A level on a column other than a NAICS one gives an empty fragment and clears the display
    // slot.
    QTest::newRow("levels outside NAICS columns") << NodeList{{"__", "Two"}} << "PSCODE" << false << "" << "";
    // A state listed with others is shown by its two-letter form; Puerto Rico keeps its full name.
    QTest::newRow("states in a list") << NodeList{{"04000US36", "New York"}, {"04000US72", "Puerto Rico"}} << "GEO_ID"
                                      << false << "(GEO_ID in ('04000US36', '04000US72'))" << "NY, Puerto Rico";
    // A ZIP group key is split into its state and group: 87000US06902 gives state '06' and group
    // '902', so the fragment becomes like '86000US902%' and st = '06'.
    QTest::newRow("a ZIP group: its state's codes by prefix")
        << NodeList{{"87000US06902", "902"}} << "GEO_ID" << false << "((GEO_ID like '86000US902%' and st = '06'))" << "902";
    QTest::newRow("a ZIP group and a ZIP code")
        << NodeList{{"87000US06902", "902"}, {"86000US06902", "06902 - Stamford, CT"}} << "GEO_ID" << false
        << "((GEO_ID like '86000US902%' and st = '06') or GEO_ID = '86000US06902')" << "902, 06902 - Stamford, CT";
    // A quote in a key is doubled inside the SQL literal.
    QTest::newRow("quotes in a key") << NodeList{{"O'B", "O'Brien"}} << "PSCODE" << false << "(PSCODE = 'O''B')"
                                     << "O'Brien";
}

// The slot is set to "earlier" first, so each comparison proves the call overwrites slot 7, even
// with an empty text.
void TestFilterConditions::selectedNodes()
{
    QFETCH(NodeList, nodes);
    QFETCH(QString, column);
    QFETCH(bool, expand);
    QFETCH(QString, fragment);
    QFETCH(QString, shown);
    FilterTexts texts;
    texts[7] = QStringLiteral("earlier");
    // The call returns the fragment and writes the display text into texts at the index it is
    // given (7).
    QCOMPARE(GetSelectedNodes(nodes, column, 7, expand, false, texts), fragment);
    QCOMPARE(texts[7], shown);
}

void TestFilterConditions::aRangeWithBadEndsIsATypeError()
{
    FilterTexts texts;
    try {
        // The range ends "AL" and "ZZ" are not numbers, and expanding them must throw a VbError
        // carrying number 13.
        GetSelectedNodes({{"AL-ZZ", "All"}}, QStringLiteral("NAICS2002"), 3, true, false, texts);
        QFAIL("no error");
    } catch (const VbError& error) {
        QCOMPARE(error.number(), 13L);
    }
}

// A ShellRecorder collects every status the calls send.
void TestFilterConditions::listsWarnWhileExpandIsPressed()
{
    ShellRecorder shell;
    FilterTexts texts;
    // Two nodes with expand pressed must send the warning text exactly as the program words it.
    GetSelectedNodes({{"21", "21 Mining"}, {"22", "22 Utilities"}}, QStringLiteral("NAICS2002"), 3, true, false, texts);
    QVERIFY(shell.statuses.contains(QStringLiteral("Can't select more then one node if the expand button is pressed")));
    // Emptied so that the second call's statuses are checked on their own.
    shell.statuses.clear();
    GetSelectedNodes({{"21", "21 Mining"}, {"22", "22 Utilities"}}, QStringLiteral("NAICS2002"), 3, false, false, texts);
    // Without expand, the only status sent is an empty one, which clears the line.
    QCOMPARE(shell.statuses, QStringList{QString()});
}

// multi 0 means a single choice, shown as its full text; multi 1 means one of several, shown in
// short form.
void TestFilterConditions::shortForms_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("multi");
    QTest::addColumn<bool>("expand");
    QTest::addColumn<bool>("vkd");
    QTest::addColumn<QString>("shown");
    QTest::newRow("alone") << "04000US36" << "GEO_ID" << "New York" << 0 << false << false << "New York";
    // A state in the field GEOID is abbreviated too.
    QTest::newRow("a state") << "04000US06" << "GEOID" << "California" << 1 << false << false << "CA";
    // An island area keeps its name, while a state is abbreviated.
    QTest::newRow("an island area") << "04000US66" << "GEO_ID" << "Guam" << 1 << false << false << "Guam";
    QTest::newRow("a county") << "05000US36061" << "GEO_ID" << "New York County" << 1 << false << false
                              << "New York County";
    QTest::newRow("a code") << "4231" << "NAICS2002" << "4231 Motor vehicle wholesalers" << 1 << false << false
                            << "4231";
    QTest::newRow("a code, expanded") << "4231" << "NAICS1997" << "4231 Motor" << 1 << true << false << "4231*";
    // A numeric range is shown by its first end: "31-33" becomes "31".
    QTest::newRow("a range") << "31-33" << "NAICS2002" << "31-33 Manufacturing" << 1 << false << false << "31";
    // A code that is not a numeric range keeps its first word: "All-sectors (total)" becomes
    // "All-sectors".
    QTest::newRow("all of a range") << "All-sectors (total)" << "NAICS2002" << "All" << 1 << false << false
                                    << "All-sectors";
    QTest::newRow("a product") << "3111111" << "PSCODE" << "3111111 Dog food" << 1 << false << false << "3111111";
    // With vkd set, the trailing period is dropped ("Truck." becomes "Truck"); without it, the
    // text stays as given.
    QTest::newRow("second edition") << "1" << "MODE" << "Truck." << 1 << false << true << "Truck";
    QTest::newRow("first edition") << "1" << "MODE" << "Truck." << 1 << false << false << "Truck.";
}

void TestFilterConditions::shortForms()
{
    QFETCH(QString, code);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, multi);
    QFETCH(bool, expand);
    QFETCH(bool, vkd);
    QFETCH(QString, shown);
    QCOMPARE(FormatShopCode(code, field, text, multi, expand, vkd), shown);
}

// Upper-case geographic level keys all map to the column GEO_ID; any other key, including
// lower-case "county", is returned unchanged.
void TestFilterConditions::lookupFldName_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("column");
    for (const char* level : {"ST", "COUNTY", "PLACE", "MSA", "CSA", "MESA", "MISA", "METRODIV"})
        QTest::newRow(level) << level << "GEO_ID";
    QTest::newRow("lower case stays") << "county" << "county";
    QTest::newRow("a column") << "NAICS2002" << "NAICS2002";
}

void TestFilterConditions::lookupFldName()
{
    QFETCH(QString, key);
    QFETCH(QString, column);
    QCOMPARE(LookupFldName(key), column);
}

void TestFilterConditions::categoriesFindTheirSlots_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("vkd");
    QTest::addColumn<int>("slot");
    // Found by the caption of slot 3.
    QTest::newRow("a heading") << "NAICS code" << false << 3;
    // Matched case-insensitively through FieldHeadHash: "geographic AREA" gives GEO_ID, which is
    // slot 2's field, although slot 2's caption is "Geography".
    QTest::newRow("any case") << "geographic AREA" << false << 2;
    QTest::newRow("a long name") << "Legal form of organization" << false << 5;
    // With vkd set, a category still matches a caption (slot 4) or a heading (slot 2).
    QTest::newRow("second edition by caption") << "Tax status" << true << 4;
    QTest::newRow("second edition by heading") << "Geographic area" << true << 2;
    // A category matching no slot gives 0; the filled slots here start at 2.
    QTest::newRow("nothing") << "Data item by Value" << false << 0;
}

void TestFilterConditions::categoriesFindTheirSlots()
{
    QFETCH(QString, category);
    QFETCH(bool, vkd);
    QFETCH(int, slot);
    // Only slots 2 to 5 are given a field and a caption; the rest keep their defaults.
    GridViewState s;
    s.FilterFld[2] = QStringLiteral("GEO_ID");
    s.FilterCaption[2] = QStringLiteral("Geography");
    s.FilterFld[3] = QStringLiteral("NAICS2002");
    s.FilterCaption[3] = QStringLiteral("NAICS code");
    s.FilterFld[4] = QStringLiteral("OPTAX");
    s.FilterCaption[4] = QStringLiteral("Tax status");
    s.FilterFld[5] = QStringLiteral("LFO");
    s.FilterCaption[5] = QStringLiteral("Legal form of organization");
    QCOMPARE(MatchFilterSlot(s, category, vkd), slot);
}

void TestFilterConditions::dataItemComparisons_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("after");
    QTest::newRow("first") << "" << ">" << "100" << "(EMP > 100)";
    // A later comparison is appended with " and ", and each comparison keeps its own parentheses.
    QTest::newRow("joined") << "(EMP > 100)" << "<=" << "2500.5" << "(EMP > 100) and (EMP <= 2500.5)";
    // A value that is not a number adds nothing, and the earlier condition comes back unchanged.
    QTest::newRow("not a number") << "(EMP > 100)" << "=" << "1 or 1=1" << "(EMP > 100)";
    // An operator that is not recognised adds nothing, so an empty condition stays empty.
    QTest::newRow("no operator") << "" << "; drop" << "5" << "";
}

void TestFilterConditions::dataItemComparisons()
{
    QFETCH(QString, before);
    QFETCH(QString, op);
    QFETCH(QString, value);
    QFETCH(QString, after);
    // Every row compares against the fixed column EMP.
    QCOMPARE(AddDataItemCondition(before, QStringLiteral("EMP"), op, value), after);
}

NELBO_TEST_MAIN(TestFilterConditions)
#include "tst_filterconditions.moc"
