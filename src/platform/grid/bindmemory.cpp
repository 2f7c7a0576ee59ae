#include "platform/grid/bindmemory.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <memory>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace nelbo {

namespace {

constexpr int OneMB = 1024 * 1024;
// Binding a million rows gives the grid's row header an entry a row, 8 MB in one block. glibc
// maps a block that large anew and the program's thread then faults it in page by page, all in
// the turn that binds: tens of milliseconds. Blocks below this size come from the heap instead,
// and the heap is touched ahead once, so that the first large bind finds it ready.
constexpr int HeapBlockLimit = 16 * OneMB;
// Free heap kept rather than given back: the touched reserve and a block freed when a table closes.
constexpr int HeapKeptFree = 2 * HeapBlockLimit;
// Room for the row header's block and what the bind makes beside it; below the limit, or the
// reserve itself would be mapped and given back.
constexpr int ReserveBytes = 12 * OneMB;
constexpr int TouchStep = OneMB;

} // namespace

void PrepareBindMemory()
{
#ifdef __GLIBC__
    static bool started = false;
    if (started)
        return;
    started = true;
    if (mallopt(M_MMAP_THRESHOLD, HeapBlockLimit) != 1 || mallopt(M_TRIM_THRESHOLD, HeapKeptFree) != 1)
        return; // an allocator that does not take these (a sanitizer's) keeps its own ways
    // Freed when touched, or with the timer if the program ends first.
    std::shared_ptr<char> reserve(static_cast<char*>(std::malloc(ReserveBytes)), std::free);
    if (!reserve)
        return;
    auto* stepper = new QTimer(QCoreApplication::instance());
    QObject::connect(stepper, &QTimer::timeout, stepper, [stepper, reserve, touched = 0]() mutable {
        explicit_bzero(reserve.get() + touched, TouchStep);
        touched += TouchStep;
        if (touched < ReserveBytes)
            return;
        reserve.reset(); // stays on the heap, touched, for the next large block
        stepper->stop(); // a nested event loop may run before the deletion does
        stepper->deleteLater();
    });
    stepper->start(0);
#endif
}

} // namespace nelbo
