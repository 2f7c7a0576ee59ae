#pragma once
// A scope shared by the export object's copies.

#include "export/ivrasave.h"

namespace nelbo {

// Raises FileEnd when the row copy ends, however it ends, so that a progress bar shown from
// FileStart or the first FileProgress is always hidden again.
class FileEndGuard {
public:
    explicit FileEndGuard(ivrasave& save) : m_save(save) {}
    ~FileEndGuard() { emit m_save.FileEnd(); }
    FileEndGuard(const FileEndGuard&) = delete;
    FileEndGuard& operator=(const FileEndGuard&) = delete;

private:
    ivrasave& m_save;
};

} // namespace nelbo
