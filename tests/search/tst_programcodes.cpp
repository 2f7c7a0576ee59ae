// The programmes with data for one filter value: the dictionary queries, the answer layout of
// every dictionary, the no-row answer and the common programmes of two lists.

#include "searchfixture.h"

#include "platform/win/dialogresponder.h"
#include "search/programcodes.h"

using namespace nelbo;

// Tests the programme-code helpers against dictionaries that are installed once under the temp
// folder.
class TestProgramCodes : public QObject {
    Q_OBJECT
    test::TempFolder folder;

private slots:
    void initTestCase() { test::installSearchDictionaries(folder.file(QStringLiteral("Auxil"))); }
    // Clearing after each test lets fieldWithoutProgrammeIsToldAndCountsAsCensus count exactly the
    // one message it causes.
    void cleanup() { DialogResponder::instance().clear(); }

    void queries_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("sql");
        const QString sectors = "SECTOR21, SECTOR22, SECTOR23, SECTOR31, SECTOR42, SECTOR44, SECTOR48, SECTOR51, "
                                "SECTOR52, SECTOR53, SECTOR54, SECTOR55, SECTOR56, SECTOR61, SECTOR62, SECTOR71, "
                                "SECTOR72, SECTOR81";
        // The value does not appear in the geography query, and the table name is matched in lower
        // case too.
        QTest::newRow("geography") << "04000US06" << "dd_georef" << "GEO_ID"
                                   << "select geo_id from dd_georef where geotype = '01'";
        QTest::newRow("valid value") << "A" << "DD_VALIDVAL" << "CONKB"
                                     << "select " + sectors + ", ADV, BDG, JXW, IA, Quodd, GRN, PVW from DD_VALIDVAL "
                                        "where fldname = 'CONKB' and fldvalue = 'A'";
        // The NAICS tables lead with INDLEVEL, and the 1997 table carries only four programme
        // columns.
        QTest::newRow("naics 2002") << "336" << "DD_NAICS2002" << "NAICS2002"
                                    << "select INDLEVEL, " + sectors + ", ADV, BDG, JXW, IA, Quodd, GRN, PVW from "
                                       "DD_NAICS2002 where NAICS2002 = '336'";
        QTest::newRow("naics 1997") << "452" << "DD_NAICS1997" << "NAICS1997"
                                    << "select INDLEVEL, ADV, BDG, JXW, PVW from DD_NAICS1997 where NAICS1997 = '452'";
        QTest::newRow("field, quote doubled") << "O'HARE" << "DD_FIELD" << "Fldname"
                                              << "select " + sectors + ", JXW, IA, Quodd, GRN, PVW from DD_FIELD where "
                                                 "Fldname = 'O''HARE'";
        // Products drop SECTOR23 from the sector list and read PLEVEL under the name INDLEVEL, so
        // their answer is laid out like the NAICS ones.
        QString productSectors = sectors;
        productSectors.remove("SECTOR23, ");
        QTest::newRow("products") << "3111000" << "DD_PRODSERV" << "PSCODE"
                                  << "select PLEVEL as INDLEVEL, " + productSectors + ", IA, PVW from DD_PRODSERV where "
                                     "PSCODE = '3111000'";
        // A table without a column list gives an empty query.
        QTest::newRow("other table") << "x" << "DD_UNITS" << "code" << QString();
    }
    void queries()
    {
        QFETCH(QString, value);
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QString, sql);
        QCOMPARE(ProgramCodesSQL(value, table, field), sql);
    }

    void answers_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("answer");
        const QString five = "'PV','JX','TL','QD','GR'";
        // Each answer is a code prefix, then the quoted programme list, a '!', and for products a
        // quoted sector list after it.
        QTest::newRow("nation") << "01000US" << "DD_GEOREF" << "GEO_ID" << "0000" + five + "!";
        QTest::newRow("all island areas") << "04000IA" << "DD_GEOREF" << "GEO_ID" << "0000" + five + "!";
        // Puerto Rico and a county pattern under 72 answer 'IA' alone, and commercial regions
        // answer 'WZ'. The nation, island areas, state 56, census regions and the state pattern
        // answer the five-programme list.
        QTest::newRow("Puerto Rico") << "04000US72" << "DD_GEOREF" << "GEO_ID" << "0000'IA'!";
        QTest::newRow("state 56") << "04000US56" << "DD_GEOREF" << "GEO_ID" << "0000" + five + "!";
        QTest::newRow("commercial regions") << "E2000US%" << "DD_GEOREF" << "GEO_ID" << "0000'WZ'!";
        QTest::newRow("census regions") << "02000US%" << "DD_GEOREF" << "GEO_ID" << "0000" + five + "!";
        QTest::newRow("county pattern of 72") << "05000US72%" << "DD_GEOREF" << "GEO_ID" << "0000'IA'!";
        QTest::newRow("state pattern") << "04000US%" << "DD_GEOREF" << "GEO_ID" << "0000" + five + "!";
        // A programme named twice in the row stays twice in the answer, as TL does here.
        QTest::newRow("naics 2002, TL twice") << "336" << "DD_NAICS2002" << "NAICS2002" << "3103'TL','PV','TL'!";
        QTest::newRow("naics 1997 keeps 45") << "452" << "DD_NAICS1997" << "NAICS1997" << "4503'TL'!";
        QTest::newRow("naics 1997 flags") << "4521" << "DD_NAICS1997" << "NAICS1997" << "4504'TL','JX','TL'!";
        QTest::newRow("product with sectors") << "3111000" << "DD_PRODSERV" << "PSCODE" << "0007'TL'!'31','42'";
        QTest::newRow("island product") << "IA00001" << "DD_PRODSERV" << "PSCODE" << "0007'IA'!";
        // A product row without a level still answers 0000, with its sectors.
        QTest::newRow("product without level") << "NOLEVEL" << "DD_PRODSERV" << "PSCODE" << "0000'TL'!'31'";
        QTest::newRow("construction") << "A" << "DD_VALIDVAL" << "CONKB" << "0000'TL'!";
        // Field answers carry a three-digit prefix, not four.
        QTest::newRow("field") << "EMP" << "DD_FIELD" << "Fldname" << "000'TL','GR'!";
        // With no row the answer is 0000'XX'!, and a quote in the value does not break the query.
        QTest::newRow("no row") << "999" << "DD_NAICS2002" << "NAICS2002" << "0000'XX'!";
        QTest::newRow("quoted value without row") << "O'Neil" << "DD_NAICS2002" << "NAICS2002" << "0000'XX'!";
    }
    void answers()
    {
        QFETCH(QString, value);
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QString, answer);
        QCOMPARE(GetProgramCodes(value, table, field), answer);
    }

    void fieldWithoutProgrammeIsToldAndCountsAsCensus()
    {
        // The button answer is queued before the call, so the message box for a field without a
        // programme does not wait. The field then answers as 'TL' alone.
        DialogResponder::instance().answerButton(vbOK);
        QCOMPARE(GetProgramCodes("NOPROG", "DD_FIELD", "Fldname"), QString("000'TL'!"));
        QCOMPARE(DialogResponder::instance().shown().size(), 1);
        QCOMPARE(DialogResponder::instance().shown().first().prompt, QString("No program set for field: NOPROG"));
    }

    void commonPrograms_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("common");
        // Each item of the first list is written once for every equal item of the second, in the
        // first list's order: PV matches one PV and TL matches two TLs, giving 'PV','TL','TL'.
        QTest::newRow("order of the first") << "'PV','JX','TL','QD','GR'" << "'TL','PV','TL'" << "'PV','TL','TL'";
        QTest::newRow("none") << "'IA'" << "'TL','PV'" << "";
        QTest::newRow("empty first") << "" << "'TL'" << "";
        QTest::newRow("empty second") << "'TL'" << "" << "";
        // Items compare with case, so 'tl' and 'TL' differ.
        QTest::newRow("case counts") << "'tl'" << "'TL'" << "";
        // Each of the first list's two TLs matches the second list's one TL, so both stay.
        QTest::newRow("duplicates kept") << "'TL','TL'" << "'TL'" << "'TL','TL'";
    }
    void commonPrograms()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, common);
        QCOMPARE(GetCommonPrograms(first, second), common);
    }
};

NELBO_TEST_MAIN(TestProgramCodes)
#include "tst_programcodes.moc"
