#include "platform/win/screenplace.h"

#include <QGuiApplication>
#include <QScreen>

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
    const QSize size = wanted.size().boundedTo(area.size()).expandedTo(QSize(1, 1));
    const int x = std::clamp(wanted.x(), area.left(), area.left() + area.width() - size.width());
    const int y = std::clamp(wanted.y(), area.top(), area.top() + area.height() - size.height());
    return {QPoint(x, y), size};
}

QRect restoredPlace(const QRect& stored, const QSize& defaultSize)
{
    return keepOnScreen(QRect(stored.topLeft(), stored.size().expandedTo(defaultSize / 3)));
}

} // namespace nelbo
