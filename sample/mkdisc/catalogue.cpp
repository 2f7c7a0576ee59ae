/*
 * Loads the catalogue of data files from three text sources and answers lookups into it. The
 * constructor reads the layouts first, so that each catalogue entry's layout name can be checked
 * as it is read, and then reads the per-file field overrides. layout() turns a layout's items into
 * storage columns, resolved against the first-edition or second-edition field dictionary.
 * padToFullSize appends invented copies of the first-edition-only entries. The dictionaries are
 * held by reference, and entries() returns pointers into the entry list, so add and padToFullSize
 * should run before those pointers are taken.
 */
#include "catalogue.h"

#include "failure.h"
#include "sourcetext.h"

namespace nelbo::mkdisc {

namespace {

// The target counts real entries as well as invented ones.
constexpr int fullSizeFiles = 5000;

} // namespace

Catalogue::Catalogue(const FieldDictionary& first, const FieldDictionary& second) : m_first(first), m_second(second)
{
    // Each layout record is a name and its item list; a repeated name replaces the earlier list.
    for (const Record& record : readSource(QStringLiteral("layouts.txt"), 2))
        m_layouts.insert(record.at(0), splitList(record.at(1)));
    // Catalogue fields are read by position, in the order the entry assignments below follow.
    for (const Record& record : readSource(QStringLiteral("catalogue.txt"), 16)) {
        CatalogueEntry entry;
        for (const QString& edition : splitList(record.at(0)))
            entry.editions.insert(edition.toInt());
        entry.cshrtname = record.at(1);
        entry.program = record.at(2);
        entry.sector = record.at(3);
        entry.series = record.at(4);
        entry.progress = record.at(5);
        entry.dbdir = record.at(6);
        entry.cdnum = record.at(7);
        entry.naicsver = record.at(8);
        entry.rtype = record.at(9);
        entry.xtab1 = record.at(10);
        entry.xtab2 = record.at(11);
        entry.filddesc = record.at(12);
        for (const QString& flag : splitList(record.at(13)))
            entry.flags.insert(flag);
        entry.layout = record.at(14);
        entry.longname = record.at(15);
        // An entry whose layout is unknown stops the tool, so layout() later always finds a list
        // for a catalogue entry.
        if (!m_layouts.contains(entry.layout))
            fail(QStringLiteral("catalogue.txt: %1 has no layout %2").arg(entry.cshrtname, entry.layout));
        m_entries.append(entry);
    }
    // A show flag is true only for the text "-1"; any other text reads as false.
    for (const Record& record : readSource(QStringLiteral("fileflds.txt"), 8)) {
        FileFieldOverride row;
        row.cshrtname = record.at(0);
        row.fldname = record.at(1);
        row.longName = record.at(2);
        row.colHead = record.at(3);
        row.showCol = record.at(4) == QLatin1String("-1");
        row.showRow = record.at(5) == QLatin1String("-1");
        row.showStub = record.at(6) == QLatin1String("-1");
        row.fldDesc = record.at(7);
        m_overrides.append(row);
    }
}

void Catalogue::padToFullSize()
{
    // Only entries whose editions set is exactly {First} become models; entries shared with
    // another edition are never copied.
    QList<CatalogueEntry> models;
    for (const CatalogueEntry& entry : std::as_const(m_entries))
        if (entry.editions == QSet<int>{int(Edition::First)})
            models.append(entry);
    // Without models the loop below could never grow the list, so nothing is added.
    if (models.isEmpty())
        return;
    static const char* const progress[] = {"1", "1", "2", "3"};
    // Each round n adds one copy of every model, and the size check stops exactly at the target.
    // For example, 1200 entries with 300 models fill rounds 1 to 12 up to 4800, and round 13 adds
    // only 200.
    for (int n = 1; m_entries.size() < fullSizeFiles; ++n) {
        for (const CatalogueEntry& model : std::as_const(models)) {
            if (m_entries.size() >= fullSizeFiles)
                break;
            CatalogueEntry entry = model;
            // The first eight characters stay, so an island area's letter still names it.
            entry.cshrtname = model.cshrtname.left(8) + QStringLiteral("S%1").arg(n, 3, 10, QLatin1Char('0'));
            // Progress cycles through "1", "2", "3", "1" for n % 4 = 1, 2, 3, 0. Every fourth
            // round from round 3 is therefore planned.
            entry.progress = QLatin1String(progress[n % 4]);
            // A cdnum other than "1" makes onThisDisc false, which is why no data file is written
            // for these entries.
            entry.cdnum = QStringLiteral("2");
            entry.filddesc.clear();
            entry.longname = model.longname + QStringLiteral(", release %1").arg(n);
            entry.synthetic = true;
            m_entries.append(entry);
        }
    }
}

// Entries come back in catalogue order; an entry in several editions appears in each of those
// editions' lists.
QList<const CatalogueEntry*> Catalogue::entries(Edition edition) const
{
    QList<const CatalogueEntry*> result;
    for (const CatalogueEntry& entry : m_entries)
        if (entry.editions.contains(int(edition)))
            result.append(&entry);
    return result;
}

QList<LayoutColumn> Catalogue::layout(const CatalogueEntry& entry) const
{
    const FieldDictionary& dictionary = entry.secondEdition() ? m_second : m_first;
    QList<LayoutColumn> columns;
    // The item is taken by value because it is truncated. Items take one of three forms: "name",
    // "name@X", or "name:spec".
    for (QString item : m_layouts.value(entry.layout)) {
        LayoutColumn column;
        const int at = int(item.indexOf(QLatin1Char('@')));
        if (at >= 0) {
            // Only the single character after '@' is kept; the rest is dropped by the truncation.
            column.member = item.at(at + 1);
            item.truncate(at);
        }
        const int colon = int(item.indexOf(QLatin1Char(':')));
        if (colon >= 0) {
            // A colon item builds its column directly and leaves field null, so figures and flags
            // are never made for it.
            column.column = storageColumn(item.left(colon), item.mid(colon + 1));
        } else {
            column.field = dictionary.find(item);
            // A missing field stops the tool instead of leaving a column without storage.
            if (!column.field)
                fail(QStringLiteral("layout %1: field %2 is not in the dictionary").arg(entry.layout, item));
            column.column = column.field->storage;
        }
        columns.append(column);
    }
    return columns;
}

const FileFieldOverride* Catalogue::fieldOverride(const QString& cshrtname, const QString& fldname) const
{
    // This is a linear scan. The file name must match exactly, the field name ignores case, and
    // the first match wins.
    for (const FileFieldOverride& row : m_overrides)
        if (row.cshrtname == cshrtname && row.fldname.compare(fldname, Qt::CaseInsensitive) == 0)
            return &row;
    return nullptr;
}

} // namespace nelbo::mkdisc
