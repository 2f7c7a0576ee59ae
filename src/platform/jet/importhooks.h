#pragma once
// Calls from the Jet import up into the program. The first open of a Jet file reads every page
// of it into the cache, which takes seconds for a large file; the shell installs hooks that
// show how far it has got and keep the windows answering, and tests install their own. Unlike
// the program's other hooks these are optional: the data layer also serves the disc builder,
// benchmarks and tests, which show no progress, so with nothing installed an import runs to
// its end without showing anything.

#include <QString>
#include <functional>

namespace nelbo::jet {

struct ImportHooks {
    // The import of a Jet file begins.
    std::function<void(const QString& jetPath)> started;
    // Called many times a second while it runs, with the share of the file's pages read so
    // far (0 to 100). Answering false stops the import.
    std::function<bool(int percent)> progress;
    // The import has ended, whether done, failed or stopped.
    std::function<void()> ended;
};

// The installed hooks; assign members to install.
ImportHooks& importHooks();

} // namespace nelbo::jet
