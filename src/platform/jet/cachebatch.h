#pragma once
// Reading several Jet files into the cache side by side, as many at once as there are cores
// for and the largest file leaves time for, so that a start that finds none of its files cached (a new user's first) does not wait
// for them one after another.

#include <QStringList>
#include <functional>

namespace nelbo::jet {

// Makes the cache files of those of the files that are Jet files and have no sound one, as
// jetCacheFile does, with up to `readers` reading programs at once (one for each core when 0),
// each reading its share of the files one after another: no more of them than it takes for no
// share to cost more than the largest file. Nothing is reported here: a file
// that cannot be read or cached is passed over and left for its first open, which reads it
// again and says why. The import hooks hear of the whole as of one import, named by the first
// file read, on the calling thread; a stop ends it, and each file whose cache file it has not
// made is read when it is first opened. Each cache file made serves this process at once, from
// its partial file; it is put in place, and recorded as sound, later (cacheplacing.h). `served`,
// when given, is told of each file served, as soon as it is, on a thread of the batch's: what
// needs that file may start on it while the others are still read.
void prepareJetCaches(const QStringList& jetPaths, int readers = 0,
                      const std::function<void(const QString&)>& served = {});

} // namespace nelbo::jet
