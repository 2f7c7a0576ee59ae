#pragma once
// What the program shows while a Jet file is read into the cache on its first open: the status
// line names the file with the share of its pages read so far, the progress bar follows it,
// and a Stop key beside the bar (or Esc) stops the reading. The windows keep painting; other
// input is set aside until the reading ends, as under a modal dialog, so that nothing starts
// while a window is still being opened.

class QToolButton;

namespace nelbo {

// Installs the above as the data layer's import hooks.
void InstallImportProgress();

// The status bar's Stop key for the reading; nullptr until a reading has shown it.
QToolButton* ImportStopKey();

} // namespace nelbo
