#pragma once
// Small dictionary databases written through the data layer, a recorder for the shell's
// error box and status line, and the reference-data part of the start-up set-up, for the
// tests of the reference data (and its benchmark).

#include "completedictionaries.h"
#include "fixturetransaction.h"
#include "platform/jet/catalog.h"
#include "platform/jet/connection.h"
#include "platform/win/dialogresponder.h"
#include "refdata/datalocation.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/georecs.h"
#include "refdata/lookups.h"
#include "refdata/shellhooks.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace nelbo::test {

// The number of the VbError that the action raised, 0 when it raised none.
inline long errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const VbError& e) {
        return e.number();
    }
    return 0;
}

inline jet::ColumnDef textColumn(const QString& name, long size = 100)
{
    return {name, jet::adVarWChar, size};
}
inline jet::ColumnDef integerColumn(const QString& name)
{
    return {name, jet::adInteger, 0};
}
inline jet::ColumnDef flagColumn(const QString& name)
{
    return {name, jet::adBoolean, 0};
}

inline QString sqlLiteral(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    if (value.typeId() == QMetaType::QString)
        return QLatin1Char('\'') + value.toString().replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    return value.toString();
}

// Adds a table with its rows to a database file (made when missing).
inline void writeTable(const QString& file, const QString& table, const QList<jet::ColumnDef>& columns,
                       const QList<QVariantList>& rows)
{
    if (!QFile::exists(file)) {
        QDir().mkpath(QFileInfo(file).path());
        jet::CreateDatabase(file);
    }
    auto connection = jet::Connection::create();
    connection->Open(file, jet::adModeReadWrite);
    FixtureTransaction transaction(connection);
    jet::CreateTable(connection, table, columns);
    QStringList names;
    for (const jet::ColumnDef& c : columns)
        names << QLatin1Char('[') + c.name + QLatin1Char(']');
    for (const QVariantList& row : rows) {
        QStringList literals;
        for (const QVariant& v : row)
            literals << sqlLiteral(v);
        connection->Execute(QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                                .arg(table, names.join(QLatin1Char(',')), literals.join(QLatin1Char(','))));
    }
    transaction.commit();
    connection->Close();
}

// A database file opened on a connection of its own, as the program opens its files.
inline jet::ConnectionPtr openDataFile(const QString& file)
{
    auto connection = jet::Connection::create();
    connection->Open("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=" + file + ";");
    return connection;
}

// A row of nulls-as-needed: QVariant() is Null.
using Row = QVariantList;

// Records what the reference data reports through the shell hooks; no message box can
// appear while it lives (the responder answers none, so one would fail the test). One made
// before the last one went takes the hooks over: the older one's end leaves them to it.
class ShellRecorder {
public:
    ShellRecorder()
    {
        installed() = this;
        DialogResponder::instance().activate();
        shellHooks().showError = [this](long number, const QString& description) {
            errors << number;
            descriptions << description;
        };
        shellHooks().showStatus = [this](const QString& text, bool busy) {
            statuses << (busy ? text + QStringLiteral(", please wait...") : text);
        };
        shellHooks().addRecentFile = [this](const QString& path) { recentFiles << path; };
        shellHooks().initProgram = [this] { ++startUps; };
    }
    ~ShellRecorder()
    {
        if (installed() != this)
            return;
        installed() = nullptr;
        shellHooks() = ShellHooks();
        DialogResponder::instance().clear();
    }
    ShellRecorder(const ShellRecorder&) = delete;
    ShellRecorder& operator=(const ShellRecorder&) = delete;

    QList<long> errors;
    QStringList descriptions;
    QStringList statuses;
    QStringList recentFiles;
    int startUps = 0;

private:
    static ShellRecorder*& installed()
    {
        static ShellRecorder* recorder = nullptr;
        return recorder;
    }
};

// Copies the files of a folder (not its sub-folders) into a new folder.
inline QString copyFolderFiles(const QString& source, const QString& target)
{
    return copyFolder(source, target, false);
}

// A small but complete first-edition auxiliary folder: every dictionary of the edition,
// with a few rows where the loaders read them, and every table and column the program reads.
inline void makeSmallDictionaries(const QString& auxilFolder)
{
    QDir().mkpath(auxilFolder);
    const QString a = auxilFolder + QLatin1Char('/');
    auto t = [](const char* n, long size = 100) { return textColumn(QLatin1String(n), size); };
    auto s = [](const char* v) { return QVariant(QString::fromUtf8(v)); };
    const QVariant null;

    writeTable(a + "DD_SYMBOLS.mdb", "DD_SYMBOLS", {t("symbol", 10), t("lscname")},
               {{s("(D)"), s("Withheld to avoid disclosing data of individual companies")},
                {s("(S)"), s("Withheld because estimate did not meet publication standards")},
                {s("X"), s("Not applicable")},
                {s(""), s("Blank symbol")}});
    writeTable(a + "DD_SURVINSTPAR.mdb", "DD_SURVINSTPAR", {t("Program", 2), t("SurvName"), t("PARINSTNAME")},
               {{s("TL"), s("Tollaby Census"), s("TLPAR")}, {s("GR"), s("Grennick Survey"), s("GRPAR")}});
    writeTable(a + "DD_SURVINST.mdb", "DD_SURVINST", {t("INSTNAME"), t("PARINSTNAME")},
               {{s("TL-ALL"), s("TLPAR")}, {s("TL-MFG"), s("TLPAR")}, {s("GR-ALL"), s("GRPAR")}});
    writeTable(a + "DD_SURVINSTSECT.mdb", "DD_SURVINSTSECT", {t("SECTOR", 2), t("INSTNAME")},
               {{s("00"), s("TL-ALL")}, {s("31"), s("TL-MFG")}, {s("00"), s("GR-ALL")}});
    writeTable(a + "DD_PUBSER.mdb", "DD_PUBSER", {t("Series", 1), t("LongTitl")},
               {{s("A"), s("Geographic Area Series")}, {s("I"), s("Industry Series")}});
    writeTable(a + "DD_VALIDVAL.mdb", "DD_VALIDVAL",
               {t("fldname"), t("fldvalue"), t("lscname"), flagColumn("Sector31"), flagColumn("Sector42")},
               {{s("geotype"), s("01"), s("United States"), true, true},
                {s("geotype"), s("02"), s("State"), true, true},
                {s("RACE_GROUP"), s("1"), s("All races"), true, true},
                {s("CONKB"), s("A"), s("Manufacturing kind"), true, false},
                {s("CONKB"), s("B"), s("Wholesale kind"), false, true},
                {s("CONKB"), s("C"), s("Either kind"), true, true}});
    writeTable(a + "DD_FIELD.mdb", "DD_FIELD", {t("fldname"), t("colhead"), t("fldtype", 1)},
               {{s("EMP"), s("Employees"), s("D")},
                {s("EMP_F"), s("Employees flag"), s("F")},
                {s("RCPT_F"), s("Receipts flag"), s("f")},
                {s("GEO_ID"), s("geo_id"), s("G")}});
    writeTable(a + "DD_CDAFFFILEFLD.mdb", "DD_CDAFFFILEFLD",
               {t("cshrtname"), t("fldname"), t("colhead"), flagColumn("showrow")},
               {{s("TL0200A1"), s("EMP_F"), s("Employees flag"), true},
                {s("TL0200A1"), s("NAICS2002"), s("NAICS code"), true},
                {s("TL0200A1"), s("PAYANN"), s("Annual payroll"), false}});
    writeTable(a + "DD_FOOTNOTES.mdb", "DD_FOOTNOTES", {t("FootID"), t("FootText")},
               {{s("1"), s("Includes establishments without payroll")}});
    writeTable(a + "DD_MATFUEL.mdb", "DD_MATFUEL", {t("MFCode"), t("LSCName")}, {{s("100"), s("Steel")}});
    writeTable(a + "DD_UNITS.mdb", "DD_UNITS", {t("UOMCode"), t("UOMText")}, {{s("T"), s("short tons")}});
    writeTable(a + "DD_NAICS2002.mdb", "DD_NAICS2002", {t("naics2002", 6), t("long_ttl")},
               {{s("31-33"), s("Manufacturing")}, {s("311"), s("Food manufacturing")}});
    writeTable(a + "DD_NAICS1997.mdb", "DD_NAICS1997", {t("naics1997", 6), t("long_ttl")},
               {{s("311"), s("Food manufacturing (1997)")}});
    writeTable(a + "DD_NAICS2003.mdb", "DD_NAICS2003", {t("naics2003", 6), t("long_ttl")},
               {{s("311"), s("Food manufacturing (2003)")}});
    writeTable(a + "DD_PRODSERV.mdb", "DD_PRODSERV", {t("pscode", 10), t("lscname")},
               {{s("31100"), s("Food products")}});
    writeTable(a + "DD_GEOREF.mdb", "DD_GEOREF",
               {t("GEO_ID", 40), t("TITLE1"), t("TITLE2"), t("TITLE3"), t("TEXTDEF"), t("MAPDEF"),
                integerColumn("POP2002"), integerColumn("POP1997")},
               {{s("01000US"), s("United States"), s("United States"), s("US"), s("us.htm"), s("us.pdf"), 288368698,
                 272690813},
                {s("04000US06"), s("California"), s("California"), s("California"), null, null, 1234567, 0},
                {s("04000US60"), s("American Samoa"), null, s("Am. Samoa"), null, null, null, null}});
    writeTable(a + "DD_CDAFFFILE.mdb", "DD_CDAFFFILE", {t("cshrtname"), t("cdnum")},
               {{s("TL0200A1"), s("1")}});
    writeTable(a + "QuickRpt.mdb", "Struct", {t("name")}, {});
    writeTable(a + "DD_VALSYN.mdb", "DD_VALSYN", {t("code"), t("val_synonym"), t("fldname")}, {});
    for (const char* empty : {"HelpFile.mdb", "DD_NAICS2002BDG.mdb", "DD_NAICS1997BDG.mdb"})
        jet::CreateDatabase(a + QLatin1String(empty));
    completeDictionaries(auxilFolder);
}

// The edition flags and table names of an edition.
enum class Edition { First, Second, Zip, SecondAndZip };

inline void setEdition(Edition edition, const QString& auxil)
{
    VKDFlag = edition == Edition::Second || edition == Edition::SecondAndZip;
    ZIPFlag = edition == Edition::Zip || edition == Edition::SecondAndZip;
    AuxilPath = auxil.endsWith(QLatin1Char('/')) ? auxil : auxil + QLatin1Char('/');
    SetDDNames(VKDFlag ? QStringLiteral("VKD") : QString());
}

// What the start-up set-up does with the reference data, in its order; a failing loader
// ends it, as start-up's handler would. `stepDone`, when given, hears the name of each of its
// steps as it ends.
inline void loadReferenceData(const std::function<void(const char*)>& stepDone = {})
{
    auto ended = [&stepDone](const char* step) {
        if (stepDone)
            stepDone(step);
    };
    FieldHeadHash = Lookup();
    NonFlagFieldHash = Lookup();
    FootnoteHash = Lookup();
    GeoTypeHash = Lookup();
    GeoRecs = GeoRecCols();
    MatFuelHash = Lookup();
    Naics2002Hash = Lookup();
    FldValueHash = Lookup();
    ProdServHash = Lookup();
    SectorHash = Lookup();
    PubSerHash = Lookup();
    ProgramHash = Lookup();
    SymbolHash = Lookup();
    UnitHash = Lookup();
    RaceHash = Lookup();
    ZipGeoRecs.reset();
    PrepareDictionaries();
    ended("reading");
    if (!VKDFlag)
        CompactQuickRpt();
    ended("compacting");
    LinkDictionaryTables();
    ended("linking");
    OpenDictionaries();
    OpenSurvInstPar();
    ended("opening");
    LoadSymbolArrays();
    if (!VKDFlag && ZIPFlag) {
        ZipGeoRecs = std::make_unique<GeoRecCols>();
        LoadZipGeoRecs();
        LoadGeoRecs(); // the other areas, for the trees over the geography dictionary
    } else if (!VKDFlag) {
        LoadGeoRecs();
    }
    if (!VKDFlag) {
        if (!ZIPFlag) // the zip-code edition opens no footnote database
            LoadFootnotes();
        LoadMatFuel();
        LoadNaics2002();
        LoadProdServ();
        LoadUnits();
        LoadRaceGroups();
    }
    LoadGeoTypes();
    LoadPrograms();
    LoadSectors();
    LoadPubSeries();
    LoadSymbols();
    LoadFieldHeadings();
    CloseSurvInstPar();
    ended("loading");
}

} // namespace nelbo::test
