#pragma once
// Moving the table window to a record by number: the record aimed at, and the 100-record
// steps a long move takes (letting other events run between them) before it jumps there.

#include <QtGlobal>

namespace nelbo {

inline constexpr long GotoRecStep = 100;

// The record a move to RecNum reaches: RecNum, or the last counted row (maxRow) when it is
// smaller.
qint64 GotoRecTarget(qint64 RecNum, qint64 maxRow);

// The steps of a move from the counter (the current position plus one) to the target: none
// within 500 records; else one step per 100 records while the counter, first advanced by
// 100, stays below the target less 100 (a move backwards takes none).
int GotoRecSteps(qint64 counter, qint64 target);

} // namespace nelbo
