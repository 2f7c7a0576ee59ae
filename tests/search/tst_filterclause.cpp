// The filter compilation (programmes common to the active filters, the level and sector of
// the industry or product) and the catalogue clause built from the search selection.

#include "searchfixture.h"

#include "platform/win/dialogresponder.h"
#include "search/catalogueclause.h"
#include "search/filtercompile.h"

using namespace nelbo;

namespace {

// Shorthand for the shared search selection that every case sets and reads.
DataSet02Selection& sel()
{
    return frmDataSet02Selection;
}

// Sets the chosen code and whether it is an industry, gives the picker state the table and column,
// and stores the table without its first three characters as the selection's file name:
// DD_NAICS2002 becomes NAICS2002.
void chooseIndustry(const QString& code, const QString& table, const QString& column, bool industry)
{
    sel().IndCode = code;
    sel().IndProdFlag = industry;
    frmIndProdState.NaicsFileName = table;
    frmIndProdState.NaicsFldName = column;
    sel().NaicsFileName = table.mid(3);
}

} // namespace

// Dictionaries are installed once; the search state is reset before each case, and the
// DialogResponder's queued answers and shown dialogs are cleared after it, so rows do not see each
// other's state.
class TestFilterClause : public QObject {
    Q_OBJECT
    test::TempFolder folder;

private slots:
    void initTestCase() { test::installSearchDictionaries(folder.file(QStringLiteral("Auxil"))); }
    void init() { test::resetSearchState(); }
    void cleanup() { DialogResponder::instance().clear(); }

    // CompileProgramCode sets ProgCode to the programmes the active filters have in common, as a
    // quoted list, or to 'XX' when they share none or a chosen code has no row; for an industry or
    // product it also sets the sector and level. With nothing chosen ProgCode stays empty.
    void compilation_data()
    {
        QTest::addColumn<QString>("geo");
        QTest::addColumn<QString>("ind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("industry");
        QTest::addColumn<QString>("dataType");
        QTest::addColumn<QString>("dataItem");
        QTest::addColumn<QString>("progCode");
        QTest::addColumn<QString>("sector");
        QTest::addColumn<int>("level");
        // A geography alone changes neither the sector nor the level.
        QTest::newRow("state alone") << "04000US06" << "" << "" << "" << true << "" << "" << "'PV','JX','TL','QD','GR'"
                                     << "" << 9;
        QTest::newRow("nation and industry") << "01000US" << "336" << "DD_NAICS2002" << "NAICS2002" << true << "" << ""
                                             << "'PV','TL','TL'" << "31" << 3;
        QTest::newRow("industry alone") << "" << "336" << "DD_NAICS2002" << "NAICS2002" << true << "" << ""
                                        << "'TL','PV','TL'" << "31" << 3;
        QTest::newRow("no programme in common") << "04000US72" << "42" << "DD_NAICS2002" << "NAICS2002" << true << ""
                                                << "" << "'XX'" << "42" << 2;
        // A product spanning two sectors stores them as a quoted list, '31','42', which
        // BuildSQLWhere turns into sector in (...).
        QTest::newRow("product of two sectors") << "" << "3111000" << "DD_PRODSERV" << "PSCODE" << false << "" << ""
                                                << "'TL'" << "'31','42'" << 7;
        // Under NAICS1997 the industry 452 is expected in sector 44, the stored form of 45.
        QTest::newRow("naics 1997 sector folds") << "" << "452" << "DD_NAICS1997" << "NAICS1997" << true << "" << ""
                                                 << "'TL'" << "44" << 3;
        // The construction code A from DD_VALIDVAL sets sector 00 and level 0.
        QTest::newRow("construction") << "" << "A" << "DD_VALIDVAL" << "CONKB" << true << "" << "" << "'TL'" << "00" << 0;
        // A code with no row sets level 0; the industry still gets sector 00, but the product gets
        // none.
        QTest::newRow("industry without row") << "" << "999" << "DD_NAICS2002" << "NAICS2002" << true << "" << ""
                                              << "'XX'" << "00" << 0;
        QTest::newRow("product without row") << "" << "999" << "DD_PRODSERV" << "PSCODE" << false << "" << "" << "'XX'"
                                             << "" << 0;
        QTest::newRow("dimension and item") << "" << "" << "" << "" << true << "OPTAX" << "EMP" << "'TL'" << "" << 9;
        QTest::newRow("nothing") << "" << "" << "" << "" << true << "" << "" << "" << "" << 9;
    }
    void compilation()
    {
        QFETCH(QString, geo);
        QFETCH(QString, ind);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(bool, industry);
        QFETCH(QString, dataType);
        QFETCH(QString, dataItem);
        sel().GeoCode = geo;
        chooseIndustry(ind, table, column, industry);
        sel().dataType = dataType;
        sel().DataItem = dataItem;
        sel().NaicsLevel = 9; // kept when no industry or product is chosen
        CompileProgramCode();
        QTEST(frmDataSet02State.ProgCode, "progCode");
        QTEST(sel().Sector(), "sector");
        QTEST(int(sel().NaicsLevel), "level");
    }

    // CheckIA appends a test on the eighth character of the file name for the island-area state
    // codes 60, 66, 69, 72 and 78, each with its own letter; any other state, such as 06, leaves
    // the clause unchanged.
    void islandTest_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("appended");
        QTest::newRow("60") << 60 << " and (mid$(cshrtname,8,1) = 'A')";
        QTest::newRow("66") << 66 << " and (mid$(cshrtname,8,1) = 'G')";
        QTest::newRow("69") << 69 << " and (mid$(cshrtname,8,1) = 'N')";
        QTest::newRow("72") << 72 << " and (mid$(cshrtname,8,1) = 'P')";
        QTest::newRow("78") << 78 << " and (mid$(cshrtname,8,1) = 'V')";
        QTest::newRow("06") << 6 << "";
    }
    void islandTest()
    {
        QFETCH(int, state);
        QFETCH(QString, appended);
        QString where = "(stflag=-1)";
        // CheckIA both returns the clause and rewrites the string it is given, so both are
        // compared.
        QCOMPARE(CheckIA(where, short(state)), "(stflag=-1)" + appended);
        QCOMPARE(where, "(stflag=-1)" + appended);
    }

    // BuildSQLWhere joins with and the geography flag, the industry or product term, the files
    // holding the data item, the dimension and the history flag. Without a geography the clause
    // starts with a blank; with nothing chosen it is empty.
    void clause_data()
    {
        QTest::addColumn<QString>("geo");
        QTest::addColumn<QString>("ind");
        QTest::addColumn<bool>("industry");
        QTest::addColumn<QString>("naicsFile");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("sector");
        QTest::addColumn<QString>("dataType");
        QTest::addColumn<QString>("dataItem");
        QTest::addColumn<bool>("history");
        QTest::addColumn<QString>("clause");
        // Adds a row where only the geography code is set.
        auto geo = [](const char* name, const char* code, const char* clause) {
            QTest::newRow(name) << code << "" << true << "" << 0 << "" << "" << "" << false << clause;
        };
        // The geography code's leading characters pick the flag: 010 the nation, 040 states, 050
        // counties, 020 census and E20 commercial regions, 310 micro, 314 divisions, 320 metro,
        // 330 CSA and 860 ZIP codes.
        geo("nation", "01000US", "(usflag=-1)");
        geo("state", "04000US06", "(stflag=-1)");
        geo("Puerto Rico", "04000US72", "(stflag=-1) and (mid$(cshrtname,8,1) = 'P')");
        // Among state codes, 80 gives the offshore flag and 92 the census region flag; island
        // codes also get their CheckIA letter, while 04000IA, all island areas, gets only the
        // state flag.
        geo("offshore", "04000US80", "(offflag=-1)");
        geo("region as state", "04000US92", "(cenregionflag=-1)");
        geo("all island areas", "04000IA", "(stflag=-1)");
        geo("counties of 72", "05000US72%", "(cntyflag=-1) and (mid$(cshrtname,8,1) = 'P')");
        geo("all counties", "05000US%", "(cntyflag=-1)");
        // A consolidated city adds no geography term, leaving the clause empty.
        geo("consolidated city", "17000US0100124", "");
        geo("place of Guam", "E6000US6600100", "(placeflag=-1) and (mid$(cshrtname,8,1) = 'G')");
        geo("csa", "33000US104", "(csaflag=-1)");
        geo("metro", "32000US41860", "(mesaflag=-1)");
        geo("micro", "31000US12345", "(misaflag=-1)");
        geo("division", "31400US35004", "(mdflag=-1)");
        geo("census region", "02000US4", "(cenregionflag=-1)");
        geo("commercial region", "E2000US1", "(comregionflag=-1)");
        geo("zip", "86000US20001", "(zipflag=-1)");
        geo("state with letters", "04000USAB", "(stflag=-1)");
        // An industry adds naicsver equal to NaicsFileName, its sector or 00, and the flag column
        // for its level: naics2 for level 2.
        QTest::newRow("naics 42") << "" << "42" << true << "NAICS2002" << 2 << "42" << "" << "" << false
                                  << " naicsver = 'NAICS2002' and (sector in ('42','00') and naics2=-1)";
        QTest::newRow("naics 42 in California") << "04000US06" << "42" << true << "NAICS2002" << 2 << "42" << "" << ""
                                                << false
                                                << "(stflag=-1) and naicsver = 'NAICS2002' and (sector in ('42','00') "
                                                   "and naics2=-1)";
        // The sector 45 is stored as 44, so the clause names 44.
        QTest::newRow("naics 1997 of 45") << "" << "4521" << true << "NAICS1997" << 4 << "45" << "" << "" << false
                                          << " naicsver = 'NAICS1997' and (sector in ('44','00') and naics4=-1)";
        // Without a code, a level with sector __ gives only that level's flag.
        QTest::newRow("any sector") << "" << "" << true << "" << 3 << "__" << "" << "" << false << " (naics3=-1)";
        // Level 9 adds no industry term, leaving only the geography.
        QTest::newRow("industry level 9") << "04000US06" << "123" << true << "NAICS2002" << 9 << "12" << "" << ""
                                          << false << "(stflag=-1)";
        // A product whose sector is one quoted code gives sector =, a list gives sector in, and no
        // sector gives only the prodN flag for level N.
        QTest::newRow("product of one sector") << "" << "311100" << false << "" << 6 << "'31'" << "" << "" << false
                                               << " (sector = '31' and prod6=-1)";
        QTest::newRow("product of two sectors") << "" << "3111000" << false << "" << 6 << "'31','42'" << "" << "" << false
                                                << " (sector in ('31','42') and prod6=-1)";
        QTest::newRow("product level 10") << "" << "x" << false << "" << 10 << "'31'" << "" << "" << false
                                          << " (sector = '31' and prod10=-1)";
        QTest::newRow("product without sector") << "" << "IA00001" << false << "" << 7 << "" << "" << "" << false
                                                << " (prod7=-1)";
        // A data item adds the files that hold it; when none do, (1=0) makes the clause match no
        // file.
        QTest::newRow("construction, item CONKB") << "04000US06" << "A" << true << "VALIDVAL" << 0 << "00" << ""
                                                  << "CONKB" << false << "(stflag=-1) and (cshrtname in ('TL0223I1'))";
        QTest::newRow("item held by two files") << "" << "" << true << "" << 0 << "" << "" << "EMP" << false
                                                << " (cshrtname in ('TL0200A1', 'TL0231I5'))";
        QTest::newRow("item no file holds") << "04000US06" << "" << true << "" << 0 << "" << "" << "PAYANN" << false
                                            << "(stflag=-1) and (1=0)";
        QTest::newRow("history alone") << "" << "" << true << "" << 0 << "" << "" << "" << true << " (yrhist=-1)";
        // A dimension may sit in rtype, xtab1 or xtab2, so all three are tried.
        QTest::newRow("dimension and history") << "" << "" << true << "" << 0 << "" << "OPTAX" << "" << true
                                               << " ((rtype = 'OPTAX') or (xtab1 = 'OPTAX') or (xtab2 = 'OPTAX')) and "
                                                  "(yrhist=-1)";
        QTest::newRow("nothing") << "" << "" << true << "" << 0 << "" << "" << "" << false << "";
    }
    void clause()
    {
        QFETCH(QString, geo);
        QFETCH(QString, ind);
        QFETCH(bool, industry);
        QFETCH(QString, naicsFile);
        QFETCH(int, level);
        QFETCH(QString, sector);
        QFETCH(QString, dataType);
        QFETCH(QString, dataItem);
        QFETCH(bool, history);
        sel().GeoCode = geo;
        sel().IndCode = ind;
        sel().IndProdFlag = industry;
        sel().NaicsFileName = naicsFile;
        sel().NaicsLevel = short(level);
        sel().setSector(sector);
        sel().dataType = dataType;
        sel().DataItem = dataItem;
        sel().HistFlag = history;
        BuildSQLWhere();
        QTEST(sel().SQLWhere, "clause");
    }

    // A product at level 4 brings up a message naming the code and level, and the clause is then
    // built as for level 5.
    void wrongProductLevelIsToldAndReadAsFive()
    {
        sel().IndCode = "3111";
        sel().NaicsLevel = 4;
        sel().setSector("'31'");
        // The OK answer is queued before the call so the message is answered without waiting.
        DialogResponder::instance().answerButton(vbOK);
        BuildSQLWhere();
        QCOMPARE(sel().SQLWhere, QString(" (sector = '31' and prod5=-1)"));
        QCOMPARE(DialogResponder::instance().shown().first().prompt,
                 QString("Product level set wrong.  Check plevel in ProdServ for code: 3111\r\nlevel: 4"));
    }

    // DataItemFilesSQL matches field names that start with the item, with quotes doubled as in
    // O''HARE, and adds an exact match on the item when a field name is given.
    void dataItemQuery_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("sql");
        QTest::newRow("with field name") << "EMP" << "NAICS2002"
                                         << "Select cshrtname from DD_CDAFFFILEFLD where fldname like 'EMP%' and fldname "
                                            "like 'EMP'";
        QTest::newRow("without") << "EMP" << "" << "Select cshrtname from DD_CDAFFFILEFLD where fldname like 'EMP%'";
        QTest::newRow("quote") << "O'HARE" << "" << "Select cshrtname from DD_CDAFFFILEFLD where fldname like 'O''HARE%'";
    }
    void dataItemQuery()
    {
        QFETCH(QString, item);
        QFETCH(QString, fieldName);
        QTEST(DataItemFilesSQL(item, fieldName), "sql");
    }
};

NELBO_TEST_MAIN(TestFilterClause)
#include "tst_filterclause.moc"
