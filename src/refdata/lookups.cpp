/*
 * Fills the program-wide lookups from dictionary queries: most loaders hand a query and its key
 * and item columns to loadPairs, which adds each row's item under its key. Small wrappers set the
 * failure policy. addUnlessPresent drops a row whose key is already present. reportingFailures
 * shows any error not caused by a damaged dictionary and returns, so start-up goes on. The two
 * NAICS lookups held by pointer must be made by their user before their loader runs, or existing
 * raises. LoadFldValues differs from the rest by emptying and refilling FldValueHash on every
 * call, for one field at a time.
 */
#include "refdata/lookups.h"

#include "platform/win/ansi.h"
#include "platform/win/errnums.h"
#include "refdata/damageddisc.h"
#include "refdata/datalocation.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/dictquery.h"
#include "refdata/shellhooks.h"
#include "refdata/sqltext.h"

#include <functional>

namespace nelbo {

namespace {

// Adds the item column under the key column for every row of the query; gives the row count.
long loadPairs(Lookup& target, const jet::ConnectionPtr& connection, const QString& sql, const QString& keyColumn,
               const QString& itemColumn)
{
    auto rs = OpenDictionaryQuery(connection, sql);
    const long rows = rs->RecordCount();
    // The fields are bound only when there is a row, so an empty result adds nothing and gives 0.
    // Add takes the item first and the key second. A key already present raises and ends the load,
    // since nothing here catches it.
    if (rows > 0) {
        const jet::Field key = rs->field(keyColumn);
        const jet::Field item = rs->field(itemColumn);
        for (; !rs->EOF(); rs->MoveNext())
            target.Add(item.text(), KeyText(key));
    }
    rs->Close();
    // The count is the query's RecordCount, not the number of entries added; LoadGeoTypes tests
    // it.
    return rows;
}

// Runs an addition; a duplicate key is passed over, the first entry under a key wins.
void addUnlessPresent(const std::function<void()>& add)
{
    try {
        add();
    } catch (const VbError& e) {
        // Only the duplicate-key error is swallowed, and any other error goes on to the caller.
        // Dictionary queries are ordered, so the row kept under a key is the first in that order.
        if (e.number() != err::DuplicateKey)
            throw;
    }
}

// Runs a loader that reports its own failures and lets the caller go on. A damaged
// dictionary has been reported already.
void reportingFailures(const std::function<void()>& load)
{
    try {
        load();
    } catch (const VbError& e) {
        // Errors that follow from a damaged dictionary were shown when the damage was found, so
        // they are not shown twice. Exceptions other than VbError are not caught here.
        if (!FollowsFromDamage(e))
            ShowError(e);
    }
}

Lookup& existing(const std::unique_ptr<Lookup>& lookup)
{
    // Raises the standard object-not-set error for an empty pointer, so LoadNaics1997 and
    // LoadNaics2003 fail before any query is opened.
    if (!lookup)
        throw VbError(err::ObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    return *lookup;
}

} // namespace

QString SymbolKey(const QString& symbol)
{
    if (symbol.isEmpty())
        return {};
    // Only the first character counts, converted to the ANSI code page. The byte is read as
    // unsigned, so a code above 127 gives, say, "233" rather than a negative number. For "*" the
    // result is "42".
    return QString::number(static_cast<uchar>(toAnsi(symbol.left(1)).at(0)));
}

void LoadNaics2002()
{
    loadPairs(Naics2002Hash, DbNAICS2002,
              QStringLiteral("SELECT distinct naics2002, long_ttl from ") + TblNAICS2002 +
                  QStringLiteral(" order by naics2002"),
              QStringLiteral("NAICS2002"), QStringLiteral("long_ttl"));
}

void LoadNaics1997()
{
    loadPairs(existing(Naics1997Hash), DbNAICS1997,
              QStringLiteral("SELECT distinct naics1997, long_ttl from ") + TblNAICS1997 +
                  QStringLiteral(" order by naics1997"),
              QStringLiteral("NAICS1997"), QStringLiteral("long_ttl"));
}

void LoadNaics2003()
{
    loadPairs(existing(Naics2003Hash), DbNAICS2003,
              QStringLiteral("SELECT distinct naics2003, long_ttl from ") + TblNAICS2003 +
                  QStringLiteral(" order by naics2003"),
              QStringLiteral("NAICS2003"), QStringLiteral("long_ttl"));
}

void LoadPubSeries()
{
    loadPairs(PubSerHash, DbPUBSER,
              QStringLiteral("SELECT distinct Series, LongTitl from ") + TblPUBSER + QStringLiteral(" order by series"),
              QStringLiteral("series"), QStringLiteral("LongTitl"));
}

void LoadPrograms()
{
    loadPairs(ProgramHash, DbSURVINSTPAR,
              QStringLiteral("SELECT distinct Program, SurvName from ") + TblSURVINSTPAR +
                  QStringLiteral(" order by Program"),
              QStringLiteral("Program"), QStringLiteral("SurvName"));
}

void LoadMatFuel()
{
    loadPairs(MatFuelHash, DbMATFUEL,
              QStringLiteral("select distinct MFCode, LSCName from ") + TblMATFUEL + QStringLiteral(" order by MFCode"),
              QStringLiteral("MFCode"), QStringLiteral("LSCName"));
}

void LoadUnits()
{
    loadPairs(UnitHash, DbUNITS,
              QStringLiteral("select distinct UOMCode, UOMText from ") + TblUNITS + QStringLiteral(" order by UOMCode"),
              QStringLiteral("UOMCode"), QStringLiteral("UOMText"));
}

void LoadRaceGroups()
{
    loadPairs(RaceHash, DbVALIDVAL,
              QStringLiteral("select FldValue, LSCName from ") + TblVALIDVAL +
                  QStringLiteral(" where fldname = 'RACE_GROUP' order by FldValue"),
              QStringLiteral("FldValue"), QStringLiteral("LSCName"));
}

void LoadGeoTypes()
{
    // The metropolitan entry under key "89" is added after the table's rows, and only when there
    // was at least one row, so an empty table leaves GeoTypeHash empty. If the table already holds
    // "89", this Add raises the duplicate-key error to the caller.
    const long rows = loadPairs(GeoTypeHash, DbVALIDVAL,
              QStringLiteral("select fldvalue, lscname from ") + TblVALIDVAL +
                  QStringLiteral(" where fldname = 'geotype' order by fldvalue"),
              QStringLiteral("FldValue"), QStringLiteral("LSCName"));
    if (rows > 0)
        GeoTypeHash.Add(QStringLiteral("Metropolitan Areas and Components"), QStringLiteral("89"));
}

void LoadProdServ()
{
    loadPairs(ProdServHash, DbPRODSERV,
              QStringLiteral("select pscode, lscname from ") + TblPRODSERV + QStringLiteral(" order by pscode"),
              QStringLiteral("pscode"), QStringLiteral("LSCName"));
}

void LoadFootnotes()
{
    // A failure, a duplicate footnote id included, is shown and ends the load; footnotes added
    // before it stay.
    reportingFailures([] {
        loadPairs(FootnoteHash, DbFOOTNOTES,
                  QStringLiteral("select FootID, FootText from ") + TblFOOTNOTES + QStringLiteral(" order by FootID"),
                  QStringLiteral("FootID"), QStringLiteral("FootText"));
    });
}

void LoadSectors()
{
    // VKDFlag chooses the VKD set of survey tables. Both queries differ only in table names, and
    // each joins instruments to their parent programmes to list every sector with its instrument
    // and programme.
    const QString sql =
        VKDFlag ? QStringLiteral("SELECT distinct DD_SURVINSTSECTVKD.SECTOR, DD_SURVINSTSECTVKD.INSTNAME, "
                                 "DD_SURVINSTPARVKD.PROGRAM "
                                 "FROM DD_SURVINSTPARVKD INNER JOIN (DD_SURVINSTVKD INNER JOIN DD_SURVINSTSECTVKD ON "
                                 "DD_SURVINSTVKD.INSTNAME = DD_SURVINSTSECTVKD.INSTNAME) ON "
                                 "DD_SURVINSTPARVKD.PARINSTNAME = DD_SURVINSTVKD.PARINSTNAME "
                                 "ORDER BY DD_SURVINSTSECTVKD.SECTOR")
                : QStringLiteral("SELECT distinct DD_SURVINSTSECT.SECTOR, DD_SURVINSTSECT.INSTNAME, "
                                 "DD_SURVINSTPAR.PROGRAM "
                                 "FROM DD_SURVINSTPAR INNER JOIN (DD_SURVINST INNER JOIN DD_SURVINSTSECT ON "
                                 "DD_SURVINST.INSTNAME = DD_SURVINSTSECT.INSTNAME) ON "
                                 "DD_SURVINSTPAR.PARINSTNAME = DD_SURVINST.PARINSTNAME "
                                 "ORDER BY DD_SURVINSTSECT.SECTOR");
    reportingFailures([&] {
        auto rs = OpenDictionaryQuery(DbSURVINSTSECT, sql);
        if (rs->RecordCount() > 0) {
            const jet::Field sectorField = rs->field(QStringLiteral("Sector"));
            const jet::Field instField = rs->field(QStringLiteral("Instname"));
            const jet::Field programField = rs->field(QStringLiteral("Program"));
            for (; !rs->EOF(); rs->MoveNext()) {
                const QString sector = KeyText(sectorField);
                QString item = instField.text();
                const QString program = programField.text();
                QString key;
                // Programme TL's sectors are keyed by the sector alone, and sector "00" is named
                // "All Sectors". Other programmes prefix their code, so programme "MA" with sector
                // "31" gives key "MA31".
                if (program == QLatin1String("TL")) {
                    key = sector;
                    if (sector == QLatin1String("00"))
                        item = QStringLiteral("All Sectors");
                } else {
                    key = program + sector;
                }
                // The query is distinct over three columns, so one key can come back with several
                // instrument names; the first in sector order is kept.
                addUnlessPresent([&] { SectorHash.Add(item, key); });
            }
        }
        rs->Close();
    });
}

void LoadSymbols()
{
    reportingFailures([] {
        auto rs = OpenDictionaryQuery(
            DbSYMBOLS, QStringLiteral("select distinct symbol, lscname from ") + TblSYMBOLS + QStringLiteral(" order by symbol"));
        if (rs->RecordCount() > 0) {
            const jet::Field symbolField = rs->field(QStringLiteral("Symbol"));
            const jet::Field nameField = rs->field(QStringLiteral("LSCName"));
            for (; !rs->EOF(); rs->MoveNext()) {
                const QString symbol = symbolField.text();
                // An empty symbol would get an empty key from SymbolKey, so it is skipped. Symbols
                // sharing a first character share a key, and the first in symbol order keeps it.
                if (symbol.isEmpty())
                    continue;
                addUnlessPresent([&] { SymbolHash.Add(nameField.text(), SymbolKey(symbol)); });
            }
        }
        rs->Close();
    });
}

void LoadSymbolArrays()
{
    // Reads the same query as LoadSymbols, but keeps whole symbols in row order and does not catch
    // errors.
    auto rs = OpenDictionaryQuery(
        DbSYMBOLS, QStringLiteral("select distinct symbol, lscname from ") + TblSYMBOLS + QStringLiteral(" order by symbol"));
    const long n = rs->RecordCount();
    const jet::Field symbolField = rs->field(QStringLiteral("Symbol"));
    const jet::Field nameField = rs->field(QStringLiteral("LSCName"));
    for (long i = 0; i < n && !rs->EOF(); ++i, rs->MoveNext()) {
        // Index SymbolSlots is one past the last array element, so reaching it means more rows
        // remain. The status line then reports the row count n, and the loop stops before writing
        // out of range.
        if (i == SymbolSlots) {
            // More symbols than the arrays hold: keep the first ones rather than stop start-up.
            ShowStatus(QStringLiteral("The symbol dictionary holds %1 flag symbols; only the first %2 are used.")
                           .arg(n)
                           .arg(SymbolSlots));
            break;
        }
        SymbolCodes[i] = symbolField.text();
        SymbolTexts[i] = nameField.text();
    }
    rs->Close();
}

void LoadFieldHeadings()
{
    // Each field goes into FieldHeadHash both ways, heading to name and name to heading. Because
    // keys compare without case, a heading equal to some field name collides with it, and the
    // first addition wins.
    auto addHeading = [](const QString& name, const QString& heading, bool notFlag) {
        addUnlessPresent([&] { FieldHeadHash.Add(heading, name); });
        addUnlessPresent([&] { FieldHeadHash.Add(name, heading); });
        if (notFlag)
            addUnlessPresent([&] { NonFlagFieldHash.Add(name, name); });
    };
    reportingFailures([&] {
        auto rs = OpenDictionaryQuery(DbFIELD,
                                      QStringLiteral("Select distinct fldname, colhead as shrttext, fldtype from ") +
                                          TblFIELD + QStringLiteral(" order by fldname"));
        const jet::Field name = rs->field(QStringLiteral("fldname"));
        const jet::Field heading = rs->field(QStringLiteral("shrttext"));
        const jet::Field type = rs->field(QStringLiteral("FldType"));
        for (; !rs->EOF(); rs->MoveNext())
            addHeading(name.text(), heading.text(), type.text().toUpper() != QLatin1String("F"));
        rs->Close();

        // The fields that a data file offers as filter trees count as not flag fields.
        rs = OpenDictionaryQuery(DbCDAFFFILEFLD,
                                 QStringLiteral("Select distinct fldname, colhead as shrttext from ") + TblCDAFFFILEFLD +
                                     QStringLiteral(" where showrow = -1 order by fldname"));
        const jet::Field rowName = rs->field(QStringLiteral("fldname"));
        const jet::Field rowHeading = rs->field(QStringLiteral("shrttext"));
        for (; !rs->EOF(); rs->MoveNext())
            addHeading(rowName.text(), rowHeading.text(), true);
        rs->Close();
    });
}

QString SectorClause(const QString& sector)
{
    // An empty sector and "00" add no condition, so every value of the field is read.
    if (sector.isEmpty() || sector == QLatin1String("00"))
        return {};
    // The sector becomes part of a column name, not a quoted value, so only ASCII letters and
    // digits pass. Anything else raises InvalidCall with the sector in the message.
    for (const QChar c : sector) {
        if (!c.isLetterOrNumber() || c.unicode() > 0x7F)
            throw VbError(err::InvalidCall, QStringLiteral("Invalid sector code: ") + sector);
    }
    return QStringLiteral(" and Sector") + sector + QStringLiteral(" = TRUE");
}

void LoadFldValues(const QString& fldname, const QString& sector, const QString& table)
{
    // Emptied first, so a failing query leaves the lookup empty rather than holding the previous
    // field's values.
    FldValueHash = Lookup();
    // The field name is quoted through SqlValue, but table goes in as given.
    QString sql = QStringLiteral("SELECT distinct fldvalue, lscname from ") + table + QStringLiteral(" where fldname = '") +
                  SqlValue(fldname) + QLatin1Char('\'');
    // The sector condition applies only to the first edition's tables; with VKDFlag it is left
    // out.
    if (!sector.isEmpty() && !VKDFlag)
        sql += SectorClause(sector);
    sql += QStringLiteral(" order by fldvalue");
    auto rs = OpenDictionaryQuery(DbVALIDVAL, sql);
    if (rs->RecordCount() > 0) {
        // The "NA" item under an empty key is added only when the field has values, and before any
        // of them.
        FldValueHash.Add(QStringLiteral("NA"), QString());
        const jet::Field value = rs->field(0);
        const jet::Field title = rs->field(1);
        for (; !rs->EOF(); rs->MoveNext())
            FldValueHash.Add(title.text(), KeyText(value));
    }
    rs->Close();
}

} // namespace nelbo
