#pragma once
// Per-user settings: one INI file per program title, sections as groups, text values.

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

namespace nelbo {

QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& defaultValue = {});
// A stored whole number (the text rounded half to even), `defaultValue` when the key is
// missing; nothing when the text is not a finite number within the 32-bit range.
std::optional<long> GetWholeNumberSetting(const QString& appName, const QString& section, const QString& key,
                                          long defaultValue);
void SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& value);
// Several keys of one section written as one unit: the file holds all of them or none.
void SaveSettings(const QString& appName, const QString& section, const QList<QPair<QString, QString>>& values);
// An empty key deletes the whole section.
void DeleteSetting(const QString& appName, const QString& section, const QString& key = {});

// The first write that fails (read-only folder, full disk) is reported through this handler,
// with a sentence naming the file; later failures of the run are not repeated.
void setSettingsFailureHandler(std::function<void(const QString&)> handler);

// The folder that holds the settings files; tests point it at a temporary folder.
QString settingsFolder();
void setSettingsFolder(const QString& folder);

} // namespace nelbo
