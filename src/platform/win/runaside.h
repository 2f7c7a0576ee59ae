#pragma once
// File-system work that may wait on the disk (a sync, a rename, removing a large file or
// folder, a copy) done off the program's main thread, so that the windows keep painting and
// their timers keep running meanwhile.

#include <functional>

namespace nelbo {

// Runs `work` on a thread of its own and returns once it has ended, rethrowing what it threw.
// Meanwhile, every few milliseconds, the main thread calls `poll` when there is one (to tell
// progress) and lets pending events other than the user's input run (input waits until the
// work has ended, so that nothing starts meanwhile). Called off the main thread, without an
// application, or while events are held, it runs `work` in place.
void RunAside(const std::function<void()>& work, const std::function<void()>& poll = {});

// While one lives, RunAside on this thread lets no event run. Clean-up that may run as an
// exception unwinds (a file given up) holds them: an event's handler that failed there could
// not be reported, and its error, leaving a destructor, would end the program.
class EventsHeld {
public:
    EventsHeld();
    ~EventsHeld();
    EventsHeld(const EventsHeld&) = delete;
    EventsHeld& operator=(const EventsHeld&) = delete;
};

} // namespace nelbo
