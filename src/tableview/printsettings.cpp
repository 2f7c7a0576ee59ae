/*
 * Reads and writes the grid windows' print settings under the program's title, in the section
 * PrtInfo. Each field is read with its struct default as the fallback and written back as a
 * decimal text.
 */
#include "tableview/printsettings.h"

#include "platform/win/runtime.h"
#include "platform/win/settings.h"
#include "shell/mainsettings.h"

namespace nelbo {

namespace {

const QString PrtInfo = QStringLiteral("PrtInfo");

// value_or hands back defaultValue when the setting yields no whole number, so a missing or
// unreadable entry leaves the field at its default.
long stored(const char* key, long defaultValue)
{
    return GetWholeNumberSetting(ProgramTitle(), PrtInfo, QLatin1String(key), defaultValue).value_or(defaultValue);
}

} // namespace

PrintSettings ReadPrintSettings()
{
    // A fresh PrintSettings carries the defaults that each read passes as its fallback: with no
    // stored MarginTop the field keeps DefaultMarginTwips.
    PrintSettings s;
    s.MarginTop = stored("MarginTop", s.MarginTop);
    s.MarginBottom = stored("MarginBottom", s.MarginBottom);
    s.MarginLeft = stored("MarginLeft", s.MarginLeft);
    s.MarginRight = stored("MarginRight", s.MarginRight);
    s.PageOrientation = static_cast<short>(stored("PageOrientation", s.PageOrientation));
    s.PageSize = static_cast<short>(stored("PageSize", s.PageSize));
    return s;
}

void WritePrintSettings(const PrintSettings& s)
{
    SaveSettings(ProgramTitle(), PrtInfo,
                 {{QStringLiteral("MarginTop"), QString::number(s.MarginTop)},
                  {QStringLiteral("MarginBottom"), QString::number(s.MarginBottom)},
                  {QStringLiteral("MarginLeft"), QString::number(s.MarginLeft)},
                  {QStringLiteral("MarginRight"), QString::number(s.MarginRight)},
                  {QStringLiteral("PageOrientation"), QString::number(s.PageOrientation)},
                  {QStringLiteral("PageSize"), QString::number(s.PageSize)}});
}

} // namespace nelbo
