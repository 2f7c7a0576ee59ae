/*
 * Reads and writes the seven display flags of PreferencesState in the "Prefs" section under the
 * program title. Both directions walk one table of key, member and default, so the keys and their
 * order stay the same in both.
 */
#include "tableview/displayprefs.h"

#include "platform/win/settings.h"
#include "shell/mainsettings.h"

#include <array>

namespace nelbo {

namespace {

const QString Prefs = QStringLiteral("Prefs");

struct FlagDef {
    const char* key;
    // A pointer to member, so one loop reads or assigns whichever flag the row names.
    short PreferencesState::*flag;
    short defaultValue;
};

// In the order in which the flags are read, stored and shown.
const std::array<FlagDef, 7> Flags{{
    {"Format", &PreferencesState::FormatFlag, 1},
    {"ShowRow", &PreferencesState::ShowRowFlag, 0},
    {"ToolTips", &PreferencesState::ToolTipsFlag, 1},
    {"MergeCol", &PreferencesState::MergeColFlag, 0},
    {"GreenLine", &PreferencesState::GreenLineFlag, 0},
    {"GridLine", &PreferencesState::GridLineFlag, 0},
    {"Layout", &PreferencesState::LayoutFlag, 1},
}};

} // namespace

void GetFlags(PreferencesState& prefs)
{
    for (const FlagDef& def : Flags) {
        const QString stored = GetSetting(ProgramTitle(), Prefs, QLatin1String(def.key), QString::number(def.defaultValue));
        bool ok = false;
        // Any whole number is kept as it is, "5" included; text such as "yes", or an empty value,
        // takes the row's default.
        const int value = stored.trimmed().toInt(&ok);
        prefs.*def.flag = ok ? static_cast<short>(value) : def.defaultValue;
    }
}

void SetFlags(const PreferencesState& prefs)
{
    QList<QPair<QString, QString>> values;
    for (const FlagDef& def : Flags)
        values.append({QLatin1String(def.key), QString::number(prefs.*def.flag)});
    SaveSettings(ProgramTitle(), Prefs, values);
}

} // namespace nelbo
