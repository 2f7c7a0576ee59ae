/*
 * Asks for a record number, turns the typed answer into a whole, non-negative row number, and
 * moves a recordset to that row. Row 0 goes to the last row and row 1 to the first. Any other row
 * is clamped to maxRow. A long move walks a clone forward in GotoRecStep strides, letting events
 * run between strides so a closing window or Esc can end it. The clone then jumps by absolute
 * position, and its bookmark is copied back to the real recordset.
 */
#include "tableview/gotorec.h"

#include "platform/grid/numberformat.h"
#include "platform/win/dialogs.h"
#include "platform/win/mousepointer.h"
#include "platform/win/runtime.h"
#include "refdata/shellhooks.h"
#include "shell/runningjob.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace nelbo {

namespace {
// A target within this many records of the counter is reached in one jump, with no stepping first.
constexpr qint64 DirectMove = 500;
}

qint64 GotoRecTarget(qint64 RecNum, qint64 maxRow)
{
    return maxRow < RecNum ? maxRow : RecNum;
}

int GotoRecSteps(qint64 counter, qint64 target)
{
    if (std::llabs(target - counter) <= DirectMove)
        return 0;
    int steps = 0;
    // Counting from counter 1 to target 1000: the gap of 999 is over 500, and the counter runs
    // 101, 201, …, 801 while it stays below 900, so this gives 8 steps.
    for (counter += GotoRecStep; counter < target - GotoRecStep; counter += GotoRecStep)
        ++steps;
    return steps;
}

qint64 RecordNumberOf(double answer)
{
    // An answer beyond the 32-bit range gives the largest qint64, which GotoRecTarget then lowers
    // to maxRow.
    if (std::fabs(answer) > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint64>::max();
    // The sign is dropped after rounding, so a negative answer counts as the same row number
    // without its minus sign.
    return std::llabs(roundHalfEven(answer));
}

qint64 AskRecordNumber()
{
    const QString answer = InputBox(QStringLiteral("Enter row number to move to:"), QStringLiteral("Jump to Record"),
                                    QStringLiteral("1"));
    double number = 0;
    if (!IsNumeric(answer, &number)) {
        MsgBox(QStringLiteral("Type in the record number"), vbOKOnly);
        // -1 tells the caller that no number was given.
        return -1;
    }
    return RecordNumberOf(number);
}

bool HasRecords(const jet::RecordsetPtr& rs)
{
    return rs && rs->State() != jet::adStateClosed && rs->RecordCount() >= 1;
}

void MoveToRecord(jet::Recordset& rs, qint64 RecNum, qint64 maxRow, const std::function<bool()>& closing)
{
    try {
        if (RecNum == 0) {
            rs.MoveLast();
        } else if (RecNum == 1) {
            rs.MoveFirst();
        } else {
            const MousePointerGuard hourglass;
            const qint64 target = GotoRecTarget(RecNum, maxRow);
            ShowStatus(QStringLiteral("Moving to record: ") + QString::number(target), true);
            // The counter begins one past the recordset's current absolute position, the starting
            // point GotoRecSteps counts from.
            qint64 counter = rs.AbsolutePosition() + 1;
            // Stepping moves only the clone, so rs keeps its current row until the final bookmark
            // copy.
            const jet::RecordsetPtr steps = rs.Clone();
            bool stopped = false;
            const RunningJob moving([&stopped] { stopped = true; });
            for (int n = GotoRecSteps(counter, target); n > 0 && !closing() && !stopped; --n) {
                steps->Move(GotoRecStep);
                counter += GotoRecStep;
                // Letting events run between strides is what lets a closing window or Esc be seen
                // before the next stride.
                DoEvents();
            }
            // Stopped by the user (Esc), the current row stays where it was.
            if (!stopped) {
                // The strides only pace the move; the row itself is reached by this absolute jump,
                // then handed to rs through the bookmark.
                steps->setAbsolutePosition(static_cast<long>(target));
                rs.setBookmark(steps->bookmark());
            }
        }
    } catch (const VbError& error) {
        ShowError(error);
    }
    // The status line is blanked in every case, including after a reported error.
    ShowStatus(QStringLiteral(" "));
}

} // namespace nelbo
