#pragma once
// Database files that passed SQLite's check of their whole content, as they were then: a file
// is read through for the check once, not at every start, while it stays as it was checked.
// The record lives in the cache folder, one line a file.

#include <QString>

namespace nelbo::jet {

// True when the file is as it was when it last passed the check.
bool checkedAsIs(const QString& file);

// Records that the file passed the check as it is now; forgets it when `passed` is false.
void recordChecked(const QString& file, bool passed = true);

} // namespace nelbo::jet
