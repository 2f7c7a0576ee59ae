#pragma once
// The compare window's own column descriptors. Every field is registered in the program-wide
// HeadColList too, but there the first table to register a name keeps it, so another open
// table's long heading or description could answer for this window's column. The window reads
// its own descriptors first and the registry only for columns it did not describe (the
// row-number column).

#include "tableview/columnplan.h"
#include "tableview/headcols.h"

#include <QString>

namespace nelbo {

class CompareHeads {
public:
    // Describes the field under its caption and its upper-cased field name (a key already
    // taken keeps its first descriptor), and registers it in HeadColList.
    void add(const FieldDescription& field);
    // The descriptor under a caption or field name: the window's own, else the registry's.
    HeadColPtr find(const QString& key) const;

private:
    Collection<HeadColPtr> m_own;
};

} // namespace nelbo
