#include "refdata/georecs.h"

#include "platform/win/errnums.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/dictquery.h"
#include "refdata/populationtext.h"
#include "refdata/tableparts.h"

#include "platform/jet/cacherecord.h"
#include "platform/jet/database.h"
#include "platform/jet/jetcache.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

namespace nelbo {

namespace {

const QString FallbackKey = QStringLiteral("0");

GeoRecClass titledRecord(const QString& geoId, const QString& title)
{
    GeoRecClass record;
    record.GeoID = geoId;
    record.ID_Title1 = title;
    record.ID_Title2 = title;
    record.ID_Title3 = title;
    return record;
}

[[noreturn]] void noObject()
{
    throw VbError(err::ObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
}

} // namespace

GeoRecClass* GeoRecRef::operator->() const
{
    if (!m_record)
        noObject();
    return m_record.get();
}

void GeoRecCols::Add(GeoRecClass record)
{
    Add(std::make_shared<GeoRecClass>(std::move(record)));
}

void GeoRecCols::Add(std::shared_ptr<GeoRecClass> record)
{
    const QString key = record->GeoID;
    m_records.Add(std::move(record), key);
}

void GeoRecCols::Add(std::shared_ptr<GeoRecClass> record, const QString& foldedKey)
{
    const QString key = record->GeoID;
    m_records.Add(std::move(record), key, foldedKey);
}

GeoRecRef GeoRecCols::fallback() const
{
    if (m_records.Contains(FallbackKey))
        return GeoRecRef(m_records.Item(FallbackKey));
    return {};
}

GeoRecRef GeoRecCols::Item(const QString& key) const
{
    if (m_records.Contains(key))
        return GeoRecRef(m_records.Item(key));
    return fallback();
}

GeoRecRef GeoRecCols::Item(int position) const
{
    if (position >= 1 && position <= m_records.Count())
        return GeoRecRef(m_records.Item(position));
    return fallback();
}

namespace {

// The text of a column, shared with `same` (read from `sameColumn`) when the two hold the same
// bytes: an area's titles are mostly alike, and tens of thousands of areas are held.
QString sharedText(const jet::Statement& row, int column, const QString& same, int sameColumn)
{
    sqlite3_stmt* st = row.get();
    const int bytes = sqlite3_column_bytes(st, column);
    if (row.type(column) == row.type(sameColumn) && bytes == sqlite3_column_bytes(st, sameColumn) &&
        (bytes == 0 || std::memcmp(sqlite3_column_blob(st, column), sqlite3_column_blob(st, sameColumn), size_t(bytes)) == 0))
        return same;
    return row.text(column);
}

// The record of a geography query's row with its key and three titles, which it selects first.
std::shared_ptr<GeoRecClass> titledRow(const jet::Statement& row)
{
    auto r = std::make_shared<GeoRecClass>();
    r->GeoID = row.text(0);
    r->ID_Title1 = row.text(1);
    r->ID_Title2 = sharedText(row, 2, r->ID_Title1, 1);
    r->ID_Title3 = sharedText(row, 3, r->ID_Title2, 2);
    return r;
}

// Whether key `a` sorts before key `b` as the dictionary's text does: letters A to Z alike in
// either case.
bool keyBefore(const QString& a, const QString& b)
{
    auto folded = [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z') ? char16_t(c.unicode() + 32) : c.unicode(); };
    for (qsizetype i = 0, common = qMin(a.size(), b.size()); i < common; ++i)
        if (const char16_t x = folded(a[i]), y = folded(b[i]); x != y)
            return x < y;
    return a.size() < b.size();
}

// A record read, with its key folded as the records compare it.
struct ReadRec {
    std::shared_ptr<GeoRecClass> record;
    QString folded;
};

bool recordBefore(const ReadRec& a, const ReadRec& b)
{
    return keyBefore(a.record->GeoID, b.record->GeoID);
}

using GeoRecList = std::vector<ReadRec>;
using MoreOfRow = std::function<void(const jet::Statement&, GeoRecClass&)>;

// The records of a geography query's rows, in the order of their keys.
void readSorted(GeoRecList& read, jet::Statement& row, const MoreOfRow& more)
{
    read.clear();
    while (row.step()) {
        std::shared_ptr<GeoRecClass> record = titledRow(row);
        if (more)
            more(row, *record);
        QString folded = GeoRecCols::foldedKey(record->GeoID);
        read.push_back({std::move(record), std::move(folded)});
    }
    std::stable_sort(read.begin(), read.end(), recordBefore);
}

// Adds the records of the sorted lists in the order of their keys, a key in several lists from
// the first list first: as the lists joined and sorted as one would come.
void addMerged(GeoRecCols& records, std::vector<GeoRecList>& lists)
{
    size_t count = 0;
    for (const GeoRecList& list : lists)
        count += list.size();
    records.Reserve(records.Count() + int(count));
    std::vector<GeoRecList::iterator> next;
    for (GeoRecList& list : lists)
        next.push_back(list.begin());
    while (true) {
        size_t first = lists.size();
        for (size_t i = 0; i < lists.size(); ++i)
            if (next[i] != lists[i].end() && (first == lists.size() || recordBefore(*next[i], *next[first])))
                first = i;
        if (first == lists.size())
            return;
        ReadRec& read = *next[first]++;
        records.Add(std::move(read.record), read.folded);
    }
}

// The rows of a large table are read in parts side by side, at least this many a part.
constexpr int RowsPerPart = 5000;

// The records themselves, not copies (tens of thousands of them), read in parts side by side:
// each part's sorted. None when the table was not read so.
template <typename Source>
std::vector<GeoRecList> readInParts(const Source& source, const QString& columns, const QString& table, const MoreOfRow& more)
{
    std::vector<GeoRecList> parts(size_t(qMax(1, QThread::idealThreadCount())));
    const int partsRead = ReadQueryInParts(source, columns, table, RowsPerPart, int(parts.size()),
                                           [&](int part, jet::Statement& rows) { readSorted(parts[size_t(part)], rows, more); });
    parts.resize(size_t(partsRead));
    return parts;
}

// Reads the rows of a geography query into records (unless `parts` holds them, read ahead), then
// adds them in the order of their keys: a key that is there already stops the adding there (457),
// the records before it staying. The rows come nearly in that order, and are sorted here rather
// than by the database, which would hold them all once more to sort them.
void loadRecords(GeoRecCols& records, const jet::ConnectionPtr& connection, const QString& columns, const QString& table,
                 const MoreOfRow& more = {}, std::vector<GeoRecList> parts = {})
{
    if (parts.empty())
        parts = readInParts(connection, columns, table, more);
    if (parts.empty()) {
        parts.assign(1, {});
        ReadDictionaryQuery(connection, SelectFrom(columns, table), [&](jet::Statement& row) { readSorted(parts[0], row, more); });
    }
    addMerged(records, parts);
}

const QString GeoRefColumns = QStringLiteral("GEO_ID, TITLE1, TITLE2, TITLE3, TEXTDEF, MAPDEF, POP2002, POP1997");

// The rest of a geography dictionary's record, after its key and titles.
MoreOfRow geoRefRest(const PopulationFormat& population)
{
    return [&population](const jet::Statement& row, GeoRecClass& record) {
        record.ID_TextDef = row.text(4);
        record.ID_MapDef = row.text(5);
        record.ID_Pop2002 = population(row.value(6));
        record.ID_Pop1997 = population(row.value(7));
    };
}

// A smaller cache file holds too few areas to be read in parts (RowsPerPart): LoadGeoRecs reads
// them in less time than a reading ahead takes to start.
constexpr qint64 ReadAheadFrom = 1 << 20;

// The areas of a geography dictionary's cache file, read while the start-up does other work.
struct GeoReadAhead {
    QString cacheFile;
    jet::FileIdentity identity;
    std::future<std::vector<GeoRecList>> parts; // none when the file was not read so
};

std::mutex readAheadLock;
std::optional<GeoReadAhead> readAhead;

std::vector<GeoRecList> readGeoRefCache(const QString& cacheFile, const QString& table)
{
    try {
        sqlite3* handle = jet::openSqliteHandle(cacheFile, true);
        const auto close = qScopeGuard([handle] { sqlite3_close_v2(handle); });
        ReadAsDictionary(handle);
        const PopulationFormat population;
        return readInParts(handle, GeoRefColumns, table, geoRefRest(population));
    } catch (...) {
        return {}; // read again by LoadGeoRecs, which says what fails
    }
}

// Whether the connection reads the file as it was when it was read ahead: the same file, not made
// again since (a damaged cache file is).
bool readsAsReadAhead(const jet::ConnectionPtr& connection, const GeoReadAhead& ahead)
{
    if (!connection || connection->State() != jet::adStateOpen || !connection->database()->isJet())
        return false;
    // The same file, though it may have taken its own name since it served under its partial one.
    const jet::FileIdentity now = jet::fileIdentity(connection->database()->enginePath(), false);
    return now.inode == ahead.identity.inode && now.size == ahead.identity.size && now.modified == ahead.identity.modified;
}

// What was read ahead for the connection; none when it reads another file. Either way the
// read-ahead is over.
std::vector<GeoRecList> takeReadAhead(const jet::ConnectionPtr& connection)
{
    std::optional<GeoReadAhead> ahead;
    {
        const std::lock_guard lock(readAheadLock);
        ahead.swap(readAhead);
    }
    if (!ahead)
        return {};
    std::vector<GeoRecList> parts = ahead->parts.get();
    return readsAsReadAhead(connection, *ahead) ? std::move(parts) : std::vector<GeoRecList>();
}

} // namespace

void LoadGeoRecs()
{
    GeoRecs.Add(titledRecord(QStringLiteral("04000IA"), QStringLiteral("Island Areas")));
    GeoRecs.Add(titledRecord(FallbackKey, QStringLiteral("No title")));
    const PopulationFormat population;
    loadRecords(GeoRecs, DbGEOREF, GeoRefColumns, TblGEOREF, geoRefRest(population), takeReadAhead(DbGEOREF));
}

void ReadGeoRecsAhead(const QString& jetPath)
{
    const QString cacheFile = jet::servedCacheFile(jetPath);
    if (cacheFile.isEmpty() || QFileInfo(cacheFile).size() < ReadAheadFrom)
        return;
    std::optional<GeoReadAhead> earlier;
    const std::lock_guard lock(readAheadLock);
    if (readAhead && readAhead->cacheFile == cacheFile)
        return;
    earlier.swap(readAhead);
    try {
        readAhead.emplace(GeoReadAhead{cacheFile, jet::fileIdentity(cacheFile, false),
                                       std::async(std::launch::async, readGeoRefCache, cacheFile, TblGEOREF)});
    } catch (const std::system_error&) {
        // No thread to read on: LoadGeoRecs reads the dictionary itself.
    }
}

void ForgetGeoRecsAhead()
{
    std::optional<GeoReadAhead> ahead;
    const std::lock_guard lock(readAheadLock);
    ahead.swap(readAhead);
}

void LoadZipGeoRecs()
{
    if (!ZipGeoRecs)
        noObject();
    ZipGeoRecs->Add(titledRecord(FallbackKey, QStringLiteral("No title")));
    loadRecords(*ZipGeoRecs, DbZIPREF, QStringLiteral("GEO_ID, TITLE1, TITLE2, TITLE3"), TblZIPREF);
}

} // namespace nelbo
