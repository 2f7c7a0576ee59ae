#pragma once
// What the loaders share: opening a read-only, forward-only query on a dictionary
// connection, and reading a key that must not be Null.

#include "platform/jet/recordset.h"

#include <QString>

namespace nelbo {

// Raises 91 when the connection variable holds nothing.
jet::RecordsetPtr OpenDictionaryQuery(const jet::ConnectionPtr& connection, const QString& sql);

// The field's value as text; raises 94 for Null.
QString KeyText(const jet::Field& field);

} // namespace nelbo
