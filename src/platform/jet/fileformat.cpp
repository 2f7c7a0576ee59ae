/*
 * Decides from a database file's first 64 bytes and its length whether it is SQLite, Jet3 or Jet4.
 * For Jet it also gives the page size. When the file cannot be used, `problem` carries the reason.
 * probeDatabaseFile only opens and reads the file; probeDatabaseBytes does all of the judging.
 */
#include "platform/jet/fileformat.h"

#include <QFile>

namespace nelbo::jet {

FileProbe probeDatabaseBytes(const QByteArray& head, qint64 length)
{
    FileProbe probe;
    static const QByteArray sqliteMagic("SQLite format 3\0", 16);
    if (head.startsWith(sqliteMagic)) {
        probe.format = FileFormat::SQLite;
        return probe;
    }
    static const QByteArray jetMagic("\x00\x01\x00\x00", 4);
    // The head must hold at least 0x15 bytes so that the version byte read at 0x14 exists; a
    // shorter head counts as not a database at all.
    const bool jet = head.size() >= 0x15 && head.startsWith(jetMagic) &&
                     (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB");
    if (!jet) {
        probe.problem = QStringLiteral("is not a database in a format this program reads");
        return probe;
    }
    const int version = static_cast<unsigned char>(head.at(0x14));
    // Zero gives Jet3 with 2048-byte pages, and any other value gives Jet4 with 4096-byte pages,
    // before the version limit below is checked.
    probe.format = version == 0 ? FileFormat::Jet3 : FileFormat::Jet4;
    probe.pageSize = version == 0 ? 2048 : 4096;
    if (version > 6)
        probe.problem = QStringLiteral("is a database of an unknown version (%1)").arg(version);
    // Jet files are whole pages: the definition page, the catalogue and at least one more.
    else if (length < 3 * probe.pageSize || length % probe.pageSize != 0)
        probe.problem = QStringLiteral("is damaged or incomplete (%1 bytes)").arg(length);
    return probe;
}

FileProbe probeDatabaseFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        FileProbe probe;
        probe.problem = QStringLiteral("cannot be read (%1)").arg(file.errorString());
        return probe;
    }
    return probeDatabaseBytes(file.read(64), file.size());
}

} // namespace nelbo::jet
