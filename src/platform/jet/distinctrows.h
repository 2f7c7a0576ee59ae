#pragma once
// The distinct rows of some columns of a table, kept in a temporary table of the open database
// and made once for the database's life. Queries that only ask which values occur, or whether
// any row has them, read it in place of a large table and no longer scan the table through.

#include "platform/jet/connection.h"

#include <QStringList>
#include <functional>

namespace nelbo::jet {

// The name of the temporary table that holds the distinct rows of those columns of `table`
// that it has (a column it lacks is left out, so a query naming it fails as it would on the
// table); `table` itself when it has none of them. `reading` is told, before the table is
// read through, about how many rows it holds. Throws the layer's errors when the table cannot
// be read.
QString DistinctRows(const ConnectionPtr& connection, const QString& table, const QStringList& columns,
                     const std::function<void(qint64 rows)>& reading = {});

} // namespace nelbo::jet
