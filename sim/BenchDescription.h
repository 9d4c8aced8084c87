#pragma once

#include "sim/FactorySpec.h"
#include "sim/SelfCalSpec.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvane::sim {

// One instrument line of a bench file: its kind, its address and its other settings.
struct InstrumentSpec {
    std::string kind;
    int address = 0;
    std::map<std::string, std::string> options;
    int line = 0;

    std::string option(const std::string& key, const std::string& fallback = "") const;
};

// One fault line of a bench file ("fault channel=2 offset=0.003 gain=1.5"): the settings of
// a fault that the oscilloscope under test carries (sim/ScopeFaults.h reads them).
struct FaultSpec {
    std::map<std::string, std::string> options;
    int line = 0;

    std::string option(const std::string& key, const std::string& fallback = "") const;
};

// What a simulated bench holds: the instruments, the faults of the oscilloscope, the noise
// switch and its seed, the folder with the bench files (switch configuration, generator
// compensation data) and the entries of the oscilloscope's error log, oldest first.
struct BenchDescription {
    std::vector<InstrumentSpec> instruments;
    std::vector<FaultSpec> faults;
    std::vector<std::string> errorLog;
    bool noise = true;
    // A strict bench reports every command its instruments refuse as a "sim-error" trace line.
    bool strict = true;
    // "state scrambled": the scope starts with channels displayed, inverted and scaled at random
    // (from the seed) and the calibrator's output on, as a bench left by its last user.
    bool scrambled = false;
    // "connected CH1=calibrator": cables on the scope's inputs when the bench starts, as
    // (input, source name).
    std::vector<std::pair<int, std::string>> connections;
    unsigned seed = 1;
    std::string benchFolder;
    SelfCalSpec selfCal;
    FactorySpec factory;

    const InstrumentSpec* find(const std::string& kind) const;
};

// Reads the bench file format (see the README). On a malformed line, error names it and the
// result is empty.
std::optional<BenchDescription> ParseBenchDescription(const std::string& text, std::string& error);
std::optional<BenchDescription> LoadBenchDescription(const std::string& path, std::string& error);

// The bench that korvane simulates when no file is given.
const std::string& DefaultBenchText();

} // namespace korvane::sim
