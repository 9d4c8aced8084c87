#pragma once

#include "core/RunRecord.h"
#include "core/SettleMode.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace korvane {

// One relay assignment of the switch configuration: a connection name and the relay codes
// that make it.
struct SwitchConnection {
    std::string name;
    std::string relays;
};

// The program-wide names of the workbench, one object per running workbench, passed by
// reference. The names are the system's own so that a reader of the procedures finds them.
struct WorkbenchState {
    // Driver status after the last driver call.
    int16_t ibsta = 0;
    int16_t iberr = 0;
    int16_t ibcnt = 0;
    int32_t ibcntl = 0;
    bool GpibError = false;
    int16_t DefaultTimeout = 12;

    // Bus start-up and device search.
    std::array<int16_t, 15> Listeners{};
    std::array<int16_t, 15> Unclaimed{};
    std::array<int16_t, 15> ListenerDevice{};
    // The identification answer of each claimed listener, as the search read it.
    std::array<std::string, 15> ListenerAnswer{};
    std::array<int16_t, 2> ProbeDevice{}; // [0] state (0 none, -1 open and free), [1] handle
    // The primary address the error log viewer and the messaging tool work with; one value
    // shared by both (0 until one of them sets it).
    int16_t CurrentDeviceAddress = 0;

    // The oscilloscope under test.
    int16_t ScopeDev = 0;
    std::string ScopeModel;
    int ModelCode = 0;
    int ScopeChannels = 0;
    int ScopeBandwidth = 0;
    std::string ScopeFirmware;
    std::string LogFolderName;

    // Calibration sources; a handle of 0 means the role falls back to operator prompts.
    int16_t SGDev = 0;
    int SGModel = 0;
    std::string SGName;
    int16_t AttDev = 0;
    int16_t AttDev2 = 0;
    int16_t CalDev = 0;
    int CalModel = 0;
    std::string CalName;
    int16_t CGDev = 0;
    int CGModel = 0;
    std::string CGName;
    int16_t SwitchDev1 = 0;
    int16_t SwitchDev2 = 0;
    int SwitchModel = 0;
    std::string SwitchName;
    std::vector<SwitchConnection> SwitchConfig;

    // Test state.
    std::array<std::string, 6> TestTitle{};
    std::array<int, 6> TestStatus{};
    int CurrentTest = 0;
    std::atomic<bool> StopRequested{false};
    int AutoMode = 0;
    bool FullSeqRunning = false;
    bool Logging = false;
    bool SelfCalDone = false;
    // The scope's answer to the last self calibration: -1 not performed, 1 success, any other
    // value a failure.
    int SelfCalAnswer = -1;
    std::string DataFolder;
    std::string BenchFolder;
    // Fixed waits or the scope's own report after a setting, and what the run found out.
    SettleState Settle;

    // Attenuators: the one behind the generator, and a second unit that is only kept off the
    // list of candidates.
    int AttModel = 0;
    std::string AttName;
    int AttModel2 = 0;
    std::string AttName2;

    // Generator driver: compensation data (22 frequency rows by the working-level and 5 V pp
    // columns) and what was last set, so that unchanged settings are not sent again.
    std::array<std::array<float, 2>, 22> CompTable{};
    float LastAmplitude = 0;
    float LastAttenuation = 0;
    bool AttLocked = false;

    // The main window's own fields.
    int NumTests = 5;
    bool SeqFailed = false;
    std::string MainCaption;
    bool Activated = false;
    bool DisplayHasText = false;
    // The open log file while Logging is set, and its name without extension.
    std::shared_ptr<std::ostream> LogFile;
    std::string LogName;

    // The results of the run as data, beside the display that shows them as text.
    RunRecord Results;
};

inline constexpr const char* LineBreak = "\r\n";

} // namespace korvane
