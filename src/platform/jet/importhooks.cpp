/*
 * Keeps the process's one set of import hooks, which starts with none installed.
 */
#include "platform/jet/importhooks.h"

namespace nelbo::jet {

ImportHooks& importHooks()
{
    // Built at the first call, even when several threads make that call at once.
    static ImportHooks hooks;
    return hooks;
}

} // namespace nelbo::jet
