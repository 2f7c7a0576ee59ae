/*
 * Draws and measures a horizontal header whose headings wrap onto several lines rather than being
 * elided, and whose sections can each carry a filter button. The measured size hint is cached in
 * m_hint and forgotten through forgetHeight whenever a heading's height could change: a section
 * resize, a new section count or geometry, the model's header data or a reset, a font or style
 * change, and toggling the filter bar. sectionSizeFromContents lays out each heading inside
 * textRect, and sizeHint takes the largest result over the shown sections. paintSection draws the
 * bevel, then the wrapped text, then the button, and presses on that button emit
 * filterButtonClicked instead of reaching the base header.
 */
#include "platform/grid/gridheader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>

namespace nelbo {

GridHeader::GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    // Headings are never shortened with an ellipsis; they wrap instead.
    setTextElideMode(Qt::ElideNone);
    // A section's width decides how many lines its heading wraps to, so any change of widths or of
    // the section count can change the height that the cached hint holds.
    connect(this, &QHeaderView::sectionResized, this, &GridHeader::forgetHeight);
    connect(this, &QHeaderView::sectionCountChanged, this, &GridHeader::forgetHeight);
    connect(this, &QHeaderView::geometriesChanged, this, &GridHeader::forgetHeight);
}

void GridHeader::setModel(QAbstractItemModel* model)
{
    QHeaderView::setModel(model);
    forgetHeight();
    if (model) {
        // Headings or their fonts can change without any section being resized, so the model's own
        // change signals also drop the cached height.
        connect(model, &QAbstractItemModel::headerDataChanged, this, &GridHeader::forgetHeight);
        connect(model, &QAbstractItemModel::modelReset, this, &GridHeader::forgetHeight);
    }
}

void GridHeader::changeEvent(QEvent* event)
{
    QHeaderView::changeEvent(event);
    // A new font or style changes line heights and margins, and so the measured height.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        forgetHeight();
}

void GridHeader::setFilterBar(bool on)
{
    m_filterBar = on;
    forgetHeight();
    // The button takes room from the text, so the header is repainted and the layout is asked
    // again for its size.
    viewport()->update();
    updateGeometry();
}

int GridHeader::margin() const
{
    return style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
}

QString GridHeader::heading(int logicalIndex) const
{
    return model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
}

QFont GridHeader::headingFont(int logicalIndex) const
{
    const QVariant own = model() ? model()->headerData(logicalIndex, orientation(), Qt::FontRole) : QVariant();
    return own.canConvert<QFont>() ? own.value<QFont>() : font();
}

QRect GridHeader::buttonIn(const QRect& section) const
{
    // The button is square, with a side of the smaller of the section's height minus 4 and one
    // font line, set 2 pixels in from the right edge and centred vertically. For example, with a
    // section 24 pixels tall, a 16-pixel line and right() at 99, the side is 16 and x is 99 - 16 -
    // 2 = 81.
    const int side = qMin(section.height() - 4, fontMetrics().height());
    return {section.right() - side - 2, section.center().y() - side / 2, side, side};
}

QRect GridHeader::filterButtonRect(int logicalIndex) const
{
    // The empty rectangle contains no point, so mousePressEvent ignores clicks here.
    if (!m_filterBar || isSectionHidden(logicalIndex))
        return {};
    return buttonIn(QRect(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex), height()));
}

QRect GridHeader::textRect(const QRect& section) const
{
    QRect text = section.adjusted(margin(), margin(), -margin(), -margin());
    // The text stops a font line plus 6 pixels short of the right edge, which clears the button.
    // With right() at 99 and a 16-pixel line, the text ends at 77 and the button starts at 81.
    if (m_filterBar)
        text.setRight(section.right() - fontMetrics().height() - 6);
    return text;
}

int GridHeader::leastWidth(const QString& heading) const
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // When there is a model, section 0's heading font stands in for every heading.
    const QFontMetrics metrics(model() ? headingFont(0) : font());
    int widest = 0;
    // Only a single word cannot wrap, so the widest word sets the least width.
    for (const QString& word : heading.split(blanks, Qt::SkipEmptyParts))
        widest = qMax(widest, metrics.horizontalAdvance(word));
    // One pixel more than the word, as text layout rounds its line widths up.
    const int chrome = 2 * margin() + 1 + (m_filterBar ? fontMetrics().height() + 6 - margin() : 0);
    // With the filter bar, the right margin is replaced by the button's room, as in textRect,
    // which is why margin() is subtracted once.
    return widest + chrome;
}

int GridHeader::headingHeight() const
{
    return sizeHint().height();
}

QSize GridHeader::sizeHint() const
{
    if (m_hint.isValid())
        return m_hint;
    QSize hint(0, QFontMetrics(font()).height() + 2 * margin());
    // expandedTo takes each dimension's maximum separately, so the hint ends up with the widest
    // section's width and the tallest heading's height.
    for (int logical = 0; logical < count(); ++logical)
        if (!isSectionHidden(logical))
            hint = hint.expandedTo(sectionSizeFromContents(logical));
    m_hint = hint;
    return hint;
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // The style draws the section without its text, which it would cut to one line.
    QStyleOptionHeaderV2 option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;
    // The style would draw the text on one line, so it draws only the section here and the text
    // follows below.
    option.text.clear();
    painter->save();
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->restore();

    painter->save();
    painter->setFont(headingFont(logicalIndex));
    // The text colour follows the enabled state of the header.
    painter->setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter->drawText(textRect(rect), HeadingFlags, heading(logicalIndex));
    painter->restore();

    if (!m_filterBar)
        return;
    const QRect button = buttonIn(rect);
    QStyleOptionButton bevel;
    bevel.initFrom(this);
    bevel.rect = button;
    bevel.state |= QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &bevel, painter, this);
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = button.adjusted(2, 2, -2, -2);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, this);
}

void GridHeader::mousePressEvent(QMouseEvent* event)
{
    if (m_filterBar && event->button() == Qt::LeftButton) {
        const int logical = logicalIndexAt(event->position().toPoint());
        // logicalIndexAt gives -1 past the last section, which must not reach filterButtonRect.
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
    const QString text = heading(logicalIndex);
    const QFontMetrics metrics(headingFont(logicalIndex));
    // A section narrower than its longest word is measured at leastWidth instead, so that no word
    // is broken in the measurement.
    const int width = qMax(sectionSize(logicalIndex), leastWidth(text));
    // The height is unbounded, so the bounding rectangle holds every wrapped line.
    const QRect lines = metrics.boundingRect(textRect(QRect(0, 0, width, QWIDGETSIZE_MAX)), HeadingFlags, text);
    // An empty heading still takes one line.
    const int textHeight = qMax(lines.height(), metrics.height());
    int height = textHeight + 2 * margin();
    if (m_filterBar)
        height = qMax(height, fontMetrics().height() + 4);
    return {width, height};
}

} // namespace nelbo
