#pragma once
// The geography records: one record of titles, map and text pointers and populations per
// geographic area, keyed by GEO_ID. A lookup of an area that is not present yields the
// built-in record "0", whose titles read "No title".

#include "platform/win/collection.h"

#include <QString>
#include <memory>

namespace nelbo {

struct GeoRecClass {
    QString ID_Pop1997; // formatted, "" for none
    QString ID_Pop2002;
    QString ID_MapDef;  // map file; its base name is the index name of the area's map page
    QString ID_TextDef; // text file with the area's definition
    QString ID_Title3;  // short title, for tree captions
    QString ID_Title2;
    QString ID_Title1;  // fully self-contained title
    QString GeoID;      // the key
};

// A record as Item gives it: the stored record itself, or no record. Reaching through an
// empty one raises 91, as reading a property of no object does.
class GeoRecRef {
public:
    GeoRecRef() = default;
    explicit GeoRecRef(std::shared_ptr<GeoRecClass> record) : m_record(std::move(record)) {}
    explicit operator bool() const { return m_record != nullptr; }
    GeoRecClass* operator->() const;
    GeoRecClass& operator*() const { return *operator->(); }
    GeoRecClass* get() const { return m_record.get(); }

private:
    std::shared_ptr<GeoRecClass> m_record;
};

class GeoRecCols {
public:
    // Stores the record under its GeoID; raises 457 when the key is present.
    void Add(GeoRecClass record);
    void Add(std::shared_ptr<GeoRecClass> record);
    // The same with the key folded beforehand (foldedKey()).
    void Add(std::shared_ptr<GeoRecClass> record, const QString& foldedKey);
    static QString foldedKey(const QString& key) { return Collection<std::shared_ptr<GeoRecClass>>::fold(key); }
    // Room for `count` records in all.
    void Reserve(int count) { m_records.Reserve(count); }
    // By GEO_ID (any letter case) or by 1-based position; never fails: falls back to the
    // record "0", and gives no record when that is missing too.
    GeoRecRef Item(const QString& key) const;
    GeoRecRef Item(int position) const;
    int Count() const { return m_records.Count(); }
    // Raises 5 when there is no such record.
    void Remove(const QString& key) { m_records.Remove(key); }
    void Remove(int position) { m_records.Remove(position); }

    auto begin() const { return m_records.begin(); }
    auto end() const { return m_records.end(); }

private:
    GeoRecRef fallback() const;
    Collection<std::shared_ptr<GeoRecClass>> m_records;
};

// Filled by LoadGeoRecs in the first edition; empty in the second.
inline GeoRecCols GeoRecs;
// Exists only in the zip-code edition.
inline std::unique_ptr<GeoRecCols> ZipGeoRecs;

// Adds the records "04000IA" (Island Areas) and "0" (No title), then every area of the
// geography dictionary. Failures go to the caller.
void LoadGeoRecs();
// Starts reading the areas of the geography dictionary `jetPath` from its cache file, when this
// process has one in place for the file as it is now, on threads of their own: LoadGeoRecs takes
// them when DbGEOREF reads that very cache file, and reads the dictionary itself otherwise (and
// says what fails). Nothing is reported here.
void ReadGeoRecsAhead(const QString& jetPath);
// Drops what was read ahead and not taken, once its reading ends.
void ForgetGeoRecsAhead();
// Adds the record "0" and the zip-code areas to ZipGeoRecs (raises 91 when it is absent).
void LoadZipGeoRecs();

} // namespace nelbo
