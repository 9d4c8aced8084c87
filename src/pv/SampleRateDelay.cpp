#include "pv/SampleRateDelay.h"

#include "bus/GpibSupport.h"
#include "core/NumberText.h"
#include "core/Readings.h"
#include "core/ResultFormat.h"
#include "framework/Prompts.h"
#include "framework/TestLifecycle.h"
#include "records/ResultScreen.h"
#include "scope/ScopeRoutines.h"
#include "scope/Settle.h"
#include "scope/SourceByScope.h"
#include "sources/SwitchUnit.h"
#include "sources/TimeMarkGenerator.h"

#include <cmath>

namespace korvane {

namespace {

constexpr int TestNumber = 5;
constexpr const char* TestExt = "Test T/B / 1 of 1";
constexpr const char* HeadLine =
    "HOR SCALE      DELAY TIME          LIMIT              MEASURED         PASS/FAIL";
constexpr const char* NotMeasurable = "    NOT MEASURABLE         FAIL";
// The search window around the delay, µs; an edge further out is not measurable.
constexpr float SearchLimit = 3;
constexpr float CoarseStep = 0.3f, FineStep = 0.02f;
// The waveform value under the cursor that counts as the edge, volts.
constexpr double EdgeVolts = 0.5;
constexpr double NoMeasurementAbove = 1e15;
constexpr int OpcTimeout = 13; // 10 s

} // namespace

void SampleRateDelay(Bench& bench, MainView& view) {
    WorkbenchState& s = bench.state;
    const int16_t scope = s.ScopeDev;
    s.CurrentTest = TestNumber;
    // The marker period and the delay, ms: the B and C models are held to a tighter limit.
    const float D = s.ModelCode < 10 ? 10.0f : 100.0f;
    InitCG(bench);
    BeginTest(bench, view, TestExt);

    auto send = [&](const std::string& command) { SendCommand(bench, scope, command); };
    auto stopped = [&] {
        int notJudged = 1;
        EndOfTest(bench, view, -TestNumber, notJudged);
    };

    send("DIS:GRA FRA");
    send("TRIG:A:MOD NORM;LEV .5");
    send("HOR:SCA" + Str(D * 0.0004f));
    if (s.AutoMode != 0) {
        send("CH1:SCA .2;IMP FIF;POS -2.5");
        SetSwitch(bench, "CH1,CGTR");
        SendCommand(bench, s.CGDev, "MODE MKRS;U/D" + Str(D) + "E-3" + ";TRIG ON");
    } else {
        send("CH1:SCA .5;IMP FIF;POS -1.5");
        TestPrompt(bench, "Connect the a Time Mark Generator to CH 1.\nSet it to" + Str(D) + " ms.",
                   mb::OKCancel);
        if (s.StopRequested) return stopped();
    }

    // Only the marker rate is checked, and by the operator: a time-mark generator has no
    // amplitude to set.
    SetSourceByScope(bench, scope, 0.001f / D, -10, 0, 0);
    if (s.StopRequested) return stopped();

    send("HOR:TRIG:POS 50");
    send("HOR:SCA 1E-6");
    send("CURS:FUNC VBA;VBA:POSITION1 0;POSITION2 0");
    send("CURS:VBA:SELECT CURSOR2");
    send("HOR:DEL:TIM " + Str(D * 0.001f));
    WaitOpc(bench, OpcTimeout);
    send("ACQ:MOD AVE;NUMAV 16");
    SettleAfterSetting(bench, 2);
    send("ACQ:STATE OFF"); // the averaged record stays as it is while the cursor moves

    // The waveform under cursor 2 at D + offset µs. A "no measurement" answer is no edge.
    auto edgeAt = [&](const std::string& prefix, float offset) {
        send(prefix + NumberFormat(D * 1000 + offset, 1.2f) + "E-6");
        SettleAfterSetting(bench, 0.5f, SettleFor::Readout);
        const double value = MeasurementValue(QueryDevice(bench, scope, "CURSOR:VBA:HPOS2?"));
        return value >= EdgeVolts && value <= NoMeasurementAbove;
    };
    float x = -SearchLimit;
    for (; x <= SearchLimit; x += CoarseStep)
        if (edgeAt("CURS:VBA:POSITION2 ", x)) break;
    float y = x - CoarseStep;
    for (; y <= SearchLimit; y += FineStep)
        if (edgeAt("CURS:VBA:SELECT CURSOR2;POSITION2 ", y)) break;

    int failed = 0;
    std::string line = " 1 \xB5s/div" + EngFormat(D / 1000, "s", 607) +
                       "   \xB1"
                       "2000 ns / \xB1" +
                       EngFormat(2000 / D, ";", 3) + "ppm" + (D == 100 ? " " : "");
    // The judged value is the edge's distance from the delay, in µs.
    JudgedLine judged;
    judged.channel = 1;
    judged.settings = {{"horizontalScale", Amount(1e-6f, "s/div")},
                       {"delay", Amount(D / 1000, "s")}};
    judged.nominal = Amount(0, "s");
    judged.lowerLimit = Amount(LowerLimit(0, -2) * 1e-6f, "s");
    judged.upperLimit = Amount(UpperLimit(0, -2) * 1e-6f, "s");
    if (std::fabs(y) <= SearchLimit) {
        int16_t code = VerdictPass;
        judged.verdict = PassFail(0, -2, 0, y, code);
        judged.reading = Amount(y * 1e-6f, "s");
        judged.details = {{"deviation", Amount(y * 1000 / D, "ppm")}};
        line += EngFormat(y * 1e-6f, "s", 303) + " / " + NumberFormat(y * 1000 / D, 103) +
                " ppm     " + judged.verdict;
        if (code != VerdictPass) failed = -1;
    } else {
        line += NotMeasurable;
        judged.verdict = "NOT MEASURABLE";
        failed = -1;
    }
    judged.line = line;
    PrintFirst(bench, view, TestExt, HeadLine);
    PrintResult(bench, view, std::move(judged));
    if (s.AutoMode != 0) InitCG(bench);
    EndOfTest(bench, view, TestNumber, failed);
}

} // namespace korvane
