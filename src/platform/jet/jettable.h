#pragma once
// A table as a Jet 4 file lays it out: each column's Jet type, size and place in a row (fixed
// columns at an offset of the fixed part, variable ones by their slot in the offset table),
// from the data layer's column types.

#include "platform/jet/catalog.h"

#include <QList>
#include <QString>

namespace nelbo::jet {

// The most characters a text (not memo) column holds.
inline constexpr int kMaxTextChars = 255;

// What Jet refuses as more than its tables hold.
namespace jeterr {
inline constexpr long RecordTooLarge = 3047; // a row larger than a page holds
inline constexpr long FieldTooSmall = 3163;  // a value longer than its column holds
inline constexpr long TooManyFields = 3190;  // more columns than a table holds
} // namespace jeterr

struct JetColumn {
    QString name;
    int adoType = 0;          // the layer's type the values come as
    quint8 kind = 0;          // format::ColumnKind
    quint16 length = 0;       // bytes, as the definition states it (0 for long values)
    int maxChars = 0;         // text: characters
    quint8 precision = 0;     // decimal
    quint8 scale = 0;
    bool fixed = false;
    quint16 fixedOffset = 0;  // fixed columns: where in the fixed part
    quint16 varIndex = 0;     // variable columns: slot; fixed ones: variable columns before it
    quint8 flags = 0;         // definition flags
    bool compressed = false;  // text stored compressed where it can be

    bool isLongValue() const;
};

struct JetTable {
    QString name;
    QList<JetColumn> columns;
    int fixedSize = 0;
    int varCount = 0;
    bool system = false;
};

// Lays out a user table. Throws VbError 3001 for a type Jet has no column for, 3125 for a name
// Jet refuses, 3191 for two columns of one name, TooManyFields for more than 255 columns.
JetTable layoutTable(const QString& name, const QList<ColumnDef>& columns);

// Names that Jet refuses: empty, longer than 64 characters, starting with a blank, or holding
// . ! ` [ ] or a control character.
bool isValidJetName(const QString& name);

} // namespace nelbo::jet
