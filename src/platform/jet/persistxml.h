#pragma once
// A recordset saved in the persisted-recordset XML form: a schema of the fields
// (s:Schema with s:AttributeType and s:datatype), then one z:row per record under rs:data.

#include "platform/jet/rowblock.h"
#include "platform/win/writeprogress.h"

#include <QList>
#include <QString>

#include <functional>

namespace nelbo::jet {

struct PersistField {
    QString name;
    int type = 0;
    long definedSize = 0;
};

// `readRows(first, count, block)` reads count rows of the fields into `block`, which it
// empties first (blocks are used again and again).
// Throws VbError when the file exists or cannot be written (with the system's reason), and
// 18 when `progress` answers false; a failed save leaves no file.
void savePersistedXml(const QString& path, const QList<PersistField>& fields, qsizetype rowCount,
                      const std::function<void(qsizetype, qsizetype, RowBlock&)>& readRows,
                      const WriteProgress& progress = {});

} // namespace nelbo::jet
