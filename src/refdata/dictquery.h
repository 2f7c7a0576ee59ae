#pragma once
// What the loaders share: opening a read-only, forward-only query on a dictionary
// connection (or reading one straight through), and reading a key that must not be Null.

#include "platform/jet/recordset.h"
#include "platform/jet/sqlite.h"

#include <QString>
#include <functional>

namespace nelbo {

// Raises 91 when the connection variable holds nothing.
jet::RecordsetPtr OpenDictionaryQuery(const jet::ConnectionPtr& connection, const QString& sql);

// The same query read once through by `read`, which steps the statement itself, for a loader of
// many rows that keeps none of the recordset's positions: no row keys are gathered first. When
// the connection's cache is found damaged on the way, the Jet file is read again and `read` runs
// once more from the start. Raises as OpenDictionaryQuery and Recordset::Open do.
void ReadDictionaryQuery(const jet::ConnectionPtr& connection, const QString& sql,
                         const std::function<void(jet::Statement&)>& read);

// The field's value as text; raises 94 for Null.
QString KeyText(const jet::Field& field);

} // namespace nelbo
