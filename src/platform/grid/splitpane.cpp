/*
 * Builds a split's widget: a hidden caption bar stacked with no margin or gap over a read-only
 * table view that carries the grid's own column header.
 */
#include "platform/grid/splitpane.h"

#include "platform/grid/captionbar.h"
#include "platform/grid/gridheader.h"

#include <QHeaderView>
#include <QVBoxLayout>

namespace nelbo {

SplitPane::SplitPane(QWidget* parent)
    : QWidget(parent), m_captionBar(new CaptionBar(this)), m_view(new QTableView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_captionBar);
    layout->addWidget(m_view);
    m_captionBar->hide();
    // header() casts the horizontal header to GridHeader, which holds only because it is replaced
    // here.
    m_view->setHorizontalHeader(new GridHeader(m_view));

    // The view neither selects nor edits; mouse tracking reports moves with no button held.
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    // Rows scroll a whole row at a time while columns scroll by pixel, which the pixel offsets of
    // Split::setLeftCol depend on.
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setMouseTracking(true);
    m_view->setCornerButtonEnabled(false);
    // Tab goes on to the next control, as in a dialog; the arrow keys move among the cells.
    m_view->setTabKeyNavigation(false);
    QHeaderView* rows = m_view->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // The row header is fixed at 19 pixels wide and its rows cannot be resized by dragging.
    rows->setFixedWidth(19);
    rows->setHighlightSections(false);
    QHeaderView* heads = header();
    heads->setHighlightSections(false);
    heads->setSectionsClickable(true);
    heads->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A heading too wide for its column is cut at the right with an ellipsis.
    heads->setTextElideMode(Qt::ElideRight);
}

GridHeader* SplitPane::header() const
{
    return static_cast<GridHeader*>(m_view->horizontalHeader());
}

} // namespace nelbo
