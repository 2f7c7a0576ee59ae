#pragma once
// The size of the program-wide font of grids, trees and lists, for code that comes before the
// main window that holds the font.

#include <functional>

namespace nelbo {

// The size of the program-wide font where the settings give none.
constexpr int DefaultFontSize = 10;

// Reads the font's size in points; the main window installs it.
inline std::function<double()> ProgramFontReader;

// The program-wide font's size in points; the default size while there is no main window.
inline double ProgramFontPoints()
{
    return ProgramFontReader ? ProgramFontReader() : double(DefaultFontSize);
}

} // namespace nelbo
