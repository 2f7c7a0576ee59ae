#pragma once
// The column descriptor HeadCols and the program-wide registry HeadColList. Every grid
// column of a table or compare window is described once, under its caption and under its
// field name; keys compare without regard to case and the first registration of a key wins.

#include "platform/win/collection.h"

#include <QString>
#include <functional>
#include <memory>

namespace nelbo {

struct HeadCols {
    QString fldname;     // the recordset field, upper case
    QString FldDesc;     // the field's description page
    QString FldType;     // the dictionary's type letter; "R" for the row-number column
    QString FldFlag;     // the flag field that goes with a value field
    QString HeadName65;  // the column caption (the first key)
    QString HeadName120; // the long heading
    short FldWidth = 0;
    QString FldClone;
    QString FlagClone;
    QString FldName1;
    QString FldName2;
    QString FldOp;
    short ColMultiplier = 0;
    long FldMapID = 0;
};

using HeadColPtr = std::shared_ptr<HeadCols>;
// The descriptor of a column caption or field name, or none.
using DescriptorLookup = std::function<HeadColPtr(const QString& key)>;

// Made empty at start-up; made anew, empty, when the last table window closes.
inline Collection<HeadColPtr> HeadColList;

// Registers a descriptor under its caption and then under its field name. `fldname` is
// in-out: an empty one receives the caption. A key already taken is passed over silently;
// the descriptor is still entered under the other key when that one is free.
void AddHeadCol(QString& fldname, const QString& FldDesc, const QString& FldType, const QString& FldFlag,
                const QString& HeadName65, const QString& HeadName120, short width, long FldMapID);

// The descriptor under a key, or none.
HeadColPtr FindHeadCol(const QString& key);

// Makes the registry anew, empty.
void ResetHeadColList();

} // namespace nelbo
