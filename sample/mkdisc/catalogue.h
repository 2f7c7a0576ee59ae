#pragma once
// The catalogue of data files (DD_CDAFFFILE) and the column layout of each file.

#include "discdb.h"
#include "fielddict.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace nelbo::mkdisc {

enum class Edition { First = 1, Second = 2, Zip = 3 };

struct LayoutColumn {
    Column column;
    const FieldDef* field = nullptr; // none for a field the dictionary lacks
    QChar member;                    // second edition: the family member that lists it; null for all
};

struct CatalogueEntry {
    QSet<int> editions;
    QString cshrtname, program, sector, series, progress, dbdir, cdnum, naicsver, rtype, xtab1, xtab2, filddesc;
    QSet<QString> flags;
    QString layout;
    QString longname;
    bool synthetic = false; // added by the full-size mode: in the catalogue only, without a file or page

    bool has(const QString& flag) const { return flags.contains(flag); }
    bool secondEdition() const { return editions.contains(int(Edition::Second)); }
    // The data file's base name and table: the short name, less its last character in the second edition.
    QString physicalName() const { return secondEdition() ? cshrtname.left(cshrtname.size() - 1) : cshrtname; }
    // Planned files and files of other discs have no file here.
    bool onThisDisc() const { return progress != QLatin1String("3") && cdnum == QLatin1String("1"); }
    // The series letter the program reads from a table name (its seventh character).
    QString tableSeries() const { return physicalName().mid(6, 1); }
};

// A per-file field row that differs from the field dictionary (fileflds.txt).
struct FileFieldOverride {
    QString cshrtname, fldname, longName, colHead, fldDesc;
    bool showCol = false, showRow = false, showStub = false;
};

class Catalogue {
public:
    Catalogue(const FieldDictionary& first, const FieldDictionary& second);

    // Adds an entry made by the tool rather than read (the large table of --rows).
    void add(const CatalogueEntry& entry) { m_entries.append(entry); }
    // Fills the first edition's catalogue to the size of a full release with invented files
    // modelled on the real ones: files of other discs, so that no data file is written.
    void padToFullSize();
    QList<const CatalogueEntry*> entries(Edition edition) const;
    const QList<CatalogueEntry>& all() const { return m_entries; }
    QList<LayoutColumn> layout(const CatalogueEntry& entry) const;
    const FileFieldOverride* fieldOverride(const QString& cshrtname, const QString& fldname) const;

private:
    const FieldDictionary& m_first;
    const FieldDictionary& m_second;
    QList<CatalogueEntry> m_entries;
    QHash<QString, QStringList> m_layouts;
    QList<FileFieldOverride> m_overrides;
};

} // namespace nelbo::mkdisc
