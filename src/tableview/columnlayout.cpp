#include "tableview/columnlayout.h"

#include "platform/grid/tdbgrid.h"
#include "tableview/headcols.h"

namespace nelbo {

namespace {

// The dictionary type of a column by its entry text; "V" for a caption without descriptor.
QString columnType(const QString& entry)
{
    const HeadColPtr column = FindHeadCol(entry);
    return column ? column->FldType.toUpper() : QStringLiteral("V");
}

bool isListed(const QString& entry)
{
    const QString type = columnType(entry);
    if (type == QLatin1String("F") || type == QLatin1String("R") || type == QLatin1String("Z"))
        return false;
    return !(type == QLatin1String("V") && entry.endsWith(QLatin1String("ish")));
}

bool isLockedEntry(const QString& entry)
{
    return entry.contains(QLatin1String("(Locked)"));
}

} // namespace

QString ColumnChooserEntry(const QString& caption)
{
    return QString(caption).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
}

void FillColumnLists(const TDBGrid& grid, SelColState& lists)
{
    lists.lstColList.clear();
    lists.lsttmp.clear();
    lists.lstLocked.clear();
    const Columns& columns = grid.Columns();
    const Splits& splits = grid.Splits();
    const Split& main = splits.Item(splits.Count() - 1);
    // In the grid's column order: by display position.
    QList<int> order;
    for (int i = 0; i < columns.Count(); ++i)
        order << i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return columns.Item(a).Order() < columns.Item(b).Order(); });
    for (int i : order) {
        const QString entry = ColumnChooserEntry(columns.Item(i).Caption());
        if (isListed(entry))
            lists.lstColList.append({entry, main.ColumnVisible(i)});
    }
    if (splits.Count() < 2)
        return;
    const Split& left = splits.Item(0);
    for (int i : order) {
        const QString entry = ColumnChooserEntry(columns.Item(i).Caption());
        if (isListed(entry) && left.ColumnVisible(i))
            lists.lstLocked << entry;
    }
}

void SetCols(TDBGrid& grid, const SelColState& lists, bool keepLeftPane)
{
    // Nothing chosen: the layout stays (also with a left pane, which would otherwise leave
    // no column at all).
    if (lists.lsttmp.isEmpty())
        return;
    int locked = 0;
    for (const QString& entry : lists.lstLocked)
        if (isLockedEntry(entry))
            ++locked;
    Splits& splits = grid.Splits();
    Columns& columns = grid.Columns();
    if (locked == 0 && !keepLeftPane)
        while (splits.Count() > 1)
            splits.Remove(0);
    Split* main = &splits.Item(splits.Count() - 1);
    for (int i = 0; i < columns.Count(); ++i)
        main->setColumnVisible(i, false);
    // Each entry takes the next display position; a locked entry matches no column and its
    // position goes to none; columns of equal captions stand side by side.
    int position = 0;
    for (const QString& entry : lists.lsttmp) {
        bool matched = false;
        for (int i = 0; i < columns.Count(); ++i) {
            if (ColumnChooserEntry(columns.Item(i).Caption()) != entry)
                continue;
            main->setColumnVisible(i, true);
            columns.Item(i).setOrder(position++);
            matched = true;
        }
        if (!matched)
            ++position;
    }
    // The row-number column stays first, shown or not.
    for (int i = 0; i < columns.Count(); ++i)
        if (columns.Item(i).Caption().trimmed().toUpper() == QLatin1String("ROW #"))
            columns.Item(i).setOrder(0);
    if (locked == 0) {
        main->setRecordSelectors(true);
        return;
    }
    Split& left = splits.Count() == 1 ? splits.Add(0) : splits.Item(0);
    main = &splits.Item(1);
    if (locked <= 3) {
        left.setSizeMode(SplitSizeMode::NumberOfColumns);
        left.setSize(locked);
    } else {
        left.setSizeMode(SplitSizeMode::Scalable);
        left.setSize(2);
    }
    main->setSizeMode(SplitSizeMode::Scalable);
    main->setSize(5);
    main->setRecordSelectors(false);
    for (int i = 0; i < columns.Count(); ++i)
        left.setColumnVisible(i, lists.lstLocked.contains(ColumnChooserEntry(columns.Item(i).Caption()) + LockedSuffix));
}

void ChooseColumns(TDBGrid& grid)
{
    FillColumnLists(grid, frmSelColState);
    ColSelFlag = false;
    ShowColumnChooser();
    if (!frmSelColState.Cancelled)
        SetCols(grid, frmSelColState);
}

} // namespace nelbo
