#pragma once
// Per-user settings: one INI file per program title, sections as groups, text values.

#include <QString>

namespace nelbo {

QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& defaultValue = {});
void SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& value);
// An empty key deletes the whole section.
void DeleteSetting(const QString& appName, const QString& section, const QString& key = {});

// The folder that holds the settings files; tests point it at a temporary folder.
QString settingsFolder();
void setSettingsFolder(const QString& folder);

} // namespace nelbo
