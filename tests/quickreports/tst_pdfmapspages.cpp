// The maps window's procedures without the window: which nodes Get Map serves, and which
// pages show an area's map and notes on a started copy of the sample disc, with and without
// the help index's stand-in page 'ish'.

#include "../refdata/dictfixture.h"
#include "../shell/discfixture.h"
#include "discdatabase.h"

#include "platform/jet/connection.h"
#include "platform/win/files.h"
#include "platform/win/paths.h"
#include "quickreports/pdfmapspages.h"
#include "refdata/datalocation.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/georecs.h"
#include "shell/editions.h"
#include "shell/helpservicespages.h"
#include "shell/mainform.h"
#include "shell/startup.h"
#include "shell/statusbar.h"
#include "shell/statusline.h"

#include <QLabel>

using namespace nelbo;

namespace {

// The two generated pages in the user's temporary folder. The pages_data rows expect NotFound2 for
// the map pane and NotFound for the notes pane.
const QString NotFound = QStringLiteral("notfound.htm");
const QString NotFound2 = QStringLiteral("notfound2.htm");

} // namespace

// Calls MapPagePath, NotesPagePath, GetMapEnabled and DetachedMapTitle directly, with no maps
// window open. QtTest runs the private slots in the order they are declared.
class TestPdfMapsPages : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DiscCopy> disc;
    // Holds the program's help connection while the tests point DbHelpFile at a writable copy, so
    // that cleanupTestCase can put the original back.
    jet::ConnectionPtr readOnlyHelp;

    // A page given by its place: below HtmlPath, or a generated page by its name.
    static QString placeOf(const QString& path)
    {
        // For example, HtmlPath + "Maps/maps.htm" becomes "Maps/maps.htm". Only the two notfound
        // names are cut down to a bare name. Any other path comes back whole, so a mismatch prints
        // the full path.
        if (path.startsWith(HtmlPath))
            return path.mid(HtmlPath.size());
        // Both names are checked against the user's own temporary folder. The same file name in
        // another folder is not reduced.
        if (path == UserTempFolder() + NotFound || path == UserTempFolder() + NotFound2)
            return path.mid(UserTempFolder().size());
        return path;
    }

    // The topic a generated page carries: the text between its header and footer templates.
    static QString topicOf(const QString& path)
    {
        // The header and footer templates are read fresh on each call. This compares the page with
        // the same files the generator would frame it with.
        const QString page = ReadTextFile(path);
        const QString header = ReadTextFile(AuxilFile(QStringLiteral("errheader.htm")));
        const QString footer = ReadTextFile(AuxilFile(QStringLiteral("errfooter.htm")));
        // If the page is not framed by both templates, this returns a marker string. The QCOMPARE
        // then fails showing that marker rather than a wrong slice of the page.
        if (!page.startsWith(header) || !page.endsWith(footer))
            return QStringLiteral("<not a generated page>");
        // For example, a page of header + "X" + footer gives "X". An empty topic, as in the
        // "unknown area" row, gives an empty string.
        return page.mid(header.size(), page.size() - header.size() - footer.size());
    }

    // Always deletes first, so that calling with true twice still leaves exactly one 'ish' row.
    // The row is re-inserted with an empty dirname and the file name ish.htm.
    static void setIshIndexed(bool indexed)
    {
        DbHelpFile->Execute(QStringLiteral("DELETE FROM ") + TblHTMLFile + QStringLiteral(" WHERE idxname = 'ish'"));
        if (indexed)
            DbHelpFile->Execute(QStringLiteral("INSERT INTO ") + TblHTMLFile
                                + QStringLiteral(" (idxname, dirname, filename) VALUES ('ish', '', 'ish.htm')"));
    }

private slots:
    // Skips the whole test when the sample disc copy is missing. LoadMainForm must succeed before
    // any slot runs, because MapPagePath writes into the main form's status bar.
    void initTestCase()
    {
        disc = test::startOnDiscCopy(QStringLiteral("Nelbo02"), QStringLiteral("nelbo02"));
        if (!disc)
            QSKIP("The sample disc has not been built");
        QVERIFY(LoadMainForm());
        // The copy's help index, opened for writing, stands in for the program's.
        readOnlyHelp = DbHelpFile;
        // The program's connection is saved on the line above before this swap. As a result,
        // setIshIndexed and the index rows below change only the copy.
        DbHelpFile = test::openDataFile(test::makeChangeable(AuxilPath + QStringLiteral("HelpFile.mdb")));
        // An area whose title needs escaping, indexed with a map that is not on the disc.
        GeoRecClass bay;
        // The "title escaped" row expects ID_Title3, not ID_Title1, in the generated topics: "Bays
        // &amp; &lt;Inlets&gt;" without ", Nowhere".
        bay.GeoID = QStringLiteral("99000US1");
        bay.ID_Title1 = QStringLiteral("Bays & <Inlets>, Nowhere");
        bay.ID_Title3 = QStringLiteral("Bays & <Inlets>");
        bay.ID_MapDef = QStringLiteral("Maps\\99000US1m.pdf");
        // The record is added only in memory for this run. Only the "title escaped" row looks up
        // 99000US1.
        GeoRecs.Add(bay);
        // Gives 99000US1 an index entry whose file is absent. It is expected to behave like
        // 04000US22: the map pane gets NotFound2 and a "Map not yet available" topic.
        DbHelpFile->Execute(QStringLiteral("INSERT INTO ") + TblHTMLFile
                            + QStringLiteral(" (idxname, dirname, filename) VALUES ('99000US1m', 'Maps', '99000US1m.pdf')"));
    }

    // The connection is restored before the dictionaries close. MainForm is deleted only if it was
    // loaded, because initTestCase can skip before loading it.
    void cleanupTestCase()
    {
        DbHelpFile = readOnlyHelp;
        CloseDictionaries();
        if (MainFormLoaded())
            delete &MainForm();
    }

    // The rows show the rules GetMapEnabled keeps. Group tags are refused. Captions "Counties",
    // "counties of …" in any case, "Places" and "Metropolitan Statistical Areas" are refused even
    // with an area tag. An empty tag is refused.
    void getMapEnabled_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("an area") << "04000US19" << "Iowa" << true;
        QTest::newRow("the overview on the root") << "maps" << "Geography (Tollaby)" << true;
        QTest::newRow("a county") << "05000US19013" << "Black Hawk County" << true;
        QTest::newRow("no tag") << "" << "Geography (Tollaby)" << false;
        // One row per group tag, each with the neutral caption "Group", so that only the tag
        // decides the result.
        for (const char* group : {"04000US", "05000US", "E6000US", "33000US", "30000US", "32000US", "31000US",
                                  "31400US", "70000US", "73000US", "72000US", "71000US", "71400US", "17000US",
                                  "02000US", "E2000US", "87000US", "86000US", "04000IA", "MSA"})
            QTest::newRow(qPrintable(QStringLiteral("group ") + QLatin1String(group))) << group << "Group" << false;
        // Tag matching is case-sensitive ("msa" passes), while caption matching is not ("cOUNTies
        // of Iowa" is refused).
        QTest::newRow("a group tag in lower case is an area tag") << "msa" << "Group" << true;
        QTest::newRow("Counties") << "05000US19" << "Counties" << false;
        QTest::newRow("counties of, any case") << "05000US19" << "cOUNTies of Iowa" << false;
        QTest::newRow("Places") << "E6000US19" << "Places" << false;
        QTest::newRow("Metropolitan areas") << "32000US19" << "Metropolitan Statistical Areas" << false;
        // Micropolitan areas are enabled although metropolitan ones are not, so the caption test
        // names particular groups rather than any "Statistical Areas".
        QTest::newRow("Micropolitan areas are areas") << "31000US19" << "Micropolitan Statistical Areas" << true;
        // "Cou" is a prefix of "Counties" but stays enabled. A caption must hold the whole word to
        // count as a group.
        QTest::newRow("a short caption") << "04000US19" << "Cou" << true;
    }
    void getMapEnabled()
    {
        QFETCH(QString, tag);
        QFETCH(QString, caption);
        QTEST(GetMapEnabled(tag, caption), "enabled");
    }

    // The map and notes columns are places as placeOf reduces them. The topic columns are checked
    // only when the place starts with "notfound".
    void pages_data()
    {
        QTest::addColumn<bool>("ishIndexed");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("map");        // the page's place
        QTest::addColumn<QString>("mapTopic");   // for a generated page
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("notesTopic");

        // Rows with ishIndexed true expect a missing map or notes page to fall back to HtmlPath's
        // ish.htm. Rows with false expect a generated page instead.
        QTest::newRow("overview") << true << "maps" << "Maps/maps.htm" << "" << "ish.htm" << "";
        QTest::newRow("empty id: the overview") << true << "" << "Maps/maps.htm" << "" << "ish.htm" << "";
        QTest::newRow("state") << true << "04000US19" << "Maps/04000US19m.pdf" << "" << "geographies/04000US19n.htm" << "";
        QTest::newRow("upper-case .PDF") << true << "04000US02" << "Maps/04000US02m.PDF" << ""
                                         << "geographies/04000US02n.htm" << "";
        QTest::newRow("county") << true << "05000US19013" << "Maps/05000US19013m.pdf" << ""
                                << "geographies/05000US19013n.htm" << "";
        QTest::newRow("indexed map missing: 'ish'") << true << "04000US22" << "ish.htm" << ""
                                                    << "geographies/04000US22n.htm" << "";
        QTest::newRow("no map, no notes: 'ish'") << true << "E6000US1901855" << "ish.htm" << "" << "ish.htm" << "";

        // Without 'ish', the overview's notes become NotFound with an empty topic. Since that
        // place starts with "notfound", the empty topic is compared too.
        QTest::newRow("overview without 'ish'") << false << "maps" << "Maps/maps.htm" << "" << NotFound << "";
        // The two map wordings differ. An indexed but absent map gives "Map not yet available for
        // : …", with a space before the colon. An area without any map gives "No map available
        // for: …".
        QTest::newRow("indexed map missing") << false << "04000US22" << NotFound2 << "Map not yet available for : Louisiana"
                                             << "geographies/04000US22n.htm" << "";
        QTest::newRow("no map, no notes") << false << "E6000US1901855" << NotFound2 << "No map available for: Ames city"
                                          << NotFound << "No Geographic Notes applicable for: Ames city";
        // An area missing from GeoRecs still gets both generated pages, each with an empty topic.
        QTest::newRow("unknown area") << false << "99999US9" << NotFound2 << "" << NotFound << "";
        QTest::newRow("title escaped") << false << "99000US1" << NotFound2
                                       << "Map not yet available for : Bays &amp; &lt;Inlets&gt;" << NotFound
                                       << "No Geographic Notes applicable for: Bays &amp; &lt;Inlets&gt;";
    }
    void pages()
    {
        QFETCH(bool, ishIndexed);
        QFETCH(QString, id);
        QFETCH(QString, map);
        QFETCH(QString, mapTopic);
        QFETCH(QString, notes);
        QFETCH(QString, notesTopic);
        // Each row sets its own 'ish' state first. A row that fails early therefore cannot change
        // the outcome of the next row.
        setIshIndexed(ishIndexed);

        // Both pages are worked out before either is read, as the window does: the map's
        // generated page is its own copy, which the notes lookup leaves alone.
        const QString mapPage = MapPagePath(id);
        const QString notesPage = NotesPagePath(id);
        QCOMPARE(placeOf(mapPage), map);
        QCOMPARE(placeOf(notesPage), notes);
        // Checks that each returned path exists on disk, not only that its name is right.
        QVERIFY(FileExists(mapPage));
        QVERIFY(FileExists(notesPage));
        // Only generated pages carry a topic between the templates. Disc pages are left unread.
        if (map.startsWith(QLatin1String("notfound")))
            QCOMPARE(topicOf(mapPage), mapTopic);
        if (notes.startsWith(QLatin1String("notfound")))
            QCOMPARE(topicOf(notesPage), notesTopic);
        // Leaves 'ish' indexed, which the remaining slots assume.
        setIshIndexed(true);
    }

    // The generated pages live in the user's own temporary folder, never the shared one.
    void generatedPagesArePrivate()
    {
        // Uses 04000US22 with 'ish' removed, which pages_data shows yields NotFound2. The row is
        // restored before any compare, so a failure here leaves the index as the other slots
        // expect.
        setIshIndexed(false);
        const QString page = MapPagePath(QStringLiteral("04000US22"));
        setIshIndexed(true);
        QCOMPARE(page, UserTempFolder() + NotFound2);
        // The mask 0x0077 covers the group and other read, write and execute flags of
        // QFileDevice::Permissions. The result must be empty, leaving access to the owner only.
        QCOMPARE(QFile::permissions(UserTempFolder()) & 0x0077, QFileDevice::Permissions());
    }

    // MapPagePath also writes the chosen path into the main form's pnlStatus panel. This is why
    // the main form must be loaded.
    void indexedMapPathInStatusLine()
    {
        const QString page = MapPagePath(QStringLiteral("04000US19"));
        QCOMPARE(MainForm().sbStatusBar()->Panel(QStringLiteral("pnlStatus"))->text(), page);
    }

    // The title is EditionTitle, then " - ", then the area's title found from the file name. The
    // folder in front ("Maps/" or "/x/") does not matter, a county gets its state appended, and
    // maps.htm gets "No title".
    void detachedMapTitle_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::newRow("state") << "Maps/04000US19m.pdf" << "2002 Tollaby - Iowa";
        QTest::newRow("county") << "/x/05000US19013m.pdf" << "2002 Tollaby - Black Hawk County, Iowa";
        QTest::newRow("overview page") << "/x/maps.htm" << "2002 Tollaby - No title";
    }
    void detachedMapTitle()
    {
        QFETCH(QString, file);
        // Pins the edition title first, so that a wrong title row points at DetachedMapTitle
        // rather than at the edition.
        QCOMPARE(EditionTitle, QStringLiteral("2002 Tollaby"));
        QTEST(DetachedMapTitle(file), "title");
    }
};

NELBO_TEST_MAIN(TestPdfMapsPages)
#include "tst_pdfmapspages.moc"
