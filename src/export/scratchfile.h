#pragma once
// A file that a save writes first in a private folder of its own under the temporary folder
// and then copies into place in one step, so that a failed or aborted save leaves an existing
// file at the target as it was. The folder goes with the object; a killed save's folder is
// removed at the next start (unfinishedsaves.h).
//
// The scratch path never holds the user's folder, so nothing the user names reaches a
// connection text.

#include "platform/win/targetfile.h"
#include "platform/win/writeprogress.h"

#include <QString>
#include <QTemporaryDir>

namespace nelbo {

class ScratchFile {
public:
    // Throws VbError 75 when the temporary folder cannot be written.
    explicit ScratchFile(const QString& name);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    QString path() const { return m_folder.filePath(m_name); }
    QString folder() const { return m_folder.path(); }
    // Copies the file to target, replacing a file there in one step (a read-only one only when
    // replaceReadOnly is set); throws VbError when the target cannot be written. `progress`
    // follows the copy a few times a second and may stop it (UserInterrupt), leaving the target
    // as it was. Once the target is in place, the scratch file is removed.
    void commitTo(const QString& target, bool replaceReadOnly, const WriteProgress& progress = {}) const;

private:
    QTemporaryDir m_folder;
    QString m_name;
};

} // namespace nelbo
