/*
 * Checks DcAccuracy on simulated benches. It covers the printed table, the exact commands to the
 * scope, the calibrator and the switch units, and the settling and averaging times. It also covers
 * the bandwidth choice per model, the gain step computed from two readings, the verdicts under
 * offset and gain faults, and readings the scope cannot give. Most cases use AutoBench, where the
 * calibrator and switch are programmable; the gain-step cases use a manual bench so
 * MisSettingHands can mis-set the calibrator. Verdicts reduces result lines to one character each
 * for compact comparison.
 */
#include "pv/DcAccuracy.h"

#include "BenchHands.h"
#include "PvBench.h"
#include "ResultText.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::testing;

namespace {

const char* Heading =
    "CHANNEL  VERT SCALE  OFFSET   DC VOLTAGE      LIMITS         MEASURED  PASS/FAIL";
const char* EndTitle = "DC Voltage Measurement Accuracy / End of Test";

// The verdicts of a run's result lines, one character each: P, > (outer band) or F.
std::string Verdicts(const std::vector<std::string>& results, size_t from, size_t count) {
    std::string out;
    // Stops at the end of results, so a count past it yields a shorter string. The verdict is the
    // last five characters, and anything other than " PASS" or ">PASS" counts as F.
    for (size_t i = from; i < from + count && i < results.size(); ++i) {
        const std::string v = results[i].substr(results[i].size() - 5);
        out += v == " PASS" ? 'P' : v == ">PASS" ? '>' : 'F';
    }
    return out;
}

// The auto bench: calibrator and switch pair.
std::string AutoBench(const std::string& model, const std::string& faults = {}) {
    return PvBenchText(model, std::string(AutoSources) + faults);
}

} // namespace

TEST(DcAccuracy, PrintsNineLinesPerChannelWithTheDocumentedColumns) {
    struct Case {
        const char* model;
        int channels;
    } cases[] = {{"3012", 2}, {"3054B", 4}};
    for (const Case& c : cases) {
        // Channel 1 reads 100 µV high, channel 2's gain is 0.2 % high.
        PvBench b(AutoBench(c.model, "fault channel=1 offset=0.0001\nfault channel=2 gain=0.2\n"),
                  -1);
        b.run(DcAccuracy);
        EXPECT_NO_SIM_ERRORS(b);
        const auto& lines = b.lines();
        // Four header lines, nine per channel and a blank line between channels: 4 + 18 + 1 = 23
        // lines for the 3012, and 4 + 36 + 3 = 43 for the 3054B.
        ASSERT_EQ(lines.size(), 4u + 9u * c.channels + (c.channels - 1)) << c.model;
        EXPECT_EQ(lines[1], "DC Voltage Measurement Accuracy - Test ACQ / 2 of 3");
        EXPECT_EQ(lines[2], Heading);
        // Channel 1's first step: 100 mV at 1 mV/div with a 96.5 mV offset reads 100.1 mV under
        // the 0.1 mV offset fault, which is inside 99.25 to 100.8 mV.
        EXPECT_EQ(
            lines[4],
            Dotted(
                "·CH·1·····1·mV/div··96.5·mV·····100·mV····99.25·-··100.8·mV··100.1·mV·····PASS"));
        // lines[9] is channel 1's sixth result, the gain step: the 1 V and 650 mV readings differ
        // by 350 mV, judged against 340.5 to 359.5 mV.
        EXPECT_EQ(
            lines[9],
            Dotted(
                "·CH·1····50·mV/div···825·mV·1.00·V/650·mV·340.5·-··359.5·mV··350.0·mV·····PASS"));
        EXPECT_EQ(lines[13], "");
        // Channel 2's ninth result is read on the inverted channel: -10 V with the 0.2 % gain
        // fault reads -10 × 1.002 = -10.02 V.
        EXPECT_EQ(
            lines[14 + 8],
            Dotted(
                "·CH·2····-1·V·/div·-6.50·V·····10.0·V····-10.30·-·-9.698·V··-10.02·V······PASS"));
        const auto results = b.resultLines();
        ASSERT_EQ(results.size(), 9u * c.channels);
        EXPECT_EQ(Verdicts(results, 0, results.size()), std::string(results.size(), 'P'));
        EXPECT_EQ(b.f.state.TestStatus[2], 1);
        // In auto mode nothing is to be disconnected by hand.
        EXPECT_EQ(b.transcript(), std::vector<std::string>{std::string(EndTitle) +
                                                           " | Test Passed.               | 1"});
    }
}

TEST(DcAccuracy, SendsEachStepAsOneCommandAndRoutesTheCalibrator) {
    PvBench b(AutoBench("3012"), -1);
    b.run(DcAccuracy);
    EXPECT_NO_SIM_ERRORS(b);
    std::vector<std::string> expected = {"*RST",
                                         "*OPC?",
                                         "*CLS",
                                         "CLEARM",
                                         "DIS:GRA FRA",
                                         "HOR:MAI:SCA 1E-4",
                                         "TRIG:A:EDGE:COUP HFR;SOU LINE",
                                         "MEASU:MEAS1:TYP MEAN;STATE ON",
                                         "MEASU:METH MINM",
                                         "TRIG:A SETL",
                                         "*OPC?"};
    // There are eight commands for nine results. The sixth result is computed from the fourth and
    // fifth readings, which share one setting, so it sends nothing. The 10 V level is sent twice,
    // the second time with the channel inverted.
    const char* steps[] = {
        ":SCA .001;OFFS  .0965;BAN TWE;:TRIG:A:LEV  .0965",
        ":SCA .002;OFFS  0;BAN TWE;:TRIG:A:LEV  0",
        ":SCA .005;OFFS -.0825;BAN TWE;:TRIG:A:LEV -.0825",
        ":SCA .05;OFFS  .825;BAN FULL;:TRIG:A:LEV  .825",
        ":SCA .05;OFFS  .825;BAN FULL;:TRIG:A:LEV  .825",
        ":SCA .09;OFFS  0;BAN FULL;:TRIG:A:LEV  0",
        ":SCA .2;OFFS  9.3;BAN FULL;:TRIG:A:LEV  9.3",
        ":SCA 1;OFFS -6.5;BAN FULL;INVERT ON;:TRIG:A:LEV -6.5",
    };
    for (const char* ch : {"CH1", "CH2"}) {
        // Before its steps, channel 2 is switched on, its inversion is cleared, and it is made the
        // measurement and trigger source.
        if (std::string(ch) == "CH2")
            for (const char* command : {"SEL:CH2 ON", "CH2:INV OFF", "MEASU:MEAS1:SOU CH2;STATE ON",
                                        "TRIG:MAI:EDGE:SOU CH2", "*OPC?"})
                expected.push_back(command);
        // Each step is the setting, averaging on, one mean query, and then sample mode again.
        for (const char* step : steps)
            for (const std::string& command :
                 {std::string(ch) + step, std::string("ACQ:MODE AVE"),
                  std::string("MEASU:MEAS1:VAL?"), std::string("ACQ:MODE SAM")})
                expected.push_back(command);
        expected.push_back(std::string("SEL:") + ch + " OFF");
    }
    for (const char* tail : {"*RST", "*OPC?", "*CLS", "CLEARM"})
        expected.push_back(tail);
    EXPECT_EQ(b.writes(1), expected);

    const std::vector<std::string> levels = {"+.1V,N",  "-.007V,N", "-.1V,N", "+1V,N",
                                             "+.65V,N", "-.315V,N", "+10V,N", "+10V,N"};
    // The calibrator at address 4 gets a reset, eight levels per channel and a reset after each
    // channel, 19 writes for two channels.
    std::vector<std::string> calibrator = {"CC"};
    for (int n = 0; n < 2; ++n) {
        calibrator.insert(calibrator.end(), levels.begin(), levels.end());
        calibrator.push_back("CC");
    }
    EXPECT_EQ(b.writes(4), calibrator);
    // Unit 1 closes the channel and the common line, unit 2 the calibrator's relay; the end
    // of the test opens them all.
    EXPECT_EQ(b.writes(12),
              (std::vector<std::string>{"INIT;CLOSE A1,B1,", "INIT;CLOSE A2,B1,", "INIT"}));
    EXPECT_EQ(b.writes(13), (std::vector<std::string>{"INIT;CLOSE A2,", "INIT;CLOSE A2,", "INIT"}));

    // The calibrator's own second and one more, then five seconds of averaging.
    const double set = b.timesOf("CH2:SCA .09;OFFS  0;BAN FULL;:TRIG:A:LEV  0").at(0);
    // Zero marks a time not yet seen, so only the first averaging and the first query after the
    // setting count; this holds as long as bench times after the setting are above zero.
    double average = 0, read = 0;
    for (const TraceCall& call : TraceCalls(b.f, b.mark))
        if (call.time > set && call.call == "ibwrt" && call.address == "1") {
            if (call.data == "ACQ:MODE AVE" && average == 0) average = call.time;
            if (call.data == "MEASU:MEAS1:VAL?" && read == 0) read = call.time;
        }
    EXPECT_NEAR(average - set, 2.0, 1e-6);
    EXPECT_NEAR(read - average, 5.0, 1e-6);
}

// Only the two 10 V steps depend on the model: FULL for the 3012, 3014, 3032 and 3034, and ONEF
// for the 3054 and the B and C models listed. Each command must be sent exactly once on channel 1.
TEST(DcAccuracy, HighVoltageStepsUseTheModelsBandwidthLimit) {
    struct Case {
        const char* model;
        const char* bandwidth;
    } cases[] = {{"3012", "FULL"}, {"3014", "FULL"},  {"3032", "FULL"},  {"3034", "FULL"},
                 {"3054", "ONEF"}, {"3014B", "ONEF"}, {"3054B", "ONEF"}, {"3034C", "ONEF"}};
    for (const Case& c : cases) {
        PvBench b(AutoBench(c.model), -1);
        b.run(DcAccuracy);
        EXPECT_NO_SIM_ERRORS(b);
        const std::string bw = c.bandwidth;
        EXPECT_EQ(b.timesOf("CH1:SCA .2;OFFS  9.3;BAN " + bw + ";:TRIG:A:LEV  9.3").size(), 1u)
            << c.model;
        EXPECT_EQ(b.timesOf("CH1:SCA 1;OFFS -6.5;BAN " + bw + ";INVERT ON;:TRIG:A:LEV -6.5").size(),
                  1u)
            << c.model;
        EXPECT_EQ(b.f.state.TestStatus[2], 1) << c.model;
    }
}

// The gain result is the fourth reading minus the fifth. 1.001 - 0.6505 = 0.3505 V passes. 1.0 -
// 0.642 = 0.358 V is outside 350 ± 6.65 mV but inside 340.5 to 359.5 mV, so it is shown with '>'.
// 1.0 - 0.6395 = 0.3605 V is above 359.5 mV and fails.
TEST(DcAccuracy, GainStepIsTheDifferenceOfStepsFourAndFive) {
    struct Case {
        double step4, step5;
        const char* line;
    } cases[] = {
        {1.001, 0.6505,
         "·CH·1····50·mV/div···825·mV·1.00·V/650·mV·340.5·-··359.5·mV··350.5·mV·····PASS"},
        // Inside 0.35 V +- 9.5 mV but outside +- 6.65 mV.
        {1.0, 0.642,
         "·CH·1····50·mV/div···825·mV·1.00·V/650·mV·340.5·-··359.5·mV··358.0·mV····>PASS"},
        {1.0, 0.6395,
         "·CH·1····50·mV/div···825·mV·1.00·V/650·mV·340.5·-··359.5·mV··360.5·mV·····FAIL"},
    };
    for (const Case& c : cases) {
        PvBench b(PvBenchText("3012"));
        MisSettingHands hands(*b.technician, b.path(),
                              {{"1 V, DC", c.step4}, {"650 mV, DC", c.step5}});
        // A manual bench, so the calibrator levels come from prompts whose texts match the
        // MisSettingHands keys.
        Bench bench{b.f.state, *b.f.trace, b.f.clock, hands};
        DcAccuracy(bench, b.view);
        const auto results = b.resultLines();
        ASSERT_EQ(results.size(), 18u);
        EXPECT_EQ(results[5], Dotted(c.line)) << c.step4 << " " << c.step5;
        // Steps four and five themselves are judged on their own readings.
        EXPECT_EQ(Verdicts(results, 3, 2), "PP") << c.step4 << " " << c.step5;
    }
}

// Faults go on channel 2 only, so channel 1 must pass every step. Any F on channel 2 sets
// TestStatus[2] to -1; none sets it to 1.
TEST(DcAccuracy, OffsetAndGainErrorsFailTheirSteps) {
    struct Case {
        const char* fault;
        const char* verdicts; // channel 2, steps 1 to 9
    } cases[] = {
        // An offset error fails the sensitive scales; the difference of step 6 cancels it.
        {"offset=0.003", "FFFPPPPPP"},
        {"offset=-0.0006", ">FPPPPPPP"},
        // A gain error grows with the level.
        {"gain=1.5", "FP>>PPPFP"},
        {"gain=-0.5", "PPPPPPPPP"},
    };
    for (const Case& c : cases) {
        PvBench b(AutoBench("3012", std::string("fault channel=2 ") + c.fault + "\n"), -1);
        b.run(DcAccuracy);
        EXPECT_NO_SIM_ERRORS(b);
        const auto results = b.resultLines();
        ASSERT_EQ(results.size(), 18u) << c.fault;
        EXPECT_EQ(Verdicts(results, 0, 9), "PPPPPPPPP") << c.fault;
        EXPECT_EQ(Verdicts(results, 9, 9), c.verdicts) << c.fault;
        const bool failed = std::string(c.verdicts).find('F') != std::string::npos;
        EXPECT_EQ(b.f.state.TestStatus[2], failed ? -1 : 1) << c.fault;
    }
    // Step 9 expects -10 V from the inverted channel: +10 V fails.
    PvBench reversed(AutoBench("3012"), -1);
    // Every reading is forced to +10 V, and results[8], channel 1's inverted -10 V step, must
    // fail.
    reversed.scope().overrideMeasurementAnswer("1.00000E+01");
    reversed.run(DcAccuracy);
    EXPECT_EQ(
        reversed.resultLines().at(8),
        Dotted("·CH·1····-1·V·/div·-6.50·V·····10.0·V····-10.30·-·-9.698·V···10.00·V······FAIL"));
}

TEST(DcAccuracy, NoMeasurementAndMalformedAnswersReadAsZero) {
    // The ±9.9E37 answers, an empty answer and text that is no number all give a reading of 0.000
    // V. Every step therefore fails, the gain difference 0 - 0 included.
    for (const char* answer : {"9.9E37", "", "garbage", "-9.9E37"}) {
        PvBench b(AutoBench("3012"), -1);
        b.scope().overrideMeasurementAnswer(answer);
        b.run(DcAccuracy);
        EXPECT_NO_SIM_ERRORS(b);
        const auto results = b.resultLines();
        ASSERT_EQ(results.size(), 18u) << answer;
        EXPECT_EQ(
            results[0],
            Dotted(
                "·CH·1·····1·mV/div··96.5·mV·····100·mV····99.25·-··100.8·mV··0.000·V······FAIL"))
            << answer;
        EXPECT_EQ(Verdicts(results, 0, 18), std::string(18, 'F')) << answer;
        EXPECT_EQ(b.f.state.TestStatus[2], -1) << answer;
    }
    // A level off the screen: 0.6 V more at 1 mV/div is nothing the scope can measure.
    PvBench b(AutoBench("3012", "fault channel=2 offset=0.6\n"), -1);
    b.run(DcAccuracy);
    EXPECT_NO_SIM_ERRORS(b);
    EXPECT_EQ(
        b.resultLines().at(9),
        Dotted("·CH·2·····1·mV/div··96.5·mV·····100·mV····99.25·-··100.8·mV··0.000·V······FAIL"));
}
