// The dictionary connections of each edition, the table names, and the start-up upkeep of
// the auxiliary folder (links and the quick-report compaction).

#include "dictfixture.h"
#include "filebytes.h"
#include "platform/jet/recordset.h"
#include "platform/win/dialogresponder.h"
#include "refdata/damageddisc.h"
#include "refdata/workfolder.h"
#include "filesizelimit.h"
#include "testsupport.h"

#include "platform/jet/sqlitetojet.h"

#include <QFileInfo>
#include <optional>

using namespace nelbo;
using namespace nelbo::test;

namespace {

// Pairs a printed connection name with the address of its global pointer, so a test reads the
// pointer's current value after OpenDictionaries has replaced it and can build "name=file" strings
// for comparison.
struct Named {
    const char* name;
    jet::ConnectionPtr* connection;
};

// Every dictionary connection, in the order they open.
const QList<Named> connections = {
    {"DbCDAFFFILEFLD", &DbCDAFFFILEFLD}, {"DbCDAFFFILE", &DbCDAFFFILE},   {"DbFOOTNOTES", &DbFOOTNOTES},
    {"DbGEOREF", &DbGEOREF},             {"DbZIPREF", &DbZIPREF},         {"DbHelpFile", &DbHelpFile},
    {"DbVALIDVAL", &DbVALIDVAL},         {"DbMATFUEL", &DbMATFUEL},       {"DbNAICS2002", &DbNAICS2002},
    {"DbNAICS2002BDG", &DbNAICS2002BDG}, {"DbNAICS1997", &DbNAICS1997},   {"DbNAICS1997BDG", &DbNAICS1997BDG},
    {"DbNAICS2003", &DbNAICS2003},       {"DbVALSYN", &DbVALSYN},         {"DbPRODSERV", &DbPRODSERV},
    {"DbQuickRpt", &DbQuickRpt},         {"DbUNITS", &DbUNITS},           {"DbSYMBOLS", &DbSYMBOLS},
    {"DbSURVINSTSECT", &DbSURVINSTSECT}, {"DbPUBSER", &DbPUBSER},         {"DbFIELD", &DbFIELD},
};

// Stems that exist in three forms on disc: plain, VKD and Z. For DD_FIELD these are DD_FIELD.mdb,
// DD_FIELDVKD.mdb and DD_FIELDZ.mdb, so these eight stems give twenty-four files.
const QStringList suffixedStems = {"DD_CDAFFFILEFLD", "DD_CDAFFFILE", "HelpFile", "DD_VALIDVAL",
                                   "DD_SYMBOLS",      "DD_SURVINSTSECT", "DD_PUBSER", "DD_FIELD"};
// Stems that have one file each, whatever the edition. The second edition's survey-parameter file
// is listed as its own stem here, DD_SURVINSTPARVKD, rather than as a suffixed form.
const QStringList plainStems = {"DD_FOOTNOTES", "DD_GEOREF",    "DD_ZIPREF",   "DD_MATFUEL",     "DD_NAICS2002",
                                "DD_NAICS2002BDG", "DD_NAICS1997", "DD_NAICS1997BDG", "DD_NAICS2003", "DD_VALSYN",
                                "DD_PRODSERV",  "QuickRpt",     "DD_UNITS",    "DD_SURVINSTPAR", "DD_SURVINSTPARVKD"};

// An auxiliary folder holding a database for every file name of every edition, with the
// tables the program reads (in any edition that reads the file) but no rows.
void makeEveryDictionary(const QString& auxil)
{
    // The folder must exist before CreateDatabase writes into it.
    QDir().mkpath(auxil);
    // The empty suffix comes first, so the plain file of each stem is made before its VKD and Z
    // forms.
    for (const QString& stem : suffixedStems) {
        for (const char* suffix : {"", "VKD", "Z"})
            jet::CreateDatabase(auxil + QLatin1Char('/') + stem + QLatin1String(suffix) + QStringLiteral(".mdb"));
    }
    for (const QString& stem : plainStems)
        jet::CreateDatabase(auxil + QLatin1Char('/') + stem + QStringLiteral(".mdb"));
    // The databases start empty. Their tables come from completeDictionaries, which runs only
    // after every file exists.
    completeDictionaries(auxil, true);
}

// The dictionaries of the folder made again as Jet files, as on a disc of Jet files.
void makeJet(const QString& auxil)
{
    // The list is taken once before the loop. Each Jet copy is written next to its source with
    // ".jet" appended, so it takes the source's place under the same name.
    for (const QFileInfo& file : QDir(auxil).entryInfoList({QStringLiteral("*.mdb")}, QDir::Files)) {
        const QString jet = file.absoluteFilePath() + QStringLiteral(".jet");
        jet::writeJetCopy(file.absoluteFilePath(), jet);
        // QFile::rename does not overwrite an existing file, so the original must be removed
        // before the copy can take its name.
        QFile::remove(file.absoluteFilePath());
        QFile::rename(jet, file.absoluteFilePath());
    }
}

} // namespace

// The auxiliary folder made in initTestCase is shared by the tests that only read it. Tests that
// delete, damage or replace a dictionary build their own TempFolder, so the shared set stays whole
// for the rest.
class TestDictionaries : public QObject {
    Q_OBJECT

    TempFolder m_folder;
    // Path of the shared auxiliary folder, inside m_folder, filled once by initTestCase.
    QString m_auxil;

private slots:
    void initTestCase()
    {
        // Built once for the whole class, because making every database of every edition is done
        // by a single makeEveryDictionary call.
        m_auxil = m_folder.file(QStringLiteral("Auxil"));
        makeEveryDictionary(m_auxil);
    }

    // Qt Test runs this after every test function. It leaves no global connection open into the
    // next test, including tests that fail partway through.
    void cleanup() { CloseDictionaries(); }

    // The first edition has an empty suffix, so its table names equal the base names.
    void setDDNames_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("first edition") << "";
        QTest::newRow("second edition") << "VKD";
    }
    void setDDNames()
    {
        QFETCH(QString, suffix);
        // SetDDNames appends the suffix to every table-name global. With "VKD", TblFIELD becomes
        // "DD_FIELDVKD", and TblCDAFFFILEFLDZ becomes "DD_CDAFFFILEFLDZVKD".
        SetDDNames(suffix);
        // Each entry is a table-name global paired with the base name it must hold before the
        // suffix.
        const QList<std::pair<QString*, const char*>> names = {
            {&TblCDAFFFILEFLD, "DD_CDAFFFILEFLD"}, {&TblCDAFFFILEFLDZ, "DD_CDAFFFILEFLDZ"},
            {&TblCDAFFFILE, "DD_CDAFFFILE"},       {&TblFIELD, "DD_FIELD"},
            {&TblFOOTNOTES, "DD_FOOTNOTES"},       {&TblGEOREF, "DD_GEOREF"},
            {&TblZIPREF, "DD_ZIPREF"},             {&TblHELPFile, "HELPFile"},
            {&TblHTMLFile, "HTMLFile"},            {&TblMATFUEL, "DD_MATFUEL"},
            {&TblVALIDVAL, "DD_VALIDVAL"},         {&TblNAICS2002, "DD_NAICS2002"},
            {&TblNAICS2002BDG, "DD_NAICS2002BDG"}, {&TblNAICS1997, "DD_NAICS1997"},
            {&TblNAICS1997BDG, "DD_NAICS1997BDG"}, {&TblNAICS2003, "DD_NAICS2003"},
            {&TblVALSYN, "DD_VALSYN"},             {&TblPRODSERV, "DD_PRODSERV"},
            {&TblSURVINSTPAR, "DD_SURVINSTPAR"},   {&TblSURVINSTSECT, "DD_SURVINSTSECT"},
            {&TblSURVINST, "DD_SURVINST"},         {&TblPUBSER, "DD_PUBSER"},
            {&TblSURVINSTCOMM, "DD_SURVINSTCOMM"}, {&TblSYMBOLS, "DD_SYMBOLS"},
            {&TblUNITS, "DD_UNITS"},
        };
        // Guards the list against a dropped or doubled row. A table added to SetDDNames needs a
        // row here and a new count.
        QCOMPARE(names.size(), 25);
        for (const auto& [variable, base] : names)
            QCOMPARE(*variable, QLatin1String(base) + suffix);
    }

    // One row per edition. The expected list gives "connection=file" for each connection that
    // opens, in the order of `connections`.
    void openDictionaries_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<QStringList>("expected"); // connection=file for each one that opens
        QTest::addColumn<QString>("survInstPar");
        // Every connection except DbZIPREF opens, using the plain form of each suffixed stem.
        QTest::newRow("first edition: twenty")
            << int(Edition::First)
            << QStringList{"DbCDAFFFILEFLD=DD_CDAFFFILEFLD.mdb", "DbCDAFFFILE=DD_CDAFFFILE.mdb",
                           "DbFOOTNOTES=DD_FOOTNOTES.mdb",       "DbGEOREF=DD_GEOREF.mdb",
                           "DbHelpFile=HelpFile.mdb",            "DbVALIDVAL=DD_VALIDVAL.mdb",
                           "DbMATFUEL=DD_MATFUEL.mdb",           "DbNAICS2002=DD_NAICS2002.mdb",
                           "DbNAICS2002BDG=DD_NAICS2002BDG.mdb", "DbNAICS1997=DD_NAICS1997.mdb",
                           "DbNAICS1997BDG=DD_NAICS1997BDG.mdb", "DbNAICS2003=DD_NAICS2003.mdb",
                           "DbVALSYN=DD_VALSYN.mdb",             "DbPRODSERV=DD_PRODSERV.mdb",
                           "DbQuickRpt=QuickRpt.mdb",            "DbUNITS=DD_UNITS.mdb",
                           "DbSYMBOLS=DD_SYMBOLS.mdb",           "DbSURVINSTSECT=DD_SURVINSTSECT.mdb",
                           "DbPUBSER=DD_PUBSER.mdb",             "DbFIELD=DD_FIELD.mdb"}
            << "DD_SURVINSTPAR.mdb";
        // Only the eight suffixed stems open, each in its VKD form. The survey-parameter file is
        // also the VKD one.
        QTest::newRow("second edition: eight")
            << int(Edition::Second)
            << QStringList{"DbCDAFFFILEFLD=DD_CDAFFFILEFLDVKD.mdb", "DbCDAFFFILE=DD_CDAFFFILEVKD.mdb",
                           "DbHelpFile=HelpFileVKD.mdb",            "DbVALIDVAL=DD_VALIDVALVKD.mdb",
                           "DbSYMBOLS=DD_SYMBOLSVKD.mdb",           "DbSURVINSTSECT=DD_SURVINSTSECTVKD.mdb",
                           "DbPUBSER=DD_PUBSERVKD.mdb",             "DbFIELD=DD_FIELDVKD.mdb"}
            << "DD_SURVINSTPARVKD.mdb";
        // The Z form of each suffixed stem, plus the shared plain files with DbZIPREF added and
        // DbFOOTNOTES left out. That makes twenty in all.
        QTest::newRow("zip-code edition: twenty, with the geography its trees read")
            << int(Edition::Zip)
            << QStringList{"DbCDAFFFILEFLD=DD_CDAFFFILEFLDZ.mdb", "DbCDAFFFILE=DD_CDAFFFILEZ.mdb",
                           "DbGEOREF=DD_GEOREF.mdb",              "DbZIPREF=DD_ZIPREF.mdb",              "DbHelpFile=HelpFileZ.mdb",
                           "DbVALIDVAL=DD_VALIDVALZ.mdb",         "DbMATFUEL=DD_MATFUEL.mdb",
                           "DbNAICS2002=DD_NAICS2002.mdb",        "DbNAICS2002BDG=DD_NAICS2002BDG.mdb",
                           "DbNAICS1997=DD_NAICS1997.mdb",        "DbNAICS1997BDG=DD_NAICS1997BDG.mdb",
                           "DbNAICS2003=DD_NAICS2003.mdb",        "DbVALSYN=DD_VALSYN.mdb",
                           "DbPRODSERV=DD_PRODSERV.mdb",          "DbQuickRpt=QuickRpt.mdb",
                           "DbUNITS=DD_UNITS.mdb",                "DbSYMBOLS=DD_SYMBOLSZ.mdb",
                           "DbSURVINSTSECT=DD_SURVINSTSECTZ.mdb", "DbPUBSER=DD_PUBSERZ.mdb",
                           "DbFIELD=DD_FIELDZ.mdb"}
            << "DD_SURVINSTPAR.mdb";
        // The second edition's eight connections, in Z form, plus DbZIPREF, for nine. The
        // survey-parameter file stays the VKD one.
        QTest::newRow("both flags: the zip files of the second edition's set")
            << int(Edition::SecondAndZip)
            << QStringList{"DbCDAFFFILEFLD=DD_CDAFFFILEFLDZ.mdb", "DbCDAFFFILE=DD_CDAFFFILEZ.mdb",
                           "DbZIPREF=DD_ZIPREF.mdb",              "DbHelpFile=HelpFileZ.mdb",
                           "DbVALIDVAL=DD_VALIDVALZ.mdb",         "DbSYMBOLS=DD_SYMBOLSZ.mdb",
                           "DbSURVINSTSECT=DD_SURVINSTSECTZ.mdb", "DbPUBSER=DD_PUBSERZ.mdb",
                           "DbFIELD=DD_FIELDZ.mdb"}
            << "DD_SURVINSTPARVKD.mdb";
    }
    void openDictionaries()
    {
        QFETCH(int, edition);
        QFETCH(QStringList, expected);
        QFETCH(QString, survInstPar);
        // Records any raised error numbers. The test expects none at its end.
        ShellRecorder shell;
        setEdition(Edition(edition), m_auxil);
        // The quick-report database opens only in the editions where VKDFlag is clear. It opens
        // from the work copy that CompactQuickRpt makes, so that copy must exist first.
        if (!VKDFlag)
            CompactQuickRpt(); // the quick-report work database that start-up makes

        OpenDictionaries();
        QStringList opened;
        for (const Named& c : connections) {
            // A connection the edition does not open stays null. It is skipped, so `opened` lists
            // only the opened ones.
            if (!*c.connection)
                continue;
            QCOMPARE((*c.connection)->State(), jet::adStateOpen);
            // DbQuickRpt is the one writable connection. Every other dictionary must open
            // read-only.
            QCOMPARE((*c.connection)->isReadOnly(), c.connection != &DbQuickRpt);
            opened << QLatin1String(c.name) + QLatin1Char('=') + QFileInfo((*c.connection)->filePath()).fileName();
            // AuxilPath and DiscWorkFolder end with a slash, so one is added to the folder path.
            // The quick report opens from the work folder and every other dictionary opens from
            // the auxiliary folder.
            QCOMPARE(QFileInfo((*c.connection)->filePath()).absolutePath() + QLatin1Char('/'),
                     c.connection == &DbQuickRpt ? DiscWorkFolder() : AuxilPath);
        }
        // The comparison is order-sensitive, so it also checks that connections open in the order
        // of `connections`.
        QCOMPARE(opened, expected);

        // The survey-parameter file is opened and closed apart from the other dictionaries.
        // Closing it leaves its pointer null.
        OpenSurvInstPar();
        QCOMPARE(QFileInfo(DbSURVINSTPAR->filePath()).fileName(), survInstPar);
        CloseSurvInstPar();
        QVERIFY(!DbSURVINSTPAR);
        QCOMPARE(shell.errors, QList<long>{});
    }

    void reopeningReplacesEveryConnection()
    {
        ShellRecorder shell;
        setEdition(Edition::First, m_auxil);
        OpenDictionaries();
        // Holds the first connection so it can be compared after the second open.
        const jet::ConnectionPtr first = DbFIELD;
        OpenDictionaries();
        // A second OpenDictionaries makes new connections rather than keeping the old ones. The
        // new one must be open.
        QVERIFY(DbFIELD != first);
        QCOMPARE(DbFIELD->State(), jet::adStateOpen);
    }

    void aMissingDictionaryGivesOneBoxAndTheRestOpen()
    {
        TempFolder folder;
        const QString auxil = folder.file(QStringLiteral("Auxil"));
        makeEveryDictionary(auxil);
        // DD_GEOREF is one the first edition opens, so its absence must be reported.
        QVERIFY(QFile::remove(auxil + QStringLiteral("/DD_GEOREF.mdb")));
        ShellRecorder shell;
        setEdition(Edition::First, auxil);
        // Makes the quick-report work copy, so the geography file is the only one missing.
        CompactQuickRpt();
        DialogResponder& responder = DialogResponder::instance();
        responder.clear();
        // Answers the expected box with OK.
        responder.answerButton(vbOK);
        OpenDictionaries();
        // The second call must not add a box. The count below stays one.
        OpenDictionaries(); // reported once a start-up
        QCOMPARE(shell.errors, QList<long>{});
        QCOMPARE(responder.shown().size(), 1);
        QCOMPARE(responder.shown().first().title, QStringLiteral("Missing file"));
        QVERIFY(responder.shown().first().prompt.startsWith(QStringLiteral("DD_GEOREF.mdb is missing: it is not in ") + AuxilPath));
        // The missing dictionary leaves a non-null connection that is not open. Using it raises
        // error 3049 with a description naming the file, and the other dictionaries still open.
        QVERIFY(DbGEOREF);
        QVERIFY(DbGEOREF->State() != jet::adStateOpen);
        QCOMPARE(DbFIELD->State(), jet::adStateOpen);
        // What needs it says so, naming the file.
        auto rs = jet::Recordset::create();
        try {
            rs->Open(QStringLiteral("select * from DD_GEOREF"), DbGEOREF);
            QFAIL("no error");
        } catch (const VbError& e) {
            QCOMPARE(e.number(), 3049L);
            QVERIFY(e.description().contains(QStringLiteral("DD_GEOREF.mdb is missing")));
        }
        responder.answerButton(vbOK);
        // Any unusable connection in the list makes the result false and shows a "Missing file"
        // box naming its file. In the second call, DbZIPREF, which the first edition leaves null,
        // does not count against the list.
        QVERIFY(!DictionariesUsable(QStringLiteral("The table"), {&DbFIELD, &DbGEOREF}));
        QCOMPARE(responder.shown().size(), 2);
        QVERIFY(responder.shown().last().prompt.contains(QStringLiteral("DD_GEOREF.mdb")));
        QCOMPARE(responder.shown().last().title, QStringLiteral("Missing file"));
        QVERIFY(DictionariesUsable(QStringLiteral("The table"), {&DbFIELD, &DbZIPREF}));
        responder.clear();
    }

    // Three kinds of damage: an empty file, a SQLite header followed by text, and 5000 bytes of
    // 'x'.
    void aDamagedDictionaryIsNamedOnceAndTheLinksAndQueriesStayQuiet_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("field dictionary, linked into") << "DD_FIELD.mdb" << QByteArray();
        QTest::newRow("valid values, linked from") << "DD_VALIDVAL.mdb" << QByteArray("SQLite format 3\0 and nothing more");
        QTest::newRow("quick-report database") << "QuickRpt.mdb" << QByteArray(5000, 'x');
    }
    void aDamagedDictionaryIsNamedOnceAndTheLinksAndQueriesStayQuiet()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        TempFolder folder;
        const QString auxil = folder.file(QStringLiteral("Auxil"));
        makeEveryDictionary(auxil);
        // Truncate writes the row's content over the whole file. An empty array leaves a
        // zero-length file.
        QFile damaged(auxil + QLatin1Char('/') + file);
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(content);
        damaged.close();
        ShellRecorder shell;
        setEdition(Edition::First, auxil);
        DialogResponder& responder = DialogResponder::instance();
        responder.clear();
        responder.answerButton(vbOK);
        // Compaction and both links run before OpenDictionaries, in that order. Across all of them
        // the damaged file may show only one box and raise no error.
        CompactQuickRpt();
        // The first argument names the database that takes the link; this is the same form as the
        // call at 410, whose box names DD_NOTHERE.mdb. This call touches neither damaged file
        // directly.
        LinkTable(TblVALSYN, TblNAICS2002, TblNAICS2002);
        // Links DD_VALIDVAL into DD_FIELD, so the field and valid-values rows damage one end of
        // this link each.
        LinkTable(TblFIELD, TblVALIDVAL, TblVALIDVAL);
        OpenDictionaries();
        // On failure, prints the recorded error descriptions.
        QVERIFY2(shell.errors.isEmpty(), qPrintable(shell.descriptions.join(QLatin1Char('\n'))));
        QCOMPARE(responder.shown().size(), 1);
        QVERIFY(responder.shown().first().prompt.contains(file));
        // What needs the field dictionary says the disc is damaged, not that a file is missing.
        if (file == QLatin1String("DD_FIELD.mdb")) {
            responder.answerButton(vbOK);
            QVERIFY(!DictionariesUsable(QStringLiteral("The table"), {&DbFIELD}));
            // The box for a damaged file is titled "Damaged disc", not "Missing file".
            QCOMPARE(responder.shown().last().title, QStringLiteral("Damaged disc"));
        }
        responder.clear();
    }

    // The user's folders take a small write but not the start-up's (the work database, the links,
    // the Jet cache), or cannot be made at all: one box says so, naming the folder and the
    // system's reason, and no file of the disc is called damaged.
    void aHomeThatRefusesWritesIsSaidOnce_data()
    {
        // Whether the dictionaries are first rewritten as Jet files by makeJet.
        QTest::addColumn<bool>("jetDisc");
        QTest::addColumn<bool>("foldersBlocked");
        QTest::addColumn<QString>("reason");
        // The expected reasons are the system's own texts. EFBIG fits a file-size limit being hit,
        // and ENOTDIR fits folders asked for under a plain file.
        const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
        const QString notFolder = QString::fromLocal8Bit(std::strerror(ENOTDIR));
        QTest::newRow("little room, SQLite disc") << false << false << tooLarge;
        QTest::newRow("little room, Jet disc") << true << false << tooLarge;
        QTest::newRow("folders that cannot be made, SQLite disc") << false << true << notFolder;
        QTest::newRow("folders that cannot be made, Jet disc") << true << true << notFolder;
    }
    void aHomeThatRefusesWritesIsSaidOnce()
    {
        QFETCH(bool, jetDisc);
        QFETCH(bool, foldersBlocked);
        QFETCH(QString, reason);
        TempFolder folder;
        const QString auxil = folder.file(QStringLiteral("Auxil"));
        makeEveryDictionary(auxil);
        if (jetDisc)
            makeJet(auxil);
        // A file where the home's folders belong.
        const QString blocker = folder.write(QStringLiteral("home"), "a file, not a folder");
        // When folders are blocked, home is a file, so no folder under it can be made.
        const QString home = foldersBlocked ? blocker : folder.path();
        // Points the data and cache homes into the temporary home for this scope. The environment
        // is restored when the objects go out of scope.
        const ScopedEnvironment data("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/share")));
        const ScopedEnvironment cache("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/cache")));
        ShellRecorder shell;
        setEdition(Edition::First, auxil);
        DialogResponder& responder = DialogResponder::instance();
        responder.clear();
        responder.answerButton(vbOK);
        {
            // The size limit lives only inside the braces, so the checks after the block write
            // without it.
            std::optional<test::FileSizeLimit> limit;
            // Only the little-room rows set a limit. Blocked rows fail on making folders instead.
            if (!foldersBlocked)
                limit.emplace(5000);
            CompactQuickRpt();
            LinkDictionaryTables();
            OpenDictionaries();
        }
        QVERIFY2(shell.errors.isEmpty(), qPrintable(shell.descriptions.join(QLatin1Char('\n'))));
        QStringList said;
        for (const DialogResponder::Shown& shown : responder.shown())
            said << shown.title + QStringLiteral(": ") + shown.prompt;
        // Exactly one box, naming the temporary folder and the system's reason, and never calling
        // anything damaged.
        QVERIFY2(said.size() == 1 && said.first().contains(folder.path()) && said.first().contains(reason) &&
                     !said.first().contains(QStringLiteral("damaged")),
                 qPrintable(said.join(QLatin1Char('\n'))));
        // Later use of the quick report explains itself in terms of the home folder.
        QVERIFY(UnreadableDictionaryText(DbQuickRpt).contains(QStringLiteral("home folder")));
        responder.clear();
    }

    void dictionaryNamesIgnoreLetterCase()
    {
        TempFolder folder;
        const QString auxil = folder.file(QStringLiteral("Auxil"));
        makeEveryDictionary(auxil);
        // The stem is renamed to lower case and the extension to upper case, "dd_field.MDB".
        QVERIFY(QFile::rename(auxil + QStringLiteral("/DD_FIELD.mdb"), auxil + QStringLiteral("/dd_field.MDB")));
        ShellRecorder shell;
        setEdition(Edition::First, auxil);
        OpenDictionaries();
        QCOMPARE(shell.errors, QList<long>{});
        // The connection keeps the name as found on disc.
        QCOMPARE(QFileInfo(DbFIELD->filePath()).fileName(), QStringLiteral("dd_field.MDB"));
    }

    void closeDictionariesTwiceWithoutAMessage()
    {
        ShellRecorder shell;
        // Closing before any open must be silent too.
        CloseDictionaries(); // before any open
        setEdition(Edition::Zip, m_auxil);
        OpenDictionaries();
        CloseDictionaries();
        CloseDictionaries();
        // Every connection is null after closing, whether or not the Zip edition opened it.
        for (const Named& c : connections)
            QVERIFY2(!*c.connection, c.name);
        QCOMPARE(shell.errors, QList<long>{});
    }

    void closeSurvInstParThatNeverOpenedRaises()
    {
        // Makes sure the pointer is null, whatever earlier tests left.
        DbSURVINSTPAR.reset();
        try {
            CloseSurvInstPar();
            QFAIL("no error");
        } catch (const VbError& e) {
            // Closing a survey-parameter connection that never opened raises error 91.
            QCOMPARE(e.number(), 91L);
        }
    }

    void linkTableTwiceWithoutAMessage()
    {
        TempFolder folder;
        // An empty temporary folder, filled here with just the two tables the link needs.
        setEdition(Edition::First, folder.path());
        writeTable(AuxilPath + QStringLiteral("DD_VALIDVAL.mdb"), QStringLiteral("DD_VALIDVAL"),
                   {textColumn(QStringLiteral("fldname")), textColumn(QStringLiteral("fldvalue"))},
                   {{QStringLiteral("GEOTYPE"), QStringLiteral("02")}});
        writeTable(AuxilPath + QStringLiteral("DD_FIELD.mdb"), QStringLiteral("DD_FIELD"),
                   {textColumn(QStringLiteral("fldname"))}, {{QStringLiteral("GEO_ID")}});
        // Adds the remaining tables the program reads to the databases in this folder.
        completeDictionaries(AuxilPath);
        ShellRecorder shell;
        LinkTable(TblFIELD, TblVALIDVAL, TblVALIDVAL);
        // A repeat link must not raise an error.
        LinkTable(TblFIELD, TblVALIDVAL, TblVALIDVAL);
        QCOMPARE(shell.errors, QList<long>{});

        auto connection = jet::Connection::create();
        // Reading DD_VALIDVAL through DD_FIELD works only if the link is in place. One record
        // means the second link did not duplicate the data source.
        connection->Open(AuxilConnectionText(QStringLiteral("DD_FIELD.mdb")), jet::adModeRead);
        auto rs = jet::Recordset::create();
        rs->Open(QStringLiteral("select fldvalue from DD_VALIDVAL"), connection);
        QCOMPARE(rs->RecordCount(), 1L);
        QCOMPARE(rs->text(0), QStringLiteral("02"));
    }

    void linkIntoAMissingDatabaseNamesIt()
    {
        TempFolder folder;
        setEdition(Edition::First, folder.path());
        ShellRecorder shell;
        DialogResponder& responder = DialogResponder::instance();
        responder.clear();
        responder.answerButton(vbOK);
        writeTable(AuxilPath + QStringLiteral("DD_VALIDVAL.mdb"), QStringLiteral("DD_VALIDVAL"),
                   {textColumn(QStringLiteral("fldname"))}, {});
        completeDictionaries(AuxilPath);
        // DD_NOTHERE.mdb does not exist. The link is reported in one box naming that file, with no
        // error raised.
        LinkTable(QStringLiteral("DD_NOTHERE"), TblVALIDVAL, TblVALIDVAL);
        QCOMPARE(shell.errors, QList<long>{});
        QCOMPARE(responder.shown().size(), 1);
        QVERIFY(responder.shown().first().prompt.contains(QStringLiteral("DD_NOTHERE.mdb")));
        responder.clear();
    }

    void compactQuickRptMakesTheWorkDatabaseAndLeavesTheDiscs()
    {
        TempFolder folder;
        setEdition(Edition::First, folder.path());
        const QString quick = AuxilPath + QStringLiteral("QuickRpt.mdb");
        writeTable(quick, QStringLiteral("Struct"), {textColumn(QStringLiteral("name"))},
                   {{QStringLiteral("a")}, {QStringLiteral("b")}});
        const QByteArray disc = fileBytes(quick);
        // A scratch file in the work folder, as left by a compaction that stopped partway.
        // CompactQuickRpt must clear it.
        const QString scratch = DiscWorkFolder() + QStringLiteral("Quick2Rpt.mdb");
        QFile left(scratch);
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.write("left behind by an interrupted compaction");
        left.close();
        ShellRecorder shell;
        CompactQuickRpt();
        QCOMPARE(shell.errors, QList<long>{});
        QVERIFY(!QFile::exists(scratch));
        // No scratch file may appear beside the disc's copy either.
        QVERIFY(!QFile::exists(AuxilPath + QStringLiteral("Quick2Rpt.mdb")));

        {
            // The scope ends the work connection before the disc bytes are compared.
            auto work = jet::Connection::create();
            work->Open(QuickRptWorkFile());
            QVERIFY(!work->isReadOnly());
            work->Execute(QStringLiteral("delete * from Struct"));
        }
        // Deleting rows in the work copy leaves the disc's QuickRpt.mdb byte for byte as it was.
        QCOMPARE(fileBytes(quick), disc);
        // Each start-up begins from the disc's copy again.
        CompactQuickRpt();
        // The second compaction starts again from the disc, so both rows deleted above are back.
        auto connection = jet::Connection::create();
        connection->Open(QuickRptWorkFile());
        auto rs = jet::Recordset::create();
        rs->Open(QStringLiteral("select name from Struct order by name"), connection);
        QCOMPARE(rs->RecordCount(), 2L);
    }

    void theWorkDatabaseIsKeyedByTheDisc()
    {
        TempFolder one, two;
        setEdition(Edition::First, one.path());
        const QString first = QuickRptWorkFile();
        setEdition(Edition::First, two.path());
        // Two disc folders get different work files.
        QVERIFY(QuickRptWorkFile() != first);
        // The work file lies outside the disc folder.
        QVERIFY(!QuickRptWorkFile().startsWith(two.path()));
    }

    void aFailedCompactionLeavesTheWorkDatabaseInPlace()
    {
        TempFolder folder;
        setEdition(Edition::First, folder.path());
        const QString quick = AuxilPath + QStringLiteral("QuickRpt.mdb");
        writeTable(quick, QStringLiteral("Struct"), {textColumn(QStringLiteral("name"))}, {{QStringLiteral("a")}});
        completeDictionaries(AuxilPath);
        CompactQuickRpt();
        const QByteArray before = fileBytes(QuickRptWorkFile());
        // A folder where the compacted copy goes cannot be deleted as a file.
        QVERIFY(QDir().mkpath(DiscWorkFolder() + QStringLiteral("Quick2Rpt.mdb/keep")));
        ShellRecorder shell;
        CompactQuickRpt();
        // The failure is raised once.
        QCOMPARE(shell.errors.size(), 1);
        // The existing work copy is left unchanged by the failed compaction.
        QCOMPARE(fileBytes(QuickRptWorkFile()), before);
        // The work folder lies outside the temporary folders, so the blocking folder is removed
        // here to keep it out of later compactions.
        QVERIFY(QDir(DiscWorkFolder() + QStringLiteral("Quick2Rpt.mdb")).removeRecursively());
    }
};

NELBO_TEST_MAIN(TestDictionaries)
#include "tst_dictionaries.moc"
