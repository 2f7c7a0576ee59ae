// The Jet SQL dialect: how texts translate, Jet's functions and Like, and every distinct SQL
// text the program builds, run on small fixture databases made here (dictionaries, linked
// tables, a data table), checking the rows each returns.

#include "testsupport.h"
#include "fixture.h"

#include "platform/jet/catalog.h"
#include "platform/jet/connection.h"
#include "platform/jet/dialect.h"
#include "platform/jet/jetlike.h"
#include "platform/jet/recordset.h"

using namespace nelbo;
using namespace nelbo::jet;

namespace {

ColumnDef text(const char* name, long size = 20)
{
    return {QString::fromLatin1(name), adVarWChar, size};
}
ColumnDef yesNo(const char* name)
{
    return {QString::fromLatin1(name), adBoolean, 0};
}
ColumnDef number(const char* name)
{
    return {QString::fromLatin1(name), adInteger, 0};
}

// Rows as "a|b;c|d", each field as the program reads it in text.
QString rowsOf(const ConnectionPtr& conn, const QString& sql)
{
    auto rs = Recordset::create();
    rs->Open(sql, conn, adOpenStatic, adLockReadOnly);
    QStringList rows;
    for (; !rs->EOF(); rs->MoveNext()) {
        QStringList fields;
        for (int i = 0; i < rs->fieldCount(); ++i)
            fields.append(rs->text(i));
        rows.append(fields.join(QLatin1Char('|')));
    }
    return rows.join(QLatin1Char(';'));
}

} // namespace

class tst_dialect : public QObject {
    Q_OBJECT

    test::TempFolder m_folder;
    QHash<QString, ConnectionPtr> m_db;

    void makeDictionaries()
    {
        auto dd = test::createDatabase(m_folder.file(QStringLiteral("dd.mdb")));
        m_db.insert(QStringLiteral("dd"), dd);
        CreateTable(dd, "DD_NAICS2002", {text("NAICS2002", 6), text("LONG_TTL", 120), text("SHORT_TTL", 60), text("INDLEVEL", 1), text("PARENT", 6)});
        CreateTable(dd, "DD_NAICS1997", {text("NAICS1997", 6), text("LONG_TTL", 120)});
        CreateTable(dd, "DD_NAICS2003", {text("NAICS2003", 6), text("LONG_TTL", 120)});
        CreateTable(dd, "DD_PUBSER", {text("Series", 1), text("LongTitl", 60)});
        CreateTable(dd, "DD_SURVINSTPAR", {text("Program", 2), text("SurvName", 60), text("PARINSTNAME", 10)});
        CreateTable(dd, "DD_SYMBOLS", {text("Symbol", 4), text("LSCName", 60)});
        CreateTable(dd, "DD_MATFUEL", {text("MFCode", 6), text("LSCName", 60)});
        CreateTable(dd, "DD_UNITS", {text("UOMCode", 2), text("UOMText", 20)});
        CreateTable(dd, "DD_VALIDVAL", {text("FldName", 12), text("FldValue", 6), text("LSCName", 60), yesNo("Sector31"), yesNo("Sector42")});
        CreateTable(dd, "DD_PRODSERV", {text("PSCODE", 10), text("LSCNAME", 60), text("parent", 10), text("BLFlag", 1), yesNo("Sector31"), yesNo("IA"), text("PLEVEL", 1), text("FLDNAME", 12)});
        CreateTable(dd, "DD_FOOTNOTES", {text("FootID", 4), text("FootText", 60)});
        CreateTable(dd, "DD_FIELD", {text("fldname", 12), text("colhead", 60), text("FldType", 1), text("stubfile", 20)});
        CreateTable(dd, "DD_CDAFFFILEFLD", {text("fldname", 12), text("colhead", 60), yesNo("showrow"), text("cshrtname", 12)});
        CreateTable(dd, "DD_GEOREF", {text("GEO_ID", 16), text("TITLE1", 60), text("TITLE2", 60), text("TITLE3", 60), text("TEXTDEF"), text("MAPDEF"),
                                      number("POP2002"), number("POP1997"), text("GEOTYPE", 2), text("ST", 2), text("COUNTY", 3), text("PLACE", 5),
                                      text("MSA", 5), text("MD", 5), text("CSA", 3)});
        CreateTable(dd, "DD_ZIPREF", {text("GEO_ID", 16), text("TITLE1", 60), text("TITLE2", 60), text("TITLE3", 60)});
        QList<ColumnDef> catalogue{text("cshrtname", 12), text("cdnum", 8), text("sector", 2)};
        for (const char* flag : {"usflag", "stflag", "cntyflag", "conscity", "offflag", "placeflag", "csaflag", "mesaflag", "misaflag", "mdflag",
                                 "cenregion", "comregion", "zipflag", "naics2", "naics3", "naics4", "naics5", "naics6", "prod5", "prod6",
                                 "prod7", "prod8", "prod10"})
            catalogue.append(yesNo(flag));
        catalogue << text("series", 1) << text("program", 2) << text("availprd", 1) << text("longname", 80) << text("progress", 1);
        CreateTable(dd, "DD_CDAFFFILE", catalogue);
        CreateTable(dd, "HELPFile", {text("formname", 20), text("controlname", 40), number("MapId")});
        CreateTable(dd, "HELPFileVKD", {text("formname", 20), text("controlname", 40), number("MapId")});
        CreateTable(dd, "HTMLFile", {text("idxname", 40), text("dirname", 20), text("filename", 20)});
        CreateTable(dd, "footnote", {text("prodline", 10), text("lngtext", 60)});
        test::run(dd, {
            "insert into DD_NAICS2002 values ('31-33', 'Manufacturing', 'Mfg', '2', '')",
            "insert into DD_NAICS2002 values ('42', 'Wholesale Trade', 'Wholesale', '2', '')",
            "insert into DD_NAICS2002 values ('42', 'Wholesale Trade', 'Wholesale', '2', '')",
            "insert into DD_NAICS2002 values ('11', 'Agriculture', 'Agri', '2', '')",
            "insert into DD_NAICS2002 values ('95', 'Auxiliaries', 'Aux', '2', '')",
            "insert into DD_NAICS2002 values ('311', 'Food Manufacturing', 'Food', '3', '31-33')",
            "insert into DD_NAICS2002 values ('3111', 'Animal Food', 'Animal food', '4', '311')",
            "insert into DD_NAICS2002 values ('423', 'Merchant Wholesalers', 'Merchants', '3', '42')",
            "insert into DD_NAICS1997 values ('42', 'Wholesale')",
            "insert into DD_NAICS1997 values ('31', 'Mfg')",
            "insert into DD_NAICS2003 values ('44', 'Retail')",
            "insert into DD_PUBSER values ('B', 'Bridge')",
            "insert into DD_PUBSER values ('a', 'Area')",
            "insert into DD_SURVINSTPAR values ('TL', 'Trade', 'P1')",
            "insert into DD_SURVINSTPAR values ('JX', 'Jobs', 'P2')",
            "insert into DD_SYMBOLS values ('S', 'Suppressed')",
            "insert into DD_SYMBOLS values ('D', 'Withheld')",
            "insert into DD_SYMBOLS values ('(X)', 'Not applicable')",
            "insert into DD_MATFUEL values ('200', 'Coal')",
            "insert into DD_MATFUEL values ('100', 'Oil')",
            "insert into DD_UNITS values ('T', 'Tons')",
            "insert into DD_UNITS values ('G', 'Gallons')",
            "insert into DD_VALIDVAL values ('RACE_GROUP', '2', 'Black', False, True)",
            "insert into DD_VALIDVAL values ('RACE_GROUP', '1', 'White', True, True)",
            "insert into DD_VALIDVAL values ('GEOTYPE', '02', 'State', True, True)",
            "insert into DD_VALIDVAL values ('geotype', '01', 'Nation', True, False)",
            "insert into DD_VALIDVAL values ('OPTAX', 'A', 'All', True, False)",
            "insert into DD_PRODSERV values ('3100', 'Mfg products', '', '1', True, False, '5', 'COMMLINE')",
            "insert into DD_PRODSERV values ('3110', 'Food products', '3100', '0', False, False, '6', 'COMMLINE')",
            "insert into DD_PRODSERV values ('3120', 'Beverages', '3100', '0', False, False, '6', 'MRCHLINE')",
            "insert into DD_PRODSERV values ('4200', 'Wholesale lines', '', '1', False, True, '5', 'REVLINE')",
            "insert into DD_PRODSERV values ('4210', 'Durables', '4200', '1', False, False, '6', 'REVLINE')",
            "insert into DD_FOOTNOTES values ('2', 'Second')",
            "insert into DD_FOOTNOTES values ('1', 'First')",
            "insert into DD_FIELD values ('EMP', 'Employees', 'N', 'DD_EMP')",
            "insert into DD_FIELD values ('EMPF', 'Employees flag', 'F', null)",
            "insert into DD_FIELD values ('ESTAB', 'Establishments', 'N', null)",
            "insert into DD_FIELD values ('ESTAB', 'Establishments', 'N', null)",
            "insert into DD_CDAFFFILEFLD values ('GEOTYPE', 'Geography type', True, 'TL0200A1')",
            "insert into DD_CDAFFFILEFLD values ('NAICS2002', 'Industry', True, 'TL0200A1')",
            "insert into DD_CDAFFFILEFLD values ('EMP', 'Employees', False, 'TL0200A1')",
            "insert into DD_CDAFFFILEFLD values ('GEOTYPE', 'Geography type', True, 'JX0200A1')",
            "insert into DD_GEOREF values ('01000US', 'United States', 'US', 'United States', null, null, 288000000, 272000000, '01', '', '', '', '', '', '')",
            "insert into DD_GEOREF values ('04000US01', 'Alabama', 'AL', 'Alabama', 'x', 'm01', 4500000, 4300000, '02', '01', '', '', '', '', '')",
            "insert into DD_GEOREF values ('04000US60', 'American Samoa', 'AS', 'American Samoa', null, null, 57000, 50000, '02', '60', '', '', '', '', '')",
            "insert into DD_GEOREF values ('05000US01001', 'Autauga County', 'AL', 'Autauga', null, null, 44000, 40000, '03', '01', '001', '', '33860', '', '388')",
            "insert into DD_GEOREF values ('05000US01003', 'Baldwin County', 'AL', 'Baldwin', null, null, 150000, 140000, '03', '01', '003', '', '19300', '', '')",
            "insert into DD_GEOREF values ('E6000US0100124', 'Abbeville', 'AL', 'Abbeville', null, null, 3000, 3100, '05', '01', '001', '00124', '', '', '')",
            "insert into DD_GEOREF values ('E6000US6000100', 'Pago Pago', 'AS', 'Pago Pago', null, null, 4000, 4100, '05', '60', '', '00100', '', '', '')",
            "insert into DD_GEOREF values ('02000US1', 'Northeast', '', 'Northeast', null, null, 54000000, 51000000, '12', '', '', '', '', '', '')",
            "insert into DD_GEOREF values ('32000US33860', 'Montgomery, AL Metro', '', 'Montgomery', null, null, 350000, 330000, '08', '01', '', '', '33860', '', '388')",
            "insert into DD_ZIPREF values ('86000US35004', '35004', 'Moody', 'AL')",
            "insert into DD_ZIPREF values ('86000US01001', '01001', 'Agawam', 'MA')",
            "insert into DD_CDAFFFILE (cshrtname, cdnum, sector, usflag, stflag, naics2, series, program, availprd, longname, progress) "
            "values ('TL0200A1', '3', '00', True, True, True, 'A', 'TL', '1', 'Trade by state', '1')",
            "insert into DD_CDAFFFILE (cshrtname, cdnum, sector, usflag, stflag, naics2, series, program, availprd, longname, progress) "
            "values ('TL0231PA1', ' ', '31', False, True, False, 'I', 'TL', '0', 'Trade, manufacturing', '3')",
            "insert into DD_CDAFFFILE (cshrtname, cdnum, sector, usflag, series, program, longname, progress) "
            "values ('JX0242A1', null, '42', True, 'A', 'JX', 'Jobs, wholesale', '2')",
            "insert into HELPFile values ('frmMain', 'frmMain_Open', 100)",
            "insert into HELPFile values ('frmMain', 'frmMain_Exit', 101)",
            "insert into HELPFile values ('frmSort', 'frmSort_OK', 200)",
            "insert into HELPFileVKD values ('frmMain', 'frmMain_Open', 900)",
            "insert into HTMLFile values ('introductiontovkd', 'intro', 'vkd.htm')",
            "insert into HTMLFile values ('Nelbo02Frequently_Asked_Questions', 'faq', 'faq.htm')",
            "insert into footnote values ('311', 'Food note')",
        });

        // Survey instruments in three files: the holder links the other two (as start-up does).
        auto sect = test::createDatabase(m_folder.file(QStringLiteral("DD_SURVINSTSECT.mdb")));
        CreateTable(sect, "DD_SURVINSTSECT", {text("SECTOR", 2), text("INSTNAME", 10)});
        test::run(sect, {"insert into DD_SURVINSTSECT values ('42', 'I1')", "insert into DD_SURVINSTSECT values ('31', 'I2')",
                         "insert into DD_SURVINSTSECT values ('44', 'i3')", "insert into DD_SURVINSTSECT values ('42', 'I1')"});
        auto inst = test::createDatabase(m_folder.file(QStringLiteral("DD_SURVINST.mdb")));
        CreateTable(inst, "DD_SURVINST", {text("INSTNAME", 10), text("PARINSTNAME", 10)});
        test::run(inst, {"insert into DD_SURVINST values ('I1', 'P1')", "insert into DD_SURVINST values ('I2', 'P2')",
                         "insert into DD_SURVINST values ('I3', 'p1')"});
        sect->Close();
        LinkTable(m_folder.file(QStringLiteral("DD_SURVINSTSECT.mdb")), QStringLiteral("DD_SURVINST"), m_folder.file(QStringLiteral("DD_SURVINST.mdb")));
        LinkTable(m_folder.file(QStringLiteral("DD_SURVINSTSECT.mdb")), QStringLiteral("DD_SURVINSTPAR"), m_folder.file(QStringLiteral("dd.mdb")));
        sect->Open(m_folder.file(QStringLiteral("DD_SURVINSTSECT.mdb")), adModeRead);
        m_db.insert(QStringLiteral("sect"), sect);

        // Value synonyms with the NAICS 2002 table linked in.
        auto valsyn = test::createDatabase(m_folder.file(QStringLiteral("DD_VALSYN.mdb")));
        CreateTable(valsyn, "DD_VALSYN", {text("VAL_SYNONYM", 60), text("NAICS2002", 6)});
        test::run(valsyn, {"insert into DD_VALSYN values ('Sawmills', '311')", "insert into DD_VALSYN values ('Brokers', '425')"});
        valsyn->Close();
        LinkTable(m_folder.file(QStringLiteral("DD_VALSYN.mdb")), QStringLiteral("DD_NAICS2002"), m_folder.file(QStringLiteral("dd.mdb")));
        valsyn->Open(m_folder.file(QStringLiteral("DD_VALSYN.mdb")), adModeRead);
        m_db.insert(QStringLiteral("valsyn"), valsyn);
    }

    void makeDataFile()
    {
        auto data = test::createDatabase(m_folder.file(QStringLiteral("TL0200A1.mdb")));
        m_db.insert(QStringLiteral("data"), data);
        CreateTable(data, "TL0200A1", {text("GEO_ID", 16), text("GEOTYPE", 2), text("ST", 2), text("COUNTY", 3), text("NAICS2002", 6),
                                       text("ZIPCODE", 5), text("PSCODE", 10), text("PRODTYPE", 1), text("BROAD", 1), text("OPTAX", 2),
                                       number("EMP")});
        CreateTable(data, "QuickRpt", {text("Code", 6), number("Value")});
        test::run(data, {
            "insert into TL0200A1 values ('01000US', '01', '', '', '31-33', null, '00000001', '1', '1', '00', 100)",
            "insert into TL0200A1 values ('04000US01', '02', '01', '', '311', null, '00000000', '2', '0', 'A', 50)",
            "insert into TL0200A1 values ('04000US01', '02', '01', '', '42', null, '311000', '1', '1', '99', 30)",
            "insert into TL0200A1 values ('05000US01001', '03', '01', '001', '3111', null, '31100', '2', '0', 'a', 10)",
            "insert into TL0200A1 values ('86000US35004', '14', '01', '', '42', '35004', '4210', '1', '0', '01', 5)",
            "insert into TL0200A1 values ('86000US35010', '14', '01', '', '423', '35010', '42', '1', '0', '01', 6)",
            "insert into TL0200A1 values ('86000US36104', '14', '01', '', '11', '36104', '4200', '1', '1', null, 7)",
            "insert into TL0200A1 values ('E2000US72001', '13', '72', '', '11', null, '3110', '1', '0', null, 2)",
            "insert into TL0200A1 values ('04000US72', '16', '72', '', '42', null, '3120', '2', '0', null, 1)",
            "insert into QuickRpt values ('A', 1)",
            "insert into QuickRpt values ('B', 2)",
        });
    }

private slots:
    void initTestCase()
    {
        makeDictionaries();
        makeDataFile();
    }

    void translation_data()
    {
        QTest::addColumn<QString>("jet");
        QTest::addColumn<QString>("sqlite");
        QTest::newRow("delete * from") << "delete * from QuickRpt" << "delete from QuickRpt";
        QTest::newRow("True and False") << "where a = TRUE or b = false" << "where a = -1 or b = 0";
        QTest::newRow("a column named like True stays") << "select t.True from t" << "select t.True from t";
        QTest::newRow("DistinctRow") << "select distinctrow a from t" << "select a from t";
        QTest::newRow("Top n") << "select top 5 a from t order by a" << "select a from t order by a LIMIT 5";
        QTest::newRow("Top n in a subquery") << "select * from (select top 2 a from t) where a > 1"
                                             << "select * from (select a from t LIMIT 2) where a > 1";
        QTest::newRow("len compared with a quoted number") << "where len(x) = '2' or instr(x,'-')"
                                                           << "where jet_len(x) = 2 or jet_instr(x,'-')";
        QTest::newRow("a quoted number on the left") << "where '6' <= len(x)" << "where 6 <= jet_len(x)";
        QTest::newRow("a quoted number beside a text stays quoted") << "where mid$(x, 1, 2) = '12'"
                                                                    << "where jet_mid(x, 1, 2) COLLATE NOCASE = '12'";
        QTest::newRow("text functions compare without regard to case") << "order by left$(Zipcode,3)"
                                                                        << "order by jet_left(Zipcode,3) COLLATE NOCASE";
        QTest::newRow("& binds looser than +") << "select a & b + 1 as c from t" << "select jet_cat(a, b + 1) COLLATE NOCASE as c from t";
        QTest::newRow("& chains and brackets") << "where x = 'a' & (b & c) & 'd'"
                                               << "where x = jet_cat('a', (jet_cat(b, c) COLLATE NOCASE), 'd') COLLATE NOCASE";
        QTest::newRow("double-quoted text") << "where a = \"it's\"" << "where a = 'it''s'";
        QTest::newRow("a date literal") << "where d > #12/31/2001#" << "where d > '2001-12-31 00:00:00'";
        QTest::newRow("Mod") << "select a mod 2 from t" << "select a % 2 from t";
        QTest::newRow("brackets stay") << "select [indlevel], [Naics Code] from t" << "select [indlevel], [Naics Code] from t";
        QTest::newRow("texts are left alone") << "where a = 'true & len(x) delete * from'" << "where a = 'true & len(x) delete * from'";
        // Tables named as SQLite's catalogue are named by the names they are kept under; columns of
        // those names are not tables.
        QTest::newRow("a catalogue name as a table") << "select sqlite_master.a from sqlite_master where b = 1"
                                                     << "select sqlite_master.a from [jet.sqlite_master] AS [sqlite_master] where b = 1";
        QTest::newRow("with an alias of its own") << "select s.a from [SQLite_Schema] s, [sqlite_temp_master] as t"
                                                  << "select s.a from [jet.SQLite_Schema] s, [jet.sqlite_temp_master] as t";
        QTest::newRow("joined, in brackets") << "select * from (t inner join sqlite_temp_schema on t.a = sqlite_temp_schema.a)"
                                             << "select * from (t inner join [jet.sqlite_temp_schema] AS [sqlite_temp_schema] on t.a = "
                                                "sqlite_temp_schema.a)";
        QTest::newRow("in a subquery") << "select a from t where a in (select a from sqlite_master)"
                                       << "select a from t where a in (select a from [jet.sqlite_master] AS [sqlite_master])";
        QTest::newRow("changed") << "update sqlite_master set a = 1; delete from SQLITE_MASTER; insert into sqlite_master (a) values (2)"
                                 << "update [jet.sqlite_master] AS [sqlite_master] set a = 1; delete from [jet.SQLITE_MASTER] AS "
                                    "[SQLITE_MASTER]; insert into [jet.sqlite_master] (a) values (2)";
        QTest::newRow("made and dropped") << "create table sqlite_schema (a int); drop table if exists [sqlite_schema]"
                                          << "create table [jet.sqlite_schema] (a int); drop table if exists [jet.sqlite_schema]";
        QTest::newRow("columns of those names stay")
            << "select sqlite_master, t.sqlite_schema from t where sqlite_temp_master in (1, sqlite_temp_schema) order by a, sqlite_master"
            << "select sqlite_master, t.sqlite_schema from t where sqlite_temp_master in (1, sqlite_temp_schema) order by a, sqlite_master";
        QTest::newRow("another schema's catalogue stays") << "select name from main.sqlite_master" << "select name from main.sqlite_master";
    }
    void translation()
    {
        QFETCH(QString, jet);
        QFETCH(QString, sqlite);
        QCOMPARE(dialect::translate(jet), sqlite);
    }

    void like_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        QTest::newRow("% prefix") << "31100" << "311%" << true;
        QTest::newRow("% without regard to case") << "Sawmills" << "%MILL%" << true;
        QTest::newRow("_ one character") << "42" << "__" << true;
        QTest::newRow("_ is exactly one") << "423" << "__" << false;
        QTest::newRow("* as %") << "31-33 Manufacturing" << "##-*" << true;
        QTest::newRow("# a digit") << "3a" << "##" << false;
        QTest::newRow("# with a blank") << "31 x" << "## *" << true;
        QTest::newRow("[!-] not a dash") << "31233" << "__[!-]__" << true;
        QTest::newRow("[!-] refuses the dash") << "31-33" << "__[!-]__" << false;
        QTest::newRow("[a-c] range") << "b7" << "[a-c]#" << true;
        QTest::newRow("[list]") << "x" << "[xyz]" << true;
        QTest::newRow("unclosed [ is itself") << "[a" << "[a" << true;
        QTest::newRow("empty pattern") << "" << "" << true;
        QTest::newRow("% alone matches empty") << "" << "%" << true;
        QTest::newRow("back-tracking") << "abcabcx" << "%abcx" << true;
    }
    void like()
    {
        QFETCH(QString, value);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        QCOMPARE(jetLike(value, pattern), matches);
    }

    void functions_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("result");
        QTest::newRow("Len") << "Len('abcd')" << "4";
        QTest::newRow("Len of Null") << "Len(null)" << "";
        QTest::newRow("Mid$") << "Mid$('abcdef', 2, 3)" << "bcd";
        QTest::newRow("Mid to the end") << "Mid('abcdef', 5)" << "ef";
        QTest::newRow("Left$ Right$") << "Left$('abcdef', 2) & Right('abcdef', 2)" << "abef";
        QTest::newRow("InStr without regard to case") << "InStr('abc', 'B')" << "2";
        QTest::newRow("InStr with a start") << "InStr(3, 'abcabc', 'a')" << "4";
        QTest::newRow("InStr not found") << "InStr('abc', 'z')" << "0";
        QTest::newRow("Int rounds down") << "Int(-2.5)" << "-3";
        QTest::newRow("Int of a text") << "Int('07')" << "7";
        QTest::newRow("Fix") << "Fix(-2.5)" << "-2";
        QTest::newRow("UCase LCase") << "UCase('ab') & LCase('CD')" << "ABcd";
        QTest::newRow("Trim") << "'[' & Trim('  a b  ') & ']'" << "[a b]";
        QTest::newRow("Val") << "Val(' 12 3abc')" << "123";
        QTest::newRow("Val of hexadecimal") << "Val('&H1F')" << "31";
        QTest::newRow("Val of a decimal") << "Val('2.5e1x')" << "25";
        QTest::newRow("CStr") << "CStr(1.5)" << "1.5";
        QTest::newRow("CStr of a large number") << "CStr(1e20)" << "1E+20";
        QTest::newRow("CStr of a small number") << "CStr(0.000000015)" << "1.5E-08";
        QTest::newRow("CStr to 15 digits") << "CStr(0.1 + 0.2)" << "0.3";
        QTest::newRow("IIf") << "IIf(1 > 2, 'yes', 'no')" << "no";
        QTest::newRow("Nz") << "Nz(null, 'none')" << "none";
        QTest::newRow("& with Null and a number") << "'a' & null & 1" << "a1";
        QTest::newRow("& of Nulls is Null") << "null & null" << "";
        QTest::newRow("Format") << "Format(1234567.891, '#,##0.00')" << "1,234,567.89";
        QTest::newRow("True") << "True" << "-1";
    }
    void functions()
    {
        QFETCH(QString, expression);
        QFETCH(QString, result);
        QCOMPARE(rowsOf(m_db.value(QStringLiteral("data")), QStringLiteral("select ") + expression + QStringLiteral(" from QuickRpt where code = 'a'")), result);
    }

    // Every distinct SQL text the program's start-up, lookups and trees build, with the rows it
    // gives on the fixture. `db` names the connection: dictionaries, the survey-instrument
    // holder with its links, the value synonyms with theirs, or the data file.
    void programQueries_data()
    {
        QTest::addColumn<QString>("db");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("rows");

        // Lookup collections.
        QTest::newRow("NAICS 2002 lookup") << "dd" << "SELECT distinct naics2002, long_ttl from DD_NAICS2002 order by naics2002"
            << "11|Agriculture;31-33|Manufacturing;311|Food Manufacturing;3111|Animal Food;42|Wholesale Trade;423|Merchant Wholesalers;95|Auxiliaries";
        QTest::newRow("NAICS 1997 lookup") << "dd" << "SELECT distinct naics1997, long_ttl from DD_NAICS1997 order by naics1997" << "31|Mfg;42|Wholesale";
        QTest::newRow("NAICS 2003 lookup") << "dd" << "SELECT distinct naics2003, long_ttl from DD_NAICS2003 order by naics2003" << "44|Retail";
        QTest::newRow("series, ordered without regard to case") << "dd" << "SELECT distinct Series, LongTitl from DD_PUBSER order by series" << "a|Area;B|Bridge";
        QTest::newRow("programs") << "dd" << "SELECT distinct Program, SurvName from DD_SURVINSTPAR order by Program" << "JX|Jobs;TL|Trade";
        QTest::newRow("symbols") << "dd" << "select distinct symbol, lscname from DD_SYMBOLS order by symbol" << "(X)|Not applicable;D|Withheld;S|Suppressed";
        QTest::newRow("materials and fuels") << "dd" << "select distinct MFCode, LSCName from DD_MATFUEL order by MFCode" << "100|Oil;200|Coal";
        QTest::newRow("units") << "dd" << "select distinct UOMCode, UOMText from DD_UNITS order by UOMCode" << "G|Gallons;T|Tons";
        QTest::newRow("race groups") << "dd" << "select FldValue, LSCName from DD_VALIDVAL where fldname = 'RACE_GROUP' order by FldValue" << "1|White;2|Black";
        QTest::newRow("geography types, names without regard to case") << "dd" << "select fldvalue, lscname from DD_VALIDVAL where fldname = 'geotype' order by fldvalue" << "01|Nation;02|State";
        QTest::newRow("products and services") << "dd" << "select pscode, lscname from DD_PRODSERV order by pscode"
            << "3100|Mfg products;3110|Food products;3120|Beverages;4200|Wholesale lines;4210|Durables";
        QTest::newRow("footnotes") << "dd" << "select FootID, FootText from DD_FOOTNOTES order by FootID" << "1|First;2|Second";
        QTest::newRow("valid values of a sector (yes/no = TRUE)") << "dd" << "SELECT distinct fldvalue, lscname from DD_VALIDVAL where fldname = 'RACE_GROUP' and Sector31 = TRUE order by fldvalue" << "1|White";
        QTest::newRow("valid values of a field") << "dd" << "SELECT distinct fldvalue, lscname from DD_VALIDVAL where fldname = 'OPTAX' order by fldvalue" << "A|All";
        QTest::newRow("field headings with an alias") << "dd" << "Select distinct fldname, colhead as shrttext, fldtype from DD_FIELD order by fldname"
            << "EMP|Employees|N;EMPF|Employees flag|F;ESTAB|Establishments|N";
        QTest::newRow("filter fields (yes/no = -1)") << "dd" << "Select distinct fldname, colhead as shrttext from DD_CDAFFFILEFLD where showrow = -1 order by fldname"
            << "GEOTYPE|Geography type;NAICS2002|Industry";
        QTest::newRow("sectors: nested joins across linked tables") << "sect"
            << "SELECT distinct DD_SURVINSTSECT.SECTOR, DD_SURVINSTSECT.INSTNAME, DD_SURVINSTPAR.PROGRAM "
               "FROM DD_SURVINSTPAR INNER JOIN (DD_SURVINST INNER JOIN DD_SURVINSTSECT ON DD_SURVINST.INSTNAME = DD_SURVINSTSECT.INSTNAME) "
               "ON DD_SURVINSTPAR.PARINSTNAME = DD_SURVINST.PARINSTNAME ORDER BY DD_SURVINSTSECT.SECTOR"
            << "31|I2|JX;42|I1|TL;44|i3|TL";

        // Geography records.
        QTest::newRow("geography records") << "dd" << "SELECT GEO_ID, TITLE1, TITLE2, TITLE3, TEXTDEF, MAPDEF, POP2002, POP1997 from DD_GEOREF where geotype <= '02' order by GEO_ID"
            << "01000US|United States|US|United States|||288000000|272000000;04000US01|Alabama|AL|Alabama|x|m01|4500000|4300000;04000US60|American Samoa|AS|American Samoa|||57000|50000";
        QTest::newRow("zip-code records") << "dd" << "SELECT GEO_ID, TITLE1, TITLE2, TITLE3 from DD_ZIPREF order by GEO_ID" << "86000US01001|01001|Agawam|MA;86000US35004|35004|Moody|AL";

        // Opening a data file.
        QTest::newRow("table count without a condition") << "data" << "Select count(*) from TL0200A1 " << "9";
        QTest::newRow("table count with a condition") << "data" << "Select count(*) from TL0200A1 where geotype = '02'" << "2";
        QTest::newRow("disc number") << "dd" << "Select cdnum from DD_CDAFFFILE where cshrtname = 'tl0200a1'" << "3";
        QTest::newRow("file information") << "dd"
            << "Select sector,usflag,stflag,cntyflag,conscity,offflag,placeflag,csaflag,mesaflag,misaflag,mdflag,"
               "cenregion,comregion,zipflag,naics2,naics3,naics4,naics5,naics6,prod5,prod6,prod7,prod8,prod10,series,program,availprd,longname from DD_CDAFFFILE where cshrtname = 'TL0200A1'"
            << "00|True|True||||||||||||True||||||||||A|TL|1|Trade by state";
        QTest::newRow("file information, second edition") << "dd"
            << "Select sector,usflag,stflag,cntyflag,csaflag,mesaflag,misaflag,mdflag,cenregion,comregion,zipflag,series,program,longname from DD_CDAFFFILE where cshrtname = 'JX0242A1'"
            << "42|True||||||||||A|JX|Jobs, wholesale";

        // Help services.
        QTest::newRow("a page path") << "dd" << "Select dirname, filename from HTMLFile where idxname = 'introductiontovkd'" << "intro|vkd.htm";
        QTest::newRow("a page path without regard to case") << "dd" << "Select dirname, filename from HTMLFile where idxname = 'nelbo02frequently_asked_questions'" << "faq|faq.htm";
        QTest::newRow("help ids of a window") << "dd" << "Select * from HELPFile where formname = 'frmMain'" << "frmMain|frmMain_Open|100;frmMain|frmMain_Exit|101";
        QTest::newRow("a help map id") << "dd" << "select mapid from helpfile where controlname = 'frmSort_OK'" << "200";
        QTest::newRow("a help map id, second edition") << "dd" << "select mapid from helpfileVKD where controlname = 'frmMain_Open'" << "900";

        // Geography tree.
        QTest::newRow("counties of a state") << "dd" << "Select distinct Geo_ID from DD_GEOREF where geotype = '03' and st = '01' order by Geo_ID" << "05000US01001;05000US01003";
        QTest::newRow("states (ST upper case)") << "dd" << "Select distinct Geo_ID from DD_GEOREF where geotype = '02' and ST <= '56' order by Geo_ID" << "04000US01";
        QTest::newRow("count of states") << "dd" << "select count(*) from DD_GEOREF where geotype = '02' and ST <= '56'" << "1";
        QTest::newRow("places of a county") << "dd" << "Select distinct Geo_ID from DD_GEOREF where geotype = '05' and st = '01' and county = '001' order by Geo_ID" << "E6000US0100124";
        QTest::newRow("the place list of an island area") << "dd" << "Select distinct Geo_ID, geotype, st, place from DD_GEOREF where geotype = '05' and st = '60' order by geotype, st, place, Geo_ID" << "E6000US6000100|05|60|00100";
        QTest::newRow("places and county subdivisions (no blank before the bracket)") << "dd" << "Select distinct Geo_ID from DD_GEOREF where geotype in('05', '06') and st = '01' and county = '001' order by Geo_ID" << "E6000US0100124";
        QTest::newRow("regions (no blank before =)") << "dd" << "Select distinct Geo_ID from DD_GEOREF where geotype= '12' order by Geo_ID" << "02000US1";
        QTest::newRow("counties of a metropolitan area") << "dd" << "select count(*) from DD_GEOREF where geotype = '03' and msa = '33860'" << "1";
        QTest::newRow("metropolitan areas of a combined area") << "dd" << "select count(*) from DD_GEOREF where geotype = '08' and csa = '388'" << "1";

        // Products, industries and valid values.
        QTest::newRow("products of a sector") << "dd" << "Select PSCODE From DD_PRODSERV Where Sector31 = -1 and BLFlag = '1' order by PSCODE" << "3100";
        QTest::newRow("products of the IA column") << "dd" << "Select PSCODE From DD_PRODSERV Where IA = -1 and BLFlag = '1' order by PSCODE" << "4200";
        QTest::newRow("products below a product") << "dd" << "select PSCODE from DD_PRODSERV where parent = '3100' and blflag = '0' order by pscode" << "3110;3120";
        QTest::newRow("count of products below") << "dd" << "Select count(*) from DD_PRODSERV where parent = '4200'" << "1";
        QTest::newRow("NAICS root, all sectors") << "dd" << "select naics2002 as naics, short_ttl, [indlevel] from DD_NAICS2002 where indlevel = '2' order by naics2002"
            << "11|Agri|2;31-33|Mfg|2;42|Wholesale|2;42|Wholesale|2;95|Aux|2";
        QTest::newRow("NAICS root, some sectors") << "dd" << "select naics2002 as naics, short_ttl, [indlevel] from DD_NAICS2002 where indlevel = '2' and naics2002 not in ('00', '000000', '11', '95', '99') order by naics2002"
            << "31-33|Mfg|2;42|Wholesale|2;42|Wholesale|2";
        QTest::newRow("NAICS root, mining") << "dd" << "select naics2002 as naics, short_ttl, [indlevel] from DD_NAICS2002 where indlevel = '2' and naics2002 not in ('00', '000000', '11', '21', '23', '31-33', '95', '99') order by naics2002"
            << "42|Wholesale|2;42|Wholesale|2";
        QTest::newRow("NAICS children") << "dd" << "select naics2002 as naics, short_ttl, [indlevel] from DD_NAICS2002 where parent = '31-33' order by naics2002" << "311|Food|3";
        QTest::newRow("NAICS count of children") << "dd" << "SELECT count(*) from DD_NAICS2002 where parent = '311'" << "1";
        QTest::newRow("owners' industries") << "dd" << "select naics2002 as naics, short_ttl, [indlevel] from DD_NAICS2002 where indlevel = '2' and naics2002 not in ('000000', '95') order by naics2002"
            << "11|Agri|2;31-33|Mfg|2;42|Wholesale|2;42|Wholesale|2";
        QTest::newRow("product lines, manufacturing") << "dd" << "SELECT PSCODE, LSCNAME from DD_PRODSERV where PLEVEL = '6' order by PSCODE" << "3110|Food products;3120|Beverages;4210|Durables";
        QTest::newRow("product lines") << "dd" << "SELECT PSCODE, LSCNAME from DD_PRODSERV where FLDNAME in ('COMMLINE', 'MRCHLINE') and BLFLAG = '1' order by PSCODE" << "3100|Mfg products";
        QTest::newRow("revenue lines") << "dd" << "SELECT PSCODE, LSCNAME from DD_PRODSERV where FLDNAME IN ('REVLINE') order by PSCODE" << "4200|Wholesale lines;4210|Durables";
        QTest::newRow("valid values tree") << "dd" << "SELECT FLDVALUE, LSCNAME from DD_VALIDVAL where FLDNAME = 'race_group' order by FLDVALUE" << "1|White;2|Black";

        // Filter trees on the data table.
        QTest::newRow("geography: count") << "data" << "Select Count(*) from TL0200A1 where geotype = '02' and st = '01'" << "2";
        QTest::newRow("geography: list") << "data" << "Select distinct Geotype, Geo_ID from TL0200A1 where geotype = '02' order by Geo_ID" << "02|04000US01";
        QTest::newRow("geography: island areas") << "data" << "Select distinct Geotype, Geo_ID from TL0200A1 where geotype = '13' and st >= '60' and st < '80' order by Geo_ID" << "13|E2000US72001";
        QTest::newRow("geography: a list of two types") << "data" << "Select distinct Geotype, Geo_ID from TL0200A1 where geotype in ('13','16') order by Geo_ID" << "16|04000US72;13|E2000US72001";
        QTest::newRow("geography: one type in brackets") << "data" << "Select Count(*) from TL0200A1 where geotype = ('13')" << "1";
        QTest::newRow("geography: three-digit zip groups") << "data" << "Select distinct geotype, st, left$(Zipcode,3) as zipcode from TL0200A1 where geotype = '14' and st = '01' order by st, left$(Zipcode,3)"
            << "14|01|350;14|01|361";
        QTest::newRow("geography: zip codes of a group") << "data" << "Select distinct Geotype, Geo_ID from TL0200A1 where geotype = '14' and st = '01' and zipcode like '350%' order by Geo_ID"
            << "14|86000US35004;14|86000US35010";
        QTest::newRow("geography: count of nothing") << "data" << "select count(*) from TL0200A1 where false" << "0";
        QTest::newRow("NAICS: count of a length (a quoted number)") << "data" << "SELECT count(*) from TL0200A1 where len(NAICS2002) = '2' or instr(NAICS2002,'-')" << "6";
        QTest::newRow("NAICS: top level") << "data" << "select distinct NAICS2002 from TL0200A1 where len(NAICS2002) = '2' or instr(NAICS2002,'-') order by NAICS2002" << "11;31-33;42";
        QTest::newRow("NAICS: top level of series I") << "data" << "select distinct NAICS2002 from TL0200A1 order by NAICS2002" << "11;31-33;311;3111;42;423";
        QTest::newRow("NAICS: children in the dictionary, qualified order") << "dd" << "Select NAICS2002 from DD_NAICS2002 where parent = '42' order by DD_NAICS2002.NAICS2002" << "423";
        QTest::newRow("NAICS: count of a code") << "data" << "SELECT count(*) from TL0200A1 where NAICS2002 = '42'" << "3";
        QTest::newRow("NAICS: children of a code") << "dd" << "SELECT NAICS2002 from DD_NAICS2002 where parent = '311' order by NAICS2002" << "3111";
        QTest::newRow("codes: six-digit products") << "data" << "SELECT distinct PSCODE from TL0200A1 where (len(PSCODE) = 6) order by PSCODE" << "311000";
        QTest::newRow("codes: one product") << "data" << "SELECT distinct PSCODE from TL0200A1 where PSCODE = '00000001' order by PSCODE" << "00000001";
        QTest::newRow("codes: all products") << "data" << "SELECT distinct PSCODE from TL0200A1 order by PSCODE"
            << "00000000;00000001;3110;31100;311000;3120;42;4200;4210";
        QTest::newRow("codes: product type") << "data" << "SELECT distinct PSCODE from TL0200A1 where prodtype = '2' order by PSCODE" << "00000000;31100;3120";
        QTest::newRow("codes: five-digit products") << "data" << "SELECT distinct PSCODE from TL0200A1 where (len(pscode) = 5) order by PSCODE" << "31100";
        QTest::newRow("codes: broad or six digits") << "data" << "SELECT distinct PSCODE from TL0200A1 where broad = '1' or (len(pscode) = 6) order by PSCODE" << "00000001;311000;4200";
        QTest::newRow("codes: broad") << "data" << "SELECT distinct PSCODE from TL0200A1 where broad = '1' order by PSCODE" << "00000001;311000;4200";
        QTest::newRow("codes: products below") << "dd" << "SELECT PSCODE from DD_PRODSERV where parent = '3100' order by PSCODE" << "3110;3120";
        QTest::newRow("codes: whole numbers, second edition") << "data" << "SELECT distinct int(GEOTYPE) from TL0200A1 order by int(GEOTYPE)" << "1;2;3;13;14;16";
        QTest::newRow("codes: geography types below 15") << "data" << "SELECT distinct GEOTYPE from TL0200A1 where geotype < '15' order by GEOTYPE" << "01;02;03;13;14";
        QTest::newRow("codes: any column (two blanks)") << "data" << "SELECT distinct ST from TL0200A1  order by ST" << ";01;72";
        QTest::newRow("codes: count of a product") << "data" << "SELECT count(*) from TL0200A1 where pscode = '4210'" << "1";
        QTest::newRow("codes: children with levels") << "dd" << "SELECT pscode,plevel from DD_PRODSERV where parent = '4200'" << "4210|6";

        // Later texts: catalogue filters, pickers, look-ups and quick reports.
        QTest::newRow("a character of the short name") << "dd" << "select cshrtname from DD_CDAFFFILE where mid$(cshrtname,8,1) = 'a'" << "TL0231PA1";
        QTest::newRow("an order by text functions") << "dd" << "select cshrtname from DD_CDAFFFILE order by sector, series, right$(cshrtname,2), mid$(cshrtname,1,10) DESC"
            << "TL0200A1;TL0231PA1;JX0242A1";
        QTest::newRow("aliases with blanks") << "dd" << "select longname as [File Description], cshrtname as [File Name] from DD_CDAFFFILE where progress <> '3' and cshrtname like 'TL%'"
            << "Trade by state|TL0200A1";
        QTest::newRow("a left join on a linked table") << "valsyn"
            << "SELECT DD_VALSYN.VAL_SYNONYM as [Naics Synonym], DD_VALSYN.NAICS2002 as [Naics Code], DD_NAICS2002.LONG_TTL as [2002 Naics Description] "
               "FROM DD_VALSYN LEFT JOIN DD_NAICS2002 ON DD_VALSYN.NAICS2002 = DD_NAICS2002.NAICS2002 WHERE VAL_SYNONYM LIKE '%s%' order by DD_VALSYN.VAL_SYNONYM"
            << "Brokers|425|;Sawmills|311|Food Manufacturing";
        QTest::newRow("a pattern and its exact twin") << "dd" << "select distinct fldname from DD_FIELD where fldname like 'EMP%' and fldname like 'emp'" << "EMP";
        QTest::newRow("an or chain without brackets") << "data" << "select count(*) from TL0200A1 where NAICS2002 = '113310' or NAICS2002 like '31%' or NAICS2002 like '5111%'" << "3";
        QTest::newRow("a dash excluded by a bracket class") << "data" << "select distinct NAICS2002 from TL0200A1 where NAICS2002 like '__[!-]__' or NAICS2002 like '##-*' order by NAICS2002" << "31-33";
        QTest::newRow("digits with #") << "data" << "select distinct NAICS2002 from TL0200A1 where NAICS2002 like '##' order by NAICS2002" << "11;42";
        QTest::newRow("is null") << "data" << "select count(*) from TL0200A1 where OPTAX is null" << "3";
        QTest::newRow("a list, then order by without a blank") << "data" << "select distinct OPTAX from TL0200A1 where OPTAX in ('00','99', 'A')order by OPTAX" << "00;99;A";
        QTest::newRow("a numeric comparison from the select-rows dialog") << "data" << "select GEO_ID from TL0200A1 where (EMP >= 50) order by EMP" << "04000US01;01000US";
        QTest::newRow("the stub file of a field") << "dd" << "Select stubfile from DD_FIELD where fldname='emp'" << "DD_EMP";
        QTest::newRow("a footnote") << "dd" << "select lngtext from footnote where prodline='311'" << "Food note";
        QTest::newRow("a compare request") << "data" << "Select * from TL0200A1 where NAICS2002 = '42' and geotype = '14'"
            << "86000US35004|14|01||42|35004|4210|1|0|01|5";
        QTest::newRow("expressions named as Jet names them") << "data" << "select len(GEO_ID) as n, mid$(GEO_ID, 3, 1) from TL0200A1 where GEO_ID = '01000US'" << "7|0";
    }
    void programQueries()
    {
        QFETCH(QString, db);
        QFETCH(QString, sql);
        QFETCH(QString, rows);
        QVERIFY(m_db.contains(db));
        QCOMPARE(rowsOf(m_db.value(db), sql), rows);
    }

    void deleteAll()
    {
        auto data = m_db.value(QStringLiteral("data"));
        QCOMPARE(data->Execute(QStringLiteral("delete * from QuickRpt where Code = 'B'")), 1LL);
        QCOMPARE(rowsOf(data, QStringLiteral("select * from QuickRpt")), QStringLiteral("A|1"));
        data->Execute(QStringLiteral("insert into QuickRpt values ('B', 2)"));
    }

    void jetFieldNames()
    {
        auto rs = Recordset::create();
        rs->Open(QStringLiteral("SELECT count(*), naics2002 as naics, int(indlevel) from DD_NAICS2002 group by naics2002, indlevel"), m_db.value(QStringLiteral("dd")));
        QCOMPARE(rs->field(0).Name(), QStringLiteral("Expr1000"));
        QCOMPARE(rs->field(1).Name(), QStringLiteral("naics"));
        QCOMPARE(rs->field(2).Name(), QStringLiteral("Expr1001"));
        QCOMPARE(rs->field(0).Type(), int(adInteger));
    }
};

NELBO_TEST_MAIN(tst_dialect)
#include "tst_dialect.moc"
