#include "platform/win/focusreturn.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace nelbo {

namespace {

constexpr int FocusWaitMs = 1000;
constexpr int FocusLookMs = 10;
// Asked again now and then: a window manager may take the first request as too early.
constexpr int FocusAskAgainMs = 200;

// The window that holds the keyboard as the X server has it, if the program runs on one. The
// toolkit's own idea of it lags: it keeps a window that lost the keyboard for a moment, in case
// the keyboard comes straight back.
std::optional<xcb_window_t> serverFocus()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
    if (!reply)
        return std::nullopt;
    return reply->focus;
}

} // namespace

bool KeyboardIsWith(const QWidget* window)
{
    const QWindow* handle = window ? window->windowHandle() : nullptr;
    if (!handle || QGuiApplication::focusWindow() != handle)
        return false;
    const std::optional<xcb_window_t> focus = serverFocus();
    return !focus || *focus == handle->winId();
}

void ReturnFocusTo(QWidget* window)
{
    const QPointer<QWidget> held = window;
    if (!held || !held->isVisible() || held->isMinimized())
        return;
    held->activateWindow();
    if (KeyboardIsWith(held))
        return;
    QEventLoop waiting;
    QTimer look;
    int looked = 0;
    QObject::connect(&look, &QTimer::timeout, &waiting, [&] {
        ++looked;
        if (!held || KeyboardIsWith(held) || looked * FocusLookMs >= FocusWaitMs)
            return waiting.quit();
        if (looked % (FocusAskAgainMs / FocusLookMs) == 0)
            held->activateWindow();
    });
    look.start(FocusLookMs);
    // Keys pressed meanwhile wait for the window.
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace nelbo
