#include "platform/win/focusreturn.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace nelbo {

namespace {

constexpr int FocusWaitMs = 1000;

bool holdsFocus(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle && QGuiApplication::focusWindow() == handle;
}

} // namespace

void ReturnFocusTo(QWidget* window)
{
    const QPointer<QWidget> held = window;
    if (!held || !held->isVisible() || held->isMinimized())
        return;
    held->activateWindow();
    if (holdsFocus(held))
        return;
    QEventLoop waiting;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &waiting, &QEventLoop::quit);
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, &waiting, [&] {
        if (!held || holdsFocus(held))
            waiting.quit();
    });
    bound.start(FocusWaitMs);
    // Keys pressed meanwhile wait for the window.
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace nelbo
