/*
 * Pushes a wait cursor onto Qt's override-cursor stack for each guard's life; restoreAll pops
 * every entry.
 */
#include "platform/win/mousepointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace nelbo {

MousePointerGuard::MousePointerGuard()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

MousePointerGuard::~MousePointerGuard()
{
    // Tested because restoreAll may already have emptied the stack.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void MousePointerGuard::restoreAll()
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

} // namespace nelbo
