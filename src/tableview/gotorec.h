#pragma once
// Moving a grid window to a record by number: the number asked for, the record aimed at, and
// the 100-record steps a long move takes (letting other events run between them) before it
// jumps there.

#include "platform/jet/recordset.h"

#include <QtGlobal>

#include <functional>

namespace nelbo {

inline constexpr long GotoRecStep = 100;

// The record a move to RecNum reaches: RecNum, or the last counted row (maxRow) when it is
// smaller.
qint64 GotoRecTarget(qint64 RecNum, qint64 maxRow);

// The steps of a move from the counter (the current position plus one) to the target: none
// within 500 records; else one step per 100 records while the counter, first advanced by
// 100, stays below the target less 100 (a move backwards takes none).
int GotoRecSteps(qint64 counter, qint64 target);

// The record number of a numeric answer to "Enter row number to move to:": whole, halves to
// even, without sign; past the 32-bit range, the largest number (the last row).
qint64 RecordNumberOf(double answer);

// Asks for a record number; any answer that is not a number (Cancel included) gets the
// message "Type in the record number" and gives -1.
qint64 AskRecordNumber();

// True when the recordset is open and holds rows.
bool HasRecords(const jet::RecordsetPtr& rs);

// Moves the recordset: RecNum 0 to the last row, 1 to the first, n to row n (the last row
// when maxRow is smaller). A move to row n shows "Moving to record: " and the target, with
// the hourglass, and stops stepping once `closing` answers true; Esc meanwhile stops the move
// and leaves the current row. The status is a blank at the end; failures are reported with
// ShowError.
void MoveToRecord(jet::Recordset& rs, qint64 RecNum, qint64 maxRow, const std::function<bool()>& closing);

} // namespace nelbo
