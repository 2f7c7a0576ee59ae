// The lookup collections and flag-symbol arrays, loaded as the start-up set-up loads them,
// and the loaders' rules for duplicates, empty tables and too many symbols.

#include "dictfixture.h"
#include "testsupport.h"

using namespace nelbo;
using namespace nelbo::test;

namespace {

// Reads the keys by index from 1 to Count, so a comparison checks their order as well as which
// keys are present.
QStringList keysOf(const Lookup& lookup)
{
    QStringList keys;
    for (int i = 1; i <= lookup.Count(); ++i)
        keys << lookup.Key(i);
    return keys;
}

} // namespace

class TestLookups : public QObject {
    Q_OBJECT

    TempFolder m_folder;
    QString m_pristine; // never loaded: start-up writes links into the folder it loads
    // Copy of m_pristine that the start-up tests load and write their links into.
    QString m_auxil;

    // A fresh copy of the small dictionaries, with one table replaced (and the columns it does
    // not name added, empty).
    QString variant(TempFolder& folder, const QString& file, const QString& table,
                    const QList<jet::ColumnDef>& columns, const QList<Row>& rows)
    {
        // Each variant copies m_pristine into the caller's own folder, so the shared m_auxil is
        // never changed.
        const QString auxil = copyFolderFiles(m_pristine, folder.file(QStringLiteral("Auxil")));
        // The copied file is removed so the replacement table is written in its place.
        QFile::remove(auxil + QLatin1Char('/') + file);
        writeTable(auxil + QLatin1Char('/') + file, table, columns, rows);
        completeDictionaries(auxil);
        // The folder is returned for the caller to pass to setEdition.
        return auxil;
    }

private slots:
    void initTestCase()
    {
        m_pristine = m_folder.file(QStringLiteral("Pristine"));
        makeSmallDictionaries(m_pristine);
        // The start-up tests load from m_auxil, a copy made once, while variant always copies from
        // m_pristine.
        m_auxil = copyFolderFiles(m_pristine, m_folder.file(QStringLiteral("Auxil")));
    }

    void init()
    {
        setEdition(Edition::First, m_auxil);
        // The symbol arrays are cleared before each test because a load leaves entries past the
        // table's rows as they were.
        SymbolCodes.fill(QString());
        SymbolTexts.fill(QString());
    }
    void cleanup() { CloseDictionaries(); }

    void startUpLoadsEveryLookup_data()
    {
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        // The census keys sectors by the sector code alone, as 31 or 00; other programmes put the
        // programme in front, as GR00.
        QTest::newRow("census sector by sector alone") << "SectorHash" << "31" << "TL-MFG";
        QTest::newRow("census all sectors") << "SectorHash" << "00" << "All Sectors";
        QTest::newRow("other programme by programme and sector") << "SectorHash" << "GR00" << "GR-ALL";
        // Keys match in any case, so "gr" finds the programme.
        QTest::newRow("programme") << "ProgramHash" << "gr" << "Grennick Survey";
        QTest::newRow("series") << "PubSerHash" << "a" << "Geographic Area Series";
        // Symbols are keyed by the character code of their first character: 40 for "(" and 88 for
        // "X".
        QTest::newRow("symbol by character code") << "SymbolHash" << "40"
                                                  << "Withheld to avoid disclosing data of individual companies";
        QTest::newRow("symbol X") << "SymbolHash" << "88" << "Not applicable";
        QTest::newRow("geotype") << "GeoTypeHash" << "02" << "State";
        QTest::newRow("geotype 89") << "GeoTypeHash" << "89" << "Metropolitan Areas and Components";
        QTest::newRow("field to heading") << "FieldHeadHash" << "emp" << "Employees";
        // The field-heading lookup maps both ways, headings back to upper-case field names.
        QTest::newRow("heading to field") << "FieldHeadHash" << "Employees" << "EMP";
        QTest::newRow("file field to heading") << "FieldHeadHash" << "NAICS2002" << "NAICS code";
        // When a heading equals a field name, the entry added first keeps the key and no error is
        // shown.
        QTest::newRow("heading equal to field name: first wins") << "FieldHeadHash" << "GEO_ID" << "geo_id";
        QTest::newRow("not a flag field") << "NonFlagFieldHash" << "emp" << "EMP";
        QTest::newRow("flag field offered as a filter row") << "NonFlagFieldHash" << "EMP_F" << "EMP_F";
        QTest::newRow("footnote") << "FootnoteHash" << "1" << "Includes establishments without payroll";
        QTest::newRow("material") << "MatFuelHash" << "100" << "Steel";
        QTest::newRow("unit") << "UnitHash" << "t" << "short tons";
        QTest::newRow("race") << "RaceHash" << "1" << "All races";
        QTest::newRow("naics 2002 range") << "Naics2002Hash" << "31-33" << "Manufacturing";
        QTest::newRow("product") << "ProdServHash" << "31100" << "Food products";
    }
    void startUpLoadsEveryLookup()
    {
        QFETCH(QString, lookup);
        QFETCH(QString, key);
        QFETCH(QString, title);
        // ShellRecorder collects the errors and statuses shown while it lives.
        ShellRecorder shell;
        loadReferenceData();
        QCOMPARE(shell.errors, QList<long>{});
        // The names in the data rows select the global lookup to check, so one test covers them
        // all.
        const QHash<QString, Lookup*> lookups = {
            {"SectorHash", &SectorHash},       {"ProgramHash", &ProgramHash},   {"PubSerHash", &PubSerHash},
            {"SymbolHash", &SymbolHash},       {"GeoTypeHash", &GeoTypeHash},   {"FieldHeadHash", &FieldHeadHash},
            {"NonFlagFieldHash", &NonFlagFieldHash}, {"FootnoteHash", &FootnoteHash}, {"MatFuelHash", &MatFuelHash},
            {"UnitHash", &UnitHash},           {"RaceHash", &RaceHash},         {"Naics2002Hash", &Naics2002Hash},
            {"ProdServHash", &ProdServHash},
        };
        QCOMPARE(lookups.value(lookup)->Item(key), title);
    }

    void flagFieldsAndSymbols()
    {
        ShellRecorder shell;
        loadReferenceData();
        // A lower-case f marks a flag field too; a missing key raises 5.
        QVERIFY(!NonFlagFieldHash.Contains(QStringLiteral("RCPT_F")));
        QCOMPARE(errorOf([] { NonFlagFieldHash.Item(QStringLiteral("RCPT_F")); }), 5L);
        // Two symbols beginning with "(" share one key; the empty symbol has none.
        QCOMPARE(keysOf(SymbolHash), (QStringList{"40", "88"}));
        // The arrays hold every row in symbol order, the empty symbol included.
        QCOMPARE(SymbolCodes[0], QString());
        QCOMPARE(SymbolTexts[0], QStringLiteral("Blank symbol"));
        QCOMPARE(SymbolCodes[1], QStringLiteral("(D)"));
        QCOMPARE(SymbolCodes[2], QStringLiteral("(S)"));
        QCOMPARE(SymbolCodes[3], QStringLiteral("X"));
        // The small dictionaries hold four symbols, so index 4 stays as init cleared it.
        QCOMPARE(SymbolCodes[4], QString());
        // Geotype keys come in sorted order.
        QCOMPARE(keysOf(GeoTypeHash), (QStringList{"01", "02", "89"}));
    }

    void loadFldValues_data()
    {
        QTest::addColumn<bool>("vkd");
        QTest::addColumn<QString>("sector");
        QTest::addColumn<QStringList>("keys");
        // A sector keeps only its own values; "" is the key of the "NA" entry the loader adds.
        QTest::newRow("sector 31") << false << "31" << QStringList{"", "A", "C"};
        QTest::newRow("sector 42") << false << "42" << QStringList{"", "B", "C"};
        // Sector 00 and an empty sector both take the values of every sector.
        QTest::newRow("all sectors") << false << "00" << QStringList{"", "A", "B", "C"};
        QTest::newRow("no sector") << false << "" << QStringList{"", "A", "B", "C"};
        // With VKDFlag set the sector is not asked and every value is loaded.
        QTest::newRow("second edition asks no sector") << true << "31" << QStringList{"", "A", "B", "C"};
    }
    void loadFldValues()
    {
        QFETCH(bool, vkd);
        QFETCH(QString, sector);
        QFETCH(QStringList, keys);
        OpenDictionaries();
        // VKDFlag is set just for this call and reset at once so later tests start with it false.
        VKDFlag = vkd;
        LoadFldValues(QStringLiteral("CONKB"), sector, TblVALIDVAL);
        VKDFlag = false;
        QCOMPARE(keysOf(FldValueHash), keys);
        QCOMPARE(FldValueHash.Item(QString()), QStringLiteral("NA"));
        // A field name with a quote is a value, not SQL.
        LoadFldValues(QStringLiteral("CON'KB"), sector, TblVALIDVAL);
        // No row matches that name, and the lookup is replaced, not added to: it holds neither the
        // earlier values nor an "NA" entry.
        QCOMPARE(FldValueHash.Count(), 0);
    }

    void laterNaicsVintagesNeedTheirCollection()
    {
        OpenDictionaries();
        // The NAICS 1997 and 2003 collections live behind pointers; with the pointer reset the
        // loader raises 91, and a collection made first is filled.
        Naics1997Hash.reset();
        QCOMPARE(errorOf(LoadNaics1997), 91L);
        Naics1997Hash = std::make_unique<Lookup>();
        LoadNaics1997();
        QCOMPARE(Naics1997Hash->Item(QStringLiteral("311")), QStringLiteral("Food manufacturing (1997)"));
        Naics2003Hash = std::make_unique<Lookup>();
        LoadNaics2003();
        QCOMPARE(Naics2003Hash->Item(QStringLiteral("311")), QStringLiteral("Food manufacturing (2003)"));
    }

    void moreSymbolsThanTheArraysHold()
    {
        TempFolder folder;
        QList<Row> rows;
        // Sixty symbols, S00 to S59.
        for (int i = 0; i < 60; ++i)
            rows << Row{QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Meaning %1").arg(i)};
        setEdition(Edition::First, variant(folder, QStringLiteral("DD_SYMBOLS.mdb"), QStringLiteral("DD_SYMBOLS"),
                                           {textColumn(QStringLiteral("symbol")), textColumn(QStringLiteral("lscname"))},
                                           rows));
        ShellRecorder shell;
        OpenDictionaries();
        LoadSymbolArrays();
        // The arrays take rows from index 0, so S52 lands at index 52.
        QCOMPARE(SymbolCodes[0], QStringLiteral("S00"));
        QCOMPARE(SymbolCodes[52], QStringLiteral("S52"));
        QCOMPARE(SymbolTexts[52], QStringLiteral("Meaning 52"));
        QCOMPARE(shell.statuses.size(), 1);
        // Too many symbols are reported as one status naming 53, not as an error.
        QVERIFY(shell.statuses.first().contains(QStringLiteral("53")));
        QCOMPARE(shell.errors, QList<long>{});
    }

    void fewerSymbolsLeaveTheRestAsTheyWere()
    {
        ShellRecorder shell;
        // Set before the load, this entry lies past the four symbols of the small dictionaries.
        SymbolCodes[10] = QStringLiteral("old");
        OpenDictionaries();
        LoadSymbolArrays();
        QCOMPARE(SymbolCodes[3], QStringLiteral("X"));
        // The load writes only as many entries as there are rows, so index 10 keeps "old".
        QCOMPARE(SymbolCodes[10], QStringLiteral("old"));
    }

    void emptyTablesLeaveEmptyLookups()
    {
        TempFolder folder;
        setEdition(Edition::First, variant(folder, QStringLiteral("DD_VALIDVAL.mdb"), QStringLiteral("DD_VALIDVAL"),
                                           {textColumn(QStringLiteral("fldname")), textColumn(QStringLiteral("fldvalue")),
                                            textColumn(QStringLiteral("lscname"))},
                                           {}));
        OpenDictionaries();
        // GeoTypeHash is emptied first so the count reflects only this load.
        GeoTypeHash = Lookup();
        LoadGeoTypes();
        QCOMPARE(GeoTypeHash.Count(), 0);
        LoadFldValues(QStringLiteral("CONKB"), QString(), TblVALIDVAL);
        // With no rows the field-value lookup gets no "NA" entry either.
        QCOMPARE(FldValueHash.Count(), 0);
    }

    void duplicatesThatReachTheCaller()
    {
        TempFolder folder;
        setEdition(Edition::First,
                   variant(folder, QStringLiteral("DD_VALIDVAL.mdb"), QStringLiteral("DD_VALIDVAL"),
                           {textColumn(QStringLiteral("fldname")), textColumn(QStringLiteral("fldvalue")),
                            textColumn(QStringLiteral("lscname"))},
                           {{QStringLiteral("geotype"), QStringLiteral("02"), QStringLiteral("State")},
                            {QStringLiteral("geotype"), QStringLiteral("89"), QStringLiteral("Metro")},
                            {QStringLiteral("CONKB"), QStringLiteral("A"), QStringLiteral("First")},
                            {QStringLiteral("CONKB"), QString(), QStringLiteral("Empty value")}}));
        OpenDictionaries();
        GeoTypeHash = Lookup();
        // LoadGeoTypes passes 457 to its caller yet keeps 89 with the title from this table.
        QCOMPARE(errorOf(LoadGeoTypes), 457L);
        QCOMPARE(GeoTypeHash.Item(QStringLiteral("89")), QStringLiteral("Metro"));
        // The empty value sorts first and meets the "NA" entry.
        QCOMPARE(errorOf([] { LoadFldValues(QStringLiteral("CONKB"), QString(), TblVALIDVAL); }), 457L);
        // The load stopped at the clash, so "A" was never added and the "NA" entry keeps the empty
        // key.
        QCOMPARE(keysOf(FldValueHash), QStringList{""});
        QCOMPARE(FldValueHash.Item(QString()), QStringLiteral("NA"));
    }

    // Sectors of the lower-case programme tl are keyed with tl in front, tl00 and tl31, rather
    // than by the sector code alone.
    void lowerCaseProgrammeIsNotTheCensus()
    {
        TempFolder folder;
        const QString auxil =
            variant(folder, QStringLiteral("DD_SURVINSTPAR.mdb"), QStringLiteral("DD_SURVINSTPAR"),
                    {textColumn(QStringLiteral("Program")), textColumn(QStringLiteral("SurvName")),
                     textColumn(QStringLiteral("PARINSTNAME"))},
                    {{QStringLiteral("tl"), QStringLiteral("Lower"), QStringLiteral("TLPAR")}});
        setEdition(Edition::First, auxil);
        ShellRecorder shell;
        LinkTable(TblSURVINSTSECT, TblSURVINST, TblSURVINST);
        LinkTable(TblSURVINSTSECT, TblSURVINSTPAR, TblSURVINSTPAR);
        OpenDictionaries();
        SectorHash = Lookup();
        LoadSectors();
        QCOMPARE(keysOf(SectorHash), (QStringList{"tl00", "tl31"}));
        QCOMPARE(SectorHash.Item(QStringLiteral("tl00")), QStringLiteral("TL-ALL"));
    }

    // LoadFootnotes and LoadSymbols show their failures through the shell rather than raising
    // them.
    void loadersThatReportTheirOwnFailures()
    {
        TempFolder folder;
        setEdition(Edition::First, variant(folder, QStringLiteral("DD_FOOTNOTES.mdb"), QStringLiteral("DD_FOOTNOTES"),
                                           {textColumn(QStringLiteral("FootID")), textColumn(QStringLiteral("FootText"))},
                                           {{QStringLiteral("1"), QStringLiteral("one")},
                                            {QStringLiteral("1"), QStringLiteral("again")},
                                            {QStringLiteral("2"), QStringLiteral("two")}}));
        ShellRecorder shell;
        OpenDictionaries();
        FootnoteHash = Lookup();
        LoadFootnotes(); // shows the duplicate and ends
        // The duplicate is shown once as 457 and not raised; the load ended there, so "2" is
        // missing.
        QCOMPARE(shell.errors, QList<long>{457});
        QCOMPARE(keysOf(FootnoteHash), QStringList{"1"});

        // A connection that never opened: shown, not raised.
        shell.errors.clear();
        // Resetting DbSYMBOLS leaves the symbol loaders with no connection.
        DbSYMBOLS.reset();
        LoadSymbols();
        QCOMPARE(shell.errors, QList<long>{91});
        // LoadSymbolArrays raises the same 91 instead of showing it.
        QCOMPARE(errorOf(LoadSymbolArrays), 91L);
    }
};

NELBO_TEST_MAIN(TestLookups)
#include "tst_lookups.moc"
