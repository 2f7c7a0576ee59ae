#pragma once
// A file that a save writes beside its target under a scratch name and that takes the
// target's place in one step (a rename) only once it is complete, so that a failed, stopped
// or killed save never leaves a half-written file where the old one was. The scratch name is
// listed as unfinished while it exists (unfinishedsaves.h). Failures throw VbError with the
// system's reason ("No space left on device").

#include "platform/win/vberror.h"

#include <QString>

namespace nelbo {

// The error of a file that cannot be written (75), with the system's reason.
VbError fileWriteError(const QString& path, const QString& reason);

// The most bytes a file name in the folder may have (255 where the system does not say).
int LongestFileName(const QString& folder);

// The path of a scratch file beside target: "." + the target's name + middle + ending, the
// name cut short (at a character's end) where the whole would be longer than the folder
// allows, so that any name the folder takes has room for its scratch file.
QString ScratchPathBeside(const QString& target, const QString& middle, const QString& ending);

// Makes a file that was written and closed whole on disk, so that a rename over an older file
// cannot leave a short one after a crash; returns 0 or the system's error number.
int SyncFileToDisk(const QString& path);

// What kept a written file from taking its target's place: the system's error number of the
// sync or of the rename (both 0 when it took its place).
struct ReplaceFailure {
    int sync = 0;
    int rename = 0;
    explicit operator bool() const { return sync != 0 || rename != 0; }
};

// The one way a file written aside (closed, beside its target) takes the target's place: made
// whole on disk, given the target's permissions when there is one, then renamed over it in one
// step, so that a crash leaves the old file or the new one, never a short one. On a failure the
// target is as it was and the written file stays for the caller to remove.
ReplaceFailure ReplaceWithWrittenFile(const QString& written, const QString& target);

class TargetFile {
public:
    enum ReadOnlyTarget { KeepReadOnly, ReplaceReadOnly };

    // Starts the scratch file. Throws 76 when the folder is missing, 70 when the target is a
    // read-only file (unless it may be replaced) or a folder, 75 when the folder cannot be
    // written or the name is longer than it allows.
    explicit TargetFile(const QString& target, ReadOnlyTarget readOnly = KeepReadOnly);
    // Gives the scratch file up unless it was committed.
    ~TargetFile();
    TargetFile(const TargetFile&) = delete;
    TargetFile& operator=(const TargetFile&) = delete;

    QString target() const { return m_target; }
    QString scratchPath() const { return m_scratch; }

    // Appends bytes; throws 75 when they cannot be written.
    void write(const QByteArray& bytes);
    // Writes the bytes at a place already written (a header completed at the end).
    void writeAt(qint64 offset, const QByteArray& bytes);
    qint64 size() const { return m_size; }
    // Makes the file whole on disk and puts it in the target's place, with the target's
    // permissions when there was one; throws 75 when that fails (the target stays as it was).
    void commit();
    // Removes the scratch file; the target stays as it was.
    void discard();

private:
    [[noreturn]] void fail(int error);
    void writeAll(qint64 offset, const QByteArray& bytes);

    QString m_target;
    QString m_scratch;
    int m_fd = -1;
    qint64 m_size = 0;
    qint64 m_started = 0; // bytes the disk has been set writing
    bool m_done = false;
};

} // namespace nelbo
