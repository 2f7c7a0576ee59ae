#include "platform/grid/gridheader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace nelbo {

GridHeader::GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
}

void GridHeader::setFilterBar(bool on)
{
    m_filterBar = on;
    viewport()->update();
    updateGeometry();
}

QRect GridHeader::buttonIn(const QRect& section) const
{
    const int side = qMin(section.height() - 4, fontMetrics().height());
    return {section.right() - side - 2, section.center().y() - side / 2, side, side};
}

QRect GridHeader::filterButtonRect(int logicalIndex) const
{
    if (!m_filterBar || isSectionHidden(logicalIndex))
        return {};
    return buttonIn(QRect(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex), height()));
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!m_filterBar)
        return QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    const QRect button = buttonIn(rect);
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = button;
    option.state |= QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, painter, this);
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = button.adjusted(2, 2, -2, -2);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, this);
}

void GridHeader::mousePressEvent(QMouseEvent* event)
{
    if (m_filterBar && event->button() == Qt::LeftButton) {
        const int logical = logicalIndexAt(event->position().toPoint());
        if (logical >= 0 && filterButtonRect(logical).contains(event->position().toPoint())) {
            emit filterButtonClicked(logical);
            event->accept();
            return;
        }
    }
    QHeaderView::mousePressEvent(event);
}

QSize GridHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    if (m_filterBar)
        size.rwidth() += fontMetrics().height() + 6;
    return size;
}

} // namespace nelbo
