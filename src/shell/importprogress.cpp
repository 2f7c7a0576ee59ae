#include "shell/importprogress.h"

#include "platform/jet/importhooks.h"
#include "shell/stopshow.h"

#include <QFileInfo>

namespace nelbo {

void InstallImportProgress()
{
    // The file being read, for the status line; a reading inside another keeps the first name.
    static QString reading;
    static int depth = 0;
    jet::ImportHooks& hooks = jet::importHooks();
    hooks.started = [](const QString& path) {
        if (depth++ == 0)
            reading = QFileInfo(path).fileName();
        StopShowStart(QStringLiteral("Stop reading the file (Esc)"));
    };
    hooks.progress = [](int percent) {
        return StopShowProgress(percent, QStringLiteral("Reading %1: %2% of its pages").arg(reading).arg(percent));
    };
    hooks.ended = [] {
        if (depth > 0)
            --depth;
        StopShowEnd();
    };
}

} // namespace nelbo
