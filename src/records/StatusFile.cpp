/*
 * Builds the per-test status line and writes it whole to NAME.tst in the open log's folder through
 * ReplaceFileContents.
 */
#include "records/StatusFile.h"

#include "core/FileReplace.h"
#include "core/NumberText.h"

#include <filesystem>

namespace korvane {

std::string StatusFileText(const WorkbenchState& state) {
    std::string text;
    // Index 0 is skipped, and the loop stops at NumTests or at the end of the vector, whichever
    // comes first.
    for (int i = 1; i <= state.NumTests && i < static_cast<int>(state.TestStatus.size()); ++i)
        text += Str(state.TestStatus[i]) + " ";
    return text;
}

std::string StatusFilePath(const WorkbenchState& state) {
    return (std::filesystem::path(state.DataFolder) / state.LogFolderName /
            (state.LogName + ".tst"))
        .string();
}

bool WriteStatusFile(const WorkbenchState& state, const SyncToDisk& sync) {
    return ReplaceFileContents(StatusFilePath(state), StatusFileText(state), sync);
}

} // namespace korvane
