// The sample disc's content meets what the program relies on: the values it must find, the
// ones that would stop it, and the data files the catalogue names.

#include "platform/jet/catalog.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "testsupport.h"

#include <QDir>
#include <QSet>

using namespace nelbo;

namespace {

using Rows = QList<QVariantList>;

// Opens the file read-only through the Jet OLE DB provider and returns the connection, for use
// with query or with a recordset directly.
jet::ConnectionPtr open(const QString& path)
{
    auto connection = jet::Connection::create();
    connection->Open(QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=%1;").arg(path), jet::adModeRead);
    return connection;
}

// Reads the whole result of sql into memory through a static read-only recordset: one QVariantList
// per row, values in the select's column order. Callers that take first().first() rely on at least
// one row, which count(*) always gives.
Rows query(const jet::ConnectionPtr& connection, const QString& sql)
{
    auto rs = jet::Recordset::create();
    rs->Open(sql, connection, jet::adOpenStatic, jet::adLockReadOnly);
    Rows rows;
    while (!rs->EOF()) {
        QVariantList row;
        for (int i = 0; i < rs->fieldCount(); ++i)
            row << rs->value(i);
        rows << row;
        rs->MoveNext();
    }
    return rows;
}

// Takes one column of every row as strings. A row shorter than index, or a Null value, gives an
// empty string.
QStringList column(const Rows& rows, int index = 0)
{
    QStringList values;
    for (const QVariantList& row : rows)
        values << row.value(index).toString();
    return values;
}

// Path of an auxiliary database on the sample disc; e.g. stem DD_FIELDZ gives the disc path
// followed by /Auxil/DD_FIELDZ.mdb.
QString auxil(const QString& stem)
{
    return test::sampleDisc() + QStringLiteral("/Auxil/") + stem + QStringLiteral(".mdb");
}

// Opens a new connection for each call.
Rows auxilQuery(const QString& stem, const QString& sql)
{
    return query(open(auxil(stem)), sql);
}

// The catalogue of an edition: file suffix, table suffix.
struct EditionNames {
    // name labels the data row, fileSuffix is added to database file stems, and tableSuffix is
    // added to table names. The first edition uses neither, the second uses VKD on both, and the
    // zip edition puts Z on files only, so its tables keep the first edition's names.
    QString name, fileSuffix, tableSuffix;
};

const QList<EditionNames>& editions()
{
    static const QList<EditionNames> list = {{QStringLiteral("first"), {}, {}},
                                             {QStringLiteral("second"), QStringLiteral("VKD"), QStringLiteral("VKD")},
                                             {QStringLiteral("zip"), QStringLiteral("Z"), {}}};
    return list;
}

} // namespace

// Each slot reads the sample disc's databases directly, without the program's loader, checking the
// content that the loader tests depend on.
class TestDiscContent : public QObject {
    Q_OBJECT

private slots:
    void init();
    void symbols();
    void geographyTypes();
    void geography();
    void naicsHierarchy();
    void catalogueFiles_data();
    void catalogueFiles();
    void fieldDictionary_data();
    void fieldDictionary();
    void helpIndex_data();
    void helpIndex();
    void quickReportSources();
    void flagsAndTypes();
    void secondEditionFamilies();
};

// init runs before every test function, so each one is skipped when the disc is absent.
void TestDiscContent::init()
{
    if (test::sampleDisc().isEmpty())
        QSKIP("the build has not made the sample disc beside the program");
}

// At most 53 symbols fit the program's arrays, and two that differ only in case would be one
// to a case-blind DISTINCT.
void TestDiscContent::symbols()
{
    // The first and zip editions' files both hold a table named DD_SYMBOLS. Uppercasing into a set
    // and still finding 53 shows that no two symbols differ only in case.
    for (const QString& stem : {QStringLiteral("DD_SYMBOLS"), QStringLiteral("DD_SYMBOLSZ")}) {
        const QStringList symbols = column(auxilQuery(stem, QStringLiteral("select symbol from DD_SYMBOLS")));
        QCOMPARE(symbols.size(), 53);
        QSet<QString> folded;
        for (const QString& symbol : symbols)
            folded.insert(symbol.toUpper());
        QCOMPARE(folded.size(), 53);
    }
    // The second edition keeps its symbols in DD_SYMBOLSVKD, and they are only counted.
    QCOMPARE(auxilQuery(QStringLiteral("DD_SYMBOLSVKD"), QStringLiteral("select count(*) from DD_SYMBOLSVKD")).first().first().toInt(), 53);
}

void TestDiscContent::geographyTypes()
{
    // Valid geography types in sorted order; 11 is not among them, which matches the check in
    // geography.
    const QStringList types = column(auxilQuery(QStringLiteral("DD_VALIDVAL"),
                                                QStringLiteral("select fldvalue from DD_VALIDVAL where fldname = 'geotype' order by fldvalue")));
    QCOMPARE(types, QString("01 02 03 04 05 06 07 08 09 10 12 13 14").split(QLatin1Char(' ')));
    // Neither the first nor the second edition's valid-value table may hold a Null or empty value.
    for (const auto& [stem, table] : {std::pair{QStringLiteral("DD_VALIDVAL"), QStringLiteral("DD_VALIDVAL")},
                                      std::pair{QStringLiteral("DD_VALIDVALVKD"), QStringLiteral("DD_VALIDVALVKD")}}) {
        const Rows empty = auxilQuery(stem, QStringLiteral("select count(*) from %1 where fldvalue is null or fldvalue = ''").arg(table));
        QCOMPARE(empty.first().first().toInt(), 0);
    }
}

void TestDiscContent::geography()
{
    // Columns by index: 0 GEO_ID, 1 GEOTYPE, 2 ST, 3 MSA, 4 MD, 5 CSA. Only GEO_ID, GEOTYPE and
    // MSA are read below.
    const Rows rows = auxilQuery(QStringLiteral("DD_GEOREF"), QStringLiteral("select GEO_ID, GEOTYPE, ST, MSA, MD, CSA from DD_GEOREF"));
    QSet<QString> ids, cbsas;
    QMap<QString, int> types;
    for (const QVariantList& row : rows) {
        const QString id = row.at(0).toString();
        // IDs are compared upper-cased, so two that differ only in case count as duplicates.
        QVERIFY2(!ids.contains(id.toUpper()), qPrintable(id));
        ids.insert(id.toUpper());
        types[row.at(1).toString()]++;
        // MSA codes of type 08 and 09 rows form the set of metropolitan areas that county and
        // division rows may point at.
        if (row.at(1) == QLatin1String("08") || row.at(1) == QLatin1String("09"))
            cbsas.insert(row.at(3).toString());
    }
    // Keys the program reserves for its own records must not come from the dictionary.
    QVERIFY(!ids.contains(QStringLiteral("0")));
    QVERIFY(!ids.contains(QStringLiteral("04000IA")));
    // Exactly one row of type 01, none of type 11, and at least one row of each other listed type.
    QCOMPARE(types.value(QStringLiteral("01")), 1);
    QVERIFY(!types.contains(QStringLiteral("11")));
    for (const QString& type : QString("02 03 04 05 06 07 08 09 10 12 13").split(QLatin1Char(' ')))
        QVERIFY2(types.value(type) > 0, qPrintable(type));
    const auto count = [](const QString& sql) {
        return auxilQuery(QStringLiteral("DD_GEOREF"), sql).first().first().toInt();
    };
    // ST is compared as a string: type 02 rows with codes up to '56' must number 51.
    QCOMPARE(count(QStringLiteral("select count(*) from DD_GEOREF where geotype = '02' and ST <= '56'")), 51);
    // Each of these types must also have rows with ST 72.
    for (const QString& type : {QStringLiteral("03"), QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("09"), QStringLiteral("13")})
        QVERIFY2(count(QStringLiteral("select count(*) from DD_GEOREF where geotype = '%1' and st = '72'").arg(type)) > 0, qPrintable(type));
    // Counties and divisions point at metropolitan areas the dictionary holds.
    for (const QVariantList& row : rows)
        if ((row.at(1) == QLatin1String("03") || row.at(1) == QLatin1String("10")) && !row.at(3).toString().isEmpty())
            QVERIFY2(cbsas.contains(row.at(3).toString()), qPrintable(row.at(0).toString()));
    // At least one county must have a POP2002 of seven digits or more.
    QVERIFY(count(QStringLiteral("select count(*) from DD_GEOREF where POP2002 > 999999 and geotype = '03'")) > 0);
}

void TestDiscContent::naicsHierarchy()
{
    // Columns by index: 0 code, 1 INDLEVEL, 2 parent. byCode keeps the last row when a code
    // appears twice.
    const Rows rows = auxilQuery(QStringLiteral("DD_NAICS2002"), QStringLiteral("select NAICS2002, INDLEVEL, parent from DD_NAICS2002"));
    QMap<QString, QVariantList> byCode;
    for (const QVariantList& row : rows)
        byCode.insert(row.at(0).toString(), row);
    // Each sector code, ranged ones like 31-33 included, sits at level 2. A missing code gives an
    // empty list and so fails the compare.
    for (const QString& sector : {QStringLiteral("00"), QStringLiteral("21"), QStringLiteral("31-33"), QStringLiteral("44-45"),
                                  QStringLiteral("48-49"), QStringLiteral("95"), QStringLiteral("99")})
        QCOMPARE(byCode.value(sector).value(1).toString(), QStringLiteral("2"));
    // Every non-empty parent must itself be a code in the table, so no link in the hierarchy
    // points at nothing.
    for (const QVariantList& row : rows) {
        const QString parent = row.at(2).toString();
        if (!parent.isEmpty())
            QVERIFY2(byCode.contains(parent), qPrintable(row.at(0).toString()));
    }
    // e.g. 311's parent is the ranged sector 31-33, not 31, and 481111 sits at level 6.
    QCOMPARE(byCode.value(QStringLiteral("311")).value(2).toString(), QStringLiteral("31-33"));
    QCOMPARE(byCode.value(QStringLiteral("481111")).value(1).toString(), QStringLiteral("6"));
    // The 1997 vintage table must hold the ranged sectors and two six-digit codes.
    const QStringList vintage1997 = column(auxilQuery(QStringLiteral("DD_NAICS1997"), QStringLiteral("select NAICS1997 from DD_NAICS1997")));
    for (const QString& code : {QStringLiteral("31-33"), QStringLiteral("44-45"), QStringLiteral("113310"), QStringLiteral("511110")})
        QVERIFY2(vintage1997.contains(code), qPrintable(code));
}

void TestDiscContent::catalogueFiles_data()
{
    // One row per edition, named after it; fieldDictionary reuses these columns and rows.
    QTest::addColumn<QString>("fileSuffix");
    QTest::addColumn<QString>("tableSuffix");
    for (const EditionNames& edition : editions())
        QTest::newRow(qPrintable(edition.name)) << edition.fileSuffix << edition.tableSuffix;
}

// Each catalogue row's data file is where the program looks for it, holding the table it
// queries; its per-file field rows have the sort numbers the column building needs.
void TestDiscContent::catalogueFiles()
{
    QFETCH(QString, fileSuffix);
    QFETCH(QString, tableSuffix);
    // Only the second edition has the table suffix VKD.
    const bool second = tableSuffix == QLatin1String("VKD");
    // Columns by index: 0 cshrtname, 1 dbdir, 2 progress, 3 cdnum, 4 longname, 5 series.
    const Rows entries = auxilQuery(QStringLiteral("DD_CDAFFFILE") + fileSuffix,
                                    QStringLiteral("select cshrtname, dbdir, progress, cdnum, longname, series from DD_CDAFFFILE%1").arg(tableSuffix));
    QVERIFY(entries.size() >= 5);
    const auto fields = open(auxil(QStringLiteral("DD_CDAFFFILEFLD") + fileSuffix));
    // The zip edition's field table is named with Z even though its other tables carry no suffix.
    // For first and second the table suffix applies, giving DD_CDAFFFILEFLD and
    // DD_CDAFFFILEFLDVKD.
    const QString fieldTable = fileSuffix == QLatin1String("Z") ? QStringLiteral("DD_CDAFFFILEFLDZ") : QStringLiteral("DD_CDAFFFILEFLD") + tableSuffix;
    int written = 0;
    for (const QVariantList& entry : entries) {
        const QString name = entry.at(0).toString();
        // progress must be 1, 2 or 3, longname must hold a colon, and series must not be empty.
        QVERIFY2(QStringList({"1", "2", "3"}).contains(entry.at(2).toString()), qPrintable(name));
        QVERIFY2(entry.at(4).toString().contains(QLatin1Char(':')), qPrintable(name));
        QVERIFY2(!entry.at(5).toString().isEmpty(), qPrintable(name));
        // Second-edition names drop their last character to give the file and table name: AA0200A1
        // becomes AA0200A.
        const QString physical = second ? name.left(name.size() - 1) : name;
        const QString path = test::sampleDisc() + QStringLiteral("/Data/") + entry.at(1).toString() + QLatin1Char('/') + physical + QStringLiteral(".mdb");
        // A file must exist exactly when progress is not 3 and cdnum is 1. An entry with progress
        // 3, or with cdnum 2, must have no file.
        const bool expected = entry.at(2) != QLatin1String("3") && entry.at(3) == QLatin1String("1");
        QCOMPARE(QFileInfo::exists(path), expected);
        if (!expected)
            continue;
        ++written;
        const auto data = open(path);
        // The file must hold one table, named like the file.
        QCOMPARE(jet::TableNames(data), QStringList{physical});
        auto rs = jet::Recordset::create();
        rs->Open(QStringLiteral("select * from [%1]").arg(physical), data, jet::adOpenStatic, jet::adLockReadOnly);
        // Field rows are matched by prefix with LIKE. The second edition matches on the physical
        // name, so every member of a family contributes; AA0200A% takes both AA0200A1 and
        // AA0200A2.
        const Rows rows = query(fields, QStringLiteral("select fldname, sortcolm, LongName, ShowCol, ShowRow, ShowStub from %1 where cshrtname like '%2%'")
                                            .arg(fieldTable, second ? physical : name));
        QStringList listed = column(rows);
        for (const QVariantList& row : rows) {
            // Every field row needs a sort column, and a row with a long name also needs all three
            // show flags.
            QVERIFY2(!row.at(1).isNull(), qPrintable(name + QLatin1Char(' ') + row.at(0).toString()));
            if (!row.at(2).isNull())
                QVERIFY(!row.at(3).isNull() && !row.at(4).isNull() && !row.at(5).isNull());
        }
        // Every column of the data table must appear among the field rows, with names compared
        // without case.
        for (int i = 0; i < rs->fieldCount(); ++i)
            QVERIFY2(listed.contains(rs->field(i).Name(), Qt::CaseInsensitive), qPrintable(name + QLatin1Char(' ') + rs->field(i).Name()));
    }
    // At least one catalogue entry must have had its file opened and checked, so an edition with
    // no files on the disc fails.
    QVERIFY(written > 0);
}

void TestDiscContent::fieldDictionary_data()
{
    catalogueFiles_data();
}

// A Null in these columns, or a field without a programme, stops or disturbs the program.
void TestDiscContent::fieldDictionary()
{
    QFETCH(QString, fileSuffix);
    QFETCH(QString, tableSuffix);
    // Columns by index: 1 to 6 are colhead, longname, showcol, showrow, showstub and no_decimal; 7
    // is stubfile, 8 is flagfld, and 9 onwards are the programme and sector flags.
    const Rows rows = auxilQuery(QStringLiteral("DD_FIELD") + fileSuffix,
                                 QStringLiteral("select Fldname, colhead, longname, showcol, showrow, showstub, no_decimal, stubfile, flagfld, "
                                                "JXW, IA, Quodd, GRN, PVW, SECTOR21, SECTOR23, SECTOR31, SECTOR44, SECTOR72 from DD_FIELD%1")
                                     .arg(tableSuffix));
    QVERIFY(rows.size() > 10);
    const QStringList names = column(rows);
    for (const QVariantList& row : rows) {
        const QString name = row.at(0).toString();
        for (int i = 1; i <= 6; ++i)
            QVERIFY2(!row.at(i).isNull(), qPrintable(QStringLiteral("%1 column %2").arg(name).arg(i)));
        bool number = false;
        // no_decimal must read as a whole number from 0 to 10; text that is not an integer fails.
        const int decimals = row.at(6).toString().toInt(&number);
        QVERIFY2(number && decimals >= 0 && decimals <= 10, qPrintable(name));
        // stubfile must be a bare name, with no dot before an extension.
        QVERIFY2(!row.at(7).toString().contains(QLatin1Char('.')), qPrintable(name));
        // A flag field, when given, must be another field of the same dictionary, compared without
        // case.
        if (!row.at(8).toString().isEmpty())
            QVERIFY2(names.contains(row.at(8).toString(), Qt::CaseInsensitive), qPrintable(name));
        bool programme = false;
        // A field must be set for at least one programme or sector column. Only the editions
        // without a table suffix, first and zip, are held to this.
        for (int i = 9; i < row.size(); ++i)
            programme = programme || row.at(i).toBool();
        if (tableSuffix.isEmpty())
            QVERIFY2(programme, qPrintable(name));
    }
}

void TestDiscContent::helpIndex_data()
{
    QTest::addColumn<QString>("fileSuffix");
    QTest::addColumn<QString>("tableSuffix");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QStringList>("keys");
    // The zip edition uses the first edition's pages and keys. The second edition has its own
    // pages and only the common keys.
    const QStringList keys = {QStringLiteral("Search_Help"), QStringLiteral("Columns_Help"), QStringLiteral("Create_Column_Dialog_box"),
                              QStringLiteral("Preferences_Dialog_Box"), QStringLiteral("SORT_Sort_By"), QStringLiteral("COLUMNS_Help"),
                              QStringLiteral("COLUMNS_Lock_Unlock_Columns")};
    const QStringList firstKeys = keys + QStringList{QStringLiteral("Quick_Reports"), QStringLiteral("PDF_Reference_Maps"),
                                                     QStringLiteral("Search_Geographic_Area_Industry_Product_Line_or_Data_Item"),
                                                     QStringLiteral("Nelbo02_Tutorials"), QStringLiteral("MD31")};
    const QStringList firstPages = {QStringLiteral("ish"), QStringLiteral("Nelbo02Introducing_Nelbo02"),
                                    QStringLiteral("Nelbo02Frequently_Asked_Questions"), QStringLiteral("TL0200A1"), QStringLiteral("ESTAB"),
                                    QStringLiteral("04000US19m"), QStringLiteral("04000US19n"), QStringLiteral("N2002_31-33")};
    QTest::newRow("first") << QString() << QString() << firstPages << firstKeys;
    QTest::newRow("zip") << QStringLiteral("Z") << QString() << firstPages << firstKeys;
    QTest::newRow("second") << QStringLiteral("VKD") << QStringLiteral("VKD")
                            << QStringList{QStringLiteral("ish"), QStringLiteral("contacts"), QStringLiteral("introductiontovkd"),
                                           QStringLiteral("geographic1"), QStringLiteral("hazmat1"), QStringLiteral("exports"),
                                           QStringLiteral("VKD2002_program_help"), QStringLiteral("AA0200A1"), QStringLiteral("AA0200C1")}
                            << keys;
}

// The pages and help keys the program looks up are there, and every indexed page exists but
// for the few that stand for a page not yet published.
void TestDiscContent::helpIndex()
{
    QFETCH(QString, fileSuffix);
    QFETCH(QString, tableSuffix);
    QFETCH(QStringList, pages);
    QFETCH(QStringList, keys);
    // The HelpFile database holds the page index HTMLFile and the help keys HELPFile, both table
    // names carrying the table suffix.
    const auto help = open(auxil(QStringLiteral("HelpFile") + fileSuffix));
    const Rows index = query(help, QStringLiteral("select idxname, dirname, filename from HTMLFile%1").arg(tableSuffix));
    const QStringList names = column(index);
    for (const QString& page : pages)
        QVERIFY2(names.contains(page), qPrintable(page));
    // Indexed pages whose file must be absent; every other indexed page must exist.
    const QStringList missingOnPurpose = {QStringLiteral("TL0248I1"), QStringLiteral("04000US22m"), QStringLiteral("05000US19169n")};
    for (const QVariantList& row : index) {
        // Pages of the information menus and the second edition's chooser lie under Program.
        static const QStringList programPages = {QStringLiteral("Nelbo02Introducing_Nelbo02"), QStringLiteral("Nelbo02Frequently_Asked_Questions"),
                                                 QStringLiteral("contacts"), QStringLiteral("introductiontovkd"), QStringLiteral("geographic1"),
                                                 QStringLiteral("hazmat1"), QStringLiteral("exports"), QStringLiteral("VKD2002_program_help")};
        // The page path is the disc, then /Help/Program/ or /Help/Html/, then the dirname folder
        // when one is given, then the file name.
        const QString base = programPages.contains(row.at(0).toString()) ? QStringLiteral("/Help/Program/") : QStringLiteral("/Help/Html/");
        QString path = test::sampleDisc() + base;
        if (!row.at(1).toString().isEmpty())
            path += row.at(1).toString() + QLatin1Char('/');
        path += row.at(2).toString();
        QCOMPARE(QFileInfo::exists(path), !missingOnPurpose.contains(row.at(0).toString()));
    }
    // Every key the program asks for must be a control name in the help table.
    const QStringList controls = column(query(help, QStringLiteral("select controlname from HELPFile%1").arg(tableSuffix)));
    for (const QString& key : keys)
        QVERIFY2(controls.contains(key), qPrintable(key));
}

void TestDiscContent::quickReportSources()
{
    // The census file needs nation and state rows, each of three OPTAX values, no Null in the four
    // core measures, and a row at every level of the NAICS chain from 48-49 down to 481111.
    const QString data = test::sampleDisc() + QStringLiteral("/Data/");
    const auto census = open(data + QStringLiteral("Sector00/TL0200A1.mdb"));
    // Returns the single value of a count(*) query.
    const auto count = [](const jet::ConnectionPtr& c, const QString& sql) { return query(c, sql).first().first().toInt(); };
    QVERIFY(count(census, QStringLiteral("select count(*) from TL0200A1 where GEOTYPE = '01'")) > 0);
    QVERIFY(count(census, QStringLiteral("select count(*) from TL0200A1 where GEOTYPE = '02'")) > 0);
    for (const QString& tax : {QStringLiteral("00"), QStringLiteral("99"), QStringLiteral("A")})
        QVERIFY2(count(census, QStringLiteral("select count(*) from TL0200A1 where OPTAX = '%1'").arg(tax)) > 0, qPrintable(tax));
    QCOMPARE(count(census, QStringLiteral("select count(*) from TL0200A1 where ESTAB is null or EMP is null or PAYANT is null or RCPTOT is null")), 0);
    for (const QString& code : {QStringLiteral("48-49"), QStringLiteral("481"), QStringLiteral("4811"), QStringLiteral("48111"), QStringLiteral("481111")})
        QVERIFY2(count(census, QStringLiteral("select count(*) from TL0200A1 where NAICS2002 = '%1'").arg(code)) > 0, qPrintable(code));

    // The owners file needs all-sector state rows below ST 60, and no Null in its five measures.
    const auto owners = open(data + QStringLiteral("GRN/GR0200A1.mdb"));
    QVERIFY(count(owners, QStringLiteral("select count(*) from GR0200A1 where NAICS2002 = '00' and GEOTYPE = '02' and ST < '60'")) > 0);
    QCOMPARE(count(owners, QStringLiteral("select count(*) from GR0200A1 where FIRMS is null or RCPTOT is null or FIRMSE is null or "
                                          "RCPTOTE is null or EMP is null")),
             0);
    // A fill writes one report row per source row; the row counter holds 16 bits.
    QVERIFY(count(owners, QStringLiteral("select count(*) from GR0200A1 where NAICS2002 = '00'")) < 32768);

    // The product-line file must hold more than 20 distinct codes. In DD_PRODSERV every code must
    // begin with its parent's code.
    const auto products = open(data + QStringLiteral("Sector00/TL0200SL1.mdb"));
    const QStringList codes = column(query(products, QStringLiteral("select distinct pscode from TL0200SL1")));
    QVERIFY(codes.size() > 20);
    const Rows parents = auxilQuery(QStringLiteral("DD_PRODSERV"), QStringLiteral("select PSCODE, parent from DD_PRODSERV"));
    for (const QVariantList& row : parents)
        if (!row.at(1).toString().isEmpty())
            QVERIFY2(row.at(0).toString().startsWith(row.at(1).toString()), qPrintable(row.at(0).toString()));
}

// The data files together carry every flag symbol and each numeric type the program tells apart.
void TestDiscContent::flagsAndTypes()
{
    const QString data = test::sampleDisc() + QStringLiteral("/Data/");
    const auto census = open(data + QStringLiteral("Sector00/TL0200A1.mdb"));
    // Distinct values of five flag columns of the census file, gathered into one set.
    QSet<QString> flags;
    for (const QString& column : {QStringLiteral("ESTAB_F"), QStringLiteral("EMP_F"), QStringLiteral("PAYQTR1_F"), QStringLiteral("PAYANT_F"),
                                  QStringLiteral("RCPTOT_F")})
        for (const QVariantList& row : query(census, QStringLiteral("select distinct %1 from TL0200A1").arg(column)))
            flags.insert(row.first().toString());
    // Every first-edition symbol must appear in some flag column, as must d, n, q with its
    // surrounding spaces, and the empty string.
    for (const QString& symbol : column(auxilQuery(QStringLiteral("DD_SYMBOLS"), QStringLiteral("select symbol from DD_SYMBOLS"))))
        QVERIFY2(flags.contains(symbol), qPrintable(symbol));
    for (const QString& other : {QStringLiteral("d"), QStringLiteral("n"), QStringLiteral(" q "), QStringLiteral("")})
        QVERIFY2(flags.contains(other), qPrintable(other));

    // Field types over three data files; each of the five ADO types below must appear in at least
    // one of them.
    QSet<int> types;
    for (const QString& file : {QStringLiteral("Sector00/TL0200A1"), QStringLiteral("Sector44/TL0244A1"), QStringLiteral("Sector31/TL0231I5")}) {
        const QString table = file.section(QLatin1Char('/'), 1);
        auto rs = jet::Recordset::create();
        rs->Open(QStringLiteral("select * from ") + table, open(data + file + QStringLiteral(".mdb")), jet::adOpenStatic, jet::adLockReadOnly);
        for (int i = 0; i < rs->fieldCount(); ++i)
            types.insert(rs->field(i).Type());
    }
    for (const int type : {jet::adSmallInt, jet::adInteger, jet::adSingle, jet::adDouble, jet::adUnsignedTinyInt})
        QVERIFY2(types.contains(type), qPrintable(QString::number(type)));

    // TL0254C1 must be an empty table.
    QCOMPARE(query(open(data + QStringLiteral("Sector54/TL0254C1.mdb")), QStringLiteral("select count(*) from TL0254C1")).first().first().toInt(), 0);
    // A column the field dictionary lacks, and a field whose name ends in "ish".
    const QStringList fields = column(auxilQuery(QStringLiteral("DD_FIELD"), QStringLiteral("select Fldname from DD_FIELD")));
    // RECORDID is not a dictionary field, yet it has values in TL0200E1.
    QVERIFY(!fields.contains(QStringLiteral("RECORDID"), Qt::CaseInsensitive));
    QVERIFY(query(open(data + QStringLiteral("Sector00/TL0200E1.mdb")), QStringLiteral("select count(RECORDID) from TL0200E1")).first().first().toInt() > 0);
    QVERIFY(fields.contains(QStringLiteral("PUBLISH")));
    // More fields offered as filters than the table window has places for.
    const Rows offered = auxilQuery(QStringLiteral("DD_CDAFFFILEFLD"),
                                    QStringLiteral("select count(*) from DD_CDAFFFILEFLD where cshrtname = 'TL0223I2' and ShowRow = -1"));
    // More than 34 of TL0223I2's field rows must have ShowRow set to -1, Jet's true.
    QVERIFY(offered.first().first().toInt() > 34);
}

// Second-edition short names carry one character more than their file: a family of names
// shares one file and table, and each member lists its own fields.
void TestDiscContent::secondEditionFamilies()
{
    const QString data = test::sampleDisc() + QStringLiteral("/Data/Geographic/");
    // The family's file is AA0200A.mdb; no file carries the member name AA0200A1.
    QVERIFY(QFileInfo::exists(data + QStringLiteral("AA0200A.mdb")));
    QVERIFY(!QFileInfo::exists(data + QStringLiteral("AA0200A1.mdb")));
    const auto fields = open(auxil(QStringLiteral("DD_CDAFFFILEFLDVKD")));
    // Members 1 and 2 share the file but list different value columns: VALUE in one, PCTVAL in the
    // other. Both list AREA.
    const QStringList first = column(query(fields, QStringLiteral("select fldname from DD_CDAFFFILEFLDVKD where cshrtname = 'AA0200A1'")));
    const QStringList second = column(query(fields, QStringLiteral("select fldname from DD_CDAFFFILEFLDVKD where cshrtname = 'AA0200A2'")));
    QVERIFY(first.contains(QStringLiteral("VALUE")) && !first.contains(QStringLiteral("PCTVAL")));
    QVERIFY(second.contains(QStringLiteral("PCTVAL")) && !second.contains(QStringLiteral("VALUE")));
    QVERIFY(first.contains(QStringLiteral("AREA")) && second.contains(QStringLiteral("AREA")));
}

NELBO_TEST_MAIN(TestDiscContent)
#include "tst_disccontent.moc"
