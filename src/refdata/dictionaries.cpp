#include "refdata/dictionaries.h"

#include "platform/jet/cachebatch.h"
#include "platform/jet/cacheplacing.h"
#include "platform/jet/checkedfiles.h"
#include "platform/jet/database.h"
#include "platform/jet/links.h"
#include "platform/jet/opening.h"
#include "platform/jet/outsidewrites.h"
#include "platform/jet/sqlite.h"
#include "platform/win/errnums.h"
#include "refdata/damageddisc.h"
#include "refdata/datalocation.h"
#include "refdata/ddnames.h"
#include "refdata/dictionarycontents.h"
#include "refdata/georecs.h"
#include "refdata/homefolder.h"
#include "refdata/workfolder.h"
#include "refdata/shellhooks.h"

#include <QFile>
#include <QFileInfo>
#include <array>

namespace nelbo {

namespace {

enum class OpenedWhen { Always, NeitherFlag, ZipFlag, NotVkd };

struct DictionaryRow {
    jet::ConnectionPtr* connection;
    const char* stem;
    bool suffixed; // the stem takes the file suffix
    OpenedWhen when;
    bool async;
    bool writable;
};

// In the order in which they open.
const std::array<DictionaryRow, 21> dictionaryRows{{
    {&DbCDAFFFILEFLD, "DD_CDAFFFILEFLD", true, OpenedWhen::Always, true, false},
    {&DbCDAFFFILE, "DD_CDAFFFILE", true, OpenedWhen::Always, true, false},
    {&DbFOOTNOTES, "DD_FOOTNOTES", false, OpenedWhen::NeitherFlag, true, false},
    // The zip-code edition's geography trees, maps and quick reports read it too.
    {&DbGEOREF, "DD_GEOREF", false, OpenedWhen::NotVkd, false, false},
    {&DbZIPREF, "DD_ZIPREF", false, OpenedWhen::ZipFlag, false, false},
    {&DbHelpFile, "HelpFile", true, OpenedWhen::Always, true, false},
    {&DbVALIDVAL, "DD_VALIDVAL", true, OpenedWhen::Always, true, false},
    {&DbMATFUEL, "DD_MATFUEL", false, OpenedWhen::NotVkd, true, false},
    {&DbNAICS2002, "DD_NAICS2002", false, OpenedWhen::NotVkd, true, false},
    {&DbNAICS2002BDG, "DD_NAICS2002BDG", false, OpenedWhen::NotVkd, true, false},
    {&DbNAICS1997, "DD_NAICS1997", false, OpenedWhen::NotVkd, true, false},
    {&DbNAICS1997BDG, "DD_NAICS1997BDG", false, OpenedWhen::NotVkd, true, false},
    {&DbNAICS2003, "DD_NAICS2003", false, OpenedWhen::NotVkd, true, false},
    {&DbVALSYN, "DD_VALSYN", false, OpenedWhen::NotVkd, false, false},
    {&DbPRODSERV, "DD_PRODSERV", false, OpenedWhen::NotVkd, true, false},
    {&DbQuickRpt, "QuickRpt", false, OpenedWhen::NotVkd, false, true},
    {&DbUNITS, "DD_UNITS", false, OpenedWhen::NotVkd, true, false},
    {&DbSYMBOLS, "DD_SYMBOLS", true, OpenedWhen::Always, false, false},
    {&DbSURVINSTSECT, "DD_SURVINSTSECT", true, OpenedWhen::Always, true, false},
    {&DbPUBSER, "DD_PUBSER", true, OpenedWhen::Always, true, false},
    {&DbFIELD, "DD_FIELD", true, OpenedWhen::Always, true, false},
}};

bool opensInThisEdition(OpenedWhen when)
{
    switch (when) {
    case OpenedWhen::Always:
        return true;
    case OpenedWhen::NeitherFlag:
        return !VKDFlag && !ZIPFlag;
    case OpenedWhen::ZipFlag:
        return ZIPFlag;
    case OpenedWhen::NotVkd:
        return !VKDFlag;
    }
    return false;
}

QString fileNameOf(const DictionaryRow& row)
{
    return QLatin1String(row.stem) + (row.suffixed ? DictionaryFileSuffix() : QString()) + QStringLiteral(".mdb");
}

// The file of the dictionary that opens on `variable` in this edition; empty when none does.
QString fileOfDictionary(const jet::ConnectionPtr& variable)
{
    for (const DictionaryRow& row : dictionaryRows)
        if (row.connection == &variable && opensInThisEdition(row.when))
            return AuxilFile(fileNameOf(row));
    return {};
}

QString survInstParFileName()
{
    return QStringLiteral("DD_SURVINSTPAR") + (VKDFlag ? QStringLiteral("VKD") : QString()) + QStringLiteral(".mdb");
}

struct DictionaryLink {
    QString database;
    QString sourceDatabase;
    QString table;
};

// The links that LinkDictionaryTables makes.
QList<DictionaryLink> dictionaryLinks()
{
    QList<DictionaryLink> links;
    if (!VKDFlag) {
        links.append({TblVALSYN, TblNAICS2002, TblNAICS2002});
        links.append({TblVALSYN, TblNAICS1997, TblNAICS1997});
    }
    links.append({TblFIELD, TblVALIDVAL, TblVALIDVAL});
    links.append({TblSURVINSTSECT, TblSURVINST, TblSURVINST});
    links.append({TblSURVINSTSECT, TblSURVINSTPAR, TblSURVINSTPAR});
    return links;
}

// Why the quick-report work database was not made at this start, when the home folder refused
// it: the one an earlier start made is not written into then, for the home takes no reports.
QString& workFileRefused()
{
    static QString why;
    return why;
}

// A new connection in the variable, opened. A dictionary that cannot be opened is reported
// once, naming its file, and its connection remembers why, so that the queries on it say so.
// The one writable dictionary is the quick-report work database, outside the data location.
void openDictionary(jet::ConnectionPtr& variable, const QString& fileName, bool async, bool writable)
{
    variable = jet::Connection::create();
    const QString known = writable && !workFileRefused().isEmpty() ? workFileRefused() : DamagedFileText(fileName);
    if (!known.isEmpty()) {
        jet::SetOpenFailure(*variable, known);
        return;
    }
    try {
        // The work database is made from the disc's when start-up has not made it yet.
        if (writable && !QFileInfo::exists(QuickRptWorkFile()))
            CompactQuickRpt();
        variable->Open(writable ? jet::connectionTextOf(QuickRptWorkFile()) : AuxilConnectionText(fileName),
                       writable ? jet::adModeUnknown : jet::adModeRead, async ? jet::adAsyncConnect : jet::adOptionNone);
        // Dictionaries are read often out of their order (rows by the row ids of a sort): a page
        // cache that holds one whole saves reading its pages from the system again and again.
        jet::exec(variable->handle(), QStringLiteral("PRAGMA cache_size = -8192"));
        // Never a file on the disc itself, which may go away under the mapping.
        if (variable->database()->isJet())
            ReadAsDictionary(variable->handle());
        jet::CheckIntegrity(*variable);
        if (const QString fault = ContentsFault(fileName, variable); !fault.isEmpty())
            throw VbError(err::JetUnspecified, fault);
    } catch (const VbError& e) {
        variable->Close();
        // What the program keeps in the user's folders (the work database, a Jet file's cache)
        // cannot be written: the disc is not to blame.
        if (ReportedHomeUnwritable(e.description())) {
            jet::SetOpenFailure(*variable, HomeFullText());
            return;
        }
        ReportDamagedFile(fileName, e.description());
        jet::SetOpenFailure(*variable, DamagedFileText(fileName));
    }
}

// Says once that the file at `path` cannot be read right, or that the home folder cannot be
// written when that is why it cannot be read (its Jet cache); true when either.
bool reportedUnreadable(const QString& path)
{
    const QString why = UnreadableReason(path);
    if (why.isEmpty())
        return false;
    if (!ReportedHomeUnwritable(why))
        ReportDamagedFile(QFileInfo(path).fileName(), why);
    return true;
}

// Says once that a write in `folder` failed, as `error` says, when it failed for want of room or
// leave (the disc was read); true then.
bool reportedWriteFailure(const QString& folder, const VbError& error)
{
    return ReportedHomeUnwritable(QStringLiteral("'%1' cannot be written: %2").arg(folder, error.description()));
}

// A connection's close only lets its database go: what was written into it is committed by then.
void release(jet::ConnectionPtr& variable)
{
    if (variable)
        variable->Close();
    variable.reset();
}

} // namespace

jet::ConnectionPtr DictionaryHolding(const QString& table)
{
    // A dictionary's table is named as its file's stem, with the edition's table suffix.
    for (const DictionaryRow& row : dictionaryRows)
        if (table.compare(QLatin1String(row.stem) + TblSuffix, Qt::CaseInsensitive) == 0)
            return *row.connection;
    return {};
}

QString DictionaryFileSuffix()
{
    if (ZIPFlag)
        return QStringLiteral("Z");
    if (VKDFlag)
        return QStringLiteral("VKD");
    return {};
}

QString AuxilConnectionText(const QString& fileName)
{
    return jet::connectionTextOf(AuxilFile(fileName));
}

void ReadAsDictionary(sqlite3* handle)
{
    // A Jet file's cache, in the user's own folder, is read through the system's pages rather
    // than copied page by page into the program's memory: the start-up reads tens of thousands
    // of rows from the largest dictionaries.
    jet::exec(handle, QStringLiteral("PRAGMA mmap_size = 268435456"));
}

void PrepareDictionaries()
{
    QStringList files;
    if (!VKDFlag)
        files << AuxilFile(QStringLiteral("QuickRpt.mdb")); // the work database is compacted from it
    for (const DictionaryRow& row : dictionaryRows)
        if (opensInThisEdition(row.when) && !row.writable)
            files << AuxilFile(fileNameOf(row));
    files << AuxilFile(survInstParFileName());
    for (const DictionaryLink& link : dictionaryLinks())
        files << AuxilFile(link.database + QStringLiteral(".mdb")) << AuxilFile(link.sourceDatabase + QStringLiteral(".mdb"));
    files.removeDuplicates();
    // The areas, the largest load of the set-up, are read while the other files are read and
    // the dictionaries open.
    const QString geoRef = fileOfDictionary(DbGEOREF);
    jet::prepareJetCaches(files, 0, [&geoRef](const QString& served) {
        if (served == geoRef)
            ReadGeoRecsAhead(geoRef);
    });
    if (!geoRef.isEmpty())
        ReadGeoRecsAhead(geoRef);
}

void OpenDictionaries()
{
    for (const DictionaryRow& row : dictionaryRows)
        if (opensInThisEdition(row.when))
            openDictionary(*row.connection, fileNameOf(row), row.async, row.writable);
}

void OpenSurvInstPar()
{
    openDictionary(DbSURVINSTPAR, survInstParFileName(), true, false);
}

void CloseSurvInstPar()
{
    if (!DbSURVINSTPAR)
        throw VbError(err::ObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    DbSURVINSTPAR->Close();
    DbSURVINSTPAR.reset();
}

void CloseDictionaries()
{
    for (const DictionaryRow& row : dictionaryRows)
        release(*row.connection);
    ForgetGeoRecsAhead();
    // Nothing reads the cache files under the names they served by before they were in place.
    jet::settleCacheFiles();
    ForgetDamagedFiles();
    ForgetHomeFull();
    workFileRefused().clear();
}

void CompactQuickRpt()
{
    const QString disc = AuxilFile(QStringLiteral("QuickRpt.mdb"));
    QString work;
    workFileRefused().clear();
    try {
        work = QuickRptWorkFile();
        // Made again at every start: a copy that a crash leaves incomplete is made anew. Whole as
        // made, it needs no check when it opens.
        jet::CompactIntoWorkFile(disc, work, QFileInfo(work).absolutePath() + QStringLiteral("/Quick2Rpt.mdb"));
        jet::vouchFor(work);
    } catch (const VbError& e) {
        const bool home = ReportedHomeUnwritable(e.description());
        if (!home && reportedUnreadable(disc)) {
            // A work database made from an earlier disc must not stand in for this one.
            if (!work.isEmpty())
                QFile::remove(work);
        } else if (home || reportedWriteFailure(QFileInfo(work).absolutePath(), e)) {
            workFileRefused() = HomeFullText();
        } else if (e.number() != err::JetUnspecified) {
            ShowError(e);
        }
    }
}

void LinkDictionaryTables()
{
    // The store of links is written once for them all: a first start makes every one. The start
    // waits for that write, not for the cache files put in place meanwhile on the same disk.
    const jet::PlacingHeld holdPlacing;
    jet::LinkStoreBatch batch;
    for (const DictionaryLink& link : dictionaryLinks())
        LinkTable(link.database, link.sourceDatabase, link.table);
    try {
        batch.commit();
    } catch (const VbError& e) {
        if (!ReportedHomeUnwritable(e.description()))
            ShowError(e);
    }
}

void LinkTable(const QString& database, const QString& sourceDatabase, const QString& table)
{
    const QString holder = AuxilFile(database + QStringLiteral(".mdb"));
    const QString source = AuxilFile(sourceDatabase + QStringLiteral(".mdb"));
    // A source that does not hold what is read through the link is not linked: the queries that
    // need it find no table, and say so, rather than reading wrong columns.
    if (reportedUnreadable(source))
        return;
    try {
        jet::LinkTableOutside(holder, table, source);
    } catch (const VbError& e) {
        if (e.number() == err::LinkExists || ReportedHomeUnwritable(e.description()) || reportedUnreadable(holder))
            return;
        ShowError(e);
    }
}

} // namespace nelbo
