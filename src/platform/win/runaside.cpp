#include "platform/win/runaside.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <future>
#include <system_error>

namespace nelbo {

namespace {

// The longest the main thread waits between two turns of its events.
constexpr std::chrono::milliseconds TurnInterval(10);

thread_local int heldEvents = 0;

} // namespace

EventsHeld::EventsHeld()
{
    ++heldEvents;
}

EventsHeld::~EventsHeld()
{
    --heldEvents;
}

void RunAside(const std::function<void()>& work, const std::function<void()>& poll)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread() || heldEvents > 0) {
        work();
        return;
    }
    std::future<void> done;
    try {
        done = std::async(std::launch::async, work);
    } catch (const std::system_error&) {
        work(); // no thread to be had: the windows wait
        return;
    }
    while (done.wait_for(TurnInterval) != std::future_status::ready) {
        if (poll)
            poll();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    done.get();
}

} // namespace nelbo
