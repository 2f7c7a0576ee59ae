// The table window's filter pane at work: a click in the category's tree stores a condition in
// the category's slot (or removes it, or asks for a data-item comparison) and queries the
// table again; Reset queries the whole table.

#include "tableview/frmgridview.h"

#include "platform/grid/tdbgrid.h"
#include "platform/tree/sstree.h"
#include "platform/win/errnums.h"
#include "platform/win/mousepointer.h"
#include "refdata/shellhooks.h"
#include "shell/runningjob.h"
#include "tableview/filterconditions.h"
#include "tableview/gridsetup.h"
#include "tableview/openingquery.h"
#include "tableview/selectrows.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QToolBar>

#include <optional>

namespace nelbo {

namespace {
const QString FilterStoppedText = QStringLiteral("Filtering was stopped; the table is as it was.");
}

// What a filter change alters, kept so that a change the user stops can be taken back.
struct frmGridView::FilterMemo {
    FilterTexts FilterFld, strFilter, strShopText;
    QStringList shop;
    QString sql;
    int category = -1;
};

frmGridView::FilterMemo frmGridView::rememberFilters() const
{
    const GridViewState& s = m_state;
    return {s.FilterFld, s.strFilter, s.strShopText, shopTexts(), SQLString, cboCategory->currentIndex()};
}

void frmGridView::restoreFilters(const FilterMemo& memo)
{
    GridViewState& s = m_state;
    s.FilterFld = memo.FilterFld;
    s.strFilter = memo.strFilter;
    s.strShopText = memo.strShopText;
    setShopTexts(memo.shop);
    SQLString = memo.sql;
    if (cboCategory->currentIndex() != memo.category) {
        cboCategory->setCurrentIndex(memo.category);
        cboCategory_Click();
        return;
    }
    // The tree marks the value filtered on, as it does when its category is chosen.
    for (TreeNode* node : ssGridTree->SelectedNodes())
        node->setSelected(false);
    SetTreeSel();
}

void frmGridView::ssGridTree_NodeClick(TreeNode* Node)
{
    if (!Node)
        return;
    const FilterMemo before = rememberFilters();
    try {
        applyNodeClick(Node);
    } catch (const VbError& error) {
        if (error.number() != err::OperationCancelled) {
            ShowError(error);
            return;
        }
        restoreFilters(before);
        ShowStoppedJobNotice(TDBGGridView, FilterStoppedText);
    }
}

void frmGridView::applyNodeClick(TreeNode* Node)
{
    std::optional<MousePointerGuard> hourglass(std::in_place);
    GridViewState& s = m_state;
    // Group nodes gather areas and stand for none of their own.
    if (Node->Group())
        return;
    QString key = Node->NodeKey();
    const QString columnKey = Node->Root()->NodeKey();
    if (key.isEmpty())
        key = QStringLiteral(" ");
    const auto current = static_cast<size_t>(s.CurrentSlot);
    if (!Node->Parent()) {
        s.strFilter[current].clear();
        if (s.CurrentSlot == DataItemSlot)
            s.FilterFld[DataItemSlot].clear();
    } else if (Node->Parent()->Text().toUpper() == QLatin1String("DATA ITEM BY VALUE") &&
               s.CurrentSlot == DataItemSlot) {
        hourglass.reset();
        frmSelRowState.DataItemsCaption = Node->Text();
        frmSelRowState.DataItemsTag = Node->Tag();
        const RunningJob filtering(RunningJob::AfterDialog{}, this);
        ShowSelectRows();
        if (!frmSelRowState.Cancelled && filtering.stopAsked())
            throw VbError(err::OperationCancelled, QStringLiteral("Filtering was stopped."));
        if (!frmSelRowState.Cancelled) {
            s.strFilter[0] = Node->Tag();
            s.FilterFld[DataItemSlot] = cboCategory->currentText().toUpper();
            s.strFilter[DataItemSlot] = AddDataItemCondition(s.strFilter[DataItemSlot], Node->Tag(),
                                                             frmSelRowState.FldOp, frmSelRowState.FldVal);
            s.strShopText[DataItemSlot] = QStringLiteral("   *") + s.strFilter[DataItemSlot];
        }
    } else if (const int slot = MatchFilterSlot(s, cboCategory->currentText(), s.LocalVKDFlag); slot > 0) {
        QList<SelectedNode> selected;
        for (const TreeNode* node : ssGridTree->SelectedNodes())
            selected.append({node->NodeKey(), node->Text()});
        const bool expand = toolButton(QStringLiteral("Expand"))->isChecked();
        s.strFilter[0] = key;
        s.strFilter[static_cast<size_t>(slot)] =
            GetSelectedNodes(selected, LookupFldName(columnKey), slot, expand, s.LocalVKDFlag, s.strShopText);
    }
    requery();
}

void frmGridView::requery()
{
    const MousePointerGuard hourglass;
    GridViewState& s = m_state;
    QStringList shop;
    const QString where = GetWhereStr(s.strFilter, s.strShopText, shop);
    setShopTexts(shop);
    // The second edition's table names carry one character more than their tables.
    const QString table = s.LocalVKDFlag ? CurrentTblName.chopped(1) : CurrentTblName;
    SQLString = SelectAllFrom(table, where);
    FetchGridAsync(*TDBGGridView, s.DataConn, s.rsData, s.rsDataClone, SQLString);
    setMaxRow(GetRSCount(s.rsData));
    showRecordPosition();
    // The table is no longer as a stopped job left it.
    StoppedJobNoticeEnds(TDBGGridView);
}

void frmGridView::sscmdReset_Click()
{
    MousePointerGuard hourglass;
    GridViewState& s = m_state;
    const FilterMemo before = rememberFilters();
    try {
        for (QString& fragment : s.strFilter)
            fragment.clear();
        // The values chosen before are no longer marked in the trees.
        for (QString& shown : s.strShopText)
            shown.clear();
        FilterGrid(s.rsData, s.strFilter);
        lstShop->clear();
        if (cboCategory->count() > 0) {
            cboCategory->setCurrentIndex(0);
            cboCategory_Click();
        }
        // The windows answer once before the whole table is queried: the grid's pending fit
        // and paint and the rebuilt tree are done now, apart from the query's first wait.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        TreeNode* first = ssGridTree->Nodes()->Count() > 0 ? ssGridTree->Nodes()->Item(1) : nullptr;
        if (first)
            applyNodeClick(first->Root());
        else
            requery();
    } catch (const VbError& error) {
        if (error.number() != err::OperationCancelled) {
            ShowError(error);
            return;
        }
        restoreFilters(before);
        ShowStoppedJobNotice(TDBGGridView, FilterStoppedText);
    }
}

void frmGridView::FilterGrid(const jet::RecordsetPtr& rstTemp, const FilterTexts& strFilter)
{
    if (rstTemp && rstTemp->State() != jet::adStateClosed)
        rstTemp->setFilter(FilterCondition(strFilter));
}

long frmGridView::GetRSCount(const jet::RecordsetPtr& rsTemp)
{
    const MousePointerGuard hourglass;
    return rsTemp ? rsTemp->RecordCount() : 0;
}

void frmGridView::SetTreeSel()
{
    const QString wanted = m_state.strShopText[static_cast<size_t>(m_state.CurrentSlot)];
    if (wanted.isEmpty())
        return;
    SSTreeModel* nodes = ssGridTree->Nodes();
    for (int i = 1; i <= nodes->Count(); ++i) {
        TreeNode* node = nodes->Item(i);
        if (node->Text() == wanted && !node->Selected())
            node->setSelected(true);
    }
}

} // namespace nelbo
