/*
 * Builds a small set of dictionary tables and a catalogue for the search tests, writes them into
 * an Auxil folder and opens each one as a program-wide connection. The flag helpers produce yes/no
 * column lists and row values from the same name lists, so the columns and values line up one for
 * one. installSearchDictionaries writes every table, opens them all, and refills the programme,
 * sector and series lookups. It must run before any search code reads those connections.
 * resetSearchState puts the shared selection globals back to their starting values, since each
 * test would otherwise see the previous test's state.
 */
#pragma once
// Small dictionaries and a small catalogue for the search tests, written through the data
// layer into a temporary Auxil folder and opened as the program-wide connections, with the
// lookups that the search reads (programmes, sectors, series).

#include "../refdata/dictfixture.h"
#include "testsupport.h"

#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/lookups.h"
#include "search/pickerstate.h"
#include "search/searchselection.h"
#include "shell/searchstate.h"

namespace nelbo::test {

// Eighteen sector codes. Their order sets the column order in sectorFlagColumns and the value
// order in sectorFlags, so both must be given the same `except`.
inline const QStringList searchSectors = {"21", "22", "23", "31", "42", "44", "48", "51", "52",
                                          "53", "54", "55", "56", "61", "62", "71", "72", "81"};

// Yes/no columns named prefix + each sector (without `except`).
inline QList<jet::ColumnDef> sectorFlagColumns(const QString& except = {})
{
    QList<jet::ColumnDef> columns;
    for (const QString& s : searchSectors) {
        if (s != except)
            columns << flagColumn(QStringLiteral("SECTOR") + s);
    }
    return columns;
}

// Sector flags for a row: true for the listed sectors.
inline QVariantList sectorFlags(const QStringList& set, const QString& except = {})
{
    QVariantList values;
    // Values come out in the order sectorFlagColumns uses. For example, set {"31"} gives false for
    // 21, 22 and 23, true for 31, then false for the remaining fourteen.
    for (const QString& s : searchSectors) {
        if (s != except)
            values << QVariant(set.contains(s));
    }
    return values;
}

// One yes/no column per name, in the given order. flags() builds the matching row values.
inline QList<jet::ColumnDef> flagColumns(const QStringList& names)
{
    QList<jet::ColumnDef> columns;
    for (const QString& n : names)
        columns << flagColumn(n);
    return columns;
}

// One value per name, true when the name is in set. flags(naicsPrograms, {"JXW"}) gives false,
// false, true, then four falses. Entries of set that are not in names are ignored.
inline QVariantList flags(const QStringList& names, const QStringList& set)
{
    QVariantList values;
    for (const QString& n : names)
        values << QVariant(set.contains(n));
    return values;
}

// One catalogue row: cshrtname, program, sector, series, progress, dbdir, longname, then the
// flags set among the catalogue's yes/no columns.
struct CatalogueRow {
    const char* cshrtname;
    const char* program;
    const char* sector;
    const char* series;
    const char* progress;
    const char* dbdir;
    const char* longname;
    QStringList flags;
    // Empty for every row except TL0231I5, which sets "PSCODE".
    const char* rtype = "";
};

// Twenty-five yes/no columns of the catalogue, in column order. A CatalogueRow flag that is not in
// this list has no column and is dropped silently.
inline const QStringList catalogueFlagNames = {"usflag",  "stflag",   "offflag",  "cenregionflag", "cntyflag", "placeflag",
                                               "csaflag", "mesaflag", "misaflag", "mdflag",        "comregionflag",
                                               "zipflag", "naics2",   "naics3",   "naics4",        "naics5",   "naics6",
                                               "naics7",  "naics8",   "prod5",    "prod6",         "prod7",    "prod8",
                                               "prod10",  "yrhist"};

// Ten rows across the TL, JX, GR and IA programmes. TL0231I8's dbdir ends in a backslash. TL0242X1
// uses series X, which PubSerHash does not map. GR rows have no ProgramHash entry.
inline const QList<CatalogueRow> searchCatalogue = {
    {"TL0200A1", "TL", "00", "A", "1", "Sector00", "Geographic Area Series:Summary Statistics:Summary for states",
     {"usflag", "stflag", "naics2", "naics3"}},
    {"TL0200C1", "TL", "00", "C", "3", "Sector00", "Comparative Statistics:Comparative:History", {"usflag", "naics2", "yrhist"}},
    {"TL0231I5", "TL", "31", "I", "1", "Sector31", "Industry Series:Manufacturing:Product shipments",
     {"usflag", "naics3", "prod6", "prod7"}, "PSCODE"},
    {"TL0231I8", "TL", "31", "I", "2", "Sector31\\", "Industry Series:Manufacturing:Materials: by kind", {"usflag", "naics3"}},
    {"TL0242A1", "TL", "42", "A", "1", "Sector42", "Geographic Area Series:Wholesale Trade:Wholesale by state",
     {"stflag", "naics2"}},
    {"TL0242X1", "TL", "42", "X", "1", "Sector42", "Geographic Area Series:Wholesale", {"stflag"}},
    {"JX0200N1", "JX", "00", "N", "1", "JXW", "Nonemployer Statistics:Nonemployer:Firms by county", {"cntyflag", "naics2"}},
    {"GR0200A1", "GR", "00", "A", "1", "GRN", "Owners:Area Series:By state", {"stflag"}},
    {"GR0200A2", "GR", "00", "A", "1", "GRN", "Owners by race:Area Series:By race", {"stflag"}},
    {"IA0200AP1", "IA", "00", "A", "1", "IslandAreas", "Puerto Rico:Area Series:Municipios", {"stflag", "cntyflag"}},
};

// Writes the dictionaries and catalogue into auxil and opens them as the program's connections.
inline void installSearchDictionaries(const QString& auxil)
{
    // Every dictionary file name below is appended to this folder path.
    const QString a = auxil + QLatin1Char('/');
    SetDDNames(QString());
    // t makes a text column that is 100 wide unless a width is given. s turns UTF-8 text into a
    // QString value.
    auto t = [](const char* n, long size = 100) { return textColumn(QLatin1String(n), size); };
    auto s = [](const char* v) { return QVariant(QString::fromUtf8(v)); };
    // The field dictionary carries flags for only five of the seven NAICS programmes; it has no
    // ADV or BDG column.
    const QStringList naicsPrograms = {"ADV", "BDG", "JXW", "IA", "Quodd", "GRN", "PVW"};
    const QStringList fieldPrograms = {"JXW", "IA", "Quodd", "GRN", "PVW"};

    // The titles include an apostrophe and a percent sign. The area types run from 01 to 12.
    writeTable(a + "DD_GEOREF.mdb", "DD_GEOREF", {t("GEO_ID", 40), t("TITLE1"), t("GEOTYPE", 2)},
               {{s("01000US"), s("United States"), s("01")},
                {s("04000US06"), s("California"), s("02")},
                {s("04000US72"), s("Puerto Rico"), s("02")},
                {s("05000US06001"), s("Alameda County, California"), s("03")},
                {s("05000US06075"), s("San Francisco County, California"), s("03")},
                {s("31000US12345"), s("O'Brien Micro Area"), s("09")},
                {s("32000US41860"), s("San Francisco-Oakland Metro Area"), s("08")},
                {s("E6000US0667000"), s("San Francisco city, California"), s("05")},
                {s("02000US4"), s("West Region"), s("12")},
                {s("04000US99"), s("100% Test Region"), s("02")}});

    // Five text columns, eighteen sector flags and seven programme flags make thirty columns.
    // naicsRow appends values in the same order, repeats the title as long_ttl and leaves parent
    // empty.
    QList<jet::ColumnDef> naics = {t("NAICS2002", 8), t("INDLEVEL", 1), t("short_ttl"), t("long_ttl"), t("parent", 8)};
    naics << sectorFlagColumns() << flagColumns(naicsPrograms);
    auto naicsRow = [&](const char* code, const char* level, const char* title, const QStringList& sectors,
                        const QStringList& programs) {
        QVariantList row{s(code), s(level), s(title), s(title), s("")};
        return row << sectorFlags(sectors) << flags(naicsPrograms, programs);
    };
    writeTable(a + "DD_NAICS2002.mdb", "DD_NAICS2002", naics,
               {naicsRow("336", "3", "Transportation equipment", {"31"}, {"PVW", "ADV"}),
                naicsRow("42", "2", "Wholesale trade", {"42"}, {}),
                naicsRow("4541", "4", "Electronic shopping & mail-order", {"44"}, {"JXW"}),
                naicsRow("111", "3", "Crop production", {}, {"IA"})});
    // Written column by column without the helpers, so each row lists its four programme flags
    // directly.
    writeTable(a + "DD_NAICS1997.mdb", "DD_NAICS1997",
               {t("NAICS1997", 8), t("INDLEVEL", 1), t("short_ttl"), t("long_ttl"), flagColumn("ADV"), flagColumn("BDG"),
                flagColumn("JXW"), flagColumn("PVW")},
               {{s("452"), s("3"), s("General merchandise"), s("General merchandise stores"), false, false, false, false},
                {s("4521"), s("4"), s("Department stores"), s("Department stores"), false, true, true, false}});

    // This table has no sector 23 column, leaving 22 columns. prodRow passes the same "23"
    // exception so its values stay aligned with the columns. One row has an empty level.
    QList<jet::ColumnDef> prod = {t("PSCODE", 10), t("PLEVEL", 2), t("DESCRIPTION")};
    prod << sectorFlagColumns(QStringLiteral("23")) << flagColumn("IA") << flagColumn("PVW");
    auto prodRow = [&](const char* code, const char* level, const QStringList& sectors, bool ia, bool pv) {
        QVariantList row{s(code), s(level), s("product")};
        return row << sectorFlags(sectors, QStringLiteral("23")) << QVariant(ia) << QVariant(pv);
    };
    writeTable(a + "DD_PRODSERV.mdb", "DD_PRODSERV", prod,
               {prodRow("3111000", "7", {"31", "42"}, false, false), prodRow("IA00001", "7", {}, true, false),
                prodRow("3111", "4", {"31"}, false, false), prodRow("311100", "6", {"31"}, false, true),
                prodRow("NOLEVEL", "", {"31"}, false, false)});

    // One valid value, CONKB, flagged for sector 23 only and for no programme.
    QList<jet::ColumnDef> valid = {t("fldname"), t("fldvalue"), t("lscname")};
    valid << sectorFlagColumns() << flagColumns(naicsPrograms);
    QVariantList conkb{s("CONKB"), s("A"), s("Building construction")};
    conkb << sectorFlags({"23"}) << flags(naicsPrograms, {});
    writeTable(a + "DD_VALIDVAL.mdb", "DD_VALIDVAL", valid, {conkb});

    // Three text columns, eighteen sector flags and five programme flags. The rows include a name
    // with an apostrophe and a field flagged for no sector and no programme.
    QList<jet::ColumnDef> field = {t("Fldname"), t("longname"), t("fldtype", 1)};
    field << sectorFlagColumns() << flagColumns(fieldPrograms);
    auto fieldRow = [&](const char* name, const char* title, const char* type, const QStringList& sectors,
                        const QStringList& programs) {
        QVariantList row{s(name), s(title), s(type)};
        return row << sectorFlags(sectors) << flags(fieldPrograms, programs);
    };
    writeTable(a + "DD_FIELD.mdb", "DD_FIELD", field,
               {fieldRow("EMP", "Paid employees", "D", {"31", "42"}, {"GRN"}),
                fieldRow("EMP_F", "Flag of paid employees", "F", {"31"}, {}),
                fieldRow("PAYANN", "Annual payroll", "D", {}, {"JXW"}),
                fieldRow("OPTAX", "Tax status", "O", {"42"}, {"Quodd"}),
                fieldRow("PSCODE", "Product code", "C", {"31"}, {}),
                fieldRow("GEO_ID", "Area", "G", {"31"}, {}),
                fieldRow("NOPROG", "No programme", "D", {}, {}),
                fieldRow("O'HARE", "Field with a quote", "D", {"31"}, {})});

    // Links catalogue names to fields. TL0223I1 is not in searchCatalogue, EMPX is not in
    // DD_FIELD, and CONKB exists only in DD_VALIDVAL.
    writeTable(a + "DD_CDAFFFILEFLD.mdb", "DD_CDAFFFILEFLD", {t("cshrtname"), t("fldname")},
               {{s("TL0200A1"), s("EMP")},
                {s("TL0231I5"), s("EMP")},
                {s("TL0231I5"), s("EMP_F")},
                {s("TL0223I1"), s("CONKB")},
                {s("TL0242A1"), s("EMPX")}});

    // Thirteen text columns, then the twenty-five catalogue flags. Every row gets cdnum "1" and
    // naicsver "NAICS2002", and empty xtab1, xtab2 and filddesc.
    QList<jet::ColumnDef> catalogue = {t("cshrtname"), t("program", 2), t("sector", 2), t("series", 1), t("progress", 1),
                                       t("dbdir"),     t("cdnum", 2),   t("longname"),  t("rtype"),     t("xtab1"),
                                       t("xtab2"),     t("naicsver"),   t("filddesc")};
    catalogue << flagColumns(catalogueFlagNames);
    QList<QVariantList> rows;
    for (const CatalogueRow& r : searchCatalogue) {
        QVariantList row{s(r.cshrtname), s(r.program), s(r.sector), s(r.series), s(r.progress), s(r.dbdir), s("1"),
                         s(r.longname), s(r.rtype), s(""), s(""), s("NAICS2002"), s("")};
        // `row << ...` returns row with the flags appended, and that full row is added to rows.
        rows << (row << flags(catalogueFlagNames, r.flags));
    }
    writeTable(a + "DD_CDAFFFILE.mdb", "DD_CDAFFFILE", catalogue, rows);

    // Files are opened only after every table is written, and each one replaces the matching
    // program-wide connection.
    auto open = [&a](const char* file) { return openDataFile(a + QLatin1String(file)); };
    DbGEOREF = open("DD_GEOREF.mdb");
    DbNAICS2002 = open("DD_NAICS2002.mdb");
    DbNAICS1997 = open("DD_NAICS1997.mdb");
    DbPRODSERV = open("DD_PRODSERV.mdb");
    DbVALIDVAL = open("DD_VALIDVAL.mdb");
    DbFIELD = open("DD_FIELD.mdb");
    DbCDAFFFILEFLD = open("DD_CDAFFFILEFLD.mdb");
    DbCDAFFFILE = open("DD_CDAFFFILE.mdb");

    // Each lookup is replaced by a fresh Lookup before its entries are added, so repeated installs
    // start from the same entries. Display names map to codes.
    ProgramHash = Lookup();
    ProgramHash.Add(QStringLiteral("2002 Tollaby"), QStringLiteral("TL"));
    ProgramHash.Add(QStringLiteral("Nonemployer Statistics"), QStringLiteral("JX"));
    ProgramHash.Add(QStringLiteral("Island Areas"), QStringLiteral("IA"));
    SectorHash = Lookup();
    SectorHash.Add(QStringLiteral("All Sectors"), QStringLiteral("00"));
    SectorHash.Add(QStringLiteral("Manufacturing"), QStringLiteral("31"));
    PubSerHash = Lookup();
    PubSerHash.Add(QStringLiteral("Geographic Area Series"), QStringLiteral("A"));
    PubSerHash.Add(QStringLiteral("Industry Series"), QStringLiteral("I"));
}

// The selection as start-up and a fresh Load leave it.
inline void resetSearchState()
{
    // A fresh selection followed by resetFilters. The programme code is stored with its single
    // quotes, and both NAICS field names are NAICS2002.
    frmDataSet02Selection = DataSet02Selection();
    frmDataSet02Selection.resetFilters();
    frmDataSet02State.ProgCode = QStringLiteral("'TL'");
    frmDataSet02State.NaicsFldName = QStringLiteral("NAICS2002");
    frmDataSet02State.FieldName = QStringLiteral("NAICS2002");
    frmIndProdState = IndProdState();
    // Both picker flags start false, so a test never inherits a pick made by an earlier one.
    PickerIndustryFlag = false;
    PickerNaicsFlag = false;
}

} // namespace nelbo::test
