/*
 * Identifies the oscilloscope from its identification answer and keeps its model, code, channels,
 * bandwidth and log folder in the workbench state. The same code resets, initializes and waits on
 * the scope over GPIB. WaitOpc is the shared wait: it swaps the handle's time limit for the
 * requested one, asks "*OPC?", then puts the old limit back. An unsupported scope or a bad limit
 * code shows a critical box and throws ProgramEnd.
 */
#include "scope/ScopeRoutines.h"

#include "bus/GpibSupport.h"
#include "core/NumberText.h"
#include "core/ProgramEnd.h"
#include "scope/ScopeModels.h"

namespace korvane {

namespace {

constexpr const char* IdQuery = "ID?";
constexpr const char* NotSupported = " is currently NOT supported.";
constexpr const char* NotSupportedTitle = "TDS";
constexpr const char* WaitOpcMismatchTitle = "WaitOpc Parameter mismatch";
constexpr const char* CorrectAndRestart = "\n\nCorrect problem and restart.";
constexpr int ResetTimeoutCode = 13;   // 10 s
constexpr int FactoryTimeoutCode = 15; // 100 s
constexpr int MaxTimeoutCode = 17;
constexpr long OpcBufferSize = 5;

// The hourglass for as long as the scope resets, also when the reset ends the program.
class BusyPointer {
  public:
    explicit BusyPointer(Operator& op) : op_(op) { op_.SetBusy(true); }
    ~BusyPointer() { op_.SetBusy(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

  private:
    Operator& op_;
};

// Shows the operator the unsupported text, then throws, so the caller never goes on with an
// unknown scope.
[[noreturn]] void Unsupported(Bench& bench, const std::string& what) {
    bench.op.ShowMessage(what + NotSupported, mb::OK + mb::Critical, NotSupportedTitle);
    throw ProgramEnd(what + NotSupported);
}

} // namespace

std::optional<std::string> ScopeModelOf(const std::string& answer) {
    size_t p = answer.find("TDS");
    if (p == std::string::npos) return std::nullopt;
    size_t q = answer.find(',', p);
    if (q == std::string::npos) return std::nullopt;
    // For example, "TDS 3054B,..." gives "TDS 3054B", without the comma.
    return answer.substr(p, q - p);
}

std::string ScopeFirmwareOf(const std::string& answer) {
    size_t p = answer.find("FV");
    // The text starts four characters past "FV" and holds at most four characters, so an answer
    // that ends right after those four gives the empty text.
    if (p == std::string::npos || p + 4 >= answer.size()) return {};
    return answer.substr(p + 4, 4);
}

void IdentifyScope(Bench& bench) {
    WorkbenchState& state = bench.state;
    std::string answer = QueryDevice(bench, state.ScopeDev, IdQuery);
    std::optional<std::string> model = ScopeModelOf(answer);
    // Without a model name the whole answer is named, so the operator sees what came back.
    if (!model) Unsupported(bench, "\"" + answer + "\"");

    // Drops the four characters "TDS ": "TDS 3054B" gives "3054B", which the table maps to code
    // 18, four channels, 500 MHz and the folder "LOG3054B".
    std::string number = model->size() > 4 ? model->substr(4) : std::string();
    const ScopeModelEntry* entry = FindScopeModel(number);
    if (!entry) Unsupported(bench, *model);

    state.ScopeModel = *model;
    state.ModelCode = entry->code;
    state.ScopeChannels = ChannelsOfModel(entry->code);
    state.ScopeBandwidth = entry->bandwidthMHz;
    state.LogFolderName = "LOG" + number;
}

std::string ReadScopeFirmware(Bench& bench) {
    return ScopeFirmwareOf(QueryDevice(bench, bench.state.ScopeDev, IdQuery));
}

void ResetScope(Bench& bench) {
    const int16_t scope = bench.state.ScopeDev;
    {
        // The braces end the busy pointer right after the wait, also when WaitOpc throws, and
        // before the status is cleared.
        BusyPointer busy(bench.op);
        SendCommand(bench, scope, "*RST");
        WaitOpc(bench, ResetTimeoutCode);
    }
    SendCommand(bench, scope, "*CLS");
    SendCommand(bench, scope, "CLEARM");
}

void InitScope(Bench& bench) {
    const int16_t scope = bench.state.ScopeDev;
    bench.op.ShowInfo("Initializing " + bench.state.ScopeModel);
    bench.op.ShowInfo("+Please Wait ...");
    for (const char* command : {"FAC", "DESE 65", "*ESE 65", "*SRE 32"})
        SendCommand(bench, scope, command);
    // The factory reset has to complete before the headers and the coupling are set.
    WaitOpc(bench, FactoryTimeoutCode);
    for (const char* command : {"HEAD 0", "CH1:COUP GND", "CLEARM"})
        SendCommand(bench, scope, command);
    WaitSeconds(bench, 2);
    bench.op.ShowInfo("");
}

void WaitOpc(Bench& bench, int timeoutCode) {
    if (timeoutCode < 0 || timeoutCode > MaxTimeoutCode) {
        bench.op.ShowMessage(Str(timeoutCode) + CorrectAndRestart, mb::OK + mb::Critical,
                             WaitOpcMismatchTitle);
        throw ProgramEnd(WaitOpcMismatchTitle);
    }
    const int16_t scope = bench.state.ScopeDev;
    if (scope == 0) DeviceNotConfigured(bench);

    int saved = 0;
    // The handle's own limit is saved so that it can be put back at the end.
    bench.driver.ibask(scope, gpib::IbaTMO, saved);
    CopyStatus(bench);
    bench.driver.ibtmo(scope, timeoutCode);
    CopyStatus(bench);

    SendCommand(bench, scope, "*OPC?");
    // After a failed send no answer is coming: reading would only wait out the limit.
    if (!bench.state.GpibError) {
        // The answer itself does not matter; the read returns once the scope gives it.
        std::string buffer(OpcBufferSize, ' ');
        bench.driver.ibrd(scope, buffer, OpcBufferSize);
        CopyStatus(bench);
        // The error bit is taken from this read's status before CheckGpibError runs, and it
        // decides whether the scope is cleared.
        bool failed = static_cast<uint16_t>(bench.state.ibsta) & gpib::ERR;
        CheckGpibError(bench);
        if (failed) {
            bench.driver.ibclr(scope);
            CopyStatus(bench);
        }
    }

    bench.driver.ibtmo(scope, saved);
    CopyStatus(bench);
}

std::string ChannelLabel(int input) {
    std::string label;
    if (input >= 1 && input <= 4)
        label = "CH" + Str(input);
    else if (input == 5)
        label = "EXT";
    else if (input == 6)
        label = "EXT/10";
    // Pads the label to six characters: input 2 gives "CH 2  ", because Str puts a blank before
    // the number, and input 0 gives six blanks.
    label.resize(6, ' ');
    return label;
}

} // namespace korvane
