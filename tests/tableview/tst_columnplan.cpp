// The columns the data dictionary gives each field of the sample disc's tables: captions,
// long headings, value columns beside hidden "ish" twins with their number formats, flag
// fields, stub columns with value lists or per-cell titles, filter categories and the slots
// of the categories; the second edition's and the zip-code edition's rules are in their own
// files. A gap (Null) in a dictionary row does not stop the table.

#include "../trees/samplereference.h"
#include "discdatabase.h"
#include "testsupport.h"

#include "platform/jet/recordset.h"
#include "tableview/columnplan.h"
#include "tableview/filtercategories.h"

using namespace nelbo;
using namespace nelbo::test;

// initTestCase builds a copy of the disc's Auxil folder with Null gaps and loads the first
// edition's reference data from it. Every slot then plans columns against that data.
// cleanupTestCase closes the dictionaries before the folder is removed.
class TestColumnPlan : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void fieldsOfTheSampleTables_data();
    void fieldsOfTheSampleTables();
    void withoutTheFormatEveryColumnShowsItsFieldName();
    void aGapInTheDictionaryDoesNotStopTheTable();
    void numberFormats_data();
    void numberFormats();
    void progressOfAOneFieldTable();
    void filterSlotsOfTheSampleTables_data();
    void filterSlotsOfTheSampleTables();

private:
    // The plan of one field of a sample table, as the table window reads it.
    std::pair<FieldDescription, FieldColumns> planOf(const QString& table, const QString& field, bool format = true);

    // m_folder holds the copied dictionaries and is reset only after CloseDictionaries in
    // cleanupTestCase.
    std::unique_ptr<TempFolder> m_folder;
};

void TestColumnPlan::initTestCase()
{
    m_folder = std::make_unique<TempFolder>();
    const QString root = sampleDisc();
    // An empty root means the sample disc is absent, so every slot is skipped.
    if (root.isEmpty())
        QSKIP("the sample disc has not been built");
    // A copy of the disc's dictionaries with two gaps: EMP's heading and filter switch in the
    // field dictionary, and PAYANT's show switch and sort order in TL0244A1's per-file row.
    const QString auxil = m_folder->file(QStringLiteral("Auxil"));
    // The updates below change only this copy, never the disc itself.
    copyFolderFiles(root + QStringLiteral("/Auxil"), auxil);
    auto write = jet::Connection::create();
    write->Open(makeChangeable(auxil + QStringLiteral("/DD_FIELD.mdb")), jet::adModeReadWrite);
    // These Nulls are what aGapInTheDictionaryDoesNotStopTheTable reads back for EMP.
    write->Execute(QStringLiteral("UPDATE DD_FIELD SET colhead = NULL, showrow = NULL WHERE Fldname = 'EMP'"));
    write->Open(makeChangeable(auxil + QStringLiteral("/DD_CDAFFFILEFLD.mdb")), jet::adModeReadWrite);
    // The per-file row for PAYANT gets a new long name but loses its show switch and sort order,
    // which the gap slot then checks.
    write->Execute(QStringLiteral("UPDATE DD_CDAFFFILEFLD SET LongName = 'Annual payroll of retail', ShowCol = NULL, "
                                  "sortcolm = NULL WHERE cshrtname = 'TL0244A1' AND fldname = 'PAYANT'"));
    write->Close();
    ShellRecorder shell;
    // The edition is pointed at the altered copy, so reference data comes from the gapped
    // dictionaries.
    setEdition(Edition::First, auxil);
    loadReferenceData();
    // Loading must record no error despite the Null fields.
    QCOMPARE(shell.errors, QList<long>());
}

void TestColumnPlan::cleanupTestCase()
{
    CloseDictionaries();
    m_folder.reset();
}

// planOf opens the sample table's data file and reads all rows through a static, read-only
// recordset. It builds a ColumnContext from the table name and the format switch. It then
// describes the named field and plans its columns from that description and the field's type. A
// missing data file calls qFatal, which aborts the run instead of skipping the slot.
std::pair<FieldDescription, FieldColumns> TestColumnPlan::planOf(const QString& table, const QString& field, bool format)
{
    TableWindow window;
    jet::ConnectionPtr data = openSampleTable(table, table, window);
    if (!data)
        qFatal("no data file %s on the sample disc", qPrintable(table));
    auto rs = jet::Recordset::create();
    rs->Open(QStringLiteral("select * from ") + table, data, jet::adOpenStatic, jet::adLockReadOnly);
    ColumnContext context;
    context.CurrentTblName = table;
    context.format = format;
    // The name passes through the recordset's field, so DescribeField gets it as the table spells
    // it.
    const FieldDescription described = DescribeField(rs->field(field).Name(), context, 0);
    return {described, PlanFieldColumns(described, rs->field(field).Type(), context)};
}

// In each row, an empty valueFormat means no value column is expected. stub is "" for none, "list"
// for a value list, or "cells" for per-cell titles.
void TestColumnPlan::fieldsOfTheSampleTables_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("longName");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("dataCaption");
    QTest::addColumn<bool>("dataVisible");
    QTest::addColumn<QString>("valueFormat"); // empty: no value column
    QTest::addColumn<QString>("stub");        // "", "list" or "cells"
    QTest::addColumn<bool>("category");

    QTest::newRow("area id: text, stub titles per cell, category")
        << "TL0200A1" << "GEO_ID" << "Geographic area" << "Geographic area name" << "G" << "Geographic area" << true << ""
        << "cells" << true;
    QTest::newRow("level: hidden, stub from the valid values, category")
        << "TL0200A1" << "GEOTYPE" << "Geography type" << "Geographic level of the area" << "G" << "Geography type" << false
        << "" << "list" << true;
    // A data item's own column is hidden and takes the "ish" caption. A visible value column
    // beside it carries the number format.
    QTest::newRow("data item: hidden twin and value column")
        << "TL0200A1" << "ESTAB" << "Establishments" << "Number of establishments" << "D" << "Establishmentsish" << false
        << "#,##0" << "" << false;
    QTest::newRow("flag field: hidden text column")
        << "TL0200A1" << "ESTAB_F" << "Flag: Establishments" << "Flag for number of establishments" << "F"
        << "Flag: Establishments" << false << "" << "" << false;
    QTest::newRow("per-file heading overrides the dictionary")
        << "TL0200A1" << "PAYQTR1" << "Q1 payroll ($1,000)" << "First-quarter payroll, January to March ($1,000)" << "D"
        << "Q1 payroll ($1,000)ish" << false << "#,##0" << "" << false;
    // A 2-byte integer data item gets no value column, and its data column keeps the plain caption
    // and stays visible. Compare the byte-typed RCPTPCT below, which does get a value column.
    QTest::newRow("2-byte integer data item: no value column")
        << "TL0200A1" << "YEAR" << "Year" << "Census year" << "D" << "Year" << true << "" << "" << false;
    QTest::newRow("single with one decimal")
        << "TL0200E1" << "PAYANPE" << "Payroll per employee ($1,000)" << "Annual payroll per employee ($1,000)" << "D"
        << "Payroll per employee ($1,000)ish" << false << "#,##0.0" << "" << false;
    QTest::newRow("byte data item gets a value column")
        << "TL0244A1" << "RCPTPCT" << "Percent of sales" << "Percent of the sector's sales in the area" << "D"
        << "Percent of salesish" << false << "#,##0" << "" << false;
    // A field with no field-dictionary row falls back to the caption "flag field" and type F, and
    // its column stays hidden.
    QTest::newRow("field missing from the field dictionary")
        << "TL0200E1" << "RECORDID" << "flag field" << "flag field" << "F" << "flag field" << false << "" << "" << false;
    QTest::newRow("1997 codes: value list")
        << "TL0200C1" << "NAICS1997" << "1997 NAICS code" << "1997 NAICS code" << "I" << "1997 NAICS code" << true << ""
        << "list" << true;
    QTest::newRow("bridge codes: value list")
        << "TL0200C1" << "NAICS02BDG" << "2002 bridge code"
        << "NAICS 2002 code on the bridge between the 1997 and 2002 bases" << "I" << "2002 bridge code" << true << ""
        << "list" << true;
    QTest::newRow("footnotes: titles per cell")
        << "TL0231I5" << "FOOTID" << "Footnote" << "Footnote on the product" << "C" << "Footnote" << true << "" << "cells"
        << true;
    QTest::newRow("wide table's coded column")
        << "TL0223I2" << "CLS34" << "Design-build contracts" << "Establishments performing design-build contracts" << "C"
        << "Design-build contracts" << true << "" << "" << true;
}

void TestColumnPlan::fieldsOfTheSampleTables()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    const auto [f, c] = planOf(table, field);
    QTEST(f.caption, "caption");
    QTEST(f.longName, "longName");
    QTEST(f.type, "type");
    QTEST(c.dataCaption, "dataCaption");
    QTEST(c.dataVisible, "dataVisible");
    QFETCH(QString, valueFormat);
    QCOMPARE(c.valueColumn, !valueFormat.isEmpty());
    QCOMPARE(c.valueFormat, valueFormat);
    // Where a value column exists it must be visible, and where none exists the flag must be
    // false.
    QCOMPARE(c.valueVisible, c.valueColumn);
    QFETCH(QString, stub);
    QCOMPARE(c.stubColumn, !stub.isEmpty());
    QCOMPARE(c.stubValueList, stub == QLatin1String("list"));
    if (c.stubColumn)
        QCOMPARE(f.stubCaption, QStringLiteral("Meaning of ") + f.caption);
    QTEST(c.category, "category");
    if (f.type == QLatin1String("D") && c.valueColumn)
        QCOMPARE(f.flagField, field + QStringLiteral("_F"));
}

void TestColumnPlan::withoutTheFormatEveryColumnShowsItsFieldName()
{
    // Without the format, captions fall back to field names. The data column still takes the "ish"
    // suffix and stays hidden, while the value column is kept and shown.
    const auto [estab, estabColumns] = planOf(QStringLiteral("TL0200A1"), QStringLiteral("ESTAB"), false);
    QCOMPARE(estab.caption, QStringLiteral("ESTAB"));
    QCOMPARE(estabColumns.dataCaption, QStringLiteral("ESTABish"));
    QVERIFY(!estabColumns.dataVisible);
    QVERIFY(estabColumns.valueColumn && estabColumns.valueVisible);

    const auto [geo, geoColumns] = planOf(QStringLiteral("TL0200A1"), QStringLiteral("GEO_ID"), false);
    QCOMPARE(geoColumns.dataCaption, QStringLiteral("GEO_ID"));
    QVERIFY(geoColumns.dataVisible);
    // Without the format, GEO_ID loses its stub column, its category, its stub table and its
    // description.
    QVERIFY(!geoColumns.stubColumn && !geoColumns.category);
    QVERIFY(geo.stubTable.isEmpty() && geo.description.isEmpty());

    const auto [flag, flagColumns] = planOf(QStringLiteral("TL0200A1"), QStringLiteral("ESTAB_F"), false);
    QCOMPARE(flagColumns.dataCaption, QStringLiteral("ESTAB_F"));
    QVERIFY(flagColumns.dataVisible);
}

void TestColumnPlan::aGapInTheDictionaryDoesNotStopTheTable()
{
    // No heading in the field dictionary: the field's name; a Null flag is not set.
    const auto [emp, empColumns] = planOf(QStringLiteral("TL0200A1"), QStringLiteral("EMP"));
    QCOMPARE(emp.caption, QStringLiteral("EMP"));
    QVERIFY(!emp.showRow);
    QCOMPARE(empColumns.valueFormat, QStringLiteral("#,##0"));
    // A per-file row with a long name but no show switch or sort order.
    const auto [pay, payColumns] = planOf(QStringLiteral("TL0244A1"), QStringLiteral("PAYANT"));
    // The long name comes from the per-file row even though that row's show switch and sort order
    // are Null.
    QCOMPARE(pay.longName, QStringLiteral("Annual payroll of retail"));
    QVERIFY(!pay.showCol);
    // A Null show switch counts as not set, so there is no value column and the data column is
    // hidden.
    QVERIFY(!payColumns.valueColumn && !payColumns.dataVisible);
    QCOMPARE(pay.sortOrder, 0L);
}

// A decimal count becomes "#,##0" followed by that many zeros after a point. Counts above 10 give
// ten places, and so does a negative count. Text that is not a number, or empty text, gives no
// decimals at all.
void TestColumnPlan::numberFormats_data()
{
    QTest::addColumn<QString>("decimals");
    QTest::addColumn<QString>("format");
    QTest::newRow("0") << "0" << "#,##0";
    QTest::newRow("2") << "2" << "#,##0.00";
    QTest::newRow("10") << "10" << "#,##0.0000000000";
    QTest::newRow("12") << "12" << "#,##0.0000000000";
    QTest::newRow("negative") << "-1" << "#,##0.0000000000";
    QTest::newRow("not a number") << "x" << "#,##0";
    QTest::newRow("empty") << "" << "#,##0";
}

void TestColumnPlan::numberFormats()
{
    QFETCH(QString, decimals);
    QTEST(ValueNumberFormat(decimals), "format");
}

// The expected values fit done × 100 / (total − 1). For example, (1, 3) gives 50 and (1, 9) gives
// 12.5, which rounds to 12. A one-field table, (0, 1), gives 100 instead of dividing by zero.
void TestColumnPlan::progressOfAOneFieldTable()
{
    QCOMPARE(ColumnProgress(0, 1), 100);
    QCOMPARE(ColumnProgress(1, 3), 50);
    QCOMPARE(ColumnProgress(1, 9), 12); // 12.5 to even
    QCOMPARE(ColumnProgress(20, 21), 100);
}

void TestColumnPlan::filterSlotsOfTheSampleTables_data()
{
    QTest::addColumn<QString>("table");
    // Every expected list starts at slot 1, so slot 0 stays empty for both tables.
    QTest::addColumn<QStringList>("expected"); // "slot:field:caption:table" of the filled slots

    QTest::newRow("area series")
        << "TL0200A1"
        << QStringList{"1:GEOTYPE:Geography type:DD_VALIDVAL", "2:GEO_ID:Geographic area:DD_GEOREF",
                       "3:NAICS2002:NAICS code:DD_NAICS2002", "4:OPTAX:Tax status:DD_VALIDVAL"};
    // The comparative table fills slots 4 to 7 with the 1997 and 2003 codes and the two bridge
    // codes, after the same first three slots as the area series.
    QTest::newRow("comparative: the 1997 codes and the bridges")
        << "TL0200C1"
        << QStringList{"1:GEOTYPE:Geography type:DD_VALIDVAL", "2:GEO_ID:Geographic area:DD_GEOREF",
                       "3:NAICS2002:NAICS code:DD_NAICS2002", "4:NAICS1997:1997 NAICS code:DD_NAICS1997",
                       "5:NAICS2003:2003 NAICS code:DD_NAICS2003", "6:NAICS02BDG:2002 bridge code:DD_NAICS2002BDG",
                       "7:NAICS97BDG:1997 bridge code:DD_NAICS1997BDG"};
}

void TestColumnPlan::filterSlotsOfTheSampleTables()
{
    QFETCH(QString, table);
    QFETCH(QStringList, expected);
    GridViewState state;
    ShellRecorder shell;
    // LoadTreeFlds fills the parallel FilterFld, FilterCaption and FilterTable arrays of the
    // state.
    LoadTreeFlds(state, table);
    QStringList filled;
    // Only slots with a field are collected, so empty slots never show up in the comparison.
    for (int slot = 0; slot < FilterSlotCount; ++slot)
        if (!state.FilterFld[slot].isEmpty())
            filled << QStringLiteral("%1:%2:%3:%4").arg(slot).arg(state.FilterFld[slot], state.FilterCaption[slot],
                                                          state.FilterTable[slot]);
    QCOMPARE(filled, expected);
    // ShellRecorder proves that filling the slots raised no error.
    QCOMPARE(shell.errors, QList<long>());
}

NELBO_TEST_MAIN(TestColumnPlan)
#include "tst_columnplan.moc"
