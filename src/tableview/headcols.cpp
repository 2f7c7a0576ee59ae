/*
 * Builds a HeadCols descriptor for each grid column and registers it in HeadColList under two
 * keys, the caption first and then the upper-cased field name. Errors are shown to the user rather
 * than thrown. FindHeadCol reads the registry and ResetHeadColList empties it.
 */
#include "tableview/headcols.h"

#include "platform/win/errnums.h"
#include "refdata/shellhooks.h"

namespace nelbo {

namespace {

// A key already taken keeps its first descriptor.
void addUnlessTaken(const HeadColPtr& column, const QString& key)
{
    if (!HeadColList.Contains(key))
        HeadColList.Add(column, key);
}

} // namespace

void AddHeadCol(QString& fldname, const QString& FldDesc, const QString& FldType, const QString& FldFlag,
                const QString& HeadName65, const QString& HeadName120, short /*width*/, long FldMapID)
{
    try {
        auto column = std::make_shared<HeadCols>();
        // The caller's own string is overwritten here, so after the call it holds the caption that
        // was used as the field name.
        if (fldname.isEmpty())
            fldname = HeadName65;
        column->fldname = fldname.toUpper();
        column->FldDesc = FldDesc;
        column->FldType = FldType;
        column->FldFlag = FldFlag;
        column->HeadName65 = HeadName65;
        column->HeadName120 = HeadName120;
        column->FldWidth = 75;
        column->FldClone = column->fldname;
        column->FlagClone = column->fldname + QLatin1Char('F');
        column->ColMultiplier = 1;
        column->FldMapID = FldMapID;
        // A caption that is its own field name is told apart by a trailing "_".
        if (column->fldname == column->HeadName65)
            column->HeadName65 += QLatin1Char('_');
        // Example: field "sales" with caption "SALES" becomes fldname "SALES" and caption
        // "SALES_", and is entered under both keys; its FlagClone is "SALESF". When a key is
        // already present, the earlier descriptor keeps it.
        addUnlessTaken(column, column->HeadName65);
        addUnlessTaken(column, column->fldname);
    } catch (const VbError& error) {
        ShowError(error);
    }
}

HeadColPtr FindHeadCol(const QString& key)
{
    // Returns an empty shared pointer when the key is absent, so callers must test the result
    // before using it.
    return HeadColList.Contains(key) ? HeadColList.Item(key) : HeadColPtr();
}

void ResetHeadColList()
{
    HeadColList = Collection<HeadColPtr>();
}

} // namespace nelbo
