#pragma once
// Memory for binding large tables, made ready while the windows are idle.

namespace nelbo {

// Keeps blocks of up to some megabytes on the program thread's heap rather than mapping each
// afresh, and grows and touches that heap a step per idle turn. Call once, on the program's
// thread, when the main window is made; later calls do nothing.
void PrepareBindMemory();

} // namespace nelbo
