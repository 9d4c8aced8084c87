#pragma once

#include <set>
#include <string>
#include <vector>

namespace korvane::sim {

// The factory calibration as a bench file sets it: "factory fail=N" (step N answers FAIL
// whatever is connected) and "factory stuck=N" (step N never leaves its running state). Lines
// add up.
struct FactorySpec {
    std::set<int> failSteps;
    std::set<int> stuckSteps;
};

// Reads the settings of one "factory" line (its words after the first) into spec; an empty text
// when they can be used, else what is wrong.
std::string ReadFactoryLine(const std::vector<std::string>& settings, FactorySpec& spec);

} // namespace korvane::sim
