/*
 * Maps between Jet table names and the names SQLite stores. Only a name equal to one of SQLite's
 * catalogue names, compared without regard to case, is stored with the "jet." prefix. Every other
 * name passes through unchanged in both directions.
 */
#include "platform/jet/tablenames.h"

#include "platform/jet/sqlite.h"

namespace nelbo::jet {

namespace {

const QString kStoredPrefix = QStringLiteral("jet.");

bool isCatalogueName(const QString& name)
{
    for (const char* catalogue : {"sqlite_master", "sqlite_schema", "sqlite_temp_master", "sqlite_temp_schema"})
        if (name.compare(QLatin1String(catalogue), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QString storedTableName(const QString& jetName)
{
    return isCatalogueName(jetName) ? kStoredPrefix + jetName : jetName;
}

QString jetTableName(const QString& storedName)
{
    const QString rest = storedName.mid(kStoredPrefix.size());
    // The prefix is stripped only when what follows is a catalogue name. For example,
    // "jet.sqlite_master" gives "sqlite_master", while "jet.orders" stays as it is.
    return storedName.startsWith(kStoredPrefix) && isCatalogueName(rest) ? rest : storedName;
}

QString tableIdentifier(const QString& jetName)
{
    return quoteIdentifier(storedTableName(jetName));
}

QString tableReference(const QString& jetName)
{
    const QString stored = storedTableName(jetName);
    // For example, "SQLITE_MASTER" becomes the stored name "jet.SQLITE_MASTER", bracketed,
    // followed by AS and the bracketed Jet name.
    return stored == jetName ? bracketIdentifier(jetName)
                             : bracketIdentifier(stored) + QStringLiteral(" AS ") + bracketIdentifier(jetName);
}

} // namespace nelbo::jet
