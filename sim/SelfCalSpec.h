#pragma once

#include <string>
#include <vector>

namespace korvane::sim {

// The simulated oscilloscope's self calibration as a bench file sets it: "selfcal seconds=S"
// (how long "*CAL?" keeps the scope busy) and "selfcal result=N" (what it answers when nothing
// is connected to its inputs; 1 is success).
struct SelfCalSpec {
    // A real compensation takes several minutes.
    static constexpr double DefaultSeconds = 300.0;
    double seconds = DefaultSeconds;
    int result = 1;
};

// Reads the settings of one "selfcal" line (its words after the first) into spec; an empty
// text when they can be used, else what is wrong.
std::string ReadSelfCalLine(const std::vector<std::string>& settings, SelfCalSpec& spec);

} // namespace korvane::sim
