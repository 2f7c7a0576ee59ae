/*
 * Maps a stub table's name to one of a fixed set of kinds, builds from that kind the SQL that
 * lists codes with their titles (aliased lngtext), and reads the rows into CodeTitle items through
 * the kind's dictionary connection. ValueItemsQuery decides the query and flags unknown tables.
 * ReadValueItems runs it and calls stubKindOf again to pick the connection and to decide whether
 * sector ranges are expanded. The NAICS 1997 and 2003 title collections are created lazily, as a
 * side effect of building their query.
 */
#include "tableview/codetitles.h"

#include "platform/jet/recordset.h"
#include "platform/win/dialogs.h"
#include "platform/win/errnums.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/lookups.h"
#include "refdata/shellhooks.h"
#include "refdata/sqltext.h"

namespace nelbo {

namespace {

// None marks a known table whose titles are not listed; Unknown marks a name that matches no
// table.
enum class StubKind { None, ValidValues, Bridge2002, Bridge1997, Naics1997, Naics2003, ZipAreas, Unknown };

// Comparison ignores case; the lambda rejects an empty table-name global, so a name that is not
// set can never match. Geography and NAICS 2002 both give None.
StubKind stubKindOf(const QString& stubTable)
{
    const QString upper = stubTable.toUpper();
    auto is = [&](const QString& name) { return !name.isEmpty() && upper == name.toUpper(); };
    if (is(TblGEOREF))
        return StubKind::None;
    if (is(TblVALIDVAL))
        return StubKind::ValidValues;
    if (is(TblNAICS2002BDG))
        return StubKind::Bridge2002;
    if (is(TblNAICS1997BDG))
        return StubKind::Bridge1997;
    if (is(TblNAICS2002))
        return StubKind::None;
    if (is(TblNAICS1997))
        return StubKind::Naics1997;
    if (is(TblNAICS2003))
        return StubKind::Naics2003;
    if (upper == QLatin1String("DD_ZIPREF"))
        return StubKind::ZipAreas;
    return StubKind::Unknown;
}

// None and Unknown give an empty connection, but ReadValueItems never opens one for them because
// their query is empty.
jet::ConnectionPtr connectionOf(StubKind kind)
{
    switch (kind) {
    case StubKind::ValidValues:
        return DbVALIDVAL;
    case StubKind::Bridge2002:
        return DbNAICS2002BDG;
    case StubKind::Bridge1997:
        return DbNAICS1997BDG;
    case StubKind::Naics1997:
        return DbNAICS1997;
    case StubKind::Naics2003:
        return DbNAICS2003;
    case StubKind::ZipAreas:
        return DbZIPREF;
    default:
        return {};
    }
}

// The sector part of a NAICS title query; F is the code column.
QString sectorCondition(const QString& F, const QString& sector, bool naics1997)
{
    // Builds "F like 'xx%'" for a fixed prefix; the literals need no escaping.
    auto like = [&](const char* start) { return F + QStringLiteral(" like '") + QLatin1String(start) + QStringLiteral("%'"); };
    // These two sectors get no condition, so every code of the table is listed.
    if (sector == QLatin1String("00") || sector == QLatin1String("95"))
        return {};
    // Any one of 31, 32 or 33 selects all three prefixes; the 1997 table also takes code 113310
    // and the codes starting 5111.
    if (sector == QLatin1String("31") || sector == QLatin1String("32") || sector == QLatin1String("33")) {
        const QString manufacturing = like("31") + QStringLiteral(" or ") + like("32") + QStringLiteral(" or ") + like("33");
        if (naics1997)
            return QStringLiteral(" where ") + F + QStringLiteral(" = '113310' or ") + manufacturing + QStringLiteral(" or ") + like("5111");
        return QStringLiteral(" where ") + manufacturing;
    }
    // Each sector of a pair selects both prefixes of the pair.
    if (sector == QLatin1String("44") || sector == QLatin1String("45"))
        return QStringLiteral(" where ") + like("44") + QStringLiteral(" or ") + like("45");
    if (sector == QLatin1String("48") || sector == QLatin1String("49"))
        return QStringLiteral(" where ") + like("48") + QStringLiteral(" or ") + like("49");
    // Any other sector is used as an escaped prefix: sector "52" gives " where F like '52%'".
    return QStringLiteral(" where ") + F + QStringLiteral(" like '") + SqlValue(sector) + QStringLiteral("%'");
}

// The collection exists before load runs, so load fills it. If load throws, the pointer stays set,
// so later calls skip the load and keep what was read.
Lookup& titlesMadeOnFirstUse(std::unique_ptr<Lookup>& titles, void (*load)())
{
    if (!titles) {
        titles = std::make_unique<Lookup>();
        load();
    }
    return *titles;
}

} // namespace

Lookup& Naics1997Titles()
{
    return titlesMadeOnFirstUse(Naics1997Hash, &LoadNaics1997);
}

Lookup& Naics2003Titles()
{
    return titlesMadeOnFirstUse(Naics2003Hash, &LoadNaics2003);
}

QString ValueItemsQuery(const QString& stubTable, const QString& fldname, const QString& sector, bool& unknown)
{
    // Reset first, so only the Unknown case leaves it true.
    unknown = false;
    const StubKind kind = stubKindOf(stubTable);
    switch (kind) {
    case StubKind::None:
        return {};
    case StubKind::Unknown:
        unknown = true;
        return {};
    case StubKind::ValidValues:
        // Valid values are filtered by the field's name (escaped), and lscname supplies the title.
        return QStringLiteral("Select fldvalue, lscname as lngtext from ") + stubTable + QStringLiteral(" where fldname = '") +
               SqlValue(fldname) + QLatin1Char('\'');
    case StubKind::Bridge2002:
    case StubKind::Bridge1997:
        // Bridge tables are neither filtered by sector nor ordered.
        return QStringLiteral("Select ") + fldname + QStringLiteral(", long_ttl as lngtext from ") + stubTable;
    case StubKind::ZipAreas:
        return QStringLiteral("Select ") + fldname + QStringLiteral(", TITLE1 as lngtext from ") + stubTable +
               QStringLiteral(" order by ") + fldname;
    case StubKind::Naics1997:
    case StubKind::Naics2003: {
        const bool v1997 = kind == StubKind::Naics1997;
        // Called only for the side effect of creating and loading the title collection.
        if (v1997)
            Naics1997Titles();
        else
            Naics2003Titles();
        return QStringLiteral("Select ") + fldname + QStringLiteral(", long_ttl as lngtext from ") + stubTable +
               sectorCondition(fldname, sector, v1997) + QStringLiteral(" order by ") + fldname;
    }
    }
    return {};
}

QList<CodeTitle> ReadValueItems(const QString& stubTable, const QString& fldname, const QString& sector, bool& translate)
{
    translate = false;
    QList<CodeTitle> items;
    try {
        bool unknown = false;
        const QString sql = ValueItemsQuery(stubTable, fldname, sector, unknown);
        if (unknown) {
            MsgBox(stubTable + QStringLiteral(" stubfile not found for field - ") + fldname, vbOKOnly);
            return items;
        }
        if (sql.isEmpty())
            return items;
        // Only NAICS 1997 rows have their sector ranges expanded.
        const bool ranges = stubKindOf(stubTable) == StubKind::Naics1997;
        auto rs = jet::Recordset::create();
        rs->Open(sql, connectionOf(stubKindOf(stubTable)), jet::adOpenForwardOnly, jet::adLockReadOnly);
        for (; !rs->EOF(); rs->MoveNext()) {
            const QString code = rs->text(0);
            QString title;
            // A missing lngtext column (ItemNotFound) leaves the title empty; any other error goes
            // to the outer handler.
            try {
                title = rs->text(QStringLiteral("lngtext")).trimmed();
            } catch (const VbError& error) {
                if (error.number() != err::ItemNotFound)
                    throw;
            }
            // The title falls back to the code; rows whose code is empty are then skipped.
            if (title.isEmpty())
                title = code;
            if (code.isEmpty())
                continue;
            items.append({code, title});
            // A sector range (31-33) also stands for its first and last sector.
            if (ranges && code.contains(QLatin1Char('-'))) {
                // For example, "31-33" is also added as "31" and as "33", each with the same
                // title.
                items.append({code.left(2), title});
                items.append({code.right(2), title});
            }
        }
        rs->Close();
        // Set only after every row was read and the recordset closed.
        translate = true;
    } catch (const VbError& error) {
        // The status line names the table and field while the error box is up, then is cleared;
        // items appended before the error are returned.
        ShowStatus(QStringLiteral("File: ") + stubTable + QStringLiteral(", Field: ") + fldname);
        ShowError(error);
        ShowStatus(QString());
    }
    return items;
}

} // namespace nelbo
