#pragma once
// What a save writes before its file is complete (a scratch file beside the target, a scratch
// folder in the temporary folder) is listed while it exists, in a small record of this process
// under the user's cache folder. A save that is killed leaves its scratch behind; the next
// start removes what processes that no longer run have listed.

#include <QString>

namespace nelbo {

// Lists a scratch file or folder of this process; Forget when it is gone or has become the
// target. Best effort: a record that cannot be written only loses the cleanup.
void RememberScratch(const QString& path);
void ForgetScratch(const QString& path);
// Removes a scratch file or folder of this process and forgets it, letting no window event run
// meanwhile: a save gives its scratch up as it fails, often while its error unwinds.
void GiveUpScratch(const QString& path);

// The name of a scratch folder in the temporary folder: "nelbo-save-" and this process's id.
QString ScratchFolderPrefix();

// Removes the listed scratch of processes that no longer run, and the scratch folders such
// processes left in tempFolder. Run once at start.
void RemoveAbandonedScratch(const QString& tempFolder);

} // namespace nelbo
