/*
 * Starts programs through QProcess without a shell, and opens the CD tray by running eject.
 */
#include "platform/win/programs.h"

#include "platform/win/drives.h"

#include <QProcess>
#include <QStandardPaths>

namespace nelbo {

bool StartProgram(const QString& program, const QStringList& args, const QString& workingDir)
{
    return !program.isEmpty() && QProcess::startDetached(program, args, workingDir);
}

void OpenCdDoor(const QString& dataRoot)
{
    const QString eject = QStandardPaths::findExecutable(QStringLiteral("eject"));
    if (eject.isEmpty())
        return;
    QStringList args;
    // Without a device argument eject acts on its default drive; a device is passed only when the
    // volume is known, is a CD-ROM and names a device.
    if (!dataRoot.isEmpty())
        if (const auto volume = VolumeOf(dataRoot); volume && DriveKind(volume->fsType) == DriveType::CdRom
                                                    && !volume->device.isEmpty())
            args << volume->device;
    StartProgram(eject, args);
}

} // namespace nelbo
