#pragma once

#include <vector>

namespace korvane::sim {

// The waveform transfer of the simulated scope: the record it sends for "CURVe?" (points
// DATa:STARt to DATa:STOP of a 10,000-point record) and the last record written to it.
struct ScopeWaveform {
    static constexpr int RecordLength = 10000;
    int start = 1;
    int stop = RecordLength;
    std::vector<int> received;

    // The acquired record's point i (1-based): a sine of 8 periods in digitizer levels.
    static int Point(int i);
};

} // namespace korvane::sim
