#pragma once
// Work on databases that must stay as they are (the files of a disc): links recorded outside
// the database that holds them, and compaction into another file.

#include <QString>

namespace nelbo::jet {

// As LinkTable (catalog.h), but the link is kept outside the holder, in the user's store of
// links (links.h), and the holder is only read. Throws 3012 when the name is taken.
void LinkTableOutside(const QString& holderPath, const QString& table, const QString& sourcePath);

// Compacts `source` into `target` through `scratchPath` (removed first when there), putting the
// compacted file in place in one step, so that a failure at any step leaves `target` as it was.
// The source is only read; source and target may be the same file.
void CompactInto(const QString& source, const QString& target, const QString& scratchPath);
// The same for a work file that is made again whenever it is lost: nothing is synced to the
// disk, the system writing it in its own time.
void CompactIntoWorkFile(const QString& source, const QString& target, const QString& scratchPath);

} // namespace nelbo::jet
