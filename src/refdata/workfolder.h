#pragma once
// Where the program keeps what it makes from one disc: the program never writes into the data
// location, which is often a CD, a DVD or a read-only share.

#include <QString>

namespace nelbo {

// The per-user folder (ending with "/") of the disc whose auxiliary folder is AuxilPath, keyed
// by that folder's true path; the same after the disc has gone away. Made when missing.
QString DiscWorkFolder();

// The quick-report work database: the compacted copy of the disc's QuickRpt.mdb that the
// report fillers write into.
QString QuickRptWorkFile();

} // namespace nelbo
