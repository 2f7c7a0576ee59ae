#pragma once
// Starting other programs: no shell ever comes between, so no text taken from data can
// turn into a command.

#include <QString>
#include <QStringList>

namespace nelbo {

// Starts program with args in workingDir, detached; false when it could not start.
bool StartProgram(const QString& program, const QStringList& args = {}, const QString& workingDir = {});

// Opens the CD tray with the system's eject command: the device of the volume holding dataRoot
// when that is a CD-ROM, the default drive otherwise. Nothing happens where eject is missing.
void OpenCdDoor(const QString& dataRoot = {});

} // namespace nelbo
