/*
 * Reads and writes the manual tool's options through QSettings, in native format and per-user
 * scope under "Buswright". Each option is a "Settings/<key>" value stored as the text "1" or "0".
 * Reading parses each text as a number, treats nonzero as on, and uses the option's default when
 * the key is absent or non-numeric. Writing touches only the options marked changed, plus the data
 * folder, so every other stored key keeps its value.
 */
#include "messaging/ManualOptions.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <cstdlib>

namespace korvane {

namespace {

constexpr const char* SettingsApp = "Buswright";
constexpr const char* DataFolderKey = "Settings/SelectedDataFolder";

// The numeric value of a stored text; nullopt-like false in `ok` when it holds no number.
double NumberOf(const std::string& text, bool& ok) {
    // Leading spaces and tabs are skipped before parsing.
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    // Numeric when strtod consumed at least one character; trailing text is ignored. For example,
    // "1abc" reads as 1 (on), " 0.0" as 0 (off), and "abc" as not numeric.
    ok = end != begin;
    return ok ? value : 0.0;
}

} // namespace

// Every enumerator has a case; the final empty key is reached only by a value outside the
// enumeration.
const char* OptionKey(Option option) {
    switch (option) {
    case Option::Id:
        return "ID";
    case Option::Idn:
        return "IDN";
    case Option::FindMatching:
        return "Find Matching Commands";
    case Option::Caps:
        return "Caps Only";
    case Option::AllowMultiple:
        return "Allow Multiple Commands";
    case Option::AddCR:
        return "Add CR";
    case Option::AddLF:
        return "Add LF";
    case Option::SelectNext:
        return "Select Next ListItem";
    case Option::AutoClear:
        return "Auto Clear";
    case Option::SendToFile:
        return "Send To File";
    }
    return "";
}

bool OptionDefault(Option option) {
    // Id, Idn and Caps are on when absent; every other option is off.
    return option == Option::Id || option == Option::Idn || option == Option::Caps;
}

ManualOptions ReadManualOptions(const std::string& toolFolder) {
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, SettingsApp);
    ManualOptions options;
    // Relies on the enumerators running 0 to OptionCount - 1 in declaration order.
    for (int i = 0; i < OptionCount; ++i) {
        const auto option = static_cast<Option>(i);
        const std::string fallback = OptionDefault(option) ? "1" : "0";
        const QString key = QString("Settings/") + OptionKey(option);
        const std::string text =
            store.value(key, QString::fromStdString(fallback)).toString().toStdString();
        // A value that is not a number at all falls back to the default, as an unreadable one.
        bool numeric = false;
        const double value = NumberOf(text, numeric);
        options.on[static_cast<size_t>(i)] = numeric ? value != 0 : OptionDefault(option);
    }
    const QString folder = store.value(DataFolderKey).toString();
    // An absent or empty stored folder falls back to toolFolder.
    options.dataFolder = folder.isEmpty() ? toolFolder : folder.toStdString();
    return options;
}

void WriteManualOptions(const ManualOptions& options, const std::array<bool, OptionCount>& changed,
                        const std::string& toolFolder) {
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, SettingsApp);
    // A data folder equal to toolFolder is not written, since reading already falls back to it
    // when absent.
    if (options.dataFolder != toolFolder)
        store.setValue(DataFolderKey, QString::fromStdString(options.dataFolder));
    for (int i = 0; i < OptionCount; ++i)
        if (changed[static_cast<size_t>(i)])
            store.setValue(QString("Settings/") + OptionKey(static_cast<Option>(i)),
                           options.on[static_cast<size_t>(i)] ? "1" : "0");
    // Pushes the written values to the store before returning.
    store.sync();
}

std::string ToolFolderPath() {
    // The AppData environment variable is tried first, then the platform's per-user data location.
    // cleanPath drops doubled or trailing separators, and the result uses native separators.
    QString base = qEnvironmentVariable("AppData");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QString folder = QDir::cleanPath(QDir(base).filePath("Buswright"));
    return QDir::toNativeSeparators(folder).toStdString();
}

} // namespace korvane
