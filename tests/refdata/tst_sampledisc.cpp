// The reference data of the sample disc, loaded in each edition as start-up loads it, and
// its data files opened and read through the catalogue.

#include "dictfixture.h"
#include "refdata/datafile.h"
#include "testsupport.h"

using namespace nelbo;
using namespace nelbo::test;

namespace {

// A private copy of the disc's auxiliary folder, since start-up writes links and compacts there.
QString copyOfAuxil(const TempFolder& folder)
{
    // Returns whatever copyFolderFiles gives for the copy, and load passes that straight to
    // setEdition as the edition's auxiliary folder. Start-up therefore works on the copy and not
    // on the disc's own folder.
    return copyFolderFiles(sampleDisc() + QStringLiteral("/Auxil"), folder.file(QStringLiteral("Auxil")));
}

} // namespace

// Keeps one edition loaded at a time across test functions, so functions that need the same
// edition in a row share one load. Each slot calls load for the edition it checks instead of
// relying on the slot before it.
class TestSampleDisc : public QObject {
    Q_OBJECT

    std::unique_ptr<TempFolder> m_folder;
    // Holds int of the edition loaded last, or -1 before any load; load compares against it to
    // skip reloading.
    int m_loaded = -1;
    // Error numbers the shell recorded during the last load. Most slots compare this with an empty
    // list; firstEditionRecordsAndSymbols reads the data without checking it.
    QList<long> m_errors;

    // Loads the edition's reference data from a fresh copy, once per edition in a row.
    void load(Edition edition)
    {
        // A repeat of the last edition returns at once, so the sixteen rows of firstEditionLookups
        // load the first edition only once. Switching to another edition and back reloads from a
        // new copy each time.
        if (m_loaded == int(edition))
            return;
        // Closes the open dictionaries before the assignment below drops the previous temporary
        // folder and the next edition loads into the same globals.
        CloseDictionaries();
        m_folder = std::make_unique<TempFolder>();
        setEdition(edition, copyOfAuxil(*m_folder));
        // The recorder is made before loadReferenceData so that it catches the errors loading
        // raises. Its list is copied out before the recorder goes out of scope at the end of load.
        ShellRecorder shell;
        loadReferenceData();
        m_errors = shell.errors;
        m_loaded = int(edition);
    }

private slots:
    // Skipping in initTestCase skips every test function. The default locale is fixed to US
    // English so that locale-dependent text made by the loaded code is the same on every machine.
    void initTestCase()
    {
        if (sampleDisc().isEmpty())
            QSKIP("the sample disc has not been made (build the sample_disc target)");
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void cleanupTestCase() { CloseDictionaries(); }

    // Each row names a global lookup by its variable name, gives a key, and gives the title Item
    // must return. FieldHeadHash is checked in both directions: field name to heading, and heading
    // back to field name.
    void firstEditionLookups_data()
    {
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::newRow("census sector") << "SectorHash" << "31" << "Manufacturing";
        QTest::newRow("census all sectors") << "SectorHash" << "00" << "All Sectors";
        QTest::newRow("nonemployer sector") << "SectorHash" << "JX00" << "Nonemployer Statistics, All Sectors";
        QTest::newRow("vehicle use sector") << "SectorHash" << "PV31" << "Vehicle Use, Manufacturing";
        QTest::newRow("programme") << "ProgramHash" << "TL" << "2002 Tollaby";
        QTest::newRow("series") << "PubSerHash" << "A" << "Geographic Area Series";
        QTest::newRow("symbol ( by its code") << "SymbolHash" << "40"
                                             << "Base figure too small to meet the standards for reliability";
        QTest::newRow("symbol -") << "SymbolHash" << "45" << "Represents zero";
        QTest::newRow("geography type") << "GeoTypeHash" << "02" << "States";
        QTest::newRow("metropolitan areas") << "GeoTypeHash" << "89" << "Metropolitan Areas and Components";
        QTest::newRow("field to heading") << "FieldHeadHash" << "GEO_ID" << "Geographic area";
        QTest::newRow("heading to field") << "FieldHeadHash" << "Geographic area" << "GEO_ID";
        QTest::newRow("data item is no flag") << "NonFlagFieldHash" << "emp" << "EMP";
        QTest::newRow("footnote") << "FootnoteHash" << "001"
                                  << "Includes data for establishments that reported products of this class as "
                                     "secondary.";
        QTest::newRow("material") << "MatFuelHash" << "311005" << "Corn, shelled";
        QTest::newRow("naics 2002") << "Naics2002Hash" << "00" << "Total for all sectors";
    }
    void firstEditionLookups()
    {
        QFETCH(QString, lookup);
        QFETCH(QString, key);
        QFETCH(QString, title);
        load(Edition::First);
        QCOMPARE(m_errors, QList<long>{});
        // Maps the row's lookup name to the global it names. A name missing here would give a null
        // pointer, so every name used in the data rows must appear.
        const QHash<QString, Lookup*> lookups = {
            {"SectorHash", &SectorHash},     {"ProgramHash", &ProgramHash},   {"PubSerHash", &PubSerHash},
            {"SymbolHash", &SymbolHash},     {"GeoTypeHash", &GeoTypeHash},   {"FieldHeadHash", &FieldHeadHash},
            {"NonFlagFieldHash", &NonFlagFieldHash}, {"FootnoteHash", &FootnoteHash}, {"MatFuelHash", &MatFuelHash},
            {"Naics2002Hash", &Naics2002Hash},
        };
        QCOMPARE(lookups.value(lookup)->Item(key), title);
    }

    void firstEditionRecordsAndSymbols()
    {
        load(Edition::First);
        // emp is in this lookup (row "data item is no flag") while its flag column EMP_F must not
        // be.
        QVERIFY(!NonFlagFieldHash.Contains(QStringLiteral("EMP_F")));
        QVERIFY(UnitHash.Count() > 0);
        QVERIFY(RaceHash.Count() > 0);
        QVERIFY(ProdServHash.Count() > 0);
        // All 53 symbols of the disc stand in the arrays.
        for (int i = 0; i < SymbolSlots; ++i)
            QVERIFY2(!SymbolCodes[i].isEmpty() && !SymbolTexts[i].isEmpty(), qPrintable(QString::number(i)));

        // GeoRecs holds two records more than the georef table has rows. Island Areas under
        // 04000IA is a key that tst_disccontent requires the dictionary not to hold.
        QCOMPARE(GeoRecs.Count(), GetTableCount(DbGEOREF, TblGEOREF, QString()) + 2);
        QCOMPARE(GeoRecs.Item(QStringLiteral("04000IA"))->ID_Title1, QStringLiteral("Island Areas"));
        QCOMPARE(GeoRecs.Item(QStringLiteral("04000US99"))->ID_Title1, QStringLiteral("No title"));
        QCOMPARE(GeoRecs.Item(QStringLiteral("04000US06"))->ID_Title1, QStringLiteral("California"));

        // Loads the valid values of OPTAX for sector 31 into FldValueHash; the empty key then maps
        // to NA.
        LoadFldValues(QStringLiteral("OPTAX"), QStringLiteral("31"), TblVALIDVAL);
        QCOMPARE(FldValueHash.Item(QString()), QStringLiteral("NA"));
        QCOMPARE(FldValueHash.Item(QStringLiteral("A")), QStringLiteral("Establishments subject to federal income tax"));
    }

    void secondEdition()
    {
        load(Edition::Second);
        QCOMPARE(m_errors, QList<long>{});
        QCOMPARE(SectorHash.Item(QStringLiteral("AA00")), QStringLiteral("Geographic Tables, All Commodities"));
        QCOMPARE(PubSerHash.Item(QStringLiteral("H")), QStringLiteral("Hazardous Materials Series"));
        QCOMPARE(FieldHeadHash.Item(QStringLiteral("MODE")), QStringLiteral("Mode"));
        // The second edition loads no geography records, no 2002 NAICS codes and no footnotes.
        // Item on an absent key gives a null pointer rather than a record.
        QCOMPARE(GeoRecs.Count(), 0);
        QVERIFY(!GeoRecs.Item(QStringLiteral("0")));
        QCOMPARE(Naics2002Hash.Count(), 0);
        QCOMPARE(FootnoteHash.Count(), 0);
    }

    void zipEdition()
    {
        load(Edition::Zip);
        QCOMPARE(m_errors, QList<long>{});
        // ZipGeoRecs is a pointer the zip load must set. The zip edition also fills the ordinary
        // GeoRecs, as the California lookup shows.
        QVERIFY(ZipGeoRecs);
        QVERIFY(ZipGeoRecs->Count() > 1);
        QCOMPARE(ZipGeoRecs->Item(QStringLiteral("86000US00000"))->ID_Title1, QStringLiteral("No title"));
        QCOMPARE(GeoRecs.Item(QStringLiteral("04000US06"))->ID_Title1, QStringLiteral("California"));
        QCOMPARE(SectorHash.Item(QStringLiteral("00")), QStringLiteral("All Sectors"));
        QVERIFY(Naics2002Hash.Count() > 0);
    }

    void openAndReadADataFile()
    {
        load(Edition::First);
        ShellRecorder shell;
        // OpenDataFile and GetFileInfo read these globals. The data path points straight at the
        // disc's Data folder, and AppPath points inside the temporary copy.
        DataDrive = QStringLiteral("/");
        DataPath = sampleDisc() + QStringLiteral("/Data/");
        AppPath = m_folder->path() + QStringLiteral("/app/");
        jet::ConnectionPtr connection;
        QVERIFY(OpenDataFile(DataPath + QStringLiteral("Sector00/TL0200A1.mdb"), connection, QString()));
        // OpenDataFile sets CurrentTable to the file's name without folder or extension.
        QCOMPARE(CurrentTable, QStringLiteral("TL0200A1"));
        const qint32 rows = GetTableCount(connection, CurrentTable, QString());
        QVERIFY(rows > 0);
        // The where clause is passed through: only rows of geotype 02 are counted, and there are
        // fewer of them than all rows.
        QVERIFY(GetTableCount(connection, CurrentTable, QStringLiteral("where geotype = '02'")) < rows);
        QCOMPARE(LookupValue(QStringLiteral("select GEO_ID from TL0200A1 where geo_id = '01000US'"), connection),
                 QStringLiteral("01000US"));

        TableWindow w;
        // Set before GetFileInfo, so the series code comes back upper-case, as A.
        w.PubSerUpperCase = true;
        GetFileInfo(w, CurrentTable);
        QCOMPARE(w.Program, QStringLiteral("TL"));
        QCOMPARE(w.Sector, QStringLiteral("00"));
        QCOMPARE(w.PubSer, QStringLiteral("A"));
        QVERIFY(w.GridTitle.startsWith(QStringLiteral("Geographic Area Series")));
        // GetFileInfo must report these flags set for this file and the two below cleared.
        QVERIFY(w.HasUS && w.HasSt && w.HasCo && w.HasPl && w.HasCons && w.HasCSA && w.HasMeSA && w.HasMiSA &&
                w.HasMD);
        QVERIFY(w.HasNAICS2 && w.HasNAICS6);
        QVERIFY(!w.HasProd6 && !w.HasCenRegion);
        QCOMPARE(shell.errors, QList<long>{});
    }

    void openASecondEditionFile()
    {
        load(Edition::Second);
        ShellRecorder shell;
        DataDrive = QStringLiteral("/");
        DataPath = sampleDisc() + QStringLiteral("/Data/");
        jet::ConnectionPtr connection;
        QVERIFY(OpenDataFile(DataPath + QStringLiteral("Geographic/AA0200A1.mdb"), connection, QString()));
        // The name AA0200A1 opens the family's file AA0200A.mdb, so CurrentTable is one character
        // shorter than the name asked for. GetFileInfo is still given the full short name.
        QCOMPARE(CurrentTable, QStringLiteral("AA0200A"));
        QVERIFY(GetTableCount(connection, CurrentTable, QString()) > 0);
        TableWindow w;
        GetFileInfo(w, QStringLiteral("AA0200A1"));
        QCOMPARE(w.Program, QStringLiteral("AA"));
        QVERIFY(w.HasUS && w.HasSt);
        QCOMPARE(shell.errors, QList<long>{});
    }
};

NELBO_TEST_MAIN(TestSampleDisc)
#include "tst_sampledisc.moc"
