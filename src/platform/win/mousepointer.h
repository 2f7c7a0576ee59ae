#pragma once
// The hourglass pointer for the life of a scope.

namespace nelbo {

class MousePointerGuard {
public:
    MousePointerGuard();
    ~MousePointerGuard();
    MousePointerGuard(const MousePointerGuard&) = delete;
    MousePointerGuard& operator=(const MousePointerGuard&) = delete;

    // Puts the normal pointer back at once, as the error box does.
    static void restoreAll();
};

} // namespace nelbo
