// The opening query of a first-edition table: the search selection as a WHERE clause, the
// conditions it leaves in the area and industry slots, and the slots combined again.

#include "testsupport.h"

#include "search/searchselection.h"
#include "shell/searchstate.h"
#include "tableview/openingquery.h"

using namespace nelbo;

// Tests of the functions that build a table's opening WHERE clause, which read and write
// process-wide search state, so each test starts from a reset.
class TestOpeningQuery : public QObject {
    Q_OBJECT

private slots:
    void init();
    void geographyPatterns_data();
    void geographyPatterns();
    void whereClause_data();
    void whereClause();
    void quotesInCodesAreDoubled();
    void tableNamesAreBracketed();
    void areaAndIndustryFillTheirSlots();
    void patternCodesKeepTheirConditionInTheSlots();
    void takingTheWholeTableClearsTheSelection();
    void slotsCombineOnlyWhileTheMarkerIsSet();
    void theSearchSelectionIsRead();
};

void TestOpeningQuery::init()
{
    // Industry conditions with no column of their own fall back to this column; this is why the
    // expected clauses name NAICS2002.
    frmDataSet02State.NaicsFldName = QStringLiteral("NAICS2002");
    frmDataSet02Selection = DataSet02Selection();
}

// Each pattern maps to a condition. After "05000US", five digits become an msa test, and ten
// digits split into a five-digit like prefix plus an md test. A "30000US%" pattern expands to
// three prefixes, and a state pattern with a rest, such as "04000US61%", keeps only "04000US%". A
// prefix with no case of its own, such as "16000US36%", passes through as a like.
void TestOpeningQuery::geographyPatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("condition");
    QTest::newRow("counties of an MSA") << "05000US12345%" << "geo_id like '05000US%' and msa = '12345'";
    QTest::newRow("counties of a division") << "05000US1234567890%"
                                             << "geo_id like '05000US12345%' and md = '67890'";
    QTest::newRow("counties of a state") << "05000US36%" << "geo_id like '05000US36%'";
    QTest::newRow("metropolitan areas")
        << "30000US%" << "geo_id like '33000US%' or geo_id like '31000US%' or geo_id like '31400US%'";
    QTest::newRow("E6") << "E6000US%" << "geo_id like 'E6000US%' or geo_id like 'E6500US%'";
    QTest::newRow("metropolitan statistical areas") << "31000US%" << "geo_id like '31000US%' and geotype = '09'";
    QTest::newRow("micropolitan areas of a CSA") << "32000US123%" << "geo_id like '31000US123%' and geotype = '08'";
    QTest::newRow("divisions") << "31400US%" << "geo_id like '31400US%'";
    QTest::newRow("divisions of an area") << "31400US35620%" << "geo_id like '31400US%' and msa = '35620'";
    QTest::newRow("states") << "04000US%" << "geo_id like '04000US%'";
    QTest::newRow("states with a rest") << "04000US61%" << "geo_id like '04000US%'";
    QTest::newRow("any other") << "16000US36%" << "geo_id like '16000US36%'";
}

void TestOpeningQuery::geographyPatterns()
{
    QFETCH(QString, pattern);
    QFETCH(QString, condition);
    QCOMPARE(ConvertGeoIDtoAll(pattern), condition);
}

// The area comes first and is put in parentheses only when an industry condition follows it. The
// item column names the industry's column for a plain code, but a code holding "#" is matched with
// like on the search's column, even when an item column is given.
void TestOpeningQuery::whereClause_data()
{
    QTest::addColumn<QString>("geo");
    QTest::addColumn<QString>("ind");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("where");
    QTest::newRow("nothing") << "" << "" << "" << "";
    QTest::newRow("an area") << "01000US" << "" << "" << " where geo_id = '01000US'";
    QTest::newRow("an industry on the search's column") << "" << "42" << "" << " where NAICS2002 = '42'";
    QTest::newRow("a product on its own column") << "" << "311111" << "PSCODE" << " where PSCODE = '311111'";
    QTest::newRow("area and industry") << "04000US36" << "42" << ""
                                        << " where (geo_id = '04000US36') and NAICS2002 = '42'";
    QTest::newRow("pattern area and industry")
        << "30000US%" << "42" << ""
        << " where (geo_id like '33000US%' or geo_id like '31000US%' or geo_id like '31400US%') and NAICS2002 = '42'";
    // The code "##" alone expands into three like alternatives, each in parentheses: a range, the
    // bare code, and the code followed by a blank.
    QTest::newRow("two-digit codes and ranges")
        << "" << "##" << "" << " where ((NAICS2002 like '##-*') or (NAICS2002 like '##') or (NAICS2002 like '## *'))";
    QTest::newRow("an industry pattern") << "" << "311#" << "PSCODE" << " where NAICS2002 like '311#'";
}

void TestOpeningQuery::whereClause()
{
    QFETCH(QString, geo);
    QFETCH(QString, ind);
    QFETCH(QString, item);
    QFETCH(QString, where);
    // The fourth argument is left empty in every row.
    QCOMPARE(getSQLString(geo, ind, item, {}), where);
}

void TestOpeningQuery::quotesInCodesAreDoubled()
{
    // Each single quote inside a code becomes two: "0'1" becomes '0''1'.
    QCOMPARE(getSQLString(QStringLiteral("0'1"), QStringLiteral("4'2"), {}, {}),
             QStringLiteral(" where (geo_id = '0''1') and NAICS2002 = '4''2'"));
}

void TestOpeningQuery::tableNamesAreBracketed()
{
    QCOMPARE(SelectAllFrom(QStringLiteral("TL0200A1"), QStringLiteral(" where geo_id = '01000US'")),
             QStringLiteral("select * from [TL0200A1] where geo_id = '01000US'"));
    // A file name with blanks or SQL words stays one name.
    QCOMPARE(SelectAllFrom(QStringLiteral("my table; drop")), QStringLiteral("select * from [my table; drop]"));
}

// A full selection fills slot 0 with the industry caption, slot 2 with the area condition and slot
// 3 with the industry condition. The shop list gets the area caption and then the industry
// caption.
void TestOpeningQuery::areaAndIndustryFillTheirSlots()
{
    OpeningSelection s;
    s.GeoCode = QStringLiteral("04000US36");
    s.IndCode = QStringLiteral("42");
    s.PickerNaicsFlag = true;
    s.PickerFldName = QStringLiteral("NAICS2002");
    s.GeoCaption = QStringLiteral("New York");
    s.IndProdCaption = QStringLiteral("42 Wholesale trade");
    GridViewState state;
    QStringList shop;
    const QString where = ApplyOpeningSelection(s, state, shop);
    QCOMPARE(where, QStringLiteral(" where (geo_id = '04000US36') and NAICS2002 = '42'"));
    QCOMPARE(state.strFilter[0], QStringLiteral("42 Wholesale trade"));
    // The slot spells the column "Geo_ID", while the returned clause spells it "geo_id".
    QCOMPARE(state.strFilter[2], QStringLiteral("(Geo_ID = '04000US36')"));
    QCOMPARE(state.strFilter[3], QStringLiteral("(NAICS2002 = '42')"));
    QCOMPARE(state.strShopText[2], QStringLiteral("New York"));
    QCOMPARE(shop, (QStringList{QStringLiteral("New York"), QStringLiteral("42 Wholesale trade")}));
    QStringList again;
    // With slot 0 set, GetWhereStr joins the filled condition slots with " and " and rebuilds a
    // WHERE clause equal to the opening one, apart from the column's spelling.
    QCOMPARE(GetWhereStr(state.strFilter, state.strShopText, again),
             QStringLiteral(" where (Geo_ID = '04000US36') and (NAICS2002 = '42')"));
}

// A pattern area keeps its expanded like condition in slot 2, wrapped in one pair of parentheses.
// The "311#" industry goes into slot 3 as a like.
void TestOpeningQuery::patternCodesKeepTheirConditionInTheSlots()
{
    OpeningSelection s;
    s.GeoCode = QStringLiteral("05000US12345%");
    s.IndCode = QStringLiteral("311#");
    s.PickerFldName = QStringLiteral("NAICS2002");
    GridViewState state;
    QStringList shop;
    ApplyOpeningSelection(s, state, shop);
    QCOMPARE(state.strFilter[2], QStringLiteral("(geo_id like '05000US%' and msa = '12345')"));
    QCOMPARE(state.strFilter[3], QStringLiteral("(NAICS2002 like '311#')"));
}

// Clearing empties slots 0, 2 and 3, their shop texts and the shop list. Slot 5, which the opening
// selection does not fill, is left alone.
void TestOpeningQuery::takingTheWholeTableClearsTheSelection()
{
    OpeningSelection s;
    s.GeoCode = QStringLiteral("01000US");
    s.IndCode = QStringLiteral("42");
    GridViewState state;
    state.strFilter[5] = QStringLiteral("(OPTAX = 'A')");
    QStringList shop;
    ApplyOpeningSelection(s, state, shop);
    ClearOpeningSelection(state, shop);
    QVERIFY(shop.isEmpty());
    for (int slot : {0, 2, 3})
        QVERIFY(state.strFilter[slot].isEmpty());
    QVERIFY(state.strShopText[2].isEmpty() && state.strShopText[3].isEmpty());
    QCOMPARE(state.strFilter[5], QStringLiteral("(OPTAX = 'A')"));
}

// Slot 0 acts as the marker: while it is empty, GetWhereStr returns an empty clause and empties
// the shop list, even though slots 1 and 35 hold conditions.
void TestOpeningQuery::slotsCombineOnlyWhileTheMarkerIsSet()
{
    GridViewState state;
    state.strFilter[1] = QStringLiteral("(GEOTYPE = '02')");
    state.strShopText[1] = QStringLiteral("States");
    state.strFilter[35] = QStringLiteral("(EMP > 100)");
    state.strShopText[35] = QStringLiteral("   *(EMP > 100)");
    QStringList shop{QStringLiteral("stale")};
    QCOMPARE(GetWhereStr(state.strFilter, state.strShopText, shop), QString());
    QVERIFY(shop.isEmpty());
    // Once the marker is set, slots 1 and 35 are joined in slot order, and their shop texts are
    // collected in the same order.
    state.strFilter[0] = QStringLiteral("EMP");
    QCOMPARE(GetWhereStr(state.strFilter, state.strShopText, shop),
             QStringLiteral(" where (GEOTYPE = '02') and (EMP > 100)"));
    QCOMPARE(shop, (QStringList{QStringLiteral("States"), QStringLiteral("   *(EMP > 100)")}));
    state.strFilter[1].clear();
    state.strFilter[35].clear();
    // With the marker still set but no condition slot filled, the result is empty again.
    QCOMPARE(GetWhereStr(state.strFilter, state.strShopText, shop), QString());
}

// ReadOpeningSelection copies codes and captions from the global search selection. With the picker
// flag unset, the product column PSCODE, not NAICS2002, is used for the industry code.
void TestOpeningQuery::theSearchSelectionIsRead()
{
    frmDataSet02Selection.GeoCode = QStringLiteral("04000US06");
    frmDataSet02Selection.IndCode = QStringLiteral("311111");
    frmDataSet02Selection.PRODFldName = QStringLiteral("PSCODE");
    frmDataSet02Selection.lblGeoCaption = QStringLiteral("California");
    frmDataSet02Selection.lblIndProdCaption = QStringLiteral("311111 Dog and cat food");
    const OpeningSelection s = ReadOpeningSelection();
    QCOMPARE(s.GeoCode, QStringLiteral("04000US06"));
    QCOMPARE(s.IndCode, QStringLiteral("311111"));
    QCOMPARE(s.GeoCaption, QStringLiteral("California"));
    QCOMPARE(s.IndProdCaption, QStringLiteral("311111 Dog and cat food"));
    QVERIFY(!s.PickerNaicsFlag);
    GridViewState state;
    QStringList shop;
    QCOMPARE(ApplyOpeningSelection(s, state, shop), QStringLiteral(" where (geo_id = '04000US06') and PSCODE = '311111'"));
}

NELBO_TEST_MAIN(TestOpeningQuery)
#include "tst_openingquery.moc"
