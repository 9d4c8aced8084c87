#pragma once

#include "support/RecordingView.h"

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace korvane::testing {

// The main window with its log dialogs filled in by the test: the create dialog gives `form`
// (an empty name is Cancel), the open dialog `chosen`. Every dialog shown is counted.
class LogFormView : public RecordingView {
  public:
    LogFileForm CreateLogFileForm() override {
        ++createForms;
        return form;
    }
    std::optional<std::string> OpenLogFileForm(const std::string& folder) override {
        openedFolders.push_back(folder);
        return chosen;
    }
    void SetLogLabel(const std::string& text) override { logLabel = text; }

    LogFileForm form;
    std::optional<std::string> chosen;
    int createForms = 0;
    std::vector<std::string> openedFolders;
    std::string logLabel = "N/A";
};

// A data folder of its own for one test.
struct DataFolder {
    QTemporaryDir dir;
    std::string path() const { return dir.path().toStdString(); }
    std::string records(const std::string& logFolder) const { return path() + "/" + logFolder; }
};

inline std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Lines of a file split at CR LF (the last one ended as well).
inline std::vector<std::string> FileLines(const std::string& path) {
    const std::string text = FileBytes(path);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start) + "<unended>");
    return lines;
}

} // namespace korvane::testing
