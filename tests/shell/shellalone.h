#pragma once
// The shell's own hooks for a test that starts the main window. Start-up loads the stored table
// preferences through the preferences window, which lives in a later folder: unless the test
// has installed the program's windows, it loads none.

#include "shell/childwindows.h"
#include "shell/statusline.h"

namespace nelbo::test {

inline void InstallShellAlone()
{
    InstallShellHooks();
    if (!childWindows().loadPreferences.installed())
        childWindows().loadPreferences = [] {};
}

} // namespace nelbo::test
