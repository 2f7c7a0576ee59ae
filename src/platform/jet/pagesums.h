#pragma once
// Each page of a cache file carries a sum of its bytes (CRC-32C, crc32c.h) in its last 4, room
// that SQLite leaves free in every page of such a file: the sum is written with the page and
// checked whenever the page is read from the file, or fetched through the system's map of it.
// A page changed on the disk behind SQLite's back (a failing disk, a stray write, the file's
// times put back) then fails its read with SQLITE_IOERR_DATA, which the layer takes as a damaged
// cache (sqlite.h), where SQLite alone would often give other rows without a word; every change
// of one bit, of one byte, or of bits within 32 of each other is found. Pages read in order are
// read many at a time (a table read whole costs less than it would unchecked). Every other file
// is read and written as SQLite does.

struct sqlite3;

namespace nelbo::jet {

// The bytes at the end of a cache page that hold its sum.
inline constexpr int kPageSumBytes = 4;

// Whether the cache page of `size` bytes is as it was written: its bytes agree with its sum.
bool pageSumHolds(const void* page, int size);

// Puts the checking in front of SQLite's own file access, for every database opened from then
// on in this process; before the first open of a cache file, and as often as wanted.
void checkCachePages();

// Has the new, empty database leave room for the sums; before anything is written to it.
void keepPageSums(sqlite3* db);

} // namespace nelbo::jet
