// The geography records: the collection's fallback rules and the loaders.

#include "dictfixture.h"
#include "platform/jet/sqlitetojet.h"
#include "refdata/populationtext.h"
#include "testsupport.h"

#include <QLocale>

using namespace nelbo;
using namespace nelbo::test;

namespace {

// Builds a record with only the key and first title set, leaving every other field at its default.
GeoRecClass record(const QString& id, const QString& title)
{
    GeoRecClass r;
    r.GeoID = id;
    r.ID_Title1 = title;
    return r;
}

// A geography dictionary of the rows (GEO_ID, three titles, text and map files, two
// populations) in the auxiliary folder, opened as DbGEOREF.
void writeGeoref(const QString& auxil, const QList<QVariantList>& rows)
{
    QDir().mkpath(auxil);
    writeTable(auxil + QStringLiteral("/DD_GEOREF.mdb"), QStringLiteral("DD_GEOREF"),
               {textColumn(QStringLiteral("GEO_ID")), textColumn(QStringLiteral("TITLE1")),
                textColumn(QStringLiteral("TITLE2")), textColumn(QStringLiteral("TITLE3")),
                textColumn(QStringLiteral("TEXTDEF")), textColumn(QStringLiteral("MAPDEF")),
                integerColumn(QStringLiteral("POP2002")), integerColumn(QStringLiteral("POP1997"))},
               rows);
    // setEdition is called with this folder before AuxilConnectionText, which is given only the
    // file name.
    setEdition(Edition::First, auxil);
    // LoadGeoRecs reads through the global DbGEOREF, so the helper replaces it with a fresh
    // read-only connection to the new file.
    DbGEOREF = jet::Connection::create();
    DbGEOREF->Open(AuxilConnectionText(QStringLiteral("DD_GEOREF.mdb")), jet::adModeRead);
}

// A geography dictionary of the areas (GEO_ID, three titles, a population), with every column a
// disc's has, as a Jet file in the auxiliary folder dated `modified`.
void writeJetGeoref(const QString& auxil, const QList<QVariantList>& areas, const QDateTime& modified)
{
    // The columns follow a disc's order: the key and three titles, seven geography-code columns,
    // TEXTDEF and MAPDEF as text, then the two integer populations, fifteen in all.
    QList<jet::ColumnDef> columns;
    for (const char* name : {"GEO_ID", "TITLE1", "TITLE2", "TITLE3", "GEOTYPE", "ST", "COUNTY", "PLACE", "MSA", "CSA", "MD",
                             "TEXTDEF", "MAPDEF"})
        columns.append(textColumn(QLatin1String(name)));
    columns << integerColumn(QStringLiteral("POP2002")) << integerColumn(QStringLiteral("POP1997"));
    QList<QVariantList> rows;
    for (const QVariantList& area : areas)
        rows.append(area.mid(0, 4) + QVariantList(9) + area.mid(4));
    // The table is written to a scratch file first and then copied into the auxiliary folder as a
    // Jet file by writeJetCopy.
    TempFolder scratch;
    writeTable(scratch.file(QStringLiteral("DD_GEOREF.mdb")), QStringLiteral("DD_GEOREF"), columns, rows);
    const QString jet = auxil + QStringLiteral("/DD_GEOREF.mdb");
    jet::writeJetCopy(scratch.file(QStringLiteral("DD_GEOREF.mdb")), jet);
    QFile file(jet);
    // The modification time is set after the copy, so the file carries the date the test chooses;
    // QVERIFY on failure returns only from this helper, though the failure is still recorded.
    QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(modified, QFileDevice::FileModificationTime));
}

} // namespace

// Tests the fallback rules of GeoRecCols, the geography and ZIP loaders, and the text of
// populations, each test reading or refilling the global collections.
class TestGeoRecs : public QObject {
    Q_OBJECT

    TempFolder m_folder;
    // Auxiliary folder inside m_folder, filled once with the small dictionaries that most tests
    // load.
    QString m_auxil;

private slots:
    void initTestCase()
    {
        // The default locale is fixed to US English so population texts compare as "288,368,698",
        // with comma grouping.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_auxil = m_folder.file(QStringLiteral("Auxil"));
        makeSmallDictionaries(m_auxil);
    }
    void init()
    {
        // Each test starts on the shared folder with the dictionaries open and an empty GeoRecs,
        // so records loaded by one test never reach the next; cleanup closes the dictionaries
        // again.
        setEdition(Edition::First, m_auxil);
        OpenDictionaries();
        GeoRecs = GeoRecCols();
    }
    void cleanup() { CloseDictionaries(); }

    void itemFallsBackToTheRecordZero()
    {
        GeoRecCols c;
        // An empty collection has no record "0" to fall back on, so any key yields a null
        // reference, and reading a field through it raises 91.
        QVERIFY(!c.Item(QStringLiteral("anything")));
        QCOMPARE(errorOf([&] { (void)c.Item(QStringLiteral("anything"))->ID_Title1; }), 91L);
        c.Add(record(QStringLiteral("0"), QStringLiteral("No title")));
        c.Add(record(QStringLiteral("04000US06"), QStringLiteral("California")));
        // Keys match in any letter case: the lower-case "04000us06" finds the record added as
        // "04000US06".
        QCOMPARE(c.Item(QStringLiteral("04000us06"))->ID_Title1, QStringLiteral("California"));
        // Once record "0" exists, an unknown key returns it instead of null.
        QCOMPARE(c.Item(QStringLiteral("99999US"))->GeoID, QStringLiteral("0"));
        // Indices count from 1 in the order the records were added; index 3, past the count of
        // two, and index 0 both return record "0".
        QCOMPARE(c.Item(2)->GeoID, QStringLiteral("04000US06"));
        QCOMPARE(c.Item(3)->GeoID, QStringLiteral("0"));
        QCOMPARE(c.Item(0)->GeoID, QStringLiteral("0"));
        // The stored record itself, not a copy.
        c.Item(QStringLiteral("04000US06"))->ID_Title3 = QStringLiteral("CA");
        QCOMPARE(c.Item(2)->ID_Title3, QStringLiteral("CA"));

        // Adding a key already present raises 457; removing an absent key raises 5.
        QCOMPARE(errorOf([&] { c.Add(record(QStringLiteral("04000US06"), QString())); }), 457L);
        QCOMPARE(errorOf([&] { c.Remove(QStringLiteral("nothere")); }), 5L);
        c.Remove(QStringLiteral("0"));
        // Without record "0" an unknown key gives null again, and only California is left.
        QVERIFY(!c.Item(QStringLiteral("99999US")));
        QCOMPARE(c.Count(), 1);
    }

    void loadGeoRecs()
    {
        // Loads from the small dictionaries opened by init; the count is the two built-in records
        // plus three dictionary rows.
        LoadGeoRecs();
        QCOMPARE(GeoRecs.Count(), 3 + 2);
        // The built-in records come first, Island Areas then "0", so dictionary rows start at
        // index 3.
        QCOMPARE(GeoRecs.Item(1)->GeoID, QStringLiteral("04000IA"));
        QCOMPARE(GeoRecs.Item(2)->GeoID, QStringLiteral("0"));
        QCOMPARE(GeoRecs.Item(3)->GeoID, QStringLiteral("01000US"));

        const GeoRecRef island = GeoRecs.Item(QStringLiteral("04000ia"));
        QCOMPARE(island->ID_Title1, QStringLiteral("Island Areas"));
        QCOMPARE(island->ID_Title2, QStringLiteral("Island Areas"));
        QCOMPARE(island->ID_Title3, QStringLiteral("Island Areas"));
        // The built-in Island Areas record carries its one title in all three title fields and has
        // no map file.
        QCOMPARE(island->ID_MapDef, QString());

        const GeoRecRef missing = GeoRecs.Item(QStringLiteral("05000US99999"));
        // An unknown key falls back to record "0", whose titles are all "No title" and whose
        // population and text fields are empty.
        QCOMPARE(missing->ID_Title1, QStringLiteral("No title"));
        QCOMPARE(missing->ID_Title3, QStringLiteral("No title"));
        QCOMPARE(missing->ID_Pop2002, QString());
        QCOMPARE(missing->ID_TextDef, QString());

        const GeoRecRef us = GeoRecs.Item(QStringLiteral("01000US"));
        QCOMPARE(us->ID_Title3, QStringLiteral("US"));
        QCOMPARE(us->ID_TextDef, QStringLiteral("us.htm"));
        QCOMPARE(us->ID_MapDef, QStringLiteral("us.pdf"));
        // Populations are stored as text, grouped by the US English default set in initTestCase.
        QCOMPARE(us->ID_Pop2002, QStringLiteral("288,368,698"));
        QCOMPARE(us->ID_Pop1997, QStringLiteral("272,690,813"));

        const GeoRecRef ca = GeoRecs.Item(QStringLiteral("04000US06"));
        QCOMPARE(ca->ID_Pop2002, QStringLiteral("1,234,567"));
        // A zero population is stored as empty text, the same as the null one checked for Samoa
        // below.
        QCOMPARE(ca->ID_Pop1997, QString()); // zero
        const GeoRecRef samoa = GeoRecs.Item(QStringLiteral("04000US60"));
        QCOMPARE(samoa->ID_Title2, QString()); // Null
        QCOMPARE(samoa->ID_Pop2002, QString());
    }

    // The dictionary's "04000ia" collides with the built-in "04000IA", differing only in letter
    // case.
    void aBuiltInKeyInTheDictionaryStopsTheLoad()
    {
        TempFolder folder;
        const QString auxil = folder.file(QStringLiteral("Auxil"));
        writeGeoref(auxil, {{QStringLiteral("01000US"), QStringLiteral("US"), QVariant(), QVariant(), QVariant(), QVariant(),
                     QVariant(), QVariant()},
                    {QStringLiteral("04000ia"), QStringLiteral("Dup"), QVariant(), QVariant(), QVariant(), QVariant(),
                     QVariant(), QVariant()},
                    {QStringLiteral("04000US06"), QStringLiteral("CA"), QVariant(), QVariant(), QVariant(), QVariant(),
                     QVariant(), QVariant()}});
        // The load raises 457 at that row and adds nothing after it, so 04000US06 is never stored.
        QCOMPARE(errorOf(LoadGeoRecs), 457L);
        QCOMPARE(GeoRecs.Count(), 3); // the two built-in records and the row before
        // The built-in record keeps its own title; the dictionary's "Dup" row is not stored.
        QCOMPARE(GeoRecs.Item(QStringLiteral("04000IA"))->ID_Title1, QStringLiteral("Island Areas"));
    }

    // The areas follow one another in the order of their keys, letters alike in either case,
    // whatever the order of the dictionary's rows.
    void recordsComeInTheOrderOfTheirKeys()
    {
        TempFolder folder;
        const QString auxil = folder.file(QStringLiteral("Auxil"));
        // The keys are listed out of order, and one has lower-case letters.
        const QStringList keys{QStringLiteral("05000US06001"), QStringLiteral("04000us06"), QStringLiteral("01000US"),
                               QStringLiteral("04000US10"), QStringLiteral("04000US01")};
        QList<QVariantList> rows;
        for (const QString& key : keys)
            rows.append({key, key, key, key, QVariant(), QVariant(), 1000, QVariant()});
        writeGeoref(auxil, rows);
        LoadGeoRecs();
        QStringList order;
        // Starting at index 3 skips the two built-in records.
        for (int i = 3; i <= GeoRecs.Count(); ++i)
            order << GeoRecs.Item(i)->GeoID;
        // "04000us06" sits between 04000US01 and 04000US10 because letter case is ignored; by
        // character codes alone the lower-case "us" would sort after "US10". The stored key keeps
        // its lower case.
        QCOMPARE(order, (QStringList{QStringLiteral("01000US"), QStringLiteral("04000US01"), QStringLiteral("04000us06"),
                                     QStringLiteral("04000US10"), QStringLiteral("05000US06001")}));
        // The upper-case key still finds the record, and 1000 reads as "1,000".
        QCOMPARE(GeoRecs.Item(QStringLiteral("04000US06"))->ID_Pop2002, QStringLiteral("1,000"));
    }

    // A dictionary of tens of thousands of areas, its rows far from the order of their keys:
    // its records come in that order all the same, with their own titles and populations, and
    // a key met again in other letter case stops the adding where it would in one sorted list.
    void aLargeDictionaryLoadsAsASmallOne()
    {
        TempFolder folder;
        const QString auxil = folder.file(QStringLiteral("Auxil"));
        constexpr int Areas = 24000;
        // The key pads the number to six digits, so key(5) is "E6000US000005" and the text order
        // of keys matches their numeric order.
        auto key = [](int i) { return QStringLiteral("E6000US%1").arg(i, 6, 10, QLatin1Char('0')); };
        QList<QVariantList> rows;
        // Rows are written from 23999 down to 0, the reverse of key order.
        for (int i = Areas - 1; i >= 0; --i) // last first
            rows.append({key(i), QStringLiteral("Area %1").arg(i), QStringLiteral("Area %1").arg(i), QVariant(), QVariant(),
                         QVariant(), 1000 + i, QVariant()});
        writeGeoref(auxil, rows);
        LoadGeoRecs();
        QCOMPARE(GeoRecs.Count(), Areas + 2);
        for (int i = 0; i < Areas; ++i) {
            // Area i must sit at index 3 + i, after the two built-in records, with its own title
            // and population.
            const GeoRecRef area = GeoRecs.Item(3 + i);
            if (area->GeoID != key(i) || area->ID_Title1 != QStringLiteral("Area %1").arg(i) ||
                area->ID_Pop2002 != QLocale().toString(1000 + i))
                QFAIL(qPrintable(QStringLiteral("area %1 is %2, %3, %4").arg(i).arg(area->GeoID, area->ID_Title1, area->ID_Pop2002)));
        }
        // The dictionaries are closed before a second folder is written and DbGEOREF is replaced.
        CloseDictionaries();

        // The same key in small letters as the table's last row, after its first.
        rows.append({key(Areas / 2).toLower(), QStringLiteral("Again"), QVariant(), QVariant(), QVariant(), QVariant(),
                     QVariant(), QVariant()});
        TempFolder again;
        writeGeoref(again.file(QStringLiteral("Auxil")), rows);
        // The collection already holds the first load, so a fresh one is needed.
        GeoRecs = GeoRecCols();
        QCOMPARE(errorOf(LoadGeoRecs), 457L);
        // The load stops where the duplicate falls in key order: the two built-ins plus keys 0
        // through 12000, that is 2 + 12001 records.
        QCOMPARE(GeoRecs.Count(), 2 + Areas / 2 + 1);
        QCOMPARE(GeoRecs.Item(key(Areas / 2))->ID_Title1, QStringLiteral("Area %1").arg(Areas / 2));
        // key(12001) comes after the duplicate, so it was never added and falls back to record
        // "0".
        QCOMPARE(GeoRecs.Item(key(Areas / 2 + 1))->GeoID, QStringLiteral("0"));
    }

    // The start-up reads the areas of a Jet geography dictionary ahead, once its cache file is
    // made: they are the dictionary's as LoadGeoRecs finds it opened, and a file changed in
    // between is read as it is now.
    void areasReadAheadAreThoseOfTheDictionaryOpened()
    {
        TempFolder folder;
        const QString auxil = folder.file(QStringLiteral("Auxil"));
        constexpr int Areas = 24000;
        auto key = [](int i) { return QStringLiteral("E6000US%1").arg(i, 6, 10, QLatin1Char('0')); };
        // Each area has the key, a first title from `title`, "Area i" as its second title, no
        // third title, and a population of 1000 + i; writeJetGeoref spreads these over the disc's
        // columns.
        auto areas = [&key](const QString& title) {
            QList<QVariantList> rows;
            for (int i = Areas - 1; i >= 0; --i)
                rows.append({key(i), title.arg(i), QStringLiteral("Area %1").arg(i), QVariant(), 1000 + i, QVariant()});
            return rows;
        };
        // The small dictionaries go into this folder first; each pass then writes the geography
        // dictionary there as a Jet file.
        makeSmallDictionaries(auxil);
        // Two days back, so the first file of each pass is dated in the past and the changed file,
        // dated a minute later, has a different modification time.
        const QDateTime day = QDateTime::currentDateTimeUtc().addDays(-2);
        for (const bool changed : {false, true}) {
            writeJetGeoref(auxil, areas(QStringLiteral("Area %1")), day);
            setEdition(Edition::First, auxil);
            // PrepareDictionaries sees the first file; in the second pass the file is rewritten
            // after it with "Changed" titles, before the dictionaries are opened, and the load
            // must show those titles.
            PrepareDictionaries();
            if (changed)
                writeJetGeoref(auxil, areas(QStringLiteral("Changed %1")), day.addSecs(60));
            OpenDictionaries();
            GeoRecs = GeoRecCols();
            LoadGeoRecs();
            QCOMPARE(GeoRecs.Count(), Areas + 2);
            for (int i = 0; i < Areas; ++i) {
                const GeoRecRef area = GeoRecs.Item(3 + i);
                // The first title follows the file as it is when opened; the second title is "Area
                // i" in both passes.
                const QString title = (changed ? QStringLiteral("Changed %1") : QStringLiteral("Area %1")).arg(i);
                if (area->GeoID != key(i) || area->ID_Title1 != title || area->ID_Title2 != QStringLiteral("Area %1").arg(i) ||
                    area->ID_Pop2002 != QLocale().toString(1000 + i))
                    QFAIL(qPrintable(QStringLiteral("area %1 is %2, %3, %4").arg(i).arg(area->GeoID, area->ID_Title1, area->ID_Pop2002)));
            }
            // Closing at the end of each pass lets the next pass rewrite the file and open it
            // again.
            CloseDictionaries();
        }
    }

    void zipRecords()
    {
        TempFolder folder;
        const QString auxil = folder.file(QStringLiteral("Auxil"));
        QDir().mkpath(auxil);
        writeTable(auxil + QStringLiteral("/DD_ZIPREF.mdb"), QStringLiteral("DD_ZIPREF"),
                   {textColumn(QStringLiteral("GEO_ID")), textColumn(QStringLiteral("TITLE1")),
                    textColumn(QStringLiteral("TITLE2")), textColumn(QStringLiteral("TITLE3"))},
                   {{QStringLiteral("86000US20001"), QStringLiteral("ZIP 20001"), QStringLiteral("20001"),
                     QVariant()}});
        setEdition(Edition::Zip, auxil);
        DbZIPREF = jet::Connection::create();
        DbZIPREF->Open(AuxilConnectionText(QStringLiteral("DD_ZIPREF.mdb")), jet::adModeRead);
        // With no ZipGeoRecs collection the ZIP loader raises 91.
        ZipGeoRecs.reset();
        QCOMPARE(errorOf(LoadZipGeoRecs), 91L);
        ZipGeoRecs = std::make_unique<GeoRecCols>();
        LoadZipGeoRecs();
        // One row plus record "0": the ZIP collection gets the fallback record, while Island Areas
        // is either absent or falls back to "0".
        QCOMPARE(ZipGeoRecs->Count(), 2);
        QCOMPARE(ZipGeoRecs->Item(QStringLiteral("86000US20001"))->ID_Title2, QStringLiteral("20001"));
        // A null TITLE3 is stored as empty text.
        QCOMPARE(ZipGeoRecs->Item(QStringLiteral("86000US20001"))->ID_Title3, QString());
        QCOMPARE(ZipGeoRecs->Item(QStringLiteral("86000US99999"))->ID_Title1, QStringLiteral("No title"));
        QVERIFY(!ZipGeoRecs->Item(QStringLiteral("04000IA")) ||
                ZipGeoRecs->Item(QStringLiteral("04000IA"))->GeoID == QStringLiteral("0"));
    }

    void populations_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("seven digits") << QVariant(1234567) << "1,234,567";
        QTest::newRow("three digits") << QVariant(999) << "999";
        // A double is rounded to the nearest whole number before grouping, so 1234.6 becomes
        // "1,235".
        QTest::newRow("a double rounds") << QVariant(1234.6) << "1,235";
        QTest::newRow("zero") << QVariant(0) << "";
        QTest::newRow("null") << QVariant() << "";
        // A number held as text is read as a number and grouped like any other.
        QTest::newRow("text number") << QVariant(QStringLiteral("45000")) << "45,000";
    }
    void populations()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(FormatPopulation(value), text);
    }

    // Many populations in a row read as the locale itself writes them, its grouping and
    // separators included, wherever the user is.
    void populationsInEveryLocale_data()
    {
        QTest::addColumn<QString>("locale");
        for (const char* name : {"en_US", "de_DE", "fr_FR", "de_CH", "hi_IN", "es_ES", "pl_PL", "ar_EG", "fa_IR", "C"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void populationsInEveryLocale()
    {
        QFETCH(QString, locale);
        // The old default is kept so the last line can restore it for later tests.
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        QLocale grouping;
        // The C locale omits group separators by default; clearing OmitGroupSeparator gives the
        // expected text with separators in every locale.
        grouping.setNumberOptions(grouping.numberOptions() & ~QLocale::OmitGroupSeparator);
        // PopulationFormat is made after the new default is set, so it formats in that locale.
        const PopulationFormat population;
        // The numbers cover every width from one digit to fourteen, plus a negative one.
        for (const qlonglong number : {1LL, 12LL, 999LL, 1000LL, 4321LL, 54321LL, 100000LL, 654321LL, 7654321LL, 87654321LL,
                                       286319681LL, 1000000000LL, 98765432109876LL, -1234567LL})
            QCOMPARE(population(QVariant(number)), grouping.toString(number));
        // Doubles round first here too: 1234.6 gives the locale's text for 1235.
        QCOMPARE(population(QVariant(1234.6)), grouping.toString(1235LL));
        QCOMPARE(population(QVariant(0)), QString());
        QLocale::setDefault(before);
    }
};

NELBO_TEST_MAIN(TestGeoRecs)
#include "tst_georecs.moc"
