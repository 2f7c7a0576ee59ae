#pragma once
// A table's definition (its "TDEF"): row count, column count and kinds, where its usage maps
// are, one entry and one name per column, and the usage maps of its long-value columns. It may
// run over several pages, each pointing at the next.

#include "platform/jet/jettable.h"

#include <QByteArray>
#include <QList>

namespace nelbo::jet {

struct LongColumnMaps {
    int column = 0;      // column number
    quint32 used = 0;    // data pointers to its usage maps
    quint32 free = 0;
};

// The definition as one run of bytes; its first 8 bytes are left for the first page's header.
QByteArray tableDefinition(const JetTable& table, quint32 rows, quint32 usedMap, quint32 freeMap,
                           const QList<LongColumnMaps>& longColumns);

// How many pages a definition of this length takes.
int tableDefinitionPageCount(qsizetype length);

// The definition cut into its pages (`pages` numbers them, the first being where the table's
// catalogue entry points), each with its header.
QList<QByteArray> tableDefinitionPages(const QByteArray& definition, const QList<quint32>& pages);

} // namespace nelbo::jet
