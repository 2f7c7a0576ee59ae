#include "platform/win/settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace nelbo {
namespace {

QString& folderOverride()
{
    static QString folder;
    return folder;
}

QString fileFor(const QString& appName)
{
    return settingsFolder() + QLatin1Char('/') + appName + QStringLiteral(".ini");
}

} // namespace

QString settingsFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/nelbo02");
}

void setSettingsFolder(const QString& folder)
{
    folderOverride() = folder;
}

QString GetSetting(const QString& appName, const QString& section, const QString& key, const QString& defaultValue)
{
    QSettings s(fileFor(appName), QSettings::IniFormat);
    const QVariant v = s.value(section + QLatin1Char('/') + key);
    return v.isValid() ? v.toString() : defaultValue;
}

void SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& value)
{
    QDir().mkpath(settingsFolder());
    QSettings s(fileFor(appName), QSettings::IniFormat);
    s.setValue(section + QLatin1Char('/') + key, value);
}

void DeleteSetting(const QString& appName, const QString& section, const QString& key)
{
    QSettings s(fileFor(appName), QSettings::IniFormat);
    s.remove(key.isEmpty() ? section : section + QLatin1Char('/') + key);
}

} // namespace nelbo
