#pragma once
// The windows were designed in the Windows dialog font "MS Sans Serif". Where it is missing,
// the system's fallback is a wide face whose texts no longer fit the designed places of
// buttons, labels and grid columns, so the name is mapped to a face of about the same widths.

namespace nelbo {

// Registers the stand-in faces once for the whole program; safe to call again.
void InstallFontSubstitutes();

} // namespace nelbo
