/*
 * Maps geography level codes and nationwide pattern codes to node captions and back, using two
 * fixed tables. The reverse lookups compare captions in upper case. NationwideTag turns a
 * nationwide caption into a geography id built from the parent's tag and the entry's type number.
 * CountyListPrefix picks the wording of a state's county pattern.
 */
#include "trees/geonaics.h"

#include "platform/tree/treenode.h"
#include "trees/treeload.h"

namespace nelbo {

namespace {

struct LevelName {
    const char* code;
    const char* caption;
};

constexpr LevelName levelNames[] = {
    {"2", "States"},
    {"3", "Counties"},
    {"4", "Consolidated Cities"},
    {"5", "Places"},
    {"6", "Metropolitan Areas and Components"},
    {"7", "Regions (Construction Only)"},
};

struct Nationwide {
    const char* code;
    const char* caption;
    int geoTypeNo; // the code 6 and its type 89 differ: 89 names metro and micro areas together
};

constexpr Nationwide nationwide[] = {
    {"2", "All States Nationwide", 2},
    {"3", "All Counties Nationwide", 3},
    {"4", "All Consolidated Cities Nationwide", 4},
    {"6", "All Metropolitan Areas Nationwide", 89},
};

} // namespace

QString GeoLevelName(const QString& code)
{
    for (const LevelName& level : levelNames)
        if (code == QLatin1String(level.code))
            return QString::fromLatin1(level.caption);
    return {};
}

QString GeoLevelCode(const TreeNode* node)
{
    // Because both sides are upper-cased, "states" and "STATES" both give "2".
    const QString caption = node->Text().toUpper();
    for (const LevelName& level : levelNames)
        if (caption == QString::fromLatin1(level.caption).toUpper())
            return QString::fromLatin1(level.code);
    return {};
}

QString NationwideName(const QString& code)
{
    for (const Nationwide& entry : nationwide)
        if (code == QLatin1String(entry.code))
            return QString::fromLatin1(entry.caption);
    return {};
}

QString NationwideTag(const TreeNode* node)
{
    const QString caption = node->Text().toUpper();
    for (const Nationwide& entry : nationwide)
        if (caption == QString::fromLatin1(entry.caption).toUpper()) {
            const TreeNode* parent = node->Parent();
            return MakeGeoID(parent ? parent->Tag() : QString(), entry.geoTypeNo);
        }
    return {};
}

QString CountyListPrefix(const QString& stateCode)
{
    // Any other code, including an empty one, gets the counties wording.
    if (stateCode == QLatin1String("02"))
        return QStringLiteral("All Borough and Census Areas in ");
    if (stateCode == QLatin1String("22"))
        return QStringLiteral("All Parishes in ");
    return QStringLiteral("All Counties in ");
}

} // namespace nelbo
