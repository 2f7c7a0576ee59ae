#pragma once
// The Esc key of a child window: pressed in the window or in any of its controls, it closes
// the window. A drop-down list or menu open over the window takes its own Esc first, and an
// Esc while a job runs or just after it ends only stops the job (runningjob.h).

#include <functional>

class QWidget;

namespace nelbo {

// Esc pressed in the window or in any of its controls runs `close`; the window sees the key
// before its controls do.
void CloseOnEscape(QWidget* window, std::function<void()> close);

} // namespace nelbo
