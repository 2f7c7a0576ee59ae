#include "quickreports/quickfill.h"

#include "platform/win/dialogs.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"
#include "quickreports/quickfillsql.h"
#include "refdata/damageddisc.h"
#include "refdata/datafile.h"
#include "refdata/datalocation.h"
#include "refdata/dictionaries.h"
#include "refdata/georecs.h"
#include "refdata/lookups.h"
#include "refdata/shellhooks.h"
#include "refdata/sqltext.h"

namespace nelbo {

namespace {

// One statement of a row: a key missing from a lookup collection (error 5) skips it alone.
template <typename F> void skipMissingKey(F&& statement)
{
    try {
        statement();
    } catch (const VbError& e) {
        if (e.number() != err::InvalidCall)
            throw;
    }
}

void emptyTable(const QString& table)
{
    DbQuickRpt->Execute(QStringLiteral("delete * from ") + SqlName(table));
}

jet::RecordsetPtr openReportTable(const QString& table)
{
    auto rs = jet::Recordset::create();
    rs->Open(table, DbQuickRpt, jet::adOpenDynamic, jet::adLockOptimistic, jet::adCmdTable);
    return rs;
}

jet::RecordsetPtr openSource(const QString& sql, const jet::ConnectionPtr& connection)
{
    auto rs = jet::Recordset::create();
    rs->Open(sql, connection, jet::adOpenForwardOnly, jet::adLockReadOnly);
    return rs;
}

void close(const jet::RecordsetPtr& rs)
{
    if (rs && rs->State() == jet::adStateOpen)
        rs->Close();
}

// The rows of the report are committed as its table closes: a commit that fails takes them back,
// and ends the fill.
void closeReport(QuickFillState& state, const jet::RecordsetPtr& report)
{
    try {
        close(report);
    } catch (const VbError&) {
        state.RowCount = 0;
        throw;
    }
}

// After the error that ended a fill is told: their close can only fail for the same reason.
void closeAfterError(const jet::RecordsetPtr& rs)
{
    try {
        close(rs);
    } catch (const VbError&) {
    }
}

// The data-file connection is closed at the end of every fill, also one that failed. It only
// reads: its close has nothing to lose.
void releaseConnection(QuickFillState& state)
{
    if (state.cnQuick)
        state.cnQuick->Close();
    state.cnQuick.reset();
}

// Names that the reports look up by code, read at start-up from a dictionary, and what the
// window calls them when it says they cannot be read.
struct Names {
    const Lookup& lookup;
    const jet::ConnectionPtr& dictionary;
    const char* what;
};
const Names industryNames{Naics2002Hash, DbNAICS2002, "Industry names"};
const Names productNames{ProdServHash, DbPRODSERV, "Product names"};
const Names unitNames{UnitHash, DbUNITS, "Units"};
const Names raceGroupNames{RaceHash, DbVALIDVAL, "Race groups"};

// Why the names of `what`, read from `dictionary`, cannot be shown, kept for the window to
// say; empty when the dictionary was read.
QString unreadNames(QuickFillState& state, const jet::ConnectionPtr& dictionary, const char* what)
{
    const QString why = UnreadableDictionaryText(dictionary);
    if (!why.isEmpty() && !state.unreadNames.value(why).contains(QLatin1String(what)))
        state.unreadNames[why] << QLatin1String(what);
    return why;
}

// The name of `code` into the report's column: a code the names lack leaves the column empty;
// without their dictionary the code stands in.
void setName(QuickFillState& state, const jet::RecordsetPtr& report, const QString& column, const Names& names,
             const QString& code)
{
    if (!unreadNames(state, names.dictionary, names.what).isEmpty())
        report->setValue(column, code);
    else
        skipMissingKey([&] { report->setValue(column, names.lookup.Item(code)); });
}

// The report's title, "code, name"; the code alone without the names' dictionary.
void setTitle(QuickFillState& state, const Names& names, const QString& code)
{
    if (!unreadNames(state, names.dictionary, names.what).isEmpty())
        state.ReportTitle = code;
    else
        skipMissingKey([&] { state.ReportTitle = CodeTitle(code, names.lookup.Item(code)); });
}

// The area's title (full or short) and population of a row. Without the geography dictionary
// every area would be "No title": its id stands in.
QString areaTitle(QuickFillState& state, const QString& geoId, bool shortTitle)
{
    if (!unreadNames(state, DbGEOREF, "Area names").isEmpty())
        return geoId;
    const GeoRecRef record = GeoRecs.Item(geoId);
    return shortTitle ? record->ID_Title3 : record->ID_Title1;
}

QString areaPopulation(const QString& geoId)
{
    const QString population = GeoRecs.Item(geoId)->ID_Pop2002;
    return population.isEmpty() ? QStringLiteral("Not Available") : population;
}

// Writes the rows of the source query into the report table; `row` sets the columns of one
// new report row. The counter counts rows once written and moved past.
void copyRows(QuickFillState& state, const jet::RecordsetPtr& source, const jet::RecordsetPtr& report,
              const std::function<void()>& row)
{
    while (!source->EOF()) {
        report->AddNew();
        row();
        report->Update();
        source->MoveNext();
        ++state.RowCount;
    }
}

// The common frame of a fill: what the body raises ends it after saying why (the data file's
// damage, or the home folder that refused a write, as such; else the error box), with the rows
// written so far kept where they can be committed, and the recordsets and the data-file
// connection closed.
FillResult guarded(QuickFillState& state, jet::RecordsetPtr& source, jet::RecordsetPtr& report,
                   const std::function<FillResult()>& body)
{
    try {
        const FillResult result = body();
        close(source);
        closeReport(state, report);
        return result;
    } catch (const VbError& e) {
        if (!SaidUnshowable(QStringLiteral("The report"), state.cnQuick, e))
            ShowError(e);
    }
    closeAfterError(source);
    closeAfterError(report);
    releaseConnection(state);
    return FillResult::Failed;
}

} // namespace

void WriteStruct(const QString& caption)
{
    emptyTable(QStringLiteral("Struct"));
    auto rs = openReportTable(QStringLiteral("Struct"));
    rs->AddNew();
    rs->setValue(QStringLiteral("TABLE"), caption);
    rs->Update();
    rs->Close();
}

void FillData(const jet::RecordsetPtr& rs1, const jet::RecordsetPtr& rs2, int count, bool empFlag)
{
    for (int i = 1; i <= count; ++i) {
        const QString number = QString::number(i);
        const QVariant value = rs1->value(QStringLiteral("fldData") + number);
        const QString flag = rs1->text(QStringLiteral("flgData") + number);
        rs2->setValue(QStringLiteral("fldData") + number, CleanData(value, flag, empFlag));
    }
}

FillResult FillGeoRpt(QuickFillState& state, const QuickFillInput& input)
{
    jet::RecordsetPtr source, report;
    return guarded(state, source, report, [&] {
        const QString prefix = QuickProgramPrefix(state.DirName);
        state.DataFilePath = QuickAreaDataFile(DataPath, state.DirName, prefix);
        emptyTable(state.CRRptName);
        if (!OpenDataFile(state.DataFilePath, state.cnQuick, QStringLiteral("QR")))
            return FillResult::NotOpened;
        if (!input.node.hasParent) {
            releaseConnection(state);
            return FillResult::Stopped;
        }
        const QString geoId = input.node.tag;
        const bool owners = prefix == QLatin1String("GR");
        const int values = AreaReportValueColumns(prefix);
        const QString sql = GeoRptSQL(prefix, geoId, input.tableIndex);
        report = openReportTable(state.CRRptName);
        source = openSource(sql, state.cnQuick);
        state.RowCount = 0;
        WriteStruct(input.tableCaption);
        const QString title = areaTitle(state, geoId, false);
        const QString population = areaPopulation(geoId);
        copyRows(state, source, report, [&] {
            report->setValue(QStringLiteral("GEOGRAPHY"), title);
            report->setValue(QStringLiteral("POPULATION"), population);
            const QString code = source->text(QStringLiteral("NAICS2002"));
            report->setValue(QStringLiteral("NAICS2002"), code);
            setName(state, report, QStringLiteral("NAICSDesc"), industryNames, code);
            if (owners)
                setName(state, report, QStringLiteral("RACE_GROUP"), raceGroupNames, source->text(QStringLiteral("RACE_GROUP")));
            report->setValue(QStringLiteral("TYPE"), source->text(QStringLiteral("OPTAX")));
            FillData(source, report, values, true);
        });
        releaseConnection(state);
        return FillResult::Filled;
    });
}

FillResult FillIndRpt(QuickFillState& state, const QuickFillInput& input)
{
    jet::RecordsetPtr source, report;
    return guarded(state, source, report, [&] {
        state.ProgPrefix = QuickProgramPrefix(state.DirName);
        if (!OpenDataFile(QuickAreaDataFile(DataPath, state.DirName, state.ProgPrefix), state.cnQuick, QStringLiteral("QR")))
            return FillResult::NotOpened;
        // A root node reports nothing: the table keeps the rows that RowCount counts.
        if (!input.node.hasParent) {
            releaseConnection(state);
            MsgBox(SelectIndustryMessage);
            return FillResult::Stopped;
        }
        emptyTable(state.CRRptName);
        const bool footnote = ShowFootnoteFlag(input.node.tag);
        const QString code = IndustryCodeOfCaption(input.node.text);
        const bool owners = state.ProgPrefix == QLatin1String("GR");
        const bool census = state.CRRptName.compare(QLatin1String("IndSmallRpt"), Qt::CaseInsensitive) == 0;
        const int values = AreaReportValueColumns(state.ProgPrefix);
        report = openReportTable(state.CRRptName);
        source = openSource(IndRptSQL(state.ProgPrefix, code), state.cnQuick);
        state.RowCount = 0;
        copyRows(state, source, report, [&] {
            if (census)
                report->setValue(QStringLiteral("SHOWFOOTNOTEFLAG"), footnote);
            const QString geoId = source->text(QStringLiteral("Geo_ID"));
            report->setValue(QStringLiteral("GEOGRAPHY"), areaTitle(state, geoId, false));
            report->setValue(QStringLiteral("POPULATION"), areaPopulation(geoId));
            if (owners)
                setName(state, report, QStringLiteral("RACE_GROUP"), raceGroupNames, source->text(QStringLiteral("RACE_GROUP")));
            FillData(source, report, values, false);
        });
        close(source);
        closeReport(state, report);
        setTitle(state, industryNames, code);
        releaseConnection(state);
        return FillResult::Filled;
    });
}

FillResult FillProdRpt(QuickFillState& state, const QuickFillInput& input, bool prodByInd)
{
    jet::RecordsetPtr source, report;
    return guarded(state, source, report, [&] {
        state.DataFilePath = QuickProductDataStem;
        emptyTable(state.CRRptName);
        if (!OpenDataFile(QuickProductDataFile(DataPath), state.cnQuick, QStringLiteral("QR")))
            return FillResult::NotOpened;
        const QString key = input.node.tag;
        const bool footnote = ShowFootnoteFlag(key);
        const ProdColumns columns = ProdRptColumns(prodByInd);
        const QString name = state.CRRptName.toUpper();
        const bool manMin = name == QLatin1String("MANMINRPT");
        const bool manMin2 = name == QLatin1String("MANMIN2RPT");
        const bool withFootnote = name == QLatin1String("PRODINDRPT") || name == QLatin1String("PRODIND2RPT");
        const bool byState = name == QLatin1String("PRODIND2RPT") || manMin2 || name == QLatin1String("INDPROD2RPT");
        const bool productTitles = name.startsWith(QLatin1String("PRODIND")) || manMin || manMin2;
        const int values = ProdRptValueColumns(state.CRRptName);
        const QString sql = ProdRptSQL(state.CRRptName, prodByInd, key);
        report = openReportTable(state.CRRptName);
        source = openSource(sql, state.cnQuick);
        state.RowCount = 0;
        WriteStruct(input.tableCaption);
        copyRows(state, source, report, [&] {
            if (withFootnote)
                report->setValue(QStringLiteral("SHOWFOOTNOTEFLAG"), footnote);
            if (byState)
                report->setValue(QStringLiteral("GEOGRAPHY"), areaTitle(state, source->text(QStringLiteral("Geo_ID")), true));
            const QString code = source->text(manMin || manMin2 ? columns.key : columns.list);
            report->setValue(QStringLiteral("Code"), code);
            setName(state, report, QStringLiteral("Desc"), productTitles ? productNames : industryNames, code);
            if (manMin)
                setName(state, report, QStringLiteral("Units"), unitNames, source->text(QStringLiteral("Units")));
            FillData(source, report, values, false);
        });
        close(source);
        closeReport(state, report);
        setTitle(state, prodByInd ? industryNames : productNames, key);
        releaseConnection(state);
        return FillResult::Filled;
    });
}

} // namespace nelbo
