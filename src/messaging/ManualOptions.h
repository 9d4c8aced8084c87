#pragma once

#include <array>
#include <string>

namespace korvane {

// Buswright's options, kept per user under "Buswright", section "Settings".
enum class Option {
    Id,
    Idn,
    FindMatching,
    Caps,
    AllowMultiple,
    AddCR,
    AddLF,
    SelectNext,
    AutoClear,
    SendToFile,
};
inline constexpr int OptionCount = 10;

struct ManualOptions {
    std::array<bool, OptionCount> on{};
    std::string dataFolder;

    bool operator[](Option o) const { return on[static_cast<size_t>(o)]; }
    bool& operator[](Option o) { return on[static_cast<size_t>(o)]; }
};

// The settings key of an option, and its value when the key is absent.
const char* OptionKey(Option option);
bool OptionDefault(Option option);

// The options as stored, each key's default where it is absent or unreadable; the data folder
// falls back to the tool folder.
ManualOptions ReadManualOptions(const std::string& toolFolder);

// Writes the options marked changed, and the data folder when it is not the tool folder.
void WriteManualOptions(const ManualOptions& options, const std::array<bool, OptionCount>& changed,
                        const std::string& toolFolder);

// The folder that holds Buswright's start-up list: AppData (or the platform's per-user data
// folder) followed by "Buswright", without a trailing separator.
std::string ToolFolderPath();

} // namespace korvane
