#pragma once
// Whether the computer is on line, asked before opening pages on the web.

namespace nelbo {

// The system's network reachability where a backend reports it; otherwise whether some
// interface other than loopback is up, running and has an address. Returns within about a second.
bool IsOnline();

} // namespace nelbo
