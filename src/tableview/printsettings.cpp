#include "tableview/printsettings.h"

#include "platform/win/runtime.h"
#include "platform/win/settings.h"
#include "shell/mainsettings.h"

namespace nelbo {

namespace {

const QString PrtInfo = QStringLiteral("PrtInfo");

long stored(const char* key, long defaultValue)
{
    bool ok = false;
    const double value = GetSetting(ProgramTitle(), PrtInfo, QLatin1String(key)).trimmed().toDouble(&ok);
    return ok ? static_cast<long>(roundHalfEven(value)) : defaultValue;
}

void store(const char* key, long value)
{
    SaveSetting(ProgramTitle(), PrtInfo, QLatin1String(key), QString::number(value));
}

} // namespace

PrintSettings ReadPrintSettings()
{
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
    store("MarginTop", s.MarginTop);
    store("MarginBottom", s.MarginBottom);
    store("MarginLeft", s.MarginLeft);
    store("MarginRight", s.MarginRight);
    store("PageOrientation", s.PageOrientation);
    store("PageSize", s.PageSize);
}

} // namespace nelbo
