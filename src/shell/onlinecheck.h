#pragma once
// Help > Check online: starting the updater program, after the availability prompt has
// explained the step, and opening the programme's home page and the PDF reader's download
// page in the user's web browser. Both addresses are settings of the installation.

#include "platform/win/network.h"

#include <QString>

#include <functional>

namespace nelbo {

// What the system reports of the connection to the internet; tests install their own.
inline std::function<bool()> ConnectionState = IsOnline;

// True when the system reports a connection to the internet.
bool CheckConnection();

// The updater's one argument: the program's folders joined by commas; the software update
// adds the program's Help/Update folder (without a closing "/").
QString UpdaterArgument(bool software);

// The updater to run: the program folder's "Nelbo02Update.exe" (start-up copies a newer one
// there from the disc) when that is an ordinary executable file, not a link; empty otherwise.
QString UpdaterProgram();

// The web addresses: section "Settings", keys "HomePageURL" and "ReaderURL".
QString HomePageAddress();
QString ReaderAddress();

} // namespace nelbo
