#pragma once
// Data tables for the table window's filter trees: written into a temporary database through
// the data layer, opened on a connection of their own as a table window opens its file. The
// level captions of GeoTypeHash are those of the geography type codes.

#include "../refdata/dictfixture.h"
#include "testsupport.h"

#include "platform/jet/connection.h"
#include "refdata/lookups.h"
#include "trees/gridtree.h"

namespace nelbo::test {

inline const QString DataTable = QStringLiteral("TL0200A1");

// A table of text columns (all of them `size` wide) with rows of texts; "" is stored as Null
// when nullForEmpty is set.
inline void writeTextTable(const QString& file, const QString& table, const QStringList& columns,
                           const QList<QStringList>& rows, bool nullForEmpty = false)
{
    QList<jet::ColumnDef> defs;
    for (const QString& name : columns)
        defs << textColumn(name, 60);
    QList<QVariantList> values;
    for (const QStringList& row : rows) {
        QVariantList one;
        for (const QString& text : row)
            one << (nullForEmpty && text.isEmpty() ? QVariant() : QVariant(text));
        values << one;
    }
    writeTable(file, table, defs, values);
}

// The level names of the geography types in code order, as the start-up loader keeps them.
inline void fillGeoTypes()
{
    GeoTypeHash = Lookup();
    const std::pair<const char*, const char*> types[] = {
        {"01", "United States"},
        {"02", "States"},
        {"03", "Counties"},
        {"04", "Consolidated Cities"},
        {"05", "Places"},
        {"06", "Place Parts"},
        {"07", "Combined Statistical Areas"},
        {"08", "Metropolitan Statistical Areas"},
        {"09", "Micropolitan Statistical Areas"},
        {"10", "Metropolitan Divisions"},
        {"12", "Regions"},
        {"13", "Commercial Regions"},
        {"14", "ZIP Codes"},
        {"89", "Metropolitan Areas and Components"},
    };
    for (const auto& [code, name] : types)
        GeoTypeHash.Add(QLatin1String(name), QLatin1String(code));
}

// No filter-tree list is left from an earlier test.
inline void forgetGridTree()
{
    rsGridTree.reset();
}

} // namespace nelbo::test
