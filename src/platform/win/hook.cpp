/*
 * Reports a call to an uninstalled hook: fatal in debug builds and test runs, otherwise a warning.
 */
#include "platform/win/hook.h"

#include <QtGlobal>

namespace nelbo {

namespace {

bool strict()
{
#ifndef NDEBUG
    return true;
#else
    // Read once, on the first call.
    static const bool testRun = qEnvironmentVariableIsSet("NELBO_TEST");
    return testRun;
#endif
}

} // namespace

void HookMissing(const char* name)
{
    if (strict())
        qFatal("The hook %s was called but never installed", name);
    qWarning("The hook %s was called but never installed; the call does nothing", name);
}

} // namespace nelbo
