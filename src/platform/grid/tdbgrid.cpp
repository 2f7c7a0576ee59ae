/*
 * Builds the data grid widget: a caption bar over a horizontal splitter with one pane per split,
 * every pane showing the one GridModel through one shared selection model, plus a transposed view
 * made when the inverted data view is first asked for. Setters store their value and then either
 * repaint the model or call applyLayout, which pushes the settings into every pane and queues a
 * single deferred relayout (column fitting, split widths, heading and caption heights). The
 * current row is kept in step both ways: onCurrentChanged moves the data source's bookmark, and
 * followDataSource moves the view's current cell after binding, on Refresh and on a timer while
 * the grid is shown, with m_syncing stopping each side from echoing the other. Adding or removing
 * a column runs inside the model's insert or remove, where the per-split visibility, the fitted
 * widths and m_order are kept the same length and in step with the collection.
 */
#include "platform/grid/tdbgrid.h"

#include "platform/grid/captionbar.h"
#include "platform/grid/celldelegate.h"
#include "platform/grid/gridheader.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/splitpane.h"
#include "platform/win/runtime.h"
#include "platform/win/vberror.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QTransposeProxyModel>
#include <QVBoxLayout>

#include <utility>

namespace nelbo {

namespace {

// Period of the timer that polls the data source's current record; it runs only between showEvent
// and hideEvent.
constexpr int FollowIntervalMs = 150;

} // namespace

// Members initialise in header order, so m_model exists before the selection model built over it.
TDBGrid::TDBGrid(QWidget* parent)
    : QWidget(parent), m_columns(this), m_splits(this), m_printInfo(this), m_model(new GridModel(this)),
      m_selection(new QItemSelectionModel(m_model, this)), m_captionBar(new CaptionBar(this)),
      m_splitter(new QSplitter(Qt::Horizontal, this)), m_follow(new QTimer(this))
{
    // The caption bar sits on top and the splitter takes all spare height; an inverted view, once
    // made, is added below both.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_captionBar);
    layout->addWidget(m_splitter, 1);
    // Hidden until setCaption gives it non-empty text.
    m_captionBar->hide();
    // Panes cannot be dragged down to nothing.
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(3);
    // Dragging a handle changes pane widths and so how their captions wrap, so the caption heights
    // are matched again.
    connect(m_splitter, &QSplitter::splitterMoved, this, &TDBGrid::syncCaptionHeights);
    m_headFont = font();

    // Default even and odd row backgrounds, used while AlternatingRowStyle is on.
    m_evenRowStyle.BackColor = QColor(0, 255, 255);
    m_oddRowStyle.BackColor = palette().color(QPalette::Base);

    // A change of the selected bookmarks only repaints, so the marked rows show.
    m_selBookmarks.setChangeHandler([this] { m_model->repaint(); });
    connect(m_selection, &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { onCurrentChanged(current); });
    m_follow->setInterval(FollowIntervalMs);
    connect(m_follow, &QTimer::timeout, this, &TDBGrid::followDataSource);

    // The one split every grid has from the start, so mainView and Item(0) always find a split.
    m_splits.Add(0);
}

TDBGrid::~TDBGrid()
{
    // The views go before the model and the collections they read.
    for (const auto& split : m_splits.m_splits)
        deletePane(*split);
    // Left null so that applyLayout, which returns early without a splitter, does nothing if
    // reached during the rest of destruction.
    delete m_splitter;
    m_splitter = nullptr;
    // The inverted view's proxy reads m_model, so it goes before the QObject children are
    // destroyed.
    delete m_invertedView;
    m_invertedView = nullptr;
}

// ---- caption, fonts and display settings

void TDBGrid::setCaption(const QString& caption)
{
    m_caption = caption;
    m_captionBar->setCaption(caption);
    m_captionBar->setVisible(!caption.isEmpty());
}

void TDBGrid::setCaptionStyle(const Style& style)
{
    m_captionStyle = style;
    m_captionBar->setCaptionStyle(style);
}

void TDBGrid::setHeadFont(const QFont& font)
{
    m_headFont = font;
    // Heading words are measured in the head font, so every fitted width is dropped before the
    // views are laid out again.
    forgetFittedWidths();
    applyLayout();
}

void TDBGrid::setRecordSelectors(bool on)
{
    m_recordSelectors = on;
    applyLayout();
}

int TDBGrid::RecordSelectorWidth() const
{
    // The record selectors are the vertical header of the first split's view.
    const QHeaderView* selectors = viewOf(m_splits.Item(0))->verticalHeader();
    if (selectors->isHidden())
        return 0;
    // The header's right edge in grid pixels, so the view's frame to its left is included: a
    // 20-pixel header at x 2 gives 22.
    return selectors->mapTo(this, QPoint(selectors->width(), 0)).x();
}

void TDBGrid::setAlternatingRowStyle(bool on)
{
    m_alternatingRows = on;
    // Row styles change only the painting, not the layout.
    m_model->repaint();
}

void TDBGrid::setEvenRowStyle(const Style& style)
{
    m_evenRowStyle = style;
    m_model->repaint();
}

void TDBGrid::setOddRowStyle(const Style& style)
{
    m_oddRowStyle = style;
    m_model->repaint();
}

void TDBGrid::setRowDividerStyle(int style)
{
    m_rowDividerStyle = style;
    applyLayout();
}

void TDBGrid::setFilterBar(bool on)
{
    m_filterBar = on;
    // Filter buttons take room in each heading, so the fitted widths are measured again.
    forgetFittedWidths();
    applyLayout();
}

void TDBGrid::setDataView(int mode)
{
    // Any mode other than DataViewInverted counts as normal: 1 gives DataViewNormal.
    m_dataView = mode == DataViewInverted ? DataViewInverted : DataViewNormal;
    // Made once, on first use: records become columns through a transpose proxy, and the view
    // neither edits nor selects.
    if (m_dataView == DataViewInverted && !m_invertedView) {
        m_invertedView = new QTableView(this);
        auto* transpose = new QTransposeProxyModel(m_invertedView);
        transpose->setSourceModel(m_model);
        m_invertedView->setModel(transpose);
        m_invertedView->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_invertedView->setSelectionMode(QAbstractItemView::NoSelection);
        m_invertedView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        m_invertedView->horizontalHeader()->hide();
        layout()->addWidget(m_invertedView);
    }
    if (m_invertedView) {
        // In the inverted view each grid column is a row, hidden while the column is not Visible;
        // scheduleRelayout calls this again so the rows follow column changes.
        for (int c = 0; c < m_columns.Count(); ++c)
            m_invertedView->setRowHidden(c, !m_columns.Item(c).Visible());
        m_invertedView->setVisible(m_dataView == DataViewInverted);
    }
    // Exactly one of the splitter and the inverted view is shown.
    m_splitter->setVisible(m_dataView == DataViewNormal);
}

// ---- binding

void TDBGrid::setDataSource(const jet::RecordsetPtr& recordset)
{
    m_dataSource = recordset;
    // The model hears of the new source before ReBind rebuilds its rows and columns.
    m_model->newSource();
    ReBind();
}

void TDBGrid::setUnboundRules(UnboundRules rules, UnboundShown shown)
{
    m_model->setUnboundRules(std::move(rules), std::move(shown));
}

jet::RecordsetPtr TDBGrid::sourceClone() const
{
    // An error from State or Clone gives null, the same as a missing or closed source.
    try {
        if (m_dataSource && m_dataSource->State() == jet::adStateOpen)
            return m_dataSource->Clone();
    } catch (const VbError&) {
    }
    return nullptr;
}

void TDBGrid::ReBind()
{
    const jet::RecordsetPtr clone = sourceClone();
    // The callback is where the columns are rebuilt from the fields, and only when HoldFields is
    // off and the source is open.
    m_model->rebind(clone, [this, &clone] {
        if (!m_holdFields && clone)
            makeColumnsFromFields();
    });
    // A new binding drops the selected rows and the shift-click anchor, measures the columns
    // afresh and then moves the current cell to the source's record.
    m_selBookmarks.Clear();
    m_selectionAnchor = -1;
    forgetFittedWidths();
    applyLayout();
    followDataSource();
}

void TDBGrid::ReorderRows()
{
    // Row numbers change with the sort, so the anchor is held by its bookmark: an anchor at row 3
    // with bookmark 17 that sorts to row 9 becomes 9.
    const jet::Bookmark anchor = m_model->bookmarkAt(m_selectionAnchor);
    // When the model cannot reorder its rows in place, the grid binds again from scratch.
    if (!m_model->reorder(sourceClone()))
        return ReBind();
    m_selectionAnchor = anchor > 0 ? m_model->rowOf(anchor) : -1;
    followDataSource();
    // The current row is shown, also when the sort left it current where the view is not.
    if (const QModelIndex current = mainView()->currentIndex(); current.isValid())
        mainView()->scrollTo(current);
}

// Makes one column per field, in field order, each shown in every split.
void TDBGrid::makeColumnsFromFields()
{
    // Inside the model's reset: the collection changes without notifications.
    m_columns.m_columns.clear();
    // The display order starts as the field order, 0 to fields - 1.
    m_order.clear();
    const jet::RecordsetPtr rs = m_dataSource;
    const int fields = rs->fieldCount();
    for (int f = 0; f < fields; ++f) {
        auto column = std::unique_ptr<Column>(new Column(this, f));
        column->m_caption = rs->field(f).Name();
        column->m_dataField = column->m_caption;
        m_columns.m_columns.push_back(std::move(column));
        m_order.push_back(f);
    }
    // Each split's visibility vector is resized to the new column count, all shown.
    for (const auto& split : m_splits.m_splits)
        split->m_visible.assign(size_t(fields), true);
}

void TDBGrid::Refresh()
{
    // Cached cells are dropped, so the fetch, format and style events are asked again.
    m_model->invalidateCells();
    forgetFittedWidths();
    applyLayout();
    followDataSource();
}

void TDBGrid::followDataSource()
{
    // With no source or no rows there is nothing to follow.
    if (!m_dataSource || m_model->rows() == 0)
        return;
    qsizetype row = -1;
    try {
        // A source at BOF or EOF has no current record; an error leaves the view where it is.
        if (m_dataSource->State() != jet::adStateOpen || m_dataSource->BOF() || m_dataSource->EOF())
            return;
        row = m_model->rowOf(m_dataSource->bookmark());
    } catch (const VbError&) {
        return;
    }
    QTableView* view = mainView();
    const QModelIndex current = view->currentIndex();
    // A bookmark not among the rows, or a row already current, leaves the view alone.
    if (row < 0 || (current.isValid() && current.row() == row))
        return;
    // The current column stays; with no current cell the leftmost column in view is taken, or 0
    // when columnAt finds none.
    int column = current.isValid() ? current.column() : view->columnAt(0);
    if (column < 0)
        column = 0;
    // While m_syncing is set, onCurrentChanged does not write the bookmark back and width changes
    // are not taken as the user's; NoUpdate keeps the selection as it is.
    m_syncing = true;
    view->selectionModel()->setCurrentIndex(m_model->index(int(row), column), QItemSelectionModel::NoUpdate);
    view->scrollTo(m_model->index(int(row), column));
    m_syncing = false;
}

void TDBGrid::onCurrentChanged(const QModelIndex& current)
{
    // Only a change made outside followDataSource moves the data source, and only to a real
    // bookmark (above 0).
    if (!m_syncing && current.isValid() && m_dataSource) {
        try {
            const jet::Bookmark mark = m_model->bookmarkAt(current.row());
            if (mark > 0 && m_dataSource->State() == jet::adStateOpen)
                m_dataSource->setBookmark(mark);
        } catch (const VbError&) {
            // A data source that no longer holds the row keeps its place.
        }
    }
    // Raised for every change of the current cell, including ones made by following the source.
    emit RowColChange();
}

// ---- current row and places

QTableView* TDBGrid::mainView() const
{
    // The last split's view holds the current row, the vertical scroll bar and the keyboard focus.
    return viewOf(m_splits.Item(m_splits.Count() - 1));
}

QTableView* TDBGrid::viewOf(const Split& split) const
{
    return split.m_pane->view();
}

int TDBGrid::LeftCol() const
{
    return m_splits.Item(m_splits.Count() - 1).LeftCol();
}

void TDBGrid::setLeftCol(int column)
{
    m_splits.Item(m_splits.Count() - 1).setLeftCol(column);
}

jet::Bookmark TDBGrid::Bookmark() const
{
    // 0 for no source, a closed source, BOF, EOF or any error.
    try {
        if (m_dataSource && m_dataSource->State() == jet::adStateOpen && !m_dataSource->BOF() && !m_dataSource->EOF())
            return m_dataSource->bookmark();
    } catch (const VbError&) {
    }
    return 0;
}

void TDBGrid::setBookmark(jet::Bookmark bookmark)
{
    if (!m_dataSource)
        return;
    // Errors from setting the bookmark are not caught here; on success the view follows at once.
    m_dataSource->setBookmark(bookmark);
    followDataSource();
}

int TDBGrid::Row() const
{
    const QTableView* view = mainView();
    const QModelIndex current = view->currentIndex();
    // Counted from the top row in view, which is clamped to 0 when the view has none: current row
    // 12 with row 10 at the top gives 2.
    return current.isValid() ? current.row() - qMax(0, view->rowAt(0)) : -1;
}

int TDBGrid::Col() const
{
    return mainView()->currentIndex().column();
}

jet::Bookmark TDBGrid::RowBookmark(int displayRow) const
{
    // The display row is added to the top model row, and bookmarkAt answers for the model row so
    // found.
    return m_model->bookmarkAt(qMax(0, mainView()->rowAt(0)) + displayRow);
}

int TDBGrid::VisibleRows() const
{
    const QTableView* view = mainView();
    const int top = view->rowAt(0);
    if (top < 0)
        return 0;
    // The default row height, at least 1 so the division below is always defined.
    const int rowHeight = qMax(1, view->verticalHeader()->defaultSectionSize());
    // Rounds up so a partly shown last row counts: a 100-pixel viewport with 18-pixel rows fits 6.
    const int fit = (view->viewport()->height() + rowHeight - 1) / rowHeight;
    // No more than the rows from the top row to the end.
    return int(qMin<qsizetype>(fit, m_model->rows() - top));
}

int TDBGrid::RowContaining(int y) const
{
    const QTableView* view = mainView();
    // The grid height is taken into the main viewport; anything above it (the headings) or below
    // it gives -1.
    const int inView = view->viewport()->mapFrom(this, QPoint(0, y)).y();
    if (inView < 0 || inView >= view->viewport()->height())
        return -1;
    const int row = view->rowAt(inView);
    return row < 0 ? -1 : row - view->rowAt(0);
}

int TDBGrid::ColContaining(int x) const
{
    // The splits are tried left to right, and the first whose viewport spans x answers with its
    // column there, or -1 past its last column.
    for (const auto& split : m_splits.m_splits) {
        const QTableView* view = viewOf(*split);
        const QPoint inView = view->viewport()->mapFrom(this, QPoint(x, 0));
        if (inView.x() >= 0 && inView.x() < view->viewport()->width())
            return view->columnAt(inView.x());
    }
    return -1;
}

int TDBGrid::RowTop(int displayRow) const
{
    const QTableView* view = mainView();
    const int row = qMax(0, view->rowAt(0)) + displayRow;
    // A display row past the last row is placed by the default row height: display row 3 with
    // 20-pixel rows lies 60 pixels below the viewport's top.
    const int inView = row < m_model->rowCount() ? view->rowViewportPosition(row)
                                                 : displayRow * view->verticalHeader()->defaultSectionSize();
    return view->viewport()->mapTo(this, QPoint(0, inView)).y();
}

// ---- columns and splits

void TDBGrid::columnChanged(const Column& column, Change change)
{
    // Display changes drop cached cells and the column's fit; field changes remap the model's
    // columns; rule changes only make the rules be asked again; heading changes also repaint the
    // heading and may change heading heights; layout changes reapply widths and visibility; order
    // changes move the sections in every split.
    switch (change) {
    case DisplayChange:
        m_model->invalidateCells();
        forgetFittedWidth(column.ColIndex());
        for (const auto& split : m_splits.m_splits)
            applyColumn(*split, column.ColIndex());
        break;
    case FieldChange:
        m_model->refreshColumns();
        forgetFittedWidths();
        break;
    case RuleChange:
        m_model->forgetUnboundRules();
        break;
    case HeadingChange:
        m_model->forgetUnboundRules();
        emit m_model->headerDataChanged(Qt::Horizontal, column.ColIndex(), column.ColIndex());
        forgetFittedWidth(column.ColIndex());
        for (const auto& split : m_splits.m_splits)
            applyColumn(*split, column.ColIndex());
        scheduleRelayout();
        break;
    case LayoutChange:
        for (const auto& split : m_splits.m_splits)
            applyColumn(*split, column.ColIndex());
        scheduleRelayout();
        break;
    case OrderChange:
        for (const auto& split : m_splits.m_splits)
            applyColumns(*split);
        scheduleRelayout();
        break;
    }
}

void TDBGrid::columnAdded(int index, const std::function<void()>& change)
{
    m_model->insertColumn(index, [this, index, &change] {
        // The collection changes first, inside the model's insert, so the parallel vectors below
        // grow to match it before any view reads them.
        change();
        for (const auto& split : m_splits.m_splits)
            split->m_visible.insert(split->m_visible.begin() + index, false);
        // The fitted widths grow only when the index lies within them; shorter vectors are left as
        // they are.
        if (size_t(index) <= m_fitted.size() && size_t(index) <= m_measured.size()) {
            m_fitted.insert(m_fitted.begin() + index, -1);
            m_measured.insert(m_measured.begin() + index, false);
        }
        // Indexes at or after the new one move up one, then the new index goes before the column
        // it pushed aside: order [2,0,1] with a column added at 1 becomes [3,0,2] and then
        // [3,0,1,2]; when index + 1 is not found, as for a column added at the end, it is
        // appended.
        for (int& c : m_order)
            if (c >= index)
                ++c;
        // The new column stands where the column it pushed aside stood.
        auto next = std::find(m_order.begin(), m_order.end(), index + 1);
        m_order.insert(next, index);
    });
    // After the model's insert, each split moves its sections to the new order and reapplies every
    // column.
    for (const auto& split : m_splits.m_splits)
        applyColumns(*split);
    scheduleRelayout();
}

void TDBGrid::columnRemoved(int index, const std::function<void()>& change)
{
    m_model->removeColumn(index, [this, index, &change] {
        change();
        for (const auto& split : m_splits.m_splits)
            split->m_visible.erase(split->m_visible.begin() + index);
        if (size_t(index) < m_fitted.size() && size_t(index) < m_measured.size()) {
            m_fitted.erase(m_fitted.begin() + index);
            m_measured.erase(m_measured.begin() + index);
        }
        // The removed index leaves the order and the later ones move down: [3,0,1,2] without 1
        // becomes [3,0,2] and then [2,0,1].
        m_order.erase(std::find(m_order.begin(), m_order.end(), index));
        for (int& c : m_order)
            if (c > index)
                --c;
    });
    for (const auto& split : m_splits.m_splits)
        applyColumns(*split);
    scheduleRelayout();
}

void TDBGrid::splitChanged(Split&, Change)
{
    // Any split setting lays the whole grid out again.
    applyLayout();
}

void TDBGrid::splitColumnChanged(Split& split, int column)
{
    applyColumn(split, column);
    scheduleRelayout();
}

void TDBGrid::splitAdded(Split& split)
{
    // The pane has no parent until insertWidget puts it into the splitter.
    auto* pane = new SplitPane;
    split.m_pane = pane;
    // The pane goes at the split's own position, found by its address, so the split must already
    // be in the collection.
    int position = 0;
    while (&m_splits.Item(position) != &split)
        ++position;
    m_splitter->insertWidget(position, pane);

    QTableView* view = pane->view();
    view->setModel(m_model);
    // The view's own selection model is swapped for the grid's shared one and deleted, so all
    // panes have one current cell.
    QItemSelectionModel* own = view->selectionModel();
    view->setSelectionModel(m_selection);
    delete own;
    view->setItemDelegate(new CellDelegate(this, view));

    // A vertical scroll is copied to the other panes so their rows stay side by side; the copies
    // set an equal value back, which QScrollBar does not signal again.
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, view](int value) {
        for (const auto& s : m_splits.m_splits)
            if (viewOf(*s) != view)
                viewOf(*s)->verticalScrollBar()->setValue(value);
        // Scroll tips show only while the thumb is being dragged.
        if (view->verticalScrollBar()->isSliderDown())
            showScrollTip(view, Qt::Vertical);
    });
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this, view] {
        if (view->horizontalScrollBar()->isSliderDown())
            showScrollTip(view, Qt::Horizontal);
    });
    connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { emit HeadClick(column); });
    connect(pane->header(), &GridHeader::filterButtonClicked, this, [this](int column) { emit FilterButtonClick(column); });
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        // A width the user drags is stored on the column in twips; resizes made while syncing, and
        // sections past the last column, are ignored.
        if (!m_syncing && column < m_columns.Count())
            m_columns.Item(column).setWidth(pixelsToTwips(size));
    });
    connect(view->verticalHeader(), &QHeaderView::sectionPressed, this,
            [this, view](int row) { headerPressed(view, row, QGuiApplication::keyboardModifiers()); });
    // Dragging over the record selectors with the left button held extends the selection as a
    // shift-click would.
    connect(view->verticalHeader(), &QHeaderView::sectionEntered, this, [this, view](int row) {
        if (QGuiApplication::mouseButtons() & Qt::LeftButton)
            headerPressed(view, row, Qt::ShiftModifier);
    });

    // The grid filters the view, its viewport and both headers' viewports; mouse tracking lets
    // moves arrive with no button held, for MouseMove and the cell tips.
    for (QWidget* w : {static_cast<QWidget*>(view), view->viewport(), view->horizontalHeader()->viewport(),
                       view->verticalHeader()->viewport()}) {
        w->installEventFilter(this);
        w->setMouseTracking(true);
    }
    applyLayout();
}

void TDBGrid::splitRemoved(Split& split)
{
    deletePane(split);
    // The layout runs from the event loop, not during the removal.
    QMetaObject::invokeMethod(this, [this] { applyLayout(); }, Qt::QueuedConnection);
}

void TDBGrid::deletePane(Split& split)
{
    // The split lets go of its pane first: the event filter walks the splits' panes, and a pane's
    // views still raise events while it is being deleted.
    delete std::exchange(split.m_pane, nullptr);
}

void TDBGrid::applyColumn(const Split& split, int column)
{
    // A split without a pane, or a column beyond its header's sections, is left alone.
    if (!split.m_pane || column >= viewOf(split)->horizontalHeader()->count())
        return;
    // The previous m_syncing is kept and restored, so a call nested in an outer sync does not
    // clear the outer guard.
    const bool guard = std::exchange(m_syncing, true);
    QHeaderView* heads = viewOf(split)->horizontalHeader();
    heads->setSectionHidden(column, !split.m_visible[size_t(column)]);
    const int width = shownWidth(column);
    // Hidden sections keep their size; a shown one is resized only when its width differs.
    if (heads->sectionSize(column) != width && !heads->isSectionHidden(column))
        heads->resizeSection(column, width);
    m_syncing = guard;
}

void TDBGrid::applyColumns(const Split& split)
{
    if (!split.m_pane)
        return;
    QHeaderView* heads = viewOf(split)->horizontalHeader();
    // Each display position p takes the section of m_order[p]: header [0,1,2] with order [2,0,1]
    // moves section 2 from position 2 to 0, and position 1 already holds 0.
    for (int p = 0; p < int(m_order.size()) && p < heads->count(); ++p) {
        const int from = heads->visualIndex(m_order[size_t(p)]);
        if (from != p && from >= 0)
            heads->moveSection(from, p);
    }
    for (int c = 0; c < m_columns.Count(); ++c)
        applyColumn(split, c);
}

void TDBGrid::applyLayout()
{
    if (!m_splitter)
        return;
    // Row height is the cell font's line height plus 4 pixels.
    const int rowHeight = QFontMetrics(font()).height() + 4;
    // If any split has a caption, every pane shows its caption bar, so the rows of all panes start
    // at one height.
    bool anySplitCaption = false;
    for (const auto& split : m_splits.m_splits)
        anySplitCaption = anySplitCaption || !split->Caption().isEmpty();
    const int count = m_splits.Count();
    for (int i = 0; i < count; ++i) {
        const Split& split = m_splits.Item(i);
        if (!split.m_pane)
            continue;
        QTableView* view = viewOf(split);
        GridHeader* heads = split.m_pane->header();
        heads->setFont(m_headFont);
        heads->setFilterBar(m_filterBar);
        applyColumns(split);
        // Qt walks every row's section on each call, even for the height it has.
        if (view->verticalHeader()->defaultSectionSize() != rowHeight)
            view->verticalHeader()->setDefaultSectionSize(rowHeight);
        // Record selectors show only in the first split, when both the grid and that split have
        // them on.
        view->verticalHeader()->setVisible(i == 0 && m_recordSelectors && split.m_recordSelectors);
        // Only the last split has a vertical scroll bar; with more than one split every pane has a
        // horizontal one.
        view->setVerticalScrollBarPolicy(i == count - 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        view->setHorizontalScrollBarPolicy(count > 1 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
        view->setShowGrid(m_rowDividerStyle != 0);
        split.m_pane->captionBar()->setVisible(anySplitCaption);
        split.m_pane->captionBar()->setCaption(split.Caption());
        split.m_pane->captionBar()->setCaptionStyle(split.CaptionStyle());
    }
    scheduleRelayout();
}

void TDBGrid::scheduleRelayout()
{
    // However many calls come, one relayout is queued; the flag clears as it runs, so changes it
    // makes can queue another.
    if (m_relayoutPending)
        return;
    m_relayoutPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_relayoutPending = false;
            fitColumns();
            layoutSplits();
            syncHeadingHeights();
            // Reapplies the inverted view's hidden rows after column changes.
            if (m_invertedView)
                setDataView(m_dataView);
        },
        Qt::QueuedConnection);
}

void TDBGrid::syncHeadingHeights()
{
    int height = 0;
    for (const auto& split : m_splits.m_splits)
        if (split->m_pane) {
            QHeaderView* heads = viewOf(*split)->horizontalHeader();
            // The fixed height from the last pass is lifted before the header is measured; then
            // every pane's header is fixed at the tallest hint.
            heads->setMinimumHeight(0);
            heads->setMaximumHeight(QWIDGETSIZE_MAX);
            height = qMax(height, heads->sizeHint().height());
        }
    for (const auto& split : m_splits.m_splits)
        if (split->m_pane)
            viewOf(*split)->horizontalHeader()->setFixedHeight(height);
    syncCaptionHeights();
}

void TDBGrid::syncCaptionHeights()
{
    // The caption bars above the panes, whose fonts and widths may differ, take one height too
    // (the tallest wrapped caption), so that the rows of every pane stay side by side.
    int caption = 0;
    for (const auto& split : m_splits.m_splits)
        if (split->m_pane)
            caption = qMax(caption, split->m_pane->captionBar()->heightForWidth(split->m_pane->width()));
    for (const auto& split : m_splits.m_splits)
        if (split->m_pane)
            split->m_pane->captionBar()->setFixedHeight(caption);
}

void TDBGrid::layoutSplits()
{
    const int count = m_splits.Count();
    if (count == 0 || !m_splitter)
        return;
    // The width to share is the splitter's less its handles: 600 pixels with 3 splits and 3-pixel
    // handles gives 594.
    const int total = qMax(0, m_splitter->width() - m_splitter->handleWidth() * (count - 1));
    QList<int> sizes(count, 0);
    int fixed = 0;
    double shares = 0;
    for (int i = 0; i < count; ++i) {
        const Split& split = m_splits.Item(i);
        if (!split.m_pane)
            continue;
        const QTableView* view = viewOf(split);
        // A pane's chrome is its frames, its record selectors when shown and, for the last split,
        // the vertical scroll bar.
        const int chrome = 2 * view->frameWidth() + (view->verticalHeader()->isVisible() ? view->verticalHeader()->width() : 0) +
                           (i == count - 1 ? view->verticalScrollBar()->sizeHint().width() : 0);
        if (split.SizeMode() == SplitSizeMode::Exact) {
            sizes[i] = twipsToPixels(split.Size());
        } else if (split.SizeMode() == SplitSizeMode::NumberOfColumns) {
            int width = chrome;
            int taken = 0;
            const QHeaderView* heads = view->horizontalHeader();
            // NumberOfColumns counts Size shown sections from LeftCol's display position, skipping
            // hidden ones, and adds their widths to the chrome.
            for (int v = qMax(0, heads->visualIndex(qMax(0, split.LeftCol()))); v < heads->count() && taken < int(split.Size());
                 ++v) {
                const int logical = heads->logicalIndex(v);
                if (!heads->isSectionHidden(logical)) {
                    width += heads->sectionSize(logical);
                    ++taken;
                }
            }
            sizes[i] = width;
        } else {
            // Scalable splits only add their share here and are sized below.
            shares += qMax(0.0, split.Size());
            continue;
        }
        fixed += sizes[i];
    }
    // The width left after the fixed splits goes to the scalable ones by share: 394 pixels with
    // shares 1 and 3 gives 98 and 295; with all shares 0 each scalable split gets the left width
    // divided by the count of all splits.
    const int left = qMax(0, total - fixed);
    for (int i = 0; i < count; ++i)
        if (m_splits.Item(i).SizeMode() == SplitSizeMode::Scalable)
            sizes[i] = shares > 0 ? int(left * qMax(0.0, m_splits.Item(i).Size()) / shares) : left / count;
    m_splitter->setSizes(sizes);
}

// ---- widget events

void TDBGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new width changes the split widths and how captions wrap.
    layoutSplits();
    syncCaptionHeights();
}

void TDBGrid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // On show the grid lays out, takes up the source's current record and starts polling it.
    applyLayout();
    followDataSource();
    m_follow->start();
}

void TDBGrid::focusInEvent(QFocusEvent* event)
{
    // Given the keyboard as a whole, the grid passes it to its main pane, where the rows are.
    mainView()->setFocus(event->reason());
}

void TDBGrid::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The cell font sets row heights and the widths of figures, so everything is measured and laid
    // out again.
    if (event->type() == QEvent::FontChange) {
        forgetFittedWidths();
        applyLayout(); // row heights and figure widths follow the cell font
        m_model->repaint();
    }
}

void TDBGrid::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // No polling of the data source while hidden.
    m_follow->stop();
}

} // namespace nelbo
