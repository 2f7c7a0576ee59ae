#include "platform/tree/sstree.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleOption>
#include <QTimer>

namespace nelbo {

SSTree::SSTree(QWidget* parent) : QTreeView(parent), m_model(new SSTreeModel(this))
{
    m_fontPoints = font().pointSizeF();
    setModel(m_model);
    QItemSelectionModel* own = selectionModel();
    setSelectionModel(m_model->selectionModel());
    if (own != m_model->selectionModel())
        delete own;
    setHeaderHidden(true);
    // A node wider than the tree scrolls sideways rather than being cut.
    setTextElideMode(Qt::ElideNone);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_model->setShown([this] { return isVisible(); });
    connect(m_model, &SSTreeModel::TreePrepare, this, &SSTree::TreePrepare);
    connect(m_model, &SSTreeModel::TreeFetch, this, &SSTree::TreeFetch);
    connect(m_model, &SSTreeModel::expansionRequested, this,
            [this](const QModelIndex& index, bool expanded) { setExpanded(index, expanded); });
    connect(m_model, &SSTreeModel::ensureVisibleRequested, this, [this](const QModelIndex& index) { scrollTo(index); });
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        m_model->viewExpanded(index, true);
        scheduleVisibleFetch();
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) { m_model->viewExpanded(index, false); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &SSTree::scheduleVisibleFetch);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &SSTree::scheduleVisibleFetch);
    // The column fits the nodes in view, measured once after a batch of changes: measuring
    // every node of a list of thousands, after each one was added, took most of a second.
    header()->setResizeContentsPrecision(0);
    const auto fitLater = [this] { scheduleFitNodeWidth(); };
    for (auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_model, changed, this, fitLater);
    connect(m_model, &QAbstractItemModel::modelReset, this, fitLater);
    connect(m_model, &QAbstractItemModel::dataChanged, this, fitLater);
    connect(this, &QTreeView::expanded, this, fitLater);
    connect(this, &QTreeView::collapsed, this, fitLater);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, fitLater);
    fitBatchToView();
}

void SSTree::setSelectedItem(TreeNode* node)
{
    m_model->setSelectedItem(node);
}

bool SSTree::MultiSelect() const
{
    return selectionMode() == QAbstractItemView::ExtendedSelection;
}

void SSTree::setMultiSelect(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

TreeNode* SSTree::HitTest(const QPoint& point) const
{
    return m_model->nodeOf(indexAt(point));
}

// A batch asks for one screenful of nodes.
void SSTree::fitBatchToView()
{
    const int rowHeight = std::max(1, fontMetrics().height());
    m_model->setBatchCount(std::max(1, viewport()->height() / rowHeight) + 1);
}

// The one column is as wide as the widest node in view, and never narrower than the pane, so
// that a chosen node is marked across the whole pane.
void SSTree::scheduleFitNodeWidth()
{
    if (m_fitPending)
        return;
    m_fitPending = true;
    QTimer::singleShot(0, this, &SSTree::fitNodeWidth);
}

void SSTree::fitNodeWidth()
{
    m_fitPending = false;
    header()->resizeSection(0, qMax(sizeHintForColumn(0), viewport()->width()));
}

void SSTree::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    fitBatchToView();
    fitNodeWidth();
    scheduleVisibleFetch();
}

void SSTree::scheduleVisibleFetch()
{
    if (m_visibleFetchPending)
        return;
    m_visibleFetchPending = true;
    QTimer::singleShot(0, this, [this] {
        m_visibleFetchPending = false;
        fetchOpenListWhileVisible();
    });
}

// The view itself fetches when a node is expanded and when the last row scrolls into view;
// an open list above other rows is fetched here once its end can be seen.
void SSTree::fetchOpenListWhileVisible()
{
    TreeNode* holder = SSTreeModel::openList();
    if (!m_model->owns(holder) || !isVisible())
        return;
    for (const TreeNode* up = holder; up && up->Level() > 0; up = up->Parent())
        if (!isExpanded(m_model->indexOf(up)))
            return;
    const QModelIndex parent = m_model->indexOf(holder);
    while (SSTreeModel::openList() == holder) {
        const int rows = m_model->rowCount(parent);
        if (rows == 0)
            return;
        const QRect last = visualRect(m_model->index(rows - 1, 0, parent));
        if (!last.isValid() || last.bottom() < 0 || last.top() > viewport()->height())
            return;
        if (!m_model->fetchBatch(holder->Level() > 0 ? holder : nullptr))
            return;
        executeDelayedItemsLayout();
    }
}

void SSTree::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    emit MouseDown(event->button(), event->modifiers(), point);
    if (event->button() == Qt::LeftButton)
        m_selectedAtPress = SelectedNodes();
    QTreeView::mousePressEvent(event);
    const QModelIndex at = indexAt(point);
    // A click anywhere on a node's row chooses the node, but one on its expand mark only opens it.
    m_pressed = event->button() == Qt::LeftButton && at.isValid() && !onExpandMark(at, point)
                    ? QPersistentModelIndex(at)
                    : QPersistentModelIndex();
}

// The expand mark stands in the indent just left of the caption, where the view draws it.
bool SSTree::onExpandMark(const QModelIndex& index, const QPoint& point) const
{
    if (!model()->hasChildren(index) || (!rootIsDecorated() && !index.parent().isValid()))
        return false;
    const QRect caption = visualRect(index);
    QStyleOption option;
    option.initFrom(this);
    option.rect = isRightToLeft() ? QRect(caption.right() + 1, caption.top(), indentation(), caption.height())
                                  : QRect(caption.left() - indentation(), caption.top(), indentation(), caption.height());
    return style()->subElementRect(QStyle::SE_TreeViewDisclosureItem, &option, this).contains(point);
}

// The view settles a plain click on a node of a multi-selection only when the button is
// released, so a click is reported then, with the selection as it stays. A drag that chose
// other nodes is reported as a click on the node it ended on: the window acts on what the
// tree shows chosen.
void SSTree::mouseReleaseEvent(QMouseEvent* event)
{
    const QPersistentModelIndex pressed = m_pressed;
    m_pressed = QPersistentModelIndex();
    QTreeView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (pressed.isValid() && indexAt(event->position().toPoint()) == pressed)
        emit NodeClick(m_model->nodeOf(pressed));
    else
        reportChoiceChange(m_selectedAtPress);
}

void SSTree::reportChoiceChange(const QList<TreeNode*>& selectedBefore)
{
    if (SelectedNodes() != selectedBefore && currentIndex().isValid())
        emit NodeClick(m_model->nodeOf(currentIndex()));
}

void SSTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeView::mouseDoubleClickEvent(event);
    emit DblClick();
}

void SSTree::mouseMoveEvent(QMouseEvent* event)
{
    emit MouseMove(event->buttons(), event->modifiers(), event->position().toPoint());
    QTreeView::mouseMoveEvent(event);
}

void SSTree::keyPressEvent(QKeyEvent* event)
{
    int ascii = 0;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        ascii = 13;
    else if (!event->text().isEmpty())
        ascii = event->text().at(0).unicode();
    if (ascii)
        emit KeyPress(ascii);
    // Choosing every node loaded would mix roots, groups and values, and a list only partly
    // loaded: nodes are chosen one by one or as a range.
    if (event->matches(QKeySequence::SelectAll)) {
        event->ignore();
        return;
    }
    const QModelIndex before = currentIndex();
    const QList<TreeNode*> selectedBefore = SelectedNodes();
    QTreeView::keyPressEvent(event);
    const QModelIndex after = currentIndex();
    if (after.isValid() && after != before)
        emit NodeClick(m_model->nodeOf(after));
    else
        reportChoiceChange(selectedBefore);
}

// The view makes a row current when it takes the focus, which the windows would read as a
// node chosen though none shows chosen: the tree stays without one until the user moves (the
// arrow keys start at the first row).
void SSTree::focusInEvent(QFocusEvent* event)
{
    const bool hadCurrent = currentIndex().isValid();
    QTreeView::focusInEvent(event);
    if (!hadCurrent && selectionModel()->selection().isEmpty())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void SSTree::changeEvent(QEvent* event)
{
    QTreeView::changeEvent(event);
    if (event->type() != QEvent::FontChange)
        return;
    scheduleFitNodeWidth();
    // Nodes sized for the old font keep their place against the new one.
    const double points = font().pointSizeF();
    if (m_fontPoints > 0 && points > 0)
        m_model->shiftFontSizes(points - m_fontPoints);
    m_fontPoints = points;
}

} // namespace nelbo
