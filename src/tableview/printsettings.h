#pragma once
// The page margins (twips), orientation (1 portrait, 2 landscape) and paper size (1 Letter)
// that every grid window prints with, kept in the settings section "PrtInfo" between runs.

#include "platform/grid/printinfo.h"

#include <QString>

namespace nelbo {

struct PrintSettings {
    long MarginTop = DefaultMarginTwips;
    long MarginBottom = DefaultMarginTwips;
    long MarginLeft = DefaultMarginTwips;
    long MarginRight = DefaultMarginTwips;
    short PageOrientation = DefaultPageOrientation;
    short PageSize = DefaultPageSize;
};

// The stored settings; an absent value, or one that is not a number, takes its default.
PrintSettings ReadPrintSettings();
// Stores the settings as decimal texts.
void WritePrintSettings(const PrintSettings& settings);

} // namespace nelbo
