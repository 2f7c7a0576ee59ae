/*
 * Draws the status-bar progress bar off screen. CProgres keeps the value, its bounds and colours,
 * and paints lit and unlit blocks on a hidden PictureBox. The picture then becomes the pixmap of
 * the host StatusBar's panel for the panel key. The block geometry comes from progressLayout and
 * is trimmed by fitBlockCount in ResizeEx, which also sizes the surface from the panel. Until a
 * client is set every redraw returns at once, and the host takes part only once both it and a
 * panel key are set.
 */
#include "shell/progressbar.h"

#include "platform/win/errnums.h"
#include "platform/win/runtime.h"
#include "platform/win/vberror.h"
#include "shell/statusbar.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPalette>

namespace nelbo {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent)
{
}

// Sizes the image lazily to the widget, never below 1x1. On a change the old picture is copied to
// the top-left of a new one filled with the back colour, so what was drawn survives a resize.
QImage& PictureBox::image() const
{
    const QSize wanted = size().expandedTo(QSize(1, 1));
    if (m_image.size() != wanted) {
        QImage resized(wanted, QImage::Format_RGB32);
        resized.fill(backColor);
        QPainter(&resized).drawImage(0, 0, m_image);
        m_image = resized;
    }
    return m_image;
}

const QImage& PictureBox::picture() const
{
    return image();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter(this).drawImage(0, 0, image());
}

void PictureBox::clear()
{
    image().fill(backColor);
    update();
}

void PictureBox::fillBox(int left, int top, int right, int bottom)
{
    QPainter painter(&image());
    // A QRect made from two points includes both corners, so a box from x 2 to 13 is 12 pixels
    // wide.
    painter.fillRect(QRect(QPoint(left, top), QPoint(right, bottom)), foreColor);
    update();
}

ProgressLayout progressLayout(double innerWidth, double innerHeight)
{
    ProgressLayout layout;
    // With an inner height of 20, blocks are 16 high and round(10.67) = 11 wide, a step of 14. A
    // width of 100 then gives 100 / 14 = 7, plus one, so 8 blocks; a step of zero or less leaves
    // one block.
    layout.blockHeight = static_cast<int>(roundHalfEven(innerHeight - 2.0 * layout.margin));
    layout.blockWidth = static_cast<int>(roundHalfEven(2.0 / 3.0 * layout.blockHeight));
    const int step = layout.blockWidth + layout.gap;
    layout.blockCount = (step > 0 ? static_cast<int>(roundHalfEven(innerWidth)) / step : 0) + 1;
    return layout;
}

int blocksWidth(const ProgressLayout& layout, int count)
{
    return layout.gap + count * (layout.blockWidth + layout.gap);
}

int fitBlockCount(const ProgressLayout& layout, double innerWidth)
{
    const int w = static_cast<int>(roundHalfEven(innerWidth));
    const int total = blocksWidth(layout, layout.blockCount);
    // Compares how far count blocks overshoot the width with how far count - 1 fall short. In the
    // example above, 8 blocks take 115 (15 over) and 7 take 101, which is not short at all, so 7
    // is chosen.
    if (total - w >= w - (total - layout.blockWidth - layout.gap))
        return layout.blockCount - 1;
    return layout.blockCount;
}

CProgres::CProgres()
    : m_foreColor(QApplication::palette().color(QPalette::Highlight)),
      m_backColor(QApplication::palette().color(QPalette::Button))
{
}

void CProgres::setClient(QWidget* client)
{
    // Only a PictureBox can be drawn on. The surface is hidden, disabled and unfocusable, as only
    // its copied picture is shown.
    auto* surface = qobject_cast<PictureBox*>(client);
    if (!surface)
        throw VbError(err::TypeMismatch, QStringLiteral("Client property must be of type PictureBox."),
                      QStringLiteral("CProgres.Client"));
    m_client = surface;
    applyColours();
    surface->setEnabled(false);
    surface->setFocusPolicy(Qt::NoFocus);
    surface->setVisible(false);
    ResizeEx();
}

QWidget* CProgres::Host() const
{
    return m_host;
}

void CProgres::setHost(QWidget* host)
{
    auto* bar = qobject_cast<StatusBar*>(host);
    if (!bar)
        throw VbError(err::TypeMismatch, QStringLiteral("Host property must be of type StatusBar."),
                      QStringLiteral("CProgres.Host"));
    m_host = bar;
    if (m_client)
        ResizeEx();
}

void CProgres::setValue(long value)
{
    // Clamps into min..max: with bounds 0 and 100, 150 becomes 100 and -5 becomes 0.
    m_value = value > m_max ? m_max : (value < m_min ? m_min : value);
    Refresh(false);
}

void CProgres::setMin(long value)
{
    if (value >= m_max)
        throw VbError(err::ClassNotRegistered, QStringLiteral("Min property must be less than Max."),
                      QStringLiteral("CProgressBar.Min"));
    m_min = value;
    Refresh(false);
}

void CProgres::setMax(long value)
{
    // Every bound that is not above min is refused, zero and below included.
    if (value <= m_min)
        throw VbError(err::ClassNotRegistered2, QStringLiteral("Max property must be greater than Min."),
                      QStringLiteral("CProgressBar.Max"));
    m_max = value;
    Refresh(false);
}

void CProgres::setForeColor(const QColor& colour)
{
    m_foreColor = colour;
    if (m_client) {
        applyColours();
        Refresh(false);
    }
}

void CProgres::applyColours()
{
    m_client->foreColor = m_foreColor;
    m_client->backColor = m_backColor;
}

void CProgres::Refresh(bool clearFirst)
{
    if (!m_client)
        return;
    if (clearFirst)
        m_client->clear();
    draw();
}

void CProgres::Resize()
{
    if (!m_client)
        return;
    m_layout = progressLayout(m_client->innerWidth(), m_client->innerHeight());
    Refresh(true);
}

void CProgres::ResizeEx()
{
    if (!m_client)
        return;
    if (m_host && !m_panelKey.isEmpty()) {
        if (QLabel* panel = m_host->Panel(m_panelKey))
            m_client->resize(qMax(1, panel->width() - 4), qMax(1, m_host->height() - 4));
    }
    m_layout = progressLayout(m_client->innerWidth(), m_client->innerHeight());
    m_layout.blockCount = fitBlockCount(m_layout, m_client->innerWidth());
    m_client->resize(qMax(1, blocksWidth(m_layout, m_layout.blockCount)), m_client->height());
    Refresh(true);
}

void CProgres::draw()
{
    const long span = m_max - m_min;
    // Lit blocks are the value's share of the range times the block count, rounded: a value of 30
    // in 0..100 over 7 blocks gives 2.1, so 2.
    const int lit = span == 0 ? 0
                              : static_cast<int>(roundHalfEven(static_cast<double>(m_value - m_min) / span *
                                                               m_layout.blockCount));
    // Nothing is painted when the lit count is unchanged, so values that round to the same count
    // cost no redraw.
    if (lit == m_litCount)
        return;
    m_litCount = lit;
    const int top = m_layout.margin;
    const int bottom = m_layout.margin + m_layout.blockHeight - 1;
    int x = m_layout.margin;
    for (int i = 0; i < m_layout.blockCount; ++i) {
        // Each block is filled by switching the surface's fore colour between lit and unlit; it is
        // set back to the bar's fore colour afterwards.
        m_client->foreColor = i < lit ? m_foreColor : m_backColor;
        m_client->fillBox(x, top, x + m_layout.blockWidth, bottom);
        x += m_layout.blockWidth + m_layout.gap;
    }
    m_client->foreColor = m_foreColor;
    if (m_host && !m_panelKey.isEmpty()) {
        if (QLabel* panel = m_host->Panel(m_panelKey))
            panel->setPixmap(QPixmap::fromImage(m_client->picture()));
        m_host->repaint();
    }
}

} // namespace nelbo
