/*
 * Reads the per-user settings and prepares the data folders. Each Read function opens the native
 * user-scope settings store and reads one key under "Settings", supplying its own default when the
 * key is missing. The folder functions build on AppDataFolder: its result is joined with a name,
 * and the folder is created.
 */
#include "framework/Settings.h"

#include "framework/AppInfo.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <cstdlib>

namespace korvane {

std::string AppDataFolder() {
    // On Windows the AppData environment variable holds the roaming per-user folder.
    QString base = qEnvironmentVariable("AppData");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return base.toStdString();
}

std::string PrepareAppDataFolder(const std::string& name) {
    QString base = QString::fromStdString(AppDataFolder());
    // With no known base, no folder is created anywhere relative.
    if (base.isEmpty()) return {};
    QString folder = QDir(base).filePath(QString::fromStdString(name));
    // mkpath creates every missing level and succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) return {};
    return QDir::toNativeSeparators(folder).toStdString();
}

std::string PrepareDataFolder() {
    return PrepareAppDataFolder(app_info::DataFolderName);
}

std::string ReadServicePassword() {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, app_info::SettingsApp);
    QString word = settings.value("Settings/ServicePassword").toString();
    // An empty or missing value gives the default. Otherwise the value goes to the scope as
    // Latin-1 bytes.
    return word.isEmpty() ? DefaultServicePassword : word.toLatin1().toStdString();
}

std::string ReadSkipSplash() {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, app_info::SettingsApp);
    return settings.value("Settings/SkipSplash", "0").toString().toStdString();
}

std::string ReadGpibLibrary() {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, app_info::SettingsApp);
    return settings.value("Settings/GpibLibrary").toString().trimmed().toStdString();
}

std::string ReadBusSetting() {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, app_info::SettingsApp);
    return settings.value("Settings/Bus").toString().trimmed().toStdString();
}

SettleMode ReadSettleSetting() {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, app_info::SettingsApp);
    const std::string value = settings.value("Settings/Settle").toString().trimmed().toStdString();
    // A missing or unrecognised name falls back to the fixed clock times.
    return SettleModeNamed(value).value_or(SettleMode::Clock);
}

double LeadingNumber(const std::string& text) {
    const char* begin = text.c_str();
    // Only blanks and tabs are skipped before the number.
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    char* end = nullptr;
    double value = std::strtod(begin, &end);
    // If strtod consumed nothing, the text has no leading number, so "  1.5V" gives 1.5 and "x1"
    // gives 0.
    return end == begin ? 0.0 : value;
}

} // namespace korvane
