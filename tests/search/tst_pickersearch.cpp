// The pickers' searches of typed text: the query texts (quotes doubled, wildcards matched
// literally), the geography keyword's result tree, the industry picker's text and code
// searches with its grid, and the data-item picker's start text.

#include "searchfixture.h"

#include "platform/grid/tdbgrid.h"
#include "platform/tree/sstree.h"
#include "platform/tree/sstreemodel.h"
#include "platform/win/dialogresponder.h"
#include "platform/win/runtime.h"
#include "refdata/georecs.h"
#include "refdata/shellhooks.h"
#include "search/frmflditems.h"
#include "search/frmgeographysearch.h"
#include "search/frmindprod.h"
#include "search/geokeyword.h"
#include "search/likepattern.h"
#include "search/pickerqueries.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace nelbo;

// Qt Test runs each private slot as a test. A slot ending in _data supplies the rows that its
// namesake reads with QFETCH and QTEST. initTestCase runs once before all tests, init before each
// one and cleanup after each one. The temp folder member holds the dictionary files for the whole
// run.
class TestPickerSearch : public QObject {
    Q_OBJECT
    test::TempFolder folder;

private slots:
    void initTestCase()
    {
        // These dictionaries hold no help IDs, which each picker reports as it loads, nor the
        // rows of every classification tree, which the tree loader reports.
        shellHooks().showError = [](long, const QString&) {};
        SSTreeModel::setErrorReporter([](const VbError&) {});
        // The dictionaries go into the temp folder, which lives as long as the test object, so
        // every test reads the same files.
        const QString auxil = folder.file(QStringLiteral("Auxil"));
        test::installSearchDictionaries(auxil);
        // The synonyms with the NAICS 2002 table beside them, as start-up links it there.
        auto t = [](const char* n) { return test::textColumn(QLatin1String(n)); };
        auto s = [](const char* v) { return QVariant(QString::fromUtf8(v)); };
        const QString valsyn = auxil + "/DD_VALSYN.mdb";
        // Code 9999 has no row in DD_NAICS2002, so only the LEFT JOIN of the synonym search brings
        // it back, with empty code columns, and "Orphan" counts 1. Read as a wildcard, "50%" would
        // match both "Cars, 50% parts" and "Rail cars, 500 series" and count 2; taken literally it
        // counts 1.
        test::writeTable(valsyn, "DD_VALSYN", {t("code"), t("val_synonym"), t("fldname")},
                         {{s("4541"), s("Mail-order houses"), s("NAICS2002")},
                          {s("4541"), s("O'Hare catalog shops"), s("NAICS2002")},
                          {s("336"), s("Cars, 50% parts"), s("NAICS2002")},
                          {s("336"), s("Cars and parts"), s("NAICS2002")},
                          {s("336"), s("Rail cars, 500 series"), s("NAICS2002")}, // "50" without "%": a decoy
                          {s("9999"), s("Orphan synonym"), s("NAICS2002")}});
        // Of these two codes only 4541 starts with 45, so the code search for "45", run as '45%',
        // counts 1.
        test::writeTable(valsyn, "DD_NAICS2002", {t("NAICS2002"), t("short_ttl"), t("long_ttl")},
                         {{s("4541"), s("Electronic shopping & mail-order"), s("Electronic shopping & mail-order houses")},
                          {s("336"), s("Transportation equipment"), s("Transportation equipment manufacturing")}});
        // The synonym search joins both tables in one statement, so one connection over this file
        // serves it.
        DbVALSYN = jet::Connection::create();
        DbVALSYN->Open("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=" + valsyn + ";");
        // Decoys that a wildcard would match where the text is meant literally.
        DbGEOREF->Execute("INSERT INTO DD_GEOREF (GEO_ID, TITLE1, GEOTYPE) VALUES ('05000US06999', '100 Mile County', '03')");
        // Type C falls outside ('D','G','I','O'), so the OTHER list includes this field. "EMP_"
        // with the underscore as a wildcard would match EMPX too, and Reset's OTHER count of 3
        // includes it.
        DbFIELD->Execute("INSERT INTO DD_FIELD (Fldname, longname, fldtype) VALUES ('EMPX', 'Employment size class', 'C')");
        // The collection starts empty, so this is its one record. areaResultsAndOk expects this
        // record's long title and ID after Ok.
        GeoRecs = GeoRecCols();
        GeoRecs.Add(GeoRecClass{{}, {}, {}, {}, "O'Brien", "O'Brien", "O'Brien Micro Area (full)", "31000US12345"});
    }
    // Each test starts from reset search state, and classificationsAndFlags relies on that for
    // what a cancelled picker restores.
    void init() { test::resetSearchState(); }
    // Queued dialog answers and the record of shown dialogs are cleared after each test, so none
    // leaks into the next.
    void cleanup() { DialogResponder::instance().clear(); }

    void likeLiteral_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("literal");
        QTest::newRow("plain") << "Alameda" << "Alameda";
        QTest::newRow("quote") << "O'Brien" << "O''Brien";
        // Each of % _ * # ? and [ is wrapped in brackets so LIKE matches it as itself, while ]
        // alone stays as it is: "[x]" becomes "[[]x]".
        QTest::newRow("wildcards") << "50%_*#?[x]" << "50[%][_][*][#][?][[]x]";
        // Blanks are neither trimmed nor escaped.
        QTest::newRow("blanks kept") << " two words " << " two words ";
    }
    void likeLiteral()
    {
        QFETCH(QString, typed);
        QTEST(LikeLiteral(typed), "literal");
    }

    void queries_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        // The type "data" in lower case still gives FLDTYPE = 'D'. The start text gets only a
        // trailing %, so it matches names that begin with it, with its quote doubled.
        QTest::newRow("data items") << FldItemsSQL("data", "E'M")
                                    << "Select FLDNAME as [Field Name], LONGNAME as [Fields Description] from DD_FIELD where "
                                       "FLDNAME like 'E''M%' and FLDTYPE = 'D' order by FLDNAME";
        // An empty start text leaves just '%', which lists every field of the other types.
        QTest::newRow("other dimensions") << FldItemsSQL("OTHER", "")
                                          << "Select FLDNAME as [Field Name], LONGNAME as [Fields Description] from "
                                             "DD_FIELD where FLDNAME like '%' and FLDTYPE not in ('D','G','I','O') order "
                                             "by FLDNAME";
        // The text search matches the synonym anywhere ('%...%') and joins the classification
        // table with LEFT JOIN, so a synonym without a code row still counts.
        QTest::newRow("synonyms") << ProdGridSQL("O'Hare", "TEXT", "DD_NAICS2002", "NAICS2002")
                                  << "SELECT DD_NAICS2002.short_ttl as [Naics Synonym], DD_NAICS2002.NAICS2002 as [Naics "
                                     "Code], DD_VALSYN.val_synonym as [2002 Naics Description] from DD_VALSYN LEFT JOIN "
                                     "DD_NAICS2002 ON DD_VALSYN.code = DD_NAICS2002.NAICS2002 where DD_VALSYN.VAL_SYNONYM "
                                     "like '%O''Hare%' and DD_VALSYN.fldname = 'NAICS2002' order by DD_VALSYN.code";
        // The code search matches code prefixes in the given table alone, without synonyms.
        QTest::newRow("codes") << ProdGridSQL("31", "NAICS", "DD_NAICS1997", "NAICS1997")
                               << "SELECT short_ttl as [Naics Synonym], NAICS1997 as [Naics Code], long_ttl as [2002 Naics "
                                  "Description] from DD_NAICS1997 where NAICS1997 like '31%' order by NAICS1997";
        // The trailing blank of "San " stays in the pattern, and the GEOTYPE list comes from the
        // fifth entry of GeoKeywordCategories.
        QTest::newRow("area count") << GeoKeywordCountSQL("San ", GeoKeywordCategories().at(4))
                                    << "select count(*) from DD_GEOREF where TITLE1 like '%San %' and GEOTYPE in "
                                       "('07','08','09','10')";
        // The keyword's own % is bracketed between the two wildcard %s of the contains match.
        QTest::newRow("area list") << GeoKeywordListSQL("100%", GeoKeywordCategories().at(0))
                                   << "select GEO_ID, TITLE1 from DD_GEOREF where TITLE1 like '%100[%]%' and GEOTYPE in "
                                      "('02') order by TITLE1";
    }
    void queries()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(sql, expected);
    }

    void areaKeywords_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("expandable");
        QTest::newRow("quote") << "O'Brien" << QStringList({"Metropolitan Areas and Components"});
        QTest::newRow("percent taken literally") << "100%" << QStringList({"States"});
        QTest::newRow("underscore taken literally") << "San_" << QStringList();
        QTest::newRow("San") << "San" << QStringList({"Counties", "Places", "Metropolitan Areas and Components"});
        QTest::newRow("nothing") << "zzz" << QStringList();
    }
    void areaKeywords()
    {
        QFETCH(QString, keyword);
        frmGeographySearch picker;
        // The picker is shown and exposed, so isVisible on the result tree reflects what the
        // picker did with it.
        picker.show();
        QVERIFY(test::waitExposed(&picker));
        picker.txtKeyWord->setText(keyword);
        // Go is called directly rather than through a mouse click.
        picker.cmdGo_Click();
        QVERIFY(picker.SSGeoSearch->isVisible());
        QVERIFY(picker.cmdReset->isEnabled());
        QStringList expandable;
        // The top node has the key "ROOT" and, for every keyword row here, six category children.
        TreeNode* root = picker.SSGeoSearch->Nodes()->Item(QString("ROOT"));
        QCOMPARE(root->Text(), QString("Geography"));
        QCOMPARE(root->Children(), 6);
        for (int i = 0; i < root->Children(); ++i) {
            // A category with matches is marked as having children without holding any yet;
            // areaResultsAndOk shows that its rows are added when it is expanded.
            if (root->Child(i)->ChildState() == ChildStateHasChildren)
                expandable << root->Child(i)->Text();
        }
        QTEST(expandable, "expandable");
    }

    void areaResultsAndOk()
    {
        frmGeographySearch picker;
        picker.txtKeyWord->setText("O'Brien");
        picker.cmdGo_Click();
        TreeNode* metro = picker.SSGeoSearch->Nodes()->Item(QString("Metropolitan Areas and Components"));
        QCOMPARE(metro->Tag(), QString("6"));
        // Clicking a category node leaves Ok disabled; only a result row under it can be picked.
        emit picker.SSGeoSearch->NodeClick(metro);
        QVERIFY(!picker.cmdOk->isEnabled());
        // Expanding runs the category's list query, fills the count label and adds the one
        // matching row, tagged with its GEO_ID.
        metro->setExpanded(true);
        QCOMPARE(picker.lblGeoSearchCnt->text(), QString("1 records found in Metropolitan Areas and Components"));
        QCOMPARE(metro->Children(), 1);
        TreeNode* area = metro->Child(0);
        QCOMPARE(area->Text(), QString("O'Brien Micro Area"));
        QCOMPARE(area->Tag(), QString("31000US12345"));
        emit picker.SSGeoSearch->NodeClick(area);
        QVERIFY(picker.cmdOk->isEnabled());
        picker.cmdOk_Click();
        QCOMPARE(frmDataSet02Selection.GeoCode, QString("31000US12345"));
        QCOMPARE(frmDataSet02Selection.GeoCodeLabel, QString("O'Brien Micro Area (full)"));
    }

    void blankKeywordAndReset()
    {
        frmGeographySearch picker;
        // A keyword of blanks only builds no tree at all, not even the root.
        picker.txtKeyWord->setText("   ");
        picker.cmdGo_Click();
        QCOMPARE(picker.SSGeoSearch->Nodes()->Count(), 0);
        picker.txtKeyWord->setText("San");
        picker.cmdGo_Click();
        // Reset after a real search clears the text, disables Ok and Reset again, and hides and
        // empties the count label.
        picker.cmdReset_Click();
        QVERIFY(picker.txtKeyWord->text().isEmpty());
        QVERIFY(!picker.cmdOk->isEnabled() && !picker.cmdReset->isEnabled());
        QVERIFY(picker.lblGeoSearchCnt->isHidden());
        QVERIFY(picker.lblGeoSearchCnt->text().isEmpty());
    }

    void industrySearches_data()
    {
        QTest::addColumn<bool>("byCode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("count");
        QTest::newRow("synonym with a quote") << false << "O'Hare" << "Records Found: 1";
        QTest::newRow("percent taken literally") << false << "50%" << "Records Found: 1";
        QTest::newRow("synonym without code") << false << "Orphan" << "Records Found: 1";
        QTest::newRow("no match") << false << "zzz" << "Records Found: 0";
        QTest::newRow("code digits") << true << "45" << "Records Found: 1";
    }
    void industrySearches()
    {
        QFETCH(bool, byCode);
        QFETCH(QString, text);
        frmIndProd picker;
        // Constructing the picker selects NAICS 2002 and sets both flags before any search runs.
        QCOMPARE(frmIndProdState.NaicsFldName, QString("NAICS2002"));
        QVERIFY(PickerNaicsFlag && PickerIndustryFlag);
        // optSearch[0] searches synonym text and optSearch[1] searches code prefixes.
        picker.optSearch[byCode ? 1 : 0]->setChecked(true);
        picker.txtProdInd->setText(text);
        picker.cmdGo_Click();
        QTEST(picker.lblRecCnt->text(), "count");
        QVERIFY(picker.cmdReset->isEnabled());
    }

    void industryGridRowAndAmpersand()
    {
        frmIndProd picker;
        // The picker is sized and shown so the grid lays its rows out at real heights for RowTop
        // and the clicks below.
        picker.resize(800, 600);
        picker.show();
        picker.optSearch[1]->setChecked(true);
        picker.txtProdInd->setText("4541");
        picker.cmdGo_Click();
        // RowClick takes a y position. Two pixels below the first row's top lies inside that row,
        // which picks code 4541 with its short title.
        picker.TDBGrid2_RowClick(picker.TDBGrid2->RowTop(0) + 2);
        QCOMPARE(picker.txtInd.tag, QString("4541"));
        QCOMPARE(picker.txtInd.text, QString("4541 Electronic shopping & mail-order"));
        // A click under the last row picks nothing and leaves the earlier pick in place.
        picker.TDBGrid2_RowClick(picker.TDBGrid2->height() - 2); // below the last row
        QCOMPARE(picker.txtInd.tag, QString("4541"));
        // Ok copies the code and label into frmDataSet02Selection.
        picker.cmdOk_Click();
        QCOMPARE(frmDataSet02Selection.IndCodeLabel, QString("4541 Electronic shopping & mail-order"));
        QCOMPARE(frmDataSet02Selection.IndCode, QString("4541"));
    }

    void classificationsAndFlags()
    {
        frmIndProd picker;
        // Index 4 switches to PSCODE, clears both flags and hides the text box.
        picker.cboIndDtl->setCurrentIndex(4);
        QCOMPARE(frmIndProdState.NaicsFldName, QString("PSCODE"));
        QVERIFY(!PickerNaicsFlag && !PickerIndustryFlag);
        QVERIFY(picker.txtProdInd->isHidden());
        // Index 2 reads CONTYPE from DD_VALIDVAL and counts as industry but not as NAICS.
        picker.cboIndDtl->setCurrentIndex(2);
        QCOMPARE(frmIndProdState.NaicsFldName, QString("CONTYPE"));
        QCOMPARE(frmIndProdState.NaicsFileName, QString("DD_VALIDVAL"));
        QVERIFY(PickerIndustryFlag && !PickerNaicsFlag);
        picker.reject();
        // Closed without Ok: the classification it was opened with comes back.
        QCOMPARE(frmIndProdState.NaicsFldName, QString());
        QVERIFY(!PickerIndustryFlag);
    }

    // A code picked in NAICS names nothing among products: the pick goes with the change.
    void aClassificationChangeDropsThePendingPick()
    {
        frmIndProd picker;
        picker.resize(800, 600);
        picker.show();
        TreeNode* root = picker.ssIndProd->Nodes()->FirstNode();
        QVERIFY(root);
        // The classification tree may fill after showing, so this check waits for the root to gain
        // children.
        NELBO_TRY_VERIFY(root->Children() > 0);
        emit picker.ssIndProd->NodeClick(root->Child(0));
        QVERIFY(picker.cmdOk->isEnabled());
        QVERIFY(!picker.txtInd.tag.isEmpty());
        // Index 4 is the PSCODE classification from classificationsAndFlags.
        picker.cboIndDtl->setCurrentIndex(4);
        QVERIFY(!picker.cmdOk->isEnabled());
        QCOMPARE(picker.txtInd.tag, QString());
        QCOMPARE(picker.txtInd.text, QString());
    }

    // Ok, Cancel and Reset stand side by side at the bar's right end, on the first showing
    // and after a search has shown the count beside them.
    void pickerButtonsStandTogether_data()
    {
        QTest::addColumn<bool>("area");
        QTest::newRow("area picker") << true;
        QTest::newRow("industry picker") << false;
    }
    void pickerButtonsStandTogether()
    {
        QFETCH(bool, area);
        frmGeographySearch areas;
        frmIndProd industries;
        // The conditional operator needs one type, so the area picker is cast to QDialog&. Both
        // pickers are built, but only the chosen one is shown.
        QDialog& picker = area ? static_cast<QDialog&>(areas) : industries;
        QWidget* bar = area ? areas.SSPanel1 : industries.SSPanel1;
        const QList<QPushButton*> buttons = area ? QList<QPushButton*>{areas.cmdOk, areas.cmdCancel, areas.cmdReset}
                                                 : QList<QPushButton*>{industries.cmdOk, industries.cmdCancel, industries.cmdReset};
        picker.resize(900, 600);
        picker.show();
        QVERIFY(test::waitExposed(&picker));
        // Each rect is taken in the bar's coordinates, so the two measurements compare directly
        // however the buttons are nested.
        const auto places = [&] {
            QList<QRect> rects;
            for (QPushButton* button : buttons)
                rects << QRect(button->mapTo(bar, QPoint(0, 0)), button->size());
            return rects;
        };
        const QList<QRect> first = places();
        // The gap is the next button's left minus the previous one's right, and it may be at most
        // 12 pixels.
        for (int i = 1; i < first.size(); ++i)
            QVERIFY2(first[i].left() - first[i - 1].right() <= 12, qPrintable(buttons[i]->objectName()));
        // QRect::right() is left + width − 1, so adding 1 gives the right end, which must sit
        // twipsToPixels(250) in from the bar's right edge.
        QCOMPARE(first.last().right() + 1, bar->width() - twipsToPixels(250));
        if (area) {
            areas.txtKeyWord->setText("San");
            areas.cmdGo_Click();
        } else {
            industries.txtProdInd->setText("45");
            industries.optSearch[1]->setChecked(true);
            industries.cmdGo_Click();
        }
        // Pending layout events run before the second measurement, so any shift caused by the
        // count label would show.
        QCoreApplication::processEvents();
        QCOMPARE(places(), first);
    }

    void fieldStartText_data()
    {
        QTest::addColumn<QString>("opType");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("count");
        QTest::newRow("data items") << "DATA" << "EMP" << "Records Found: 1";
        QTest::newRow("quote") << "DATA" << "O'" << "Records Found: 1";
        QTest::newRow("other, underscore literal") << "OTHER" << "EMP_" << "Records Found: 1";
        // No field name starts with the literal "E%", while as a wildcard the pattern would match
        // every name starting with E.
        QTest::newRow("percent literal") << "OTHER" << "E%" << "Records Found: 0";
    }
    void fieldStartText()
    {
        QFETCH(QString, opType);
        QFETCH(QString, text);
        // The picker reads OpType when it is built, so OpType is set first.
        frmFldItemsState.OpType = opType;
        frmFldItems picker;
        picker.txtKeyWords->setText(text);
        picker.cmdGo_Click();
        QTEST(picker.lblFldItems->text(), "count");
        // Reset clears the text and lists every field of the type again: 4 data items, or 3 others
        // including EMPX.
        picker.cmdReset_Click();
        QVERIFY(picker.txtKeyWords->text().isEmpty());
        QCOMPARE(picker.lblFldItems->text(),
                 QString(opType == "DATA" ? "Records Found: 4" : "Records Found: 3"));
    }
};

NELBO_TEST_MAIN(TestPickerSearch)
#include "tst_pickersearch.moc"
