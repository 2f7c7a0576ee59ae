#pragma once
// A query's rows as a list of whole numbers, and the list they should make, for the data
// layer's tests of which rows read and in what order.

#include "platform/jet/recordset.h"

#include <QList>
#include <QString>

namespace nelbo::test {

inline jet::RecordsetPtr openReadOnly(const jet::ConnectionPtr& conn, const QString& sql)
{
    auto rs = jet::Recordset::create();
    rs->Open(sql, conn, jet::adOpenStatic, jet::adLockReadOnly);
    return rs;
}

// The field's value in every row, from the first.
inline QList<int> wholeNumbers(const jet::RecordsetPtr& rs, const QString& field)
{
    QList<int> out;
    for (rs->MoveFirst(); !rs->EOF(); rs->MoveNext())
        out << rs->value(field).toInt();
    return out;
}

// first, first + step, ... up to last (down to it for a negative step).
inline QList<int> numbersFrom(int first, int last, int step = 1)
{
    QList<int> out;
    for (int v = first; step > 0 ? v <= last : v >= last; v += step)
        out << v;
    return out;
}

} // namespace nelbo::test
