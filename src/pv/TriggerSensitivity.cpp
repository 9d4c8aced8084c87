/*
 * Runs the trigger sensitivity check as two passes over every channel: first a small 50 MHz sine,
 * then 0.5 V at the scope's bandwidth. TriggerRun holds the bench, the view and the shared
 * workbench state, plus the printed and failed flags that Run reads when it ends the test. For
 * each channel and slope, Sweep moves the main trigger level through the signal from below and
 * then from above, and Line turns the two outcomes into one judged result. A stop request seen
 * inside a pass throws Stopped, which Run catches so that the generator is still reset and the
 * test still ended.
 */
#include "pv/TriggerSensitivity.h"

#include "bus/GpibSupport.h"
#include "core/NumberText.h"
#include "core/ResultFormat.h"
#include "core/Text.h"
#include "framework/Prompts.h"
#include "framework/TestLifecycle.h"
#include "pv/BandwidthPlan.h"
#include "records/ResultScreen.h"
#include "scope/ScopeRoutines.h"
#include "scope/Settle.h"
#include "scope/SourceByScope.h"
#include "sources/SignalGenerator.h"
#include "sources/SwitchUnit.h"

#include <cmath>

namespace korvane {

namespace {

constexpr int TestNumber = 4;
constexpr const char* TestExt = "Test Trig / 1 of 1";
constexpr const char* HeadLine =
    "SOURCE      AMPLITUDE      FREQUENCY     SLOPE      TRIG'D @ LEVEL"
    "     PASS/FAIL";
constexpr const char* NotTriggered = "          NOT TRIG'D    ";
// The scale every channel is judged at; amplitudes are shown as divisions of it, so 0.175 V reads
// as 0.35 div.
constexpr float VoltsPerDivision = 0.5f;
constexpr int StepMillivolts = 10;
// After the first trigger the level goes back this many steps and is approached again.
constexpr int BackOffSteps = 5;
constexpr int OpcTimeout = 13; // 10 s

// A stop seen inside a sweep ends the whole test.
struct Stopped {};

// Any answer containing "TR" counts as triggered; every other answer, an empty one included, does
// not.
bool Triggered(const std::string& answer) {
    return answer.find("TR") != std::string::npos;
}

class TriggerRun {
  public:
    TriggerRun(Bench& bench, MainView& view) : bench_(bench), view_(view), s_(bench.state) {}

    void Run() {
        s_.CurrentTest = TestNumber;
        heading_ = std::string("VERTICAL SCALE: 500 mV/div") + LineBreak + HeadLine;
        ResetSG(bench_);
        BeginTest(bench_, view_, TestExt);
        // Models with a code below 7 get the smaller first-pass signal, 0.175 V (0.35 div); the
        // others get 0.3 V (0.6 div).
        const float firstAmplitude = s_.ModelCode < 7 ? 0.175f : 0.3f;
        for (const char* command :
             {"DIS:GRA FRA", "DISPLAY:INTENSIT:WAVE 75 ", "CH1:SCA 50E-3;IMP FIF", "ACQ:NUMAV 4",
              "MEASU:METH MINM", "HOR:MAI:SEC 20E-9", "DIS:TRIGB LONG"})
            Send(command);
        WaitOpc(bench_, OpcTimeout);

        // With no generator on the bus, the operator is told which generators to use and SGName is
        // set for the prompts that follow; both ways out of Run put the generic name back.
        if (s_.SGDev == 0) {
            TestPrompt(bench_,
                       "The recommended generators for this test are SG 503 for the first "
                       "Trigger setting (50 MHz) and SG 504 for the second (" +
                           std::to_string(s_.ScopeBandwidth) + "MHz).\n",
                       mb::OK);
            s_.SGName = "SG 503";
        }
        if (s_.AutoMode == 0) {
            TestPrompt(bench_, "Connect the " + s_.SGName + " to CH 1.", mb::OKCancel);
            // A stop at the connect prompt ends the test before any result, as not judged and
            // under the negated test number.
            if (s_.StopRequested) {
                if (s_.SGDev == 0) s_.SGName = "Signal Generator";
                int notJudged = 1;
                EndOfTest(bench_, view_, -TestNumber, notJudged);
                return;
            }
        } else {
            SetSwitch(bench_, "CH1,SG");
        }

        // Pass 2 relies on pass 1 having left the generator on the last channel and on the name in
        // SGName, which its prompts use.
        try {
            Pass(1, 50, firstAmplitude);
            Pass(2, static_cast<float>(s_.ScopeBandwidth), 0.5f);
        } catch (const Stopped&) {
        }

        if (s_.SGDev == 0) s_.SGName = "Signal Generator";
        ResetSG(bench_);
        // A stop before any line was printed is reported as 1 rather than as a pass; once lines
        // exist, failed_ keeps their verdicts.
        if (s_.StopRequested && !printed_) failed_ = 1;
        EndOfTest(bench_, view_, TestNumber, failed_);
    }

  private:
    void Send(const std::string& command) { SendCommand(bench_, s_.ScopeDev, command); }
    void StopCheck() {
        if (s_.StopRequested) throw Stopped{};
    }

    void Pass(int pass, float frequency, float amplitude) {
        // Pass 2 first retunes the time base for the bandwidth and brings the generator back to CH
        // 1.
        if (pass == 2) {
            for (const std::string& command :
                 {"HOR:MAI:SCA " + BwTimeDiv(s_.ScopeBandwidth), std::string("SEL:CH1 ON"),
                  std::string("CH1:SCA 0.1"), std::string("TRIG:A:EDGE:SOU CH1")})
                Send(command);
            WaitOpc(bench_, OpcTimeout);
            if (s_.AutoMode == 0) {
                if (s_.SGDev != 0) {
                    TestPrompt(bench_, "Move the " + s_.SGName + " to CH 1.", mb::OKCancel);
                } else {
                    // Without a bus generator the operator swaps generators: the SG 503 comes off
                    // the last channel of pass 1 and the SG 504 goes on CH 1.
                    std::string prompt =
                        "Disconnect the " + s_.SGName + " from CH" + Str(s_.ScopeChannels) + ".\n";
                    s_.SGName = "SG 504";
                    TestPrompt(bench_, prompt + "Connect the " + s_.SGName + " to CH 1.",
                               mb::OKCancel);
                }
                StopCheck();
            } else {
                SetSwitch(bench_, "CH1,SG");
            }
        }

        for (int n = 1; n <= s_.ScopeChannels; ++n) {
            const std::string ch = "CH" + std::to_string(n);
            // The generator is set only on CH 1, and the scale goes to 0.5 V/div afterwards; later
            // channels reuse that signal by moving the cable or the switch.
            if (n == 1) {
                SetSGAsSeen(bench_, frequency, amplitude);
                StopCheck();
                SetSourceByScope(bench_, static_cast<int16_t>(-s_.ScopeDev), frequency, 10,
                                 amplitude, 3);
                StopCheck();
                Send("CH1:SCA 0.5");
            } else {
                Send("SEL:" + ch + " ON");
                SettleAfterSetting(bench_, 1);
                for (const std::string& command :
                     {ch + ":SCA 0.5", ch + ":IMP FIF", "TRIG:A:EDGE:SOU " + ch})
                    Send(command);
                WaitOpc(bench_, OpcTimeout);
                if (s_.AutoMode != 0) {
                    SetSwitch(bench_, ch + ",SG");
                    SGOutput(bench_, true);
                } else {
                    TestPrompt(bench_, "Move the " + s_.SGName + " to CH" + Str(n) + ".",
                               mb::OKCancel);
                    StopCheck();
                }
            }
            Send("TRIG:A:MOD NORM");
            for (const bool rise : {true, false}) {
                Send(std::string("TRIG:A:EDGE:SLO ") + (rise ? " RISE" : " FALL"));
                Slope slope;
                // The sweep spans ±80% of the amplitude in mV: 0.175 V gives ±140 mV, and 0.5 V
                // gives ±400 mV. A fresh Slope per edge keeps the counts of the two edges apart.
                const int limit = static_cast<int>(std::lround(0.8 * amplitude * 1000));
                Sweep(-1, limit, slope);
                Sweep(+1, limit, slope);
                // The heading is printed once, before the first line of pass 1; the first line of
                // pass 2 starts a new screen instead.
                if (pass == 1 && n == 1 && rise)
                    PrintFirst(bench_, view_, TestExt, heading_);
                else if (n == 1 && rise)
                    PrintScreen(bench_, view_, "");
                int16_t code = VerdictPass;
                PrintResult(bench_, view_, Line(n, frequency, amplitude, rise, slope, code));
                printed_ = true;
                if (code != VerdictPass) failed_ = -1;
            }
            // In auto mode the output is switched off before the next channel's switch path is
            // set.
            if (s_.AutoMode != 0) SGOutput(bench_, false);
            Send("TRIG:A:MOD AUTO");
            Send("SEL:" + ch + " OFF");
        }
    }

    // The outcome of the two sweeps for one slope: how many sweeps confirmed a level, and the
    // level each found, in mV.
    struct Slope {
        int count = 0;
        int fromBelow = 0, fromAbove = 0;
    };

    // direction -1 sweeps up from -limit, +1 down from +limit, in 10 mV steps.
    void Sweep(int direction, int limit, Slope& slope) {
        // From below, the sweep starts at -limit and ends at +limit with step +10; from above it
        // is the mirror image.
        const int start = direction * limit;
        const int end = -start;
        const int step = -StepMillivolts * direction;
        bool found = false;
        for (int level = start; step > 0 ? level <= end : level >= end; level += step) {
            Send("TRIG:A:LEV " + Str(level) + "E-3");
            SettleAfterSetting(bench_, 0.5f, SettleFor::Trigger);
            // The first level and every level after the first trigger get a stop check and an
            // extra second of settling.
            if (level == start || found) {
                StopCheck();
                SettleAfterSetting(bench_, 1, SettleFor::Trigger);
            }
            std::string answer = QueryDevice(bench_, s_.ScopeDev, "TRIG:STATE?");
            // A first trigger is believed only when a second query, made after another second,
            // also shows one.
            if (Triggered(answer) && !found) {
                SettleAfterSetting(bench_, 1, SettleFor::Trigger);
                answer = QueryDevice(bench_, s_.ScopeDev, "TRIG:STATE?");
            }
            if (!Triggered(answer)) continue;
            if (!found) {
                found = true;
                // Back off five steps; the loop's own increment then leaves the level four steps
                // back. From below, a trigger at 120 mV resumes the sweep at 80 mV.
                level -= BackOffSteps * step;
                continue;
            }
            // The first trigger after the back-off is the recorded level. A sweep that never
            // triggers, or never triggers again after backing off, leaves the count and the level
            // unchanged.
            ++slope.count;
            (direction < 0 ? slope.fromBelow : slope.fromAbove) = level;
            return;
        }
    }

    // The line judges the number of sweeps that found a trigger level: both must.
    JudgedLine Line(int n, float frequency, float amplitude, bool rise, const Slope& slope,
                    int16_t& code) const {
        // With 0.5 V/div, 0.175 V is 0.35 div, 0.3 V is 0.6 div and 0.5 V is 1 div.
        const float divisions = amplitude / VoltsPerDivision;
        JudgedLine judged;
        judged.channel = n;
        judged.settings = {{"scale", Amount(VoltsPerDivision, "V/div")},
                           {"amplitude", Amount(divisions, "div")},
                           {"frequency", Amount(frequency * 1e6f, "Hz")},
                           {"slope", std::string(rise ? "rising" : "falling")}};
        std::string line = " " + ChannelLabel(n) + "     ";
        // Amplitudes of 0.2 V and above use a different number format and spacing from the smaller
        // ones.
        line += amplitude >= 0.2f ? NumberFormat(divisions, 1.1f) + "  div"
                                  : NumberFormat(divisions, 1.2f) + " div";
        line += NumberFormat(frequency, 10) + " MHz" + "        " + (rise ? "+" : "-");
        // Both levels are shown only when both sweeps confirmed a trigger; otherwise the line
        // reads NOT TRIG'D.
        if (slope.count == 2) {
            line += NumberFormat(static_cast<float>(slope.fromBelow), 11) + " mV - " +
                    NumberFormat(static_cast<float>(slope.fromAbove), 4) + " mV";
            judged.details = {{"levelFromBelow", Quantity{slope.fromBelow / 1000.0, "V"}},
                              {"levelFromAbove", Quantity{slope.fromAbove / 1000.0, "V"}}};
        } else {
            line += NotTriggered;
        }
        const std::string verdict = PassFail(2, 0, 1, static_cast<float>(slope.count), code);
        judged.nominal = Amount(2, "count");
        judged.lowerLimit = Amount(2, "count");
        judged.reading = Amount(static_cast<float>(slope.count), "count");
        // The judged record names a failure NOT TRIG'D, while the printed line keeps the verdict
        // from PassFail.
        judged.verdict = slope.count == 2 ? verdict : "NOT TRIG'D";
        judged.line = line + "     " + verdict;
        return judged;
    }

    Bench& bench_;
    MainView& view_;
    WorkbenchState& s_;
    std::string heading_;
    // 0 while all lines pass, -1 once any line fails, and 1 for a stop before any line.
    int failed_ = 0;
    bool printed_ = false;
};

} // namespace

void TriggerSensitivity(Bench& bench, MainView& view) {
    TriggerRun(bench, view).Run();
}

} // namespace korvane
