#pragma once

#include <string>

namespace korvane {

// One supported oscilloscope. The low bit of the code carries the channel count (odd codes are
// two-channel models), which is why the codes do not follow the model numbers.
struct ScopeModelEntry {
    const char* number; // the model name after "TDS ", compared exactly
    int code;
    int bandwidthMHz;
};

// The entry of a model number, or nullptr when the model is not supported.
const ScopeModelEntry* FindScopeModel(const std::string& modelNumber);

// 2 or 4, from the model code.
inline int ChannelsOfModel(int modelCode) {
    return 4 - 2 * (modelCode % 2);
}

} // namespace korvane
