/*
 * Runs the analog bandwidth test. The scope is set up and the generator is routed by the switch
 * unit or cabled by the operator. Then, for each channel and each of the ten scales, the generator
 * is set at 50 kHz, the scope's peak-to-peak reading becomes the reference, and the generator is
 * raised to the test frequency for a second averaged reading. StopRequested is checked after every
 * call that may prompt or talk to a source. s.SGName follows the SG 503/SG 504 swaps of a manual
 * generator and is restored at the end. EndOfTest gets 0 when all lines pass, -1 when any line
 * fails, 1 when stopped before any line, and -TestNumber when stopped before measuring.
 */
#include "pv/AnalogBandwidth.h"

#include "bus/GpibSupport.h"
#include "core/NumberText.h"
#include "core/Readings.h"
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

constexpr int TestNumber = 3;
constexpr const char* TestExt = "Test ACQ / 3 of 3";
constexpr const char* HeadLine =
    "CHANNEL  VERT SCALE  REF @ 50 kHz   -3 dB       MEASURED         FREQ  PASS/FAIL";
constexpr float ReferenceMHz = 0.05f;
// 20 × log10(0.708) ≈ -3.0 dB, and LimitPercent 29.2 is 100 × (1 − 0.708).
constexpr float MinimumRatio = 0.708f; // -3 dB
constexpr float LimitPercent = 29.2f;  // below the reference
constexpr double NoMeasurementAbove = 1e15;
constexpr int OpcTimeout = 13; // 10 s

// A reading the scope could not make (9.9E37, or no number at all) is no reading.
bool Valid(double value) {
    // Zero counts as no reading too, because Reading below turns a missing value into 0.
    return std::fabs(value) <= NoMeasurementAbove && value > 0;
}

float Reading(Bench& bench, int16_t scope) {
    const double value = MeasurementValue(QueryDevice(bench, scope, "MEASU:MEAS1:VAL?"));
    // Values beyond 1e15 in magnitude, such as 9.9E37, come back as 0, which Valid then rejects.
    return std::fabs(value) <= NoMeasurementAbove ? static_cast<float>(value) : 0.0f;
}

// The result line; a reference or a reading that is missing fails the line, as its ratio
// means nothing.
JudgedLine ResultLine(int n, float scale, float reference, float reading, float frequency,
                      int16_t& code) {
    JudgedLine judged;
    judged.channel = n;
    judged.settings = {{"scale", Amount(scale, "V/div")},
                       {"referenceFrequency", Amount(ReferenceMHz * 1e6f, "Hz")},
                       {"frequency", Amount(frequency * 1e6f, "Hz")}};
    // The columns are channel, scale, reference, the -3 dB level (0.708 × reference, e.g. 0.3 V
    // gives 0.2124 V) and the reading.
    std::string line = " " + TrimRight(ChannelLabel(n)) + EngFormat(scale, "V", 7) + "/div" +
                       EngFormat(reference, "V", 504) +
                       EngFormat(MinimumRatio * reference, "V", 504) +
                       EngFormat(reading, "V/", 304);
    if (Valid(reference)) {
        judged.nominal = Amount(reference, "V");
        judged.lowerLimit = Amount(LowerLimit(reference, LimitPercent), "V");
    }
    if (Valid(reading)) judged.reading = Amount(reading, "V");
    if (Valid(reference) && Valid(reading)) {
        // With a reading of 0.25 V against 0.3 V, the ratio is 20 × log10(0.833) ≈ -1.6 dB, which
        // passes because 0.25 V is above 70.8 % of the reference.
        const float ratio =
            static_cast<float>(20 * std::log10(static_cast<double>(reading) / reference));
        line += NumberFormat(ratio, 1.2f);
        judged.details = {{"ratio", Amount(ratio, "dB")}};
        judged.verdict = PassFail(reference, LimitPercent, -1, reading, code);
    } else {
        line += "  ---";
        judged.verdict = " FAIL";
        // Setting the code to fail here makes the caller set failed to -1 for the whole test.
        code = VerdictFail;
    }
    judged.line = line + " dB" + EngFormat(frequency * 1e6f, "Hz", 5) + "  " + judged.verdict;
    return judged;
}

} // namespace

void AnalogBandwidth(Bench& bench, MainView& view) {
    WorkbenchState& s = bench.state;
    const int16_t scope = s.ScopeDev;
    // With AutoMode -1 the switch unit routes the generator; otherwise every connection is a
    // prompt.
    const bool automaticGenerator = s.AutoMode == -1;
    // Without a programmable generator (SGDev 0) the operator sets an SG 503 and then an SG 504 by
    // hand, and the prompts name them.
    const bool programmable = s.SGDev != 0;
    s.CurrentTest = TestNumber;
    ResetSG(bench);
    BeginTest(bench, view, TestExt);

    for (const char* command :
         {"DIS:GRA FRA", "DISPLAY:INTENSIT:WAVE 75 ", "CH1:IMP FIF", "HOR:TRIG:POS 30",
          "MEASU:MEAS1:TYP PK2;STATE ON", "MEASU:METH MINM"})
        SendCommand(bench, scope, command);
    WaitOpc(bench, OpcTimeout);

    // The operator is warned only for the model codes with a first-setting frequency; SGName then
    // reads "SG 503" for the connect prompt.
    if (!programmable) {
        const std::string first = FirstSettingBelowSg504(s.ModelCode);
        if (!first.empty())
            TestPrompt(
                bench,
                "The recommended generators for this test are SG 503 for the first V/div "
                "setting and SG 504 for the rest.\nThe first setting (1 mV/div) will be at " +
                    first + " MHz which is less than SG 504 can do.",
                mb::OK);
        s.SGName = "SG 503";
    }

    if (automaticGenerator) {
        SetSwitch(bench, "SG,CH1");
    } else {
        TestPrompt(bench, "Connect the " + s.SGName + " to CH 1.", mb::OKCancel);
        if (s.StopRequested) {
            if (!programmable) s.SGName = "Signal Generator";
            int notJudged = 1;
            // Stopping at the first connect prompt ends the test as not judged, under the negative
            // test number.
            EndOfTest(bench, view, -TestNumber, notJudged);
            return;
        }
    }

    const std::string timeDiv = BwTimeDiv(s.ScopeBandwidth);
    int failed = 0;
    bool printed = false;
    // Channel 1 takes the set-up above; every later channel is selected, given the same impedance,
    // the trigger source and the measurement source first.
    for (int n = 1; n <= s.ScopeChannels && !s.StopRequested; ++n) {
        const std::string ch = "CH" + std::to_string(n);
        const std::string label = TrimRight(ChannelLabel(n));
        if (n > 1) {
            for (const std::string& command :
                 {"SEL:" + ch + " ON", ch + ":IMP FIF", "TRIG:A:EDGE:SOU " + ch,
                  std::string("TRIG:A:LEV 0"), "MEASU:MEAS1:SOU " + ch + ";STATE ON"})
                SendCommand(bench, scope, command);
            WaitOpc(bench, OpcTimeout);
            if (automaticGenerator) {
                SetSwitch(bench, "SG," + ch);
            } else if (programmable) {
                TestPrompt(bench, "Move the signal to " + label + ".", mb::OKCancel);
            } else {
                // The manual generator's last scales used the SG 504 on the previous channel, and
                // 1 mV/div starts again on the SG 503.
                TestPrompt(bench,
                           "Disconnect the SG 504 from " + TrimRight(ChannelLabel(n - 1)) +
                               " and connect the SG 503 to " + label + ".",
                           mb::OKCancel);
                s.SGName = "SG 503";
            }
            if (s.StopRequested) break;
        }
        // The attenuator hint is shown once, on the first channel only.
        if (n == 1 && !programmable) TestPrompt(bench, ManualBandwidthHint(s.ModelCode), mb::OK);

        for (float scale : BandwidthScales()) {
            // At 1 mV/div the amplitude is 6 × 0.001 V = 6 mV; at 1 V/div with a programmable
            // generator other than the SG 5030 it is 2.4 × 1 V = 2.4 V.
            const float amplitude = BandwidthDivisions(scale, programmable, s.SGModel) * scale;
            // Scales below 10 mV/div get HF-reject triggering and averaging while the reference is
            // set; coupling returns to DC before the test frequency.
            const bool sensitive = scale < 0.01f;
            SendCommand(bench, scope, ch + ":SCA" + Str(scale));
            SendCommand(bench, scope, "HOR:MAI:SCA 4E-6");
            if (sensitive) {
                SendCommand(bench, scope, "TRIG:A:EDGE:COUP HFR");
                SendCommand(bench, scope, "ACQ:MODE AVE");
                SettleAfterSetting(bench, 3);
            }
            const int reduction = BandwidthReduction(s.ModelCode, scale);
            // The manual swap to the SG 504 happens on reaching 2 mV/div, matching the hint and
            // the SG 504 prompt for the next channel.
            if (scale == 0.002f && !programmable) {
                TestPrompt(bench, "Disconnect the SG 503 and connect the SG 504 to " + label + ".",
                           mb::OKCancel);
                if (s.StopRequested) break;
                s.SGName = "SG 504";
            }
            SetSG(bench, ReferenceMHz, amplitude);
            if (s.StopRequested) break;
            // Behind the switch the generator's compensation data are trusted with the level.
            SetSourceByScope(bench, scope, ReferenceMHz, 10, automaticGenerator ? 0 : amplitude, 3);
            if (s.StopRequested) break;

            // The reference is the mean of 16 acquisitions, and the scope goes back to sample mode
            // before the frequency changes.
            SendCommand(bench, scope, "ACQ:MOD AVE;NUMAV 16");
            SettleAfterSetting(bench, 5);
            const float reference = Reading(bench, scope);
            SendCommand(bench, scope, "ACQ:MOD SAM");
            SettleAfterSetting(bench, 1);

            SendCommand(bench, scope, "HOR:MAI:SEC " + timeDiv);
            if (sensitive) SendCommand(bench, scope, "TRIG:A:EDGE:COUP DC");
            // The test frequency is the nominal bandwidth less the model's reduction: a 200 MHz
            // scope with a 150 MHz reduction is tested at 50 MHz.
            const float frequency = static_cast<float>(s.ScopeBandwidth - reduction);
            SetSG(bench, frequency, 0);
            if (s.StopRequested) break;
            SendCommand(bench, scope, "ACQ:MOD AVE;NUMAV 16");
            SettleAfterSetting(bench, 5);
            SetSourceByScope(bench, scope, frequency, 3, 0, 0);
            if (s.StopRequested) break;
            const float reading = Reading(bench, scope);
            SendCommand(bench, scope, "ACQ:MOD SAM");
            SettleAfterSetting(bench, 1);

            int16_t code = VerdictPass;
            JudgedLine line = ResultLine(n, scale, reference, reading, frequency, code);
            // Before the first scale's line, channel 1 prints the title and column heads, and
            // later channels start with PrintScreen given an empty text.
            if (scale == BandwidthScales().front()) {
                if (n == 1)
                    PrintFirst(bench, view, TestExt, HeadLine);
                else
                    PrintScreen(bench, view, "");
            }
            PrintResult(bench, view, std::move(line));
            printed = true;
            // One line that is not a pass marks the whole test as failed.
            if (code != VerdictPass) failed = -1;
        }

        // The generator is reset after each channel, before the stop check, so a stopped test also
        // leaves it reset.
        ResetSG(bench);
        if (s.StopRequested) break;
        SendCommand(bench, scope, "SEL:" + ch + " OFF");
    }

    if (!programmable) s.SGName = "Signal Generator";
    // A stop overrides the result only when no line was printed; otherwise the printed lines
    // decide.
    if (s.StopRequested && !printed) failed = 1;
    EndOfTest(bench, view, TestNumber, failed);
}

} // namespace korvane
