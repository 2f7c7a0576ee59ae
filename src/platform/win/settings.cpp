/*
 * Keeps one INI file per program under a settings folder that tests can redirect. Each write goes
 * through writeSettings, which creates the folder, applies the change and syncs. It reports only
 * the first failed write of a run, through an installed hook. Reads open their own QSettings on
 * each call, and whole-number reads parse the text as a double before range-checking and rounding
 * it.
 */
#include "platform/win/settings.h"

#include "platform/win/hook.h"
#include "platform/win/runtime.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <cmath>

namespace nelbo {
namespace {

QString& folderOverride()
{
    // Empty means the standard config location is used.
    static QString folder;
    return folder;
}

struct FailureReport {
    Hook<void(const QString&)> handler{"setSettingsFailureHandler"};
    // Set after the first report, so later failures stay quiet until a handler is installed again.
    bool reported = false;
};

FailureReport& failureReport()
{
    static FailureReport report;
    return report;
}

QString fileFor(const QString& appName)
{
    return settingsFolder() + QLatin1Char('/') + appName + QStringLiteral(".ini");
}

// Writes the changes made through `write` and reports the first failure of the run.
void writeSettings(const QString& appName, const std::function<void(QSettings&)>& write)
{
    const QString file = fileFor(appName);
    // mkpath also creates missing parent folders, so the first save can write its file.
    QDir().mkpath(settingsFolder());
    QSettings s(file, QSettings::IniFormat);
    write(s);
    s.sync();
    FailureReport& report = failureReport();
    if (s.status() == QSettings::NoError || report.reported)
        return;
    report.reported = true;
    // A format error is the old file's: what could be read of it was kept and the file written
    // again; only a failed write leaves the settings unsaved.
    const QString text =
        s.status() == QSettings::FormatError
            ? QStringLiteral("The settings file %1 held text that is not settings. The settings are saved in it "
                             "again; what could not be read of it is gone.")
                  .arg(QDir::toNativeSeparators(file))
            : QStringLiteral("The settings cannot be saved in %1: the folder or the disk does not take the file. "
                             "Window places, fonts, preferences and the list of recent files will not be kept "
                             "after this run.")
                  .arg(QDir::toNativeSeparators(file));
    // With no handler installed, Hook reports the missing hook by its name instead of dropping the
    // message.
    report.handler(text);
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

void setSettingsFailureHandler(std::function<void(const QString&)> handler)
{
    failureReport().handler = std::move(handler);
    // Installing a handler rearms the report, so the new handler hears the next first failure.
    failureReport().reported = false;
}

QString GetSetting(const QString& appName, const QString& section, const QString& key, const QString& defaultValue)
{
    QSettings s(fileFor(appName), QSettings::IniFormat);
    const QVariant v = s.value(section + QLatin1Char('/') + key);
    // An invalid value means the key is absent, so defaultValue is returned only then; a present
    // empty value comes back empty.
    return v.isValid() ? v.toString() : defaultValue;
}

std::optional<long> GetWholeNumberSetting(const QString& appName, const QString& section, const QString& key,
                                          long defaultValue)
{
    // The default goes through the same parsing as stored text, so a default beyond the 32-bit
    // range comes back as nothing.
    const QString text = GetSetting(appName, section, key, QString::number(defaultValue));
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Example: "2.5" rounds to 2 and "3.5" to 4; "2147483648" exceeds the bound and gives nothing.
    if (!ok || !std::isfinite(value) || std::fabs(value) > 2147483647.0)
        return std::nullopt;
    return static_cast<long>(roundHalfEven(value));
}

void SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& value)
{
    writeSettings(appName, [&](QSettings& s) { s.setValue(section + QLatin1Char('/') + key, value); });
}

void SaveSettings(const QString& appName, const QString& section, const QList<QPair<QString, QString>>& values)
{
    writeSettings(appName, [&](QSettings& s) {
        for (const auto& [key, value] : values)
            s.setValue(section + QLatin1Char('/') + key, value);
    });
}

void DeleteSetting(const QString& appName, const QString& section, const QString& key)
{
    writeSettings(appName, [&](QSettings& s) { s.remove(key.isEmpty() ? section : section + QLatin1Char('/') + key); });
}

} // namespace nelbo
