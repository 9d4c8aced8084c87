/*
 * Names, finds, reads and parses the bench files that belong to the instruments. One model table
 * feeds both the compensation file name of a single generator and the full list of bench files.
 * The folder comes from the environment, the platform or the data folder, and BenchFilePath joins
 * it to a name. ReadBenchFile narrows the general read result to three outcomes, and
 * ParseSwitchConfig turns the configuration text into name and relay pairs.
 */
#include "sources/BenchFiles.h"

#include "core/FileRead.h"
#include "core/WorkbenchState.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <sstream>

namespace korvane {

namespace {
std::string Trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    // The length spans first to last non-blank, so "  ab " gives first 2, last 3 and "ab".
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}
} // namespace

namespace {
// CompDataFileName and BenchFileNames both walk these rows, so a row added here gets its ".dat"
// name and joins the file list.
const struct {
    int model;
    const char* name;
} GeneratorNames[] = {
    {2000, "R&S SME02"},  {3000, "R&S SME03"},  {6000, "R&S SME06"}, {6060, "Fluke 6060"},
    {6061, "Fluke 6061"}, {6062, "Fluke 6062"}, {5030, "SG 5030"},
};
} // namespace

std::string CompDataFileName(int generatorModel) {
    for (const auto& row : GeneratorNames)
        if (row.model == generatorModel) return std::string(row.name) + ".dat";
    return {};
}

std::vector<std::string> BenchFileNames() {
    std::vector<std::string> names = {SwitchConfigFileName};
    for (const auto& row : GeneratorNames)
        names.push_back(std::string(row.name) + ".dat");
    return names;
}

std::string DefaultBenchFolder(const std::string& dataFolder) {
    QString overridden = qEnvironmentVariable(BenchDirVariable);
    if (!overridden.isEmpty()) return QFile::encodeName(overridden).toStdString();
#ifdef Q_OS_WIN
    (void)dataFolder;
    return "c:\\";
#else
    // A given data folder wins over AppData and the per-user location.
    if (!dataFolder.empty()) return dataFolder;
    QString appData = qEnvironmentVariable("AppData");
    if (appData.isEmpty())
        appData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QFile::encodeName(QDir(appData).filePath("Korvane PV")).toStdString();
#endif
}

BenchFileRead ReadBenchFile(const std::string& path, std::string& text) {
    switch (ReadWholeFile(path, text)) {
    case FileRead::Ok:
        return BenchFileRead::Ok;
    case FileRead::Missing:
        return BenchFileRead::Missing;
    default:
        return BenchFileRead::Unreadable;
    }
}

std::string BenchFilePath(const std::string& folder, const std::string& fileName) {
    // The bare name is then taken relative to the current directory.
    if (folder.empty()) return fileName;
    char last = folder.back();
    // A folder that already ends in either separator gets no second one.
    if (last == '/' || last == '\\') return folder + fileName;
    return folder + "/" + fileName;
}

std::vector<SwitchConnection> ParseSwitchConfig(const std::string& text) {
    std::string joined;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // "A:1 2\nB:3;" joins to "A:1 2;B:3;"; an empty line becomes a lone ";", whose empty entry
        // is then dropped for having no colon.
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
        // Blanks inside the relay list go too, so "1 2" becomes "12".
        for (char c : entry.substr(colon + 1))
            if (c != ' ' && c != '\t') relays += c;
        entries.push_back({Trimmed(entry.substr(0, colon)), relays});
    }
    return entries;
}

} // namespace korvane
