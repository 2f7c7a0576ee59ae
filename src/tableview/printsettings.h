#pragma once
// The page margins (twips), orientation (1 portrait, 2 landscape) and paper size (1 Letter)
// that every grid window prints with, kept in the settings section "PrtInfo" between runs.

#include <QString>

namespace nelbo {

struct PrintSettings {
    long MarginTop = 720;
    long MarginBottom = 720;
    long MarginLeft = 720;
    long MarginRight = 720;
    short PageOrientation = 1;
    short PageSize = 1;
};

// The stored settings; an absent value, or one that is not a number, takes its default.
PrintSettings ReadPrintSettings();
// Stores the settings as decimal texts.
void WritePrintSettings(const PrintSettings& settings);

} // namespace nelbo
