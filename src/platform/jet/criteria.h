#pragma once
// The recordset's own small languages: Filter and Find criteria ("Name = 'x' AND Qty > 5",
// with Like and * or % wildcards) and Sort keys ("F ASC, G DESC"), turned into SQL over the
// expressions of the recordset's fields.

#include "platform/jet/rowsource.h"

#include <QList>
#include <QString>

namespace nelbo::jet {

// Throws 3001 when the text is not a criteria text, 3265 when it names no field.
QString criteriaSql(const QString& criteria, const QList<FieldInfo>& fields);
QList<SortKey> sortKeys(const QString& sort, const QList<FieldInfo>& fields);

} // namespace nelbo::jet
