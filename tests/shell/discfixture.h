#pragma once
// A private copy of the sample disc for start-up tests: tests damage or change files of the
// Auxil folder, so each test works on its own copy of the marker, Auxil and Help, with the
// disc's Data folder linked in. The copy lies below a stand-in volume in the
// folder that a keyword probes ("Nelbo02/", "ZurazERA/", or the root).

#include "platform/win/drives.h"
#include "shell/folderrules.h"
#include "shellalone.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace nelbo::test {

class DiscCopy {
public:
    // installDir: where below the stand-in volume the disc lies, "" for its root.
    // fsType: the stand-in volume's file system ("iso9660" makes it a CD-ROM).
    // source: the disc copied, the sample disc of this run unless given.
    explicit DiscCopy(const QString& installDir = {}, const QString& fsType = QStringLiteral("ext4"),
                      const QString& source = sampleDisc())
    {
        if (source.isEmpty() || !QFileInfo::exists(source + QStringLiteral("/Nelbo02.txt")))
            return;
        m_root = m_folder.path() + QStringLiteral("/volume/");
        m_dataRoot = m_root + installDir;
        QDir().mkpath(m_dataRoot);
        QFile::copy(source + QStringLiteral("/Nelbo02.txt"), m_dataRoot + QStringLiteral("Nelbo02.txt"));
        copyFolder(source + QStringLiteral("/Auxil"), m_dataRoot + QStringLiteral("Auxil"));
        copyFolder(source + QStringLiteral("/Help"), m_dataRoot + QStringLiteral("Help"));
        QFile::link(source + QStringLiteral("/Data"), m_dataRoot + QStringLiteral("Data"));
        m_ready = true;
        const QList<Volume> volumes{Volume{m_root, fsType, qint64(1) << 34, {}}};
        setVolumeSource([volumes] { return volumes; });
    }
    ~DiscCopy() { setVolumeSource({}); }

    bool ready() const { return m_ready; }
    QString volumeRoot() const { return m_root; }
    // The folder that holds the marker, ending with "/".
    QString dataRoot() const { return m_dataRoot; }

    // Starts as the executable `exe` in the data root with the command line.
    void startAs(const QString& exe, const QString& commandLine) const
    {
        QStringList arguments{m_dataRoot + exe};
        if (!commandLine.isEmpty())
            arguments << commandLine;
        TakeProgramArguments(arguments, m_dataRoot);
    }

private:
    TempFolder m_folder;
    QString m_root;
    QString m_dataRoot;
    bool m_ready = false;
};

// The program named `title` with the shell's hooks (InstallShellAlone), about to start as the
// executable `exe` with "MAX" on a fresh copy of the disc; none when the build has not made the
// disc. The main window is for the caller to load.
inline std::unique_ptr<DiscCopy> startOnDiscCopy(const QString& title, const QString& exe)
{
    QCoreApplication::setApplicationName(title);
    InstallShellAlone();
    auto disc = std::make_unique<DiscCopy>();
    if (!disc->ready())
        return {};
    disc->startAs(exe, QStringLiteral("MAX"));
    return disc;
}

} // namespace nelbo::test
