// Every dictionary database of each edition holds the tables and columns the program reads.

#include "platform/jet/catalog.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "testsupport.h"

#include <QDir>

using namespace nelbo;

namespace {

// Appends each of eighteen two-digit codes to the prefix, in the order listed. Passing
// withConstruction as false drops only "23", so sectorColumns("Sector", false) gives seventeen
// names: "Sector21", "Sector22", "Sector31" and so on through "Sector81".
QStringList sectorColumns(const QString& prefix, bool withConstruction = true)
{
    QStringList columns;
    for (const char* sector : {"21", "22", "23", "31", "42", "44", "48", "51", "52", "53", "54", "55", "56", "61", "62", "71", "72", "81"})
        if (withConstruction || QLatin1String(sector) != QLatin1String("23"))
            columns << prefix + QLatin1String(sector);
    return columns;
}

// Splits on single spaces and skips empty parts. This lets adjacent literals end in a space and
// lets doubled spaces occur without adding an empty column name.
QStringList words(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Names one table to check. file is the stem of an .mdb under Auxil, table is a table inside it,
// and columns are the names that table must have. One file can carry several tables: HelpFile
// holds both HELPFile and HTMLFile.
struct Table {
    QString file, table;
    QStringList columns;
};

// The tables of the dictionaries whose files and tables carry an edition's suffixes.
QList<Table> suffixedTables(const QString& fs, const QString& ts)
{
    // fs is appended to every file stem and ts to every table name. An edition whose tables keep
    // plain names inside suffixed files passes an empty ts. With fs "Z" and ts empty, DD_SYMBOLS
    // is looked for as table DD_SYMBOLS in file DD_SYMBOLSZ. Names listed in two cases, such as
    // ColHead and colhead, are both satisfied by one column, because the check ignores case.
    return {
        {QStringLiteral("DD_CDAFFFILE") + fs, QStringLiteral("DD_CDAFFFILE") + ts,
         words("cshrtname shrtname cdnum sector series program progress longname dbdir filddesc naicsver rtype xtab1 xtab2 "
               "usflag stflag offflag cenregionflag cenregion cntyflag placeflag conscity csaflag mesaflag misaflag mdflag "
               "comregionflag comregion zipflag naics2 naics3 naics4 naics5 naics6 naics7 naics8 prod5 prod6 prod7 prod8 prod10 "
               "yrhist availprd")},
        {QStringLiteral("DD_CDAFFFILEFLD") + fs, QStringLiteral("DD_CDAFFFILEFLD") + ts,
         words("cshrtname fldname sortcolm LongName ColHead colhead ShowCol ShowRow showrow ShowStub FldDesc")},
        {QStringLiteral("HelpFile") + fs, QStringLiteral("HELPFile") + ts, words("formname controlname MapId")},
        {QStringLiteral("HelpFile") + fs, QStringLiteral("HTMLFile") + ts, words("idxname dirname filename")},
        {QStringLiteral("DD_VALIDVAL") + fs, QStringLiteral("DD_VALIDVAL") + ts,
         words("fldname fldvalue lscname valdesc ADV BDG JXW IA Quodd GRN PVW") + sectorColumns(QStringLiteral("Sector"))},
        {QStringLiteral("DD_SYMBOLS") + fs, QStringLiteral("DD_SYMBOLS") + ts, words("symbol lscname")},
        {QStringLiteral("DD_SURVINSTSECT") + fs, QStringLiteral("DD_SURVINSTSECT") + ts, words("SECTOR INSTNAME")},
        {QStringLiteral("DD_PUBSER") + fs, QStringLiteral("DD_PUBSER") + ts, words("Series LongTitl")},
        {QStringLiteral("DD_FIELD") + fs, QStringLiteral("DD_FIELD") + ts,
         words("Fldname longname fldtype stubfile colhead no_decimal flagfld flddesc showrow showcol showstub JXW IA Quodd GRN PVW")
             + sectorColumns(QStringLiteral("SECTOR"))},
    };
}

QList<Table> surveyTables(const QString& fs, const QString& ts)
{
    // Only the first and second editions use these rows. The zip-code edition lists its own survey
    // tables, in different files, in tableHasColumns_data.
    return {
        {QStringLiteral("DD_SURVINSTPAR") + fs, QStringLiteral("DD_SURVINSTPAR") + ts, words("Program SurvName PARINSTNAME")},
        {QStringLiteral("DD_SURVINST") + fs, QStringLiteral("DD_SURVINST") + ts, words("INSTNAME PARINSTNAME")},
        {QStringLiteral("DD_SURVINSTCOMM") + fs, QStringLiteral("DD_SURVINSTCOMM") + ts, words("Program Sector Subject Contact Phone Email")},
    };
}

// The unsuffixed dictionaries of the first edition, which the zip-code edition shares.
QList<Table> referenceTables()
{
    // The report tables below share these data columns. The five-column form adds fldData5 to the
    // same four.
    const QStringList dataColumns4 = words("fldData1 fldData2 fldData3 fldData4");
    const QStringList dataColumns5 = dataColumns4 + words("fldData5");
    // File and table names coincide here, except that QuickRpt.mdb holds many report tables and
    // DD_FOOTNOTES.mdb also holds footnote.
    return {
        {QStringLiteral("DD_FOOTNOTES"), QStringLiteral("DD_FOOTNOTES"), words("FootID FootText")},
        {QStringLiteral("DD_FOOTNOTES"), QStringLiteral("footnote"), words("prodline lngtext")},
        {QStringLiteral("DD_GEOREF"), QStringLiteral("DD_GEOREF"),
         words("GEO_ID GEOTYPE ST COUNTY PLACE MSA CSA MD TITLE1 TITLE2 TITLE3 TEXTDEF MAPDEF POP2002 POP1997")},
        {QStringLiteral("DD_MATFUEL"), QStringLiteral("DD_MATFUEL"), words("MFCode LSCName")},
        {QStringLiteral("DD_NAICS2002"), QStringLiteral("DD_NAICS2002"),
         words("NAICS2002 INDLEVEL short_ttl long_ttl parent definition ADV BDG JXW IA Quodd GRN PVW") + sectorColumns(QStringLiteral("SECTOR"))},
        {QStringLiteral("DD_NAICS2002BDG"), QStringLiteral("DD_NAICS2002BDG"), words("NAICS02BDG long_ttl")},
        {QStringLiteral("DD_NAICS1997"), QStringLiteral("DD_NAICS1997"), words("NAICS1997 INDLEVEL short_ttl long_ttl parent definition ADV BDG JXW PVW")},
        {QStringLiteral("DD_NAICS1997BDG"), QStringLiteral("DD_NAICS1997BDG"), words("NAICS97BDG long_ttl")},
        {QStringLiteral("DD_NAICS2003"), QStringLiteral("DD_NAICS2003"), words("NAICS2003 long_ttl parent definition")},
        {QStringLiteral("DD_VALSYN"), QStringLiteral("DD_VALSYN"), words("code val_synonym fldname")},
        {QStringLiteral("DD_PRODSERV"), QStringLiteral("DD_PRODSERV"),
         words("PSCODE LSCNAME parent BLFLAG PLEVEL FLDNAME IA PVW") + sectorColumns(QStringLiteral("Sector"), false)},
        {QStringLiteral("DD_UNITS"), QStringLiteral("DD_UNITS"), words("UOMCode UOMText")},
        {QStringLiteral("QuickRpt"), QStringLiteral("GeoRpt"), words("GEOGRAPHY POPULATION NAICS2002 NAICSDesc TYPE") + dataColumns4},
        {QStringLiteral("QuickRpt"), QStringLiteral("GeoGRNRpt"), words("GEOGRAPHY POPULATION NAICS2002 NAICSDesc RACE_GROUP TYPE") + dataColumns5},
        {QStringLiteral("QuickRpt"), QStringLiteral("IndSmallRpt"), words("SHOWFOOTNOTEFLAG GEOGRAPHY POPULATION") + dataColumns4},
        {QStringLiteral("QuickRpt"), QStringLiteral("INDGRNRpt"), words("GEOGRAPHY POPULATION RACE_GROUP") + dataColumns5},
        {QStringLiteral("QuickRpt"), QStringLiteral("ProdIndRpt"), words("SHOWFOOTNOTEFLAG Code Desc fldData1 fldData2")},
        {QStringLiteral("QuickRpt"), QStringLiteral("ProdInd2Rpt"), words("SHOWFOOTNOTEFLAG GEOGRAPHY Code Desc fldData1 fldData2")},
        {QStringLiteral("QuickRpt"), QStringLiteral("ManMinRpt"), words("Code Desc Units fldData1 fldData2 fldData3")},
        {QStringLiteral("QuickRpt"), QStringLiteral("ManMin2Rpt"), words("GEOGRAPHY Code Desc fldData1")},
        {QStringLiteral("QuickRpt"), QStringLiteral("IndProdRpt"), words("Code Desc fldData1 fldData2")},
        {QStringLiteral("QuickRpt"), QStringLiteral("IndProd2Rpt"), words("GEOGRAPHY Code Desc fldData1 fldData2")},
        {QStringLiteral("QuickRpt"), QStringLiteral("Struct"),
         words("TITLE SUBTITLE TABLE CODE ESTAB RCPTOT VALU VALUNEW VALUALT VALUMR TAXIND GROUP FIRMS FIRMSE RCPTOTE PSCODE UNITS "
               "COMPANY PRODQSHP PRODVAL")},
        {QStringLiteral("QuickRpt"), QStringLiteral("QuickRpt"), words("TopicNo Topic ReportTables Tables DataFile")},
        {QStringLiteral("AvailGeo"), QStringLiteral("AvailGeo"), words("Program ProgramName Sector Series cshrtname FileTitle Progress LevelCode LevelName Available")},
        {QStringLiteral("AvailInd"), QStringLiteral("AvailInd"), words("Program ProgramName Sector Series cshrtname FileTitle Progress LevelCode LevelName Available")},
    };
}

} // namespace

// A data-driven test with one row for each file and table pair. Each row checks that the file
// exists, that it holds the table, and that the table has the listed columns.
class TestDiscDictionaries : public QObject {
    Q_OBJECT

private slots:
    void tableHasColumns_data();
    void tableHasColumns();
};

// Row names take the form "edition file/table", for example "zip DD_SYMBOLSZ/DD_SYMBOLS", so a
// failure names the database that lacks the table.
void TestDiscDictionaries::tableHasColumns_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    auto add = [](const char* edition, const QList<Table>& tables) {
        for (const Table& t : tables)
            QTest::addRow("%s %s/%s", edition, qPrintable(t.file), qPrintable(t.table)) << t.file << t.table << t.columns;
    };
    // Empty suffixes leave the bare names, so the first edition covers the suffixed, survey and
    // reference dictionaries under their plain names.
    add("first", suffixedTables({}, {}) + surveyTables({}, {}) + referenceTables());
    // The second edition suffixes both file and table with VKD, so DD_FIELD becomes table
    // DD_FIELDVKD in DD_FIELDVKD.mdb. It has no reference tables of its own.
    add("second", suffixedTables(QStringLiteral("VKD"), QStringLiteral("VKD")) + surveyTables(QStringLiteral("VKD"), QStringLiteral("VKD")));
    // Z goes on the file stem only, so tables inside the Z files keep their plain names.
    QList<Table> zip = suffixedTables(QStringLiteral("Z"), {});
    zip += {
        // The zip-code edition reads its per-file fields from the Z table, beside the plain one.
        {QStringLiteral("DD_CDAFFFILEFLDZ"), QStringLiteral("DD_CDAFFFILEFLDZ"),
         words("cshrtname fldname sortcolm LongName ColHead ShowCol ShowRow ShowStub FldDesc")},
        {QStringLiteral("DD_ZIPREF"), QStringLiteral("DD_ZIPREF"), words("GEO_ID TITLE1 TITLE2 TITLE3")},
        // Start-up links these into the unsuffixed files only; the Z files hold their own.
        {QStringLiteral("DD_SURVINSTSECTZ"), QStringLiteral("DD_SURVINST"), words("INSTNAME PARINSTNAME")},
        {QStringLiteral("DD_SURVINSTSECTZ"), QStringLiteral("DD_SURVINSTPAR"), words("Program SurvName PARINSTNAME")},
        {QStringLiteral("DD_FIELDZ"), QStringLiteral("DD_VALIDVAL"), words("fldname fldvalue lscname")},
    };
    add("zip", zip);
}

void TestDiscDictionaries::tableHasColumns()
{
    QFETCH(QString, file);
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    // An empty path means no sample disc was built. Each row is then skipped rather than failed.
    const QString disc = test::sampleDisc();
    if (disc.isEmpty())
        QSKIP("the build has not made the sample disc beside the program");
    // For example, the second-edition row for DD_PUBSER resolves to
    // "<disc>/Auxil/DD_PUBSERVKD.mdb".
    const QString path = disc + QStringLiteral("/Auxil/") + file + QStringLiteral(".mdb");
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));

    auto connection = jet::Connection::create();
    // Opened in read mode through the Jet data layer, the same provider string the program's data
    // layer takes.
    connection->Open(QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=%1;").arg(path), jet::adModeRead);
    // The table name must match exactly in case, since QStringList::contains defaults to a
    // case-sensitive match. On failure the message lists every table the file does hold.
    QVERIFY2(jet::TableNames(connection).contains(table), qPrintable(jet::TableNames(connection).join(QLatin1Char(','))));
    auto rs = jet::Recordset::create();
    // The brackets quote the table name for the query. select * brings back every column, so the
    // field list names them all.
    rs->Open(QStringLiteral("select * from [%1]").arg(table), connection, jet::adOpenStatic, jet::adLockReadOnly);
    QStringList present;
    for (int i = 0; i < rs->fieldCount(); ++i)
        present << rs->field(i).Name();
    // Columns, unlike tables, are matched without regard to case. A column named COLHEAD therefore
    // satisfies both ColHead and colhead.
    for (const QString& column : std::as_const(columns))
        QVERIFY2(present.contains(column, Qt::CaseInsensitive), qPrintable(QStringLiteral("%1 lacks %2").arg(table, column)));
}

NELBO_TEST_MAIN(TestDiscDictionaries)
#include "tst_discdictionaries.moc"
