/*
 * Fits windows to the screen. keepOnScreen clamps a rectangle into one screen's available area,
 * and frameRoom estimates the frame around a window's contents. placeOnScreen and restorePlace
 * grow the wanted contents by that frame and fit the whole. They then move and resize the window
 * to the fitted place, less the frame.
 */
#include "platform/win/screenplace.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace nelbo {

QRect keepOnScreen(const QRect& wanted)
{
    const QScreen* screen = QGuiApplication::screenAt(wanted.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return wanted;
    const QRect area = screen->availableGeometry();
    // The size is capped by the area before the corner is clamped, so the whole rectangle can fit;
    // expandedTo keeps at least one pixel each way.
    const QSize size = wanted.size().boundedTo(area.size()).expandedTo(QSize(1, 1));
    const int x = std::clamp(wanted.x(), area.left(), area.left() + area.width() - size.width());
    const int y = std::clamp(wanted.y(), area.top(), area.top() + area.height() - size.height());
    return {QPoint(x, y), size};
}

QMargins frameRoom(const QWidget& window)
{
    const Qt::WindowType type = window.windowType();
    if (!window.isWindow() || type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen ||
        window.windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    // In device-independent pixels, so it grows with the screen's scale as well as the font.
    const int line = QFontMetrics(QGuiApplication::font()).height();
    const int border = std::max(1, line / 4);
    // Example: a 16-pixel line gives borders of 4 and a title-bar allowance of 40.
    const QMargins allowance(border, line * 5 / 2, border, border);
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    const QMargins reported(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                            outer.bottom() - inner.bottom());
    return {std::max(reported.left(), allowance.left()), std::max(reported.top(), allowance.top()),
            std::max(reported.right(), allowance.right()), std::max(reported.bottom(), allowance.bottom())};
}

QRect framePlace(const QWidget& window)
{
    return {window.pos(), window.size().grownBy(frameRoom(window))};
}

void placeOnScreen(QWidget& window, const QRect& wanted)
{
    const QMargins room = frameRoom(window);
    const QRect fitted = keepOnScreen(QRect(wanted.topLeft(), wanted.size().grownBy(room)));
    window.move(fitted.topLeft());
    // resize takes the size of the contents, so the frame is taken off again; at least 1×1
    // remains.
    window.resize(fitted.size().shrunkBy(room).expandedTo(QSize(1, 1)));
}

void restorePlace(QWidget& window, const QRect& stored, const QSize& defaultSize)
{
    // Example: a default of 600×450 lets no stored size fall below 200×150.
    placeOnScreen(window, QRect(stored.topLeft(), stored.size().expandedTo(defaultSize / 3)));
}

} // namespace nelbo
