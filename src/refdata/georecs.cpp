#include "refdata/georecs.h"

#include "platform/win/errnums.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/dictquery.h"
#include "refdata/populationtext.h"

#include <sqlite3.h>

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
    const QString key = record.GeoID;
    m_records.Add(std::make_shared<GeoRecClass>(std::move(record)), key);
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

// The key and the three titles of a geography query's row, which select them first.
GeoRecClass titledRow(const jet::Statement& row)
{
    GeoRecClass r;
    r.GeoID = row.text(0);
    r.ID_Title1 = row.text(1);
    r.ID_Title2 = sharedText(row, 2, r.ID_Title1, 1);
    r.ID_Title3 = sharedText(row, 3, r.ID_Title2, 2);
    return r;
}

// Reads the rows of a geography query into records, then adds them in their order: a key that
// is there already stops the adding there (457), the records before it staying.
void loadRecords(GeoRecCols& records, const jet::ConnectionPtr& connection, const QString& sql,
                 const std::function<void(const jet::Statement&, GeoRecClass&)>& more = {})
{
    std::vector<GeoRecClass> read;
    ReadDictionaryQuery(connection, sql, [&](jet::Statement& row) {
        read.clear();
        while (row.step()) {
            read.push_back(titledRow(row));
            if (more)
                more(row, read.back());
        }
    });
    records.Reserve(records.Count() + int(read.size()));
    for (GeoRecClass& record : read)
        records.Add(std::move(record));
}

} // namespace

void LoadGeoRecs()
{
    GeoRecs.Add(titledRecord(QStringLiteral("04000IA"), QStringLiteral("Island Areas")));
    GeoRecs.Add(titledRecord(FallbackKey, QStringLiteral("No title")));
    const PopulationFormat population;
    loadRecords(GeoRecs, DbGEOREF,
                QStringLiteral("SELECT GEO_ID, TITLE1, TITLE2, TITLE3, TEXTDEF, MAPDEF, POP2002, POP1997 from ") + TblGEOREF +
                    QStringLiteral(" order by GEO_ID"),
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
                QStringLiteral("SELECT GEO_ID, TITLE1, TITLE2, TITLE3 from ") + TblZIPREF + QStringLiteral(" order by GEO_ID"));
}

} // namespace nelbo
