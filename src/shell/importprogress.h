#pragma once
// What the program shows while a Jet file is read into the cache on its first open: the status
// line names the file with the share of its pages read so far, the progress bar follows it,
// and the status bar's Stop key (or Esc) stops the reading (stopshow.h).

namespace nelbo {

// Installs the above as the data layer's import hooks.
void InstallImportProgress();

} // namespace nelbo
