#include "scope/SelfCal.h"

#include "bus/GpibSupport.h"
#include "sources/SwitchUnit.h"

#include <cctype>
#include <cstdlib>

namespace korvane {

namespace {

constexpr const char* Title = "SPC";
constexpr const char* Question = "Do you wish to perform a Self Cal ?";
constexpr const char* RemoveSignals = "Remove all input signals.";
constexpr const char* NotPerformed = "Self Calibration NOT performed.";
constexpr const char* Succeeded = "Self Calibration has been succesfully performed.";
constexpr const char* Failed = "Self Calibration Failed - Restart to try again.";
constexpr const char* SequenceDisabled = "Full Sequence disabled.";
constexpr int CalTimeoutCode = 17; // 1000 s: the compensation takes minutes
constexpr int NotAnswered = -1;

// The runtime's Val: blanks skipped, then an optional sign and digits with a decimal point.
double Val(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    const std::string rest = text.substr(i);
    char* end = nullptr;
    double value = std::strtod(rest.c_str(), &end);
    return end == rest.c_str() ? 0.0 : value;
}

// Sends "*CAL?" and reads the scope's two-byte answer with the long time limit, restoring the
// handle's own limit afterwards. A scope that stays silent gives the GPIB error dialog and,
// after OK, the blank buffer, which reads as 0.
int RunCalibration(Bench& bench) {
    const int16_t scope = bench.state.ScopeDev;
    if (scope == 0) DeviceNotConfigured(bench);
    int saved = 0;
    bench.driver.ibask(scope, gpib::IbaTMO, saved);
    CopyStatus(bench);
    bench.driver.ibtmo(scope, CalTimeoutCode);
    CopyStatus(bench);
    std::string buffer = "  ";
    SendCommand(bench, scope, "*CAL?");
    if (!bench.state.GpibError) {
        bench.driver.ibrd(scope, buffer, 2);
        CopyStatus(bench);
        CheckGpibError(bench);
    }
    bench.driver.ibtmo(scope, saved);
    CopyStatus(bench);
    return CalAnswerValue(buffer);
}

} // namespace

int CalAnswerValue(const std::string& buffer) {
    const double value = Val(buffer);
    // Two bytes hold at most two digits; anything else is no answer the scope gives.
    if (!(value > -100 && value < 100)) return 0;
    return static_cast<int>(value);
}

int SelfCal(Bench& bench, std::string& duration) {
    WorkbenchState& s = bench.state;
    s.SelfCalDone = false;
    int answer = NotAnswered;

    const double value = Val(duration);
    bool ask = false, showDuration = false;
    if (value > 0) {
        ask = showDuration = true;
    } else if (value < 0) {
        duration.erase(0, 1);
        showDuration = true;
    } else if (!duration.empty()) {
        ask = true;
    }

    bool perform = true;
    if (ask) {
        std::string prompt = Question;
        if (showDuration) prompt += "\nThis will take approximately " + duration + " minutes.";
        if (bench.op.ShowMessage(prompt, mb::YesNo + mb::Question, Title) == mb::IdNo) {
            s.StopRequested = true;
            perform = false;
        } else if (s.AutoMode == 0) {
            if (bench.op.ShowMessage(RemoveSignals, mb::OKCancel, Title) == mb::IdCancel) {
                s.StopRequested = true;
                perform = false;
            }
        } else {
            InitSwitch(bench);
        }
    } else if (s.AutoMode == 0) {
        bench.op.ShowMessage(RemoveSignals, mb::OK, Title);
    } else {
        InitSwitch(bench);
    }

    if (perform) {
        bench.op.ShowInfo("Please Wait ...");
        bench.op.ShowInfo(showDuration ? "+Self Cal in progress - Will take approximately " +
                                             duration + " minutes."
                                       : "+Self Cal in progress.");
        // The calibration holds the bench for minutes; the window counts them for the operator.
        bench.op.ShowElapsed(bench.clock.now());
        answer = RunCalibration(bench);
        bench.op.ShowElapsed(-1);
    }

    std::string message;
    if (answer == NotAnswered) {
        message = NotPerformed;
    } else if (answer == 1) {
        message = Succeeded;
        s.SelfCalDone = true;
    } else {
        message = Failed;
    }
    s.SelfCalAnswer = answer;
    s.Results.SelfCalEnded(answer);
    bench.op.ShowInfo("");

    // Any answer but success is a failed calibration, and none may pass unreported or let a
    // sequence run on as if the scope were compensated.
    const bool failed = answer != NotAnswered && answer != 1;
    if (!failed && s.FullSeqRunning && s.AutoMode != 0) return answer;
    if (failed && s.FullSeqRunning) {
        message += std::string("\n") + SequenceDisabled;
        s.FullSeqRunning = false;
    }
    bench.op.ShowMessage(message, mb::OK + mb::Information, Title);
    return answer;
}

void SelfCalCommand(Bench& bench) {
    bench.state.StopRequested = false;
    std::string duration = "10";
    SelfCal(bench, duration);
}

} // namespace korvane
