#pragma once

#include <array>
#include <string>

namespace korvane::sim {

// The oscilloscope's settings for signals that change: the selected channel, the trigger's
// mode and slope, the horizontal delay and trigger position, the acquisition's run state, the
// vertical bar cursors, the immediate measurement and the display's trace intensity.
struct ScopeAcSettings {
    int control = 1;                   // SELect:CONTrol, the channel the front panel works on
    std::string triggerMode = "AUTO";  // "AUTO" or "NORMAL"
    std::string triggerSlope = "RISE"; // "RISE" or "FALL"
    double triggerPosition = 50;       // percent of the record before the trigger
    double delaySeconds = 0;           // from the trigger to the record's middle
    bool delayOn = false;
    bool acquiring = true;                // ACQuire:STATE
    std::string stopAfter = "RUNSTOP";    // or "SEQUENCE"
    std::string envelopes = "INFINITE";   // ACQuire:NUMEnv
    std::string cursorFunction = "OFF";   // "OFF", "HBARS", "VBARS", "WAVEFORM", "SCREEN"
    std::array<double, 2> barPositions{}; // seconds from the trigger
    int barSelected = 1;
    std::string immediateType = "UNDEFINED";
    int immediateSource = 1;
    int waveIntensity = 60;           // percent
    std::string triggerBar = "SHORT"; // "OFF", "SHORT" or "LONG"
};

} // namespace korvane::sim
