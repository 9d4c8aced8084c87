#include "sources/BenchFiles.h"

#include "core/WorkbenchState.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace korvane {

namespace {
std::string Trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}
} // namespace

std::string CompDataFileName(const std::string& generatorName) {
    return generatorName + ".dat";
}

std::string DefaultBenchFolder(const std::string& dataFolder) {
    QString overridden = qEnvironmentVariable(BenchDirVariable);
    if (!overridden.isEmpty()) return QFile::encodeName(overridden).toStdString();
#ifdef Q_OS_WIN
    (void)dataFolder;
    return "c:\\";
#else
    if (!dataFolder.empty()) return dataFolder;
    QString appData = qEnvironmentVariable("AppData");
    if (appData.isEmpty())
        appData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QFile::encodeName(QDir(appData).filePath("Korvane PV")).toStdString();
#endif
}

BenchFileRead ReadBenchFile(const std::string& path, std::string& text) {
    std::error_code error;
    auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) return BenchFileRead::Missing;
    if (!std::filesystem::is_regular_file(status)) return BenchFileRead::Unreadable;
    std::ifstream in(path, std::ios::binary);
    if (!in) return BenchFileRead::Unreadable;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) return BenchFileRead::Unreadable;
    text = content.str();
    return BenchFileRead::Ok;
}

std::string BenchFilePath(const std::string& folder, const std::string& fileName) {
    if (folder.empty()) return fileName;
    char last = folder.back();
    if (last == '/' || last == '\\') return folder + fileName;
    return folder + "/" + fileName;
}

std::vector<SwitchConnection> ParseSwitchConfig(const std::string& text) {
    std::string joined;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.back() != ';') line += ';';
        joined += line;
    }
    std::vector<SwitchConnection> entries;
    std::istringstream parts(joined);
    std::string entry;
    while (std::getline(parts, entry, ';')) {
        size_t colon = entry.find(':');
        if (colon == std::string::npos) continue;
        std::string relays;
        for (char c : entry.substr(colon + 1))
            if (c != ' ' && c != '\t') relays += c;
        entries.push_back({Trimmed(entry.substr(0, colon)), relays});
    }
    return entries;
}

} // namespace korvane
