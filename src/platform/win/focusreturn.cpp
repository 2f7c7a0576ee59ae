#include "platform/win/focusreturn.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

namespace nelbo {

namespace {

constexpr int FocusWaitMs = 1000;
constexpr int FocusLookMs = 10;
// Asked again now and then: a window manager may take the first request as too early.
constexpr int FocusAskAgainMs = 200;

// The program's connection to the X server, if it runs on one.
xcb_connection_t* serverConnection()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The window that holds the keyboard as the X server has it, if the program runs on one. The
// toolkit's own idea of it lags: it keeps a window that lost the keyboard for a moment, in case
// the keyboard comes straight back.
std::optional<xcb_window_t> serverFocus()
{
    xcb_connection_t* connection = serverConnection();
    if (!connection)
        return std::nullopt;
    const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
    if (!reply)
        return std::nullopt;
    return reply->focus;
}

// The keyboard across a dialog's closing, where the X server has it: the dialog hands it to the
// window below before it goes, and keys that come once it has gone go where the program's
// keyboard is now. Else keys pressed as a dialog is answered (an Esc meant for the work that the
// answer starts) are lost: the X server sends them to no window of the program between the
// dialog's going and the window manager's giving the keyboard to another, and the toolkit drops
// those sent to a window that is no more.
class KeysAcrossDialogs : public QObject, public QAbstractNativeEventFilter {
public:
    KeysAcrossDialogs()
    {
        qApp->installEventFilter(this);
        qApp->installNativeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A dialog is sent its close before it is hidden, however it closes.
        if (event->type() == QEvent::Close && watched->isWidgetType())
            handOnKeyboard(static_cast<QWidget*>(watched));
        return false;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const uint8_t kind = static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        // Press and release have the same layout.
        auto* key = static_cast<xcb_key_press_event_t*>(message);
        const QWindow* focus = QGuiApplication::focusWindow();
        if (focus && focus->handle() && !isProgramWindow(key->event))
            key->event = xcb_window_t(focus->winId());
        return false;
    }

private:
    static void handOnKeyboard(const QWidget* dialog)
    {
        if (!dialog->isWindow() || dialog->windowType() != Qt::Dialog || !dialog->isVisible() || !dialog->parentWidget())
            return;
        const QWidget* below = dialog->parentWidget()->window();
        const QWindow* handle = below->windowHandle();
        xcb_connection_t* connection = serverConnection();
        if (!connection || !handle || !handle->handle() || !below->isVisible() || below->isMinimized() ||
            serverFocus() != dialog->winId())
            return;
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, xcb_window_t(handle->winId()), XCB_CURRENT_TIME);
        xcb_flush(connection);
    }

    static bool isProgramWindow(xcb_window_t id)
    {
        const QWindowList windows = QGuiApplication::allWindows();
        return std::any_of(windows.cbegin(), windows.cend(),
                           [id](const QWindow* window) { return window->handle() && window->winId() == id; });
    }
};

// The keys and clicks held back while the program waited are read again only once another
// event comes from the X server, which may be long: one is asked for (a property of the window
// changed), so that they come at once.
void readHeldInputSoon(const QWidget* window)
{
    xcb_connection_t* connection = serverConnection();
    if (!connection)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window->winId(), XCB_ATOM_CUT_BUFFER0, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    xcb_flush(connection);
}

// A menu opened by its access key leaves the keyboard with the menu bar, which took it for the
// key: it goes back to the widget the user works in, in the active child window when the window
// has a work area of such windows.
void keyboardBackFromMenuBar(QWidget* window)
{
    const auto* bar = qobject_cast<const QMenuBar*>(QApplication::focusWidget());
    if (!bar || bar->window() != window || QApplication::activePopupWidget())
        return;
    QWidget* work = nullptr;
    if (const auto* area = window->findChild<QMdiArea*>(); area && area->activeSubWindow())
        work = area->activeSubWindow()->widget();
    else if (const auto* main = qobject_cast<const QMainWindow*>(window))
        work = main->centralWidget();
    if (!work)
        return;
    // The widget of it that last had the keyboard, or the window itself.
    QWidget* last = work->focusWidget();
    (last && last->isVisible() && last->isEnabled() ? last : work)->setFocus(Qt::OtherFocusReason);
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

void KeepKeysAcrossDialogs()
{
    static KeysAcrossDialogs* keys = nullptr;
    if (!keys && serverConnection())
        keys = new KeysAcrossDialogs; // lives as long as the program
}

void ReturnFocusTo(QWidget* window)
{
    const QPointer<QWidget> held = window;
    if (!held || !held->isVisible() || held->isMinimized())
        return;
    held->activateWindow();
    if (KeyboardIsWith(held))
        return keyboardBackFromMenuBar(held);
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
    if (!held)
        return;
    keyboardBackFromMenuBar(held);
    readHeldInputSoon(held);
}

} // namespace nelbo
