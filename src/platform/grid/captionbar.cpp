/*
 * Draws the caption bar and sizes it to its wrapped text. Its height follows its width through
 * heightForWidth, so a narrower bar grows taller. Setting the caption or the style calls
 * updateGeometry so the layout asks for the new size, and update so the bar repaints. captionFont,
 * textRect and TextFlags are used by both the measuring and the painting, so the two wrap the text
 * the same way.
 */
#include "platform/grid/captionbar.h"

#include <QPainter>

namespace nelbo {

CaptionBar::CaptionBar(QWidget* parent) : QWidget(parent)
{
    // The height is never stretched; it comes from the size hints.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void CaptionBar::setCaption(const QString& caption)
{
    m_caption = caption;
    updateGeometry();
    update();
}

void CaptionBar::setCaptionStyle(const Style& style)
{
    m_style = style;
    updateGeometry();
    update();
}

QFont CaptionBar::captionFont() const
{
    QFont f = font();
    if (m_style.FontSize > 0)
        f.setPointSizeF(m_style.FontSize);
    if (m_style.Bold)
        f.setBold(true);
    return f;
}

QSize CaptionBar::sizeHint() const
{
    // Measured with no width limit, so the width is the widest line, and the 8 added are
    // textRect's 4-pixel margins on each side.
    const QRect lines = QFontMetrics(captionFont()).boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), TextFlags, text());
    // Before the bar has a width, the height is taken for the unwrapped text's width.
    return {lines.width() + 8, heightForWidth(width() > 0 ? width() : lines.width() + 8)};
}

QSize CaptionBar::minimumSizeHint() const
{
    return {0, heightForWidth(width())};
}

int CaptionBar::heightForWidth(int width) const
{
    const QFontMetrics metrics(captionFont());
    // qMax keeps the room at least one pixel wide while the bar still has no width.
    const QRect room = textRect(QRect(0, 0, qMax(width, 1), QWIDGETSIZE_MAX));
    // At least one line tall even for an empty caption, plus the 3-pixel margins above and below:
    // a 16-pixel line gives 22.
    return qMax(metrics.boundingRect(room, TextFlags, text()).height(), metrics.height()) + 6;
}

void CaptionBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, m_style.BackColor.isValid() ? m_style.BackColor : palette().color(QPalette::Button));
    const QPixmap& picture = m_style.BackgroundPicture;
    if (!picture.isNull()) {
        switch (m_style.BackgroundPictureDrawMode) {
        case PictureStretch:
            painter.drawPixmap(area, picture);
            break;
        case PictureTile:
            painter.drawTiledPixmap(area, picture);
            break;
        // Any other mode centres the picture at its own size, so a picture larger than the bar is
        // cropped on every side.
        default: {
            QRect place(QPoint(), picture.size());
            place.moveCenter(area.center());
            painter.drawPixmap(place.topLeft(), picture);
        }
        }
    }
    painter.setFont(captionFont());
    painter.setPen(m_style.ForeColor.isValid() ? m_style.ForeColor : palette().color(QPalette::ButtonText));
    painter.drawText(textRect(area), TextFlags, text());
}

} // namespace nelbo
