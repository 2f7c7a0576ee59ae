/*
 * Turns a compare grid's raw cell values and grid-proposed tips into the texts the window shows.
 * CompareStubText lets footnote ids through and gives any other stub code to StubCodeTitle.
 * CompareCellTip starts from the proposed tip, or for a heading from the descriptor the caller's
 * lookup finds. It then blanks figures, cuts a digit-plus-flag ending down to the flag and maps
 * one-character tips through SymbolHash.
 */
#include "compare/comparecells.h"

#include "platform/grid/numberformat.h"
#include "refdata/ddnames.h"
#include "refdata/lookups.h"
#include "tableview/celldisplay.h"

namespace nelbo {

namespace {

bool isSuffixFlag(const QString& flag)
{
    return flag == QLatin1String("p") || flag == QLatin1String("q") || flag == QLatin1String("r") ||
           flag == QLatin1String("s");
}

} // namespace

QString CompareStubText(const QString& stubTable, const QString& code)
{
    // An empty footnote table name matches nothing, so an empty stub table is never treated as the
    // footnote table.
    if (!TblFOOTNOTES.isEmpty() && stubTable.toUpper() == TblFOOTNOTES.toUpper())
        return code;
    return StubCodeTitle(stubTable, code, false);
}

QString CompareCellTip(const QString& caption, const QString& numberFormat, bool heading, const QString& proposed,
                       const DescriptorLookup& describe, double& width)
{
    width = 0;
    QString tip = proposed;
    if (heading) {
        const HeadColPtr column = describe(caption.trimmed().toUpper());
        if (!column)
            return tip;
        tip = column->HeadName120;
    }
    if (numberFormat.startsWith(QLatin1String("#,##0")) && IsNumeric(tip))
        tip.clear();
    bool flagged = false;
    // Example: for "125p" the last letter is a flag after a digit, so the tip becomes "p" and is
    // looked up as a symbol; "Ap" stays whole because no digit precedes the flag.
    if (tip.size() > 1 && isSuffixFlag(tip.right(1)) && tip.at(tip.size() - 2).isDigit()) {
        tip = tip.right(1);
        flagged = true;
    }
    if (tip.size() == 1 || flagged) {
        const QString key = SymbolKey(tip);
        return SymbolHash.Contains(key) ? SymbolHash.Item(key) : tip;
    }
    if (IsNumeric(tip))
        tip.clear();
    if (!heading && tip.size() > 50)
        width = 4000;
    return tip;
}

} // namespace nelbo
