#pragma once
// The font size that the trees give their nodes: the size of the main window's shared
// font, rounded to a whole number with halves to the even one.

#include <functional>

namespace nelbo {

// The size of frmMain.GlobalFont. The shell points it at the main window's font at
// start-up; until then it gives the settings' default size.
inline std::function<double()> GlobalFontSize = [] { return 10.0; };

int TreeFontSize();

} // namespace nelbo
