/*
 * Runs the DC accuracy test. After the scope set-up and the connection of the calibrator by the
 * switch unit or the operator, each channel goes through the DcSteps table. Each step sets scale,
 * offset, bandwidth and inversion, then the calibrator level, then reads the averaged mean, and
 * judges it against the step's nominal and tolerance. The computed step judges no new reading but
 * the difference of the two gain-step readings of the same channel. Every step becomes a printed
 * JudgedLine. EndOfTest gets 0 for all passes, -1 for any failure, 1 when stopped before any line,
 * and -TestNumber when stopped at the first connection.
 */
#include "pv/DcAccuracy.h"

#include "bus/GpibSupport.h"
#include "core/NumberText.h"
#include "core/Readings.h"
#include "core/ResultFormat.h"
#include "core/Text.h"
#include "framework/Prompts.h"
#include "framework/TestLifecycle.h"
#include "pv/DcAccuracySteps.h"
#include "records/ResultScreen.h"
#include "scope/ScopeRoutines.h"
#include "scope/Settle.h"
#include "sources/Calibrator.h"
#include "sources/SwitchUnit.h"

#include <cmath>

namespace korvane {

namespace {

constexpr int TestNumber = 2;
constexpr const char* TestExt = "Test ACQ / 2 of 3";
constexpr const char* HeadLine =
    "CHANNEL  VERT SCALE  OFFSET   DC VOLTAGE      LIMITS         MEASURED  PASS/FAIL";
// The settings columns of the computed step: the gain over seven divisions at 50 mV/div.
constexpr const char* GainColumns = "    50 mV/div   825 mV 1.00 V/650 mV";
// Above this the scope has given its "no measurement" value (9.9E37).
constexpr double NoReading = 10000;
constexpr int OpcTimeout = 13; // 10 s

std::string SettingColumns(const DcStep& step) {
    // An inverted step shows its scale as negative, while the scope command sends the positive
    // scale with INVERT ON.
    const float shownScale = step.inverted ? -step.scale : step.scale;
    return EngFormat(shownScale, "V", 6) + "/div" + EngFormat(step.offset, "V", 303) +
           EngFormat(step.calibrator, "V", 503) + "   ";
}

std::string JudgedColumns(const DcStep& step, float reading, const std::string& verdict) {
    // The negated tolerance goes to the same limit functions in JudgedStep and PassFail, so the
    // printed limits, the data limits and the verdict agree.
    const float lo = LowerLimit(step.nominal, -step.tolerance);
    const float hi = UpperLimit(step.nominal, -step.tolerance);
    return EngFormat(lo, "", 204) + "- " + EngFormat(hi, "V", 204) + EngFormat(reading, "V", 304) +
           "    " + verdict;
}

// The step as data: its settings as the line shows them (the computed step names the two
// levels whose difference it judges).
JudgedLine JudgedStep(int channel, const DcStep& step, bool measured, float reading,
                      const std::string& verdict, const std::string& text) {
    JudgedLine line;
    line.channel = channel;
    line.settings = {{"scale", Amount(step.scale, "V/div")}, {"offset", Amount(step.offset, "V")}};
    if (step.computed) {
        // The computed step records the calibrator levels of the DcGainFirst and DcGainSecond
        // steps, the two readings it subtracts.
        const DcStep& first = DcSteps()[DcGainFirst];
        const DcStep& second = DcSteps()[DcGainSecond];
        line.settings.emplace_back("levels", std::vector<Quantity>{Amount(first.calibrator, "V"),
                                                                   Amount(second.calibrator, "V")});
    } else {
        line.settings.emplace_back("level", Amount(step.calibrator, "V"));
    }
    if (step.inverted) line.settings.emplace_back("inverted", true);
    line.nominal = Amount(step.nominal, "V");
    line.lowerLimit = Amount(LowerLimit(step.nominal, -step.tolerance), "V");
    line.upperLimit = Amount(UpperLimit(step.nominal, -step.tolerance), "V");
    if (measured) line.reading = Amount(reading, "V");
    line.verdict = verdict;
    line.line = text;
    return line;
}

std::string StepCommand(const std::string& ch, const DcStep& step, const std::string& bandwidth) {
    // The result takes the form "CHn:SCA…;OFFS …;BAN …[;INVERT ON];:TRIG:A:LEV …", and the leading
    // colon of ":TRIG" returns to the root of the command tree.
    std::string command =
        ch + ":SCA" + Str(step.scale) + ";OFFS " + Str(step.offset) + ";BAN " + bandwidth;
    if (step.inverted) command += ";INVERT ON";
    // The trigger level follows the offset, so the trace stays triggered at the screen's middle.
    return command + ";:TRIG:A:LEV " + Str(step.offset);
}

} // namespace

void DcAccuracy(Bench& bench, MainView& view) {
    WorkbenchState& s = bench.state;
    const int16_t scope = s.ScopeDev;
    s.CurrentTest = TestNumber;
    BeginTest(bench, view, TestExt);
    ResetCalibrator(bench);

    for (const char* command : {"DIS:GRA FRA", "HOR:MAI:SCA 1E-4", "TRIG:A:EDGE:COUP HFR;SOU LINE",
                                "MEASU:MEAS1:TYP MEAN;STATE ON", "MEASU:METH MINM", "TRIG:A SETL"})
        SendCommand(bench, scope, command);
    WaitOpc(bench, OpcTimeout);

    // AutoMode 0 means an operator prompt; any other mode uses the switch unit, unless a stop is
    // already pending.
    if (s.AutoMode == 0)
        TestPrompt(bench, "Connect the " + s.CalName + " to CH 1.", mb::OKCancel);
    else if (!s.StopRequested)
        SetSwitch(bench, "CH1,CALIB");
    // A stop before the first channel ends the test as not judged, under the negative test number.
    if (s.StopRequested) {
        int notJudged = 1;
        EndOfTest(bench, view, -TestNumber, notJudged);
        return;
    }

    const std::string highBandwidth = DcHighBandwidth(s.ModelCode);
    int failed = 0;
    bool judged = false;
    for (int n = 1; n <= s.ScopeChannels; ++n) {
        const std::string ch = "CH" + std::to_string(n);
        const std::string label = TrimRight(ChannelLabel(n));
        if (n > 1) {
            // Turning inversion off first means the new channel starts its steps non-inverted.
            for (const std::string& command :
                 {"SEL:" + ch + " ON", ch + ":INV OFF", "MEASU:MEAS1:SOU " + ch + ";STATE ON",
                  "TRIG:MAI:EDGE:SOU " + ch})
                SendCommand(bench, scope, command);
            WaitOpc(bench, OpcTimeout);
            if (s.AutoMode != 0)
                SetSwitch(bench, ch + ",CALIB");
            else
                TestPrompt(bench, "Move the signal to " + label + ".", mb::OKCancel);
            // The calibrator was reset after the previous channel.
            if (s.StopRequested) break;
        }

        // The gain readings start at 0 for each channel, and the computed step uses whatever they
        // hold when it is reached.
        float reading = 0, gainFirst = 0, gainSecond = 0;
        bool gainMeasured = true;
        for (size_t k = 0; k < DcSteps().size(); ++k) {
            const DcStep& step = DcSteps()[k];
            std::string line = " " + label;
            bool measured = true;
            if (step.computed) {
                // With gain readings of 1.000 V and 0.400 V the computed reading is 0.600 V; order
                // doesn't matter because of the absolute value.
                reading = std::fabs(gainFirst - gainSecond);
                measured = gainMeasured;
                line += GainColumns;
            } else {
                SendCommand(bench, scope,
                            StepCommand(ch, step, step.bandwidth ? step.bandwidth : highBandwidth));
                SetCalibrator(bench, step.calibrator, "V", 0);
                if (s.StopRequested) break;
                // A programmable calibrator needs a moment more to settle.
                if (s.CalDev != 0) WaitSeconds(bench, 1);
                // The mean is read under averaging with a settle time, and the scope then returns
                // to sample mode before the next step.
                SendCommand(bench, scope, "ACQ:MODE AVE");
                SettleAfterSetting(bench, 5);
                reading = static_cast<float>(
                    MeasurementValue(QueryDevice(bench, scope, "MEASU:MEAS1:VAL?")));
                // No measurement reads as 0 V, which no step expects.
                measured = std::fabs(reading) <= NoReading;
                if (!measured) reading = 0;
                SendCommand(bench, scope, "ACQ:MODE SAM");
                // If either gain step went unmeasured, the computed step is recorded without a
                // reading.
                if (k == DcGainFirst || k == DcGainSecond) gainMeasured = gainMeasured && measured;
                if (k == DcGainFirst) gainFirst = reading;
                if (k == DcGainSecond) gainSecond = reading;
                line += SettingColumns(step);
            }
            int16_t code = VerdictPass;
            // The computed step is judged in the same way as a measured one, against its own
            // nominal and tolerance.
            const std::string verdict = PassFail(step.nominal, -step.tolerance, 0, reading, code);
            line += JudgedColumns(step, reading, verdict);
            // The first step of channel 1 prints the title and heads, and later channels start
            // with PrintScreen given an empty text.
            if (k == 0) {
                if (n == 1)
                    PrintFirst(bench, view, TestExt, HeadLine);
                else
                    PrintScreen(bench, view, "");
            }
            PrintResult(bench, view, JudgedStep(n, step, measured, reading, verdict, line));
            judged = true;
            if (code != VerdictPass) failed = -1;
            // A stop takes effect only after the current step's line is printed, so judged already
            // covers it.
            if (s.StopRequested) break;
        }

        // The calibrator is reset after each channel, even when stopping, and before the channel
        // is deselected.
        ResetCalibrator(bench);
        if (s.StopRequested) break;
        SendCommand(bench, scope, "SEL:" + ch + " OFF");
    }

    // A stop counts as a result only when no line was judged; otherwise the printed lines decide
    // pass or fail.
    if (s.StopRequested && !judged) failed = 1;
    // Something was connected: the end of the test reminds the operator to take it off.
    EndOfTest(bench, view, TestNumber, failed);
}

} // namespace korvane
