#include "records/StatusFile.h"

#include "core/NumberText.h"

#include <filesystem>
#include <fstream>

namespace korvane {

std::string StatusFileText(const WorkbenchState& state) {
    std::string text;
    for (int i = 1; i <= state.NumTests && i < static_cast<int>(state.TestStatus.size()); ++i)
        text += Str(state.TestStatus[i]) + " ";
    return text;
}

std::string StatusFilePath(const WorkbenchState& state) {
    return (std::filesystem::path(state.DataFolder) / state.LogFolderName /
            (state.LogName + ".tst"))
        .string();
}

bool WriteStatusFile(const WorkbenchState& state) {
    // Written beside and then moved over the old one, so a failed write never leaves a
    // half-written status behind.
    const std::string path = StatusFilePath(state);
    const std::string temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << StatusFileText(state);
        if (!out.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

} // namespace korvane
