#pragma once
// The cache files that side-by-side reading makes (cachebatch.h) serve this process from their
// partial files as soon as they are read. Making each whole on the disk and giving it its name,
// which may wait long on a disk busy with another's writes, and then recording it as sound, is
// done here, on a thread of its own: no start waits for it, and nothing trusts a file before it.

#include "platform/jet/jetcache.h"

namespace nelbo::jet {

// Puts the served partial file of the plan in place (finishJetCacheFile's disk steps), later.
void placeInBackground(const CacheFilePlan& plan);

// While one lives, nothing is put in place: a file's sync writes its folder too, and finding
// a name in a folder waits while the folder is written, which a busy disk makes long. Side-by-side
// reading holds the placing while its readers make their files there.
class PlacingHeld {
public:
    PlacingHeld();
    ~PlacingHeld();
    PlacingHeld(const PlacingHeld&) = delete;
    PlacingHeld& operator=(const PlacingHeld&) = delete;
};

// Waits until each file handed over is in place, or could not be put there (it is read again
// at the next start), and drops the partial names that served them: called once nothing of
// this process reads them under those names (the dictionaries closed), and at the end.
void settleCacheFiles();

} // namespace nelbo::jet
