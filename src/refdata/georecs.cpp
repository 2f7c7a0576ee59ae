#include "refdata/georecs.h"

#include "platform/win/errnums.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/dictquery.h"
#include "refdata/populationtext.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <functional>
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

// Reads the rows of a geography query into records, then adds them in the order of their keys:
// a key that is there already stops the adding there (457), the records before it staying. The
// rows come nearly in that order, and are sorted here rather than by the database, which would
// hold them all once more to sort them.
void loadRecords(GeoRecCols& records, const jet::ConnectionPtr& connection, const QString& sql,
                 const std::function<void(const jet::Statement&, GeoRecClass&)>& more = {})
{
    // The records themselves, not copies: tens of thousands of them.
    std::vector<std::shared_ptr<GeoRecClass>> read;
    ReadDictionaryQuery(connection, sql, [&](jet::Statement& row) {
        read.clear();
        while (row.step()) {
            read.push_back(titledRow(row));
            if (more)
                more(row, *read.back());
        }
    });
    std::stable_sort(read.begin(), read.end(), [](const auto& a, const auto& b) { return keyBefore(a->GeoID, b->GeoID); });
    records.Reserve(records.Count() + int(read.size()));
    for (std::shared_ptr<GeoRecClass>& record : read)
        records.Add(std::move(record));
}

} // namespace

void LoadGeoRecs()
{
    GeoRecs.Add(titledRecord(QStringLiteral("04000IA"), QStringLiteral("Island Areas")));
    GeoRecs.Add(titledRecord(FallbackKey, QStringLiteral("No title")));
    const PopulationFormat population;
    loadRecords(GeoRecs, DbGEOREF,
                QStringLiteral("SELECT GEO_ID, TITLE1, TITLE2, TITLE3, TEXTDEF, MAPDEF, POP2002, POP1997 from ") + TblGEOREF,
                [&population](const jet::Statement& row, GeoRecClass& record) {
                    record.ID_TextDef = row.text(4);
                    record.ID_MapDef = row.text(5);
                    record.ID_Pop2002 = population(row.value(6));
                    record.ID_Pop1997 = population(row.value(7));
                });
}

void LoadZipGeoRecs()
{
    if (!ZipGeoRecs)
        noObject();
    ZipGeoRecs->Add(titledRecord(FallbackKey, QStringLiteral("No title")));
    loadRecords(*ZipGeoRecs, DbZIPREF,
                QStringLiteral("SELECT GEO_ID, TITLE1, TITLE2, TITLE3 from ") + TblZIPREF);
}

} // namespace nelbo
