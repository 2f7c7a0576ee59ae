#pragma once
// How the program waits for a query that runs in the background (platform/jet/backgroundquery.h):
// one that ends within a frame or two is simply waited for; a longer one shows its work on the
// status line with the share done where it is known, and the status bar's Stop key (or Esc)
// stops it, while the windows keep drawing (stopshow.h).

namespace nelbo {

// Installs the above as the data layer's query waiter.
void InstallQueryWaiter();

// How long a query runs before it shows (40 ms). Tests set 0: every query shows, and window
// events run once before it may end.
void SetQueryShowDelay(int ms);

} // namespace nelbo
