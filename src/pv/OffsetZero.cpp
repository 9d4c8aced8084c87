#include "pv/OffsetZero.h"

#include "bus/GpibSupport.h"
#include "core/NumberText.h"
#include "core/Readings.h"
#include "core/ResultFormat.h"
#include "framework/Prompts.h"
#include "framework/TestLifecycle.h"
#include "records/ResultScreen.h"
#include "scope/ScopeRoutines.h"
#include "scope/Settle.h"

#include <array>
#include <cmath>

namespace korvane {

namespace {

constexpr int TestNumber = 1;
constexpr const char* TestExt = "Test ACQ / 1 of 3";
constexpr const char* HeadLine =
    "CHANNEL       VERTICAL SCALE          LIMITS           MEASURED        PASS/FAIL";
constexpr const char* DisconnectPrompt = "Disconnect all input signals.";
constexpr std::array<float, 6> Scales = {0.002f, 0.005f, 0.01f, 0.1f, 1.0f, 10.0f};
// Above this the scope has given its "no measurement" value (9.9E37).
constexpr double NoReading = 100000;
constexpr int OpcTimeout = 13; // 10 s

std::string Last(const std::string& text, size_t count) {
    return text.size() <= count ? text : text.substr(text.size() - count);
}

// One result line: channel, scale, limit, reading, verdict.
std::string ResultLine(int channel, float scale, float tolerance, float reading,
                       const std::string& verdict) {
    return " " + ChannelLabel(channel) + EngFormat(scale, "V", 12) + "/div" + std::string(11, ' ') +
           Last(" \xB1" + EngFormat(tolerance, ";V", 103), 8) + EngFormat(reading, "V", 1103) +
           std::string(11, ' ') + verdict;
}

} // namespace

void OffsetZero(Bench& bench, MainView& view) {
    WorkbenchState& s = bench.state;
    const int16_t scope = s.ScopeDev;
    s.CurrentTest = TestNumber;
    BeginTest(bench, view, TestExt);

    for (const char* command : {"DIS:GRA FRA", "TRIG:MAIN:EDGE:SOU LINE",
                                "MEASU:MEAS1:TYP MEAN;STATE ON", "MEASU:METH MINM", "ACQ:MOD AVE"})
        SendCommand(bench, scope, command);
    WaitOpc(bench, OpcTimeout);

    // Straight after a successful self calibration in the full sequence nothing is connected.
    if (s.AutoMode == 0 && !(s.FullSeqRunning && s.SelfCalDone))
        TestPrompt(bench, DisconnectPrompt, mb::OKCancel);
    if (s.StopRequested) {
        int notJudged = 1;
        EndOfTest(bench, view, -TestNumber, notJudged);
        return;
    }

    int failed = 0;
    for (int n = 1; n <= s.ScopeChannels && !s.StopRequested; ++n) {
        const std::string ch = "CH" + std::to_string(n);
        // After the reset channel 1 is displayed and measured; the others are switched in.
        if (n > 1) {
            SendCommand(bench, scope, "SEL:" + ch + " ON");
            SendCommand(bench, scope, "MEASU:MEAS1:SOU " + ch + ";STATE ON");
            PrintScreen(bench, view, "");
        }
        bool stopped = false;
        for (size_t k = 0; k < Scales.size(); ++k) {
            if (s.StopRequested) {
                stopped = true;
                break;
            }
            const float scale = Scales[k];
            const float tolerance = 0.1f * scale;
            SendCommand(bench, scope, ch + ":SCA" + Str(scale));
            SettleAfterSetting(bench, 4);
            float reading =
                static_cast<float>(MeasurementValue(QueryDevice(bench, scope, "MEASU:MEAS1:VAL?")));
            // No measurement: ten divisions, which always fails. A reading that large in
            // either direction is no measurement of a disconnected input.
            const bool measured = std::fabs(reading) <= NoReading;
            if (!measured) reading = 10 * scale;
            int16_t code = VerdictPass;
            JudgedLine line;
            line.channel = n;
            line.settings = {{"scale", Amount(scale, "V/div")}};
            line.nominal = Amount(0, "V");
            line.lowerLimit = Amount(LowerLimit(0, -tolerance), "V");
            line.upperLimit = Amount(UpperLimit(0, -tolerance), "V");
            if (measured) line.reading = Amount(reading, "V");
            line.verdict = PassFail(0, -tolerance, 0, reading, code);
            line.line = ResultLine(n, scale, tolerance, reading, line.verdict);
            if (k == 0 && n == 1) PrintFirst(bench, view, TestExt, HeadLine);
            PrintResult(bench, view, std::move(line));
            if (code != VerdictPass) failed = -1;
        }
        if (stopped) break;
        SendCommand(bench, scope, "SEL:" + ch + " OFF");
    }
    // Nothing was connected, so the end of the test asks for no disconnection.
    EndOfTest(bench, view, -TestNumber, failed);
}

} // namespace korvane
