/*
 * Finds a name that reads a table's row ids. It prepares a query of no rows to learn the column
 * names, then returns the first of rowid, oid and _rowid_ that no column takes.
 */
#include "platform/jet/rowidname.h"

#include "platform/jet/sqlite.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

#include <QSet>

namespace nelbo::jet {

QString rowIdName(sqlite3* db, const QString& from)
{
    Statement columns(db, QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(from));
    QSet<QString> taken;
    for (int i = 0; i < columns.columnCount(); ++i)
        taken.insert(columns.columnName(i).toLower());
    for (const char* name : {"rowid", "oid", "_rowid_"})
        if (!taken.contains(QLatin1String(name)))
            return QLatin1String(name);
    throw VbError(err::JetUnspecified, QStringLiteral("Its columns take rowid, oid and _rowid_, each name of its row id."));
}

} // namespace nelbo::jet
