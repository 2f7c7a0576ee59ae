#include "refdata/homefolder.h"

#include "platform/win/dialogs.h"
#include "platform/win/files.h"

#include <QDir>
#include <QStandardPaths>

namespace nelbo {

namespace {

// Empty until a folder is found full.
QString& fullText()
{
    static QString text;
    return text;
}

} // namespace

bool ReportedHomeFull()
{
    if (!fullText().isEmpty())
        return true;
    for (const auto location : {QStandardPaths::GenericDataLocation, QStandardPaths::GenericCacheLocation}) {
        const QString folder = QStandardPaths::writableLocation(location) + QStringLiteral("/nelbo02");
        if (const QString reason = DiskFullReason(folder); !reason.isEmpty()) {
            fullText() = QStringLiteral("Your home folder is full: %1 cannot be written (%2).")
                             .arg(QDir::toNativeSeparators(folder), reason);
            MsgBox(fullText() + QStringLiteral("\r\n\r\nThe program goes on without what it keeps there, and settings "
                                               "changed in this run may not be kept; what needs it will say "
                                               "so when you use it."),
                   vbOKOnly + vbExclamation, QStringLiteral("Home folder full"));
            return true;
        }
    }
    return false;
}

QString HomeFullText()
{
    return fullText();
}

void ForgetHomeFull()
{
    fullText().clear();
}

} // namespace nelbo
