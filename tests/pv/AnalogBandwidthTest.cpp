/*
 * Checks the AnalogBandwidth procedure on simulated benches: PvBench for setups cabled by hand,
 * and AcBench with programmable attenuator, generator and switch. The file-scope helpers pull the
 * verdict and frequency columns out of the result lines and collect the operator prompts, so each
 * run can be compared as a whole. The tests check the number of result lines and their verdicts,
 * the commands sent to each bus address, the prompts and transcript, and TestStatus[3]. Faults are
 * injected through the bench text or, in the last test, with AnswerSwap wrapped around the bench's
 * driver.
 */
#include "pv/AnalogBandwidth.h"

#include "AcBench.h"
#include "ResultText.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::testing;

namespace {

// The column header expected as the third line of every run.
const char* Heading =
    "CHANNEL  VERT SCALE  REF @ 50 kHz   -3 dB       MEASURED         FREQ  PASS/FAIL";

// Maps the last five characters of each line to one letter: " PASS" gives 'P', ">PASS" gives '>',
// anything else 'F'; forty passing lines compare equal to std::string(40, 'P').
std::string Verdicts(const std::vector<std::string>& results) {
    std::string out;
    for (const std::string& r : results) {
        const std::string v = r.substr(r.size() - 5);
        out += v == " PASS" ? 'P' : v == ">PASS" ? '>' : 'F';
    }
    return out;
}

// The frequency column of each result line.
std::vector<std::string> Frequencies(const std::vector<std::string>& results) {
    // Takes 9 characters starting 16 from the end. For a line ending "  175 MHz   PASS", that is "
    // 175 MHz", just before the 7-character verdict field.
    std::vector<std::string> out;
    for (const std::string& r : results)
        out.push_back(r.substr(r.size() - 16, 9));
    return out;
}

// The prompt of every message box the simulated operator saw, in order.
std::vector<std::string> Prompts(const PvBench& b) {
    std::vector<std::string> out;
    for (const auto& box : b.f.op.boxes)
        out.push_back(box.prompt);
    return out;
}

bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

} // namespace

TEST(AnalogBandwidth, AutomaticRunOnAFourChannelModelPassesAtTheModelsFrequencies) {
    AcBench b("3054B", -1);
    b.run(AnalogBandwidth);
    const auto& lines = b.lines();
    // The 40 result lines are ten V/div settings on each of four channels, and the frame lines
    // come before and after them.
    ASSERT_EQ(lines.size(), 4u + 40u + 3u);
    EXPECT_EQ(lines[1], "Analog Bandwidth - Test ACQ / 3 of 3");
    EXPECT_EQ(lines[2], Heading);
    EXPECT_EQ(lines[14], "");
    const auto results = b.resultLines();
    ASSERT_EQ(results.size(), 40u);
    EXPECT_EQ(Verdicts(results), std::string(40, 'P'));
    const std::vector<std::string> channel = {"  175 MHz", "  300 MHz", "  500 MHz", "  500 MHz",
                                              "  500 MHz", "  500 MHz", "  500 MHz", "  500 MHz",
                                              "  500 MHz", "  500 MHz"};
    // The first and the last channel's ten lines give the same list, so every channel uses the
    // model's frequency for each setting: 175 MHz, then 300 MHz, then 500 MHz.
    EXPECT_EQ(Frequencies({results.begin(), results.begin() + 10}), channel);
    EXPECT_EQ(Frequencies({results.begin() + 30, results.end()}), channel);
    // The generator works at 2.4 V pp behind the attenuator: at 50 kHz and 1 mV/div the
    // compensation data make 6 mV, read through the cable's loss.
    EXPECT_EQ(results[0], Dotted("·CH·1······1·mV/div····6.012·mV····4.256·mV··4.519·mV/-2.48·dB"
                                 "··175·MHz···PASS"));
    EXPECT_EQ(results[39].substr(0, 20), " CH 4      1 V /div ");
    // 1 means passed here, -1 failed (below), and 0 not judged.
    EXPECT_EQ(b.f.state.TestStatus[3], 1);
    EXPECT_EQ(b.transcript(),
              std::vector<std::string>{
                  "Analog Bandwidth / End of Test | Test Passed.               | 1"});

    const auto scope = b.writes(1);
    // Writes 4 to 10 to the scope are a fixed set-up sequence ending with "*OPC?", so their order
    // is checked exactly.
    EXPECT_EQ(std::vector<std::string>(scope.begin() + 4, scope.begin() + 11),
              (std::vector<std::string>{"DIS:GRA FRA", "DISPLAY:INTENSIT:WAVE 75 ", "CH1:IMP FIF",
                                        "HOR:TRIG:POS 30", "MEASU:MEAS1:TYP PK2;STATE ON",
                                        "MEASU:METH MINM", "*OPC?"}));
    // These are only looked for somewhere in the writes; their order is not checked.
    for (const char* command : {"SEL:CH2 ON", "CH2:IMP FIF", "TRIG:A:EDGE:SOU CH2", "TRIG:A:LEV 0",
                                "MEASU:MEAS1:SOU CH2;STATE ON", "CH1:SCA .001", "CH4:SCA 1",
                                "HOR:MAI:SEC 2E-9", "TRIG:A:EDGE:COUP HFR", "SEL:CH4 OFF"})
        EXPECT_TRUE(Has(scope, command)) << command;
    // The switch routes the generator to each channel in turn.
    EXPECT_EQ(b.writes(12).front(), "INIT;CLOSE B1,A1,");
    // A4 shows the switch also reached the fourth channel.
    EXPECT_TRUE(Has(b.writes(12), "INIT;CLOSE B1,A4,"));
    // 2.4 V pp at 0.5 and 1 V/div from a generator other than the SG 5030: its working level
    // without the attenuator.
    EXPECT_EQ(LinesWith(b.writes(9), "ATT  1.00").size(), 4u) << "once a channel, at 0.5 V/div";
    EXPECT_NO_SIM_ERRORS(b);
}

TEST(AnalogBandwidth, AnSg5030ReachesEveryFrequencyAndMakesFiveVoltsAtOneVoltPerDivision) {
    // A scope whose time base reads 6 % slow asks the generator for 530 MHz to show 500 MHz:
    // beyond the SG 5030's last compensation record.
    for (const char* faults : {"", "fault timebase=60000\n"}) {
        // Each pass builds a fresh bench; the empty fault text is the run without faults.
        AcBench b("3054B", -1, faults, "SG5030");
        b.run(AnalogBandwidth);
        const auto results = b.resultLines();
        ASSERT_EQ(results.size(), 40u) << faults;
        EXPECT_EQ(Verdicts(results), std::string(40, 'P')) << faults;
        EXPECT_EQ(LinesWith(b.transcript(), "Parameter mismatch").size(), 0u);
        EXPECT_EQ(b.writes(10).size() > 0, true);
        bool fiveVolts = false, beyond = false;
        // fiveVolts is set by any generator write starting "AMPL 5.1"; beyond is set when the
        // number after "FRE " is above 525e6, which only the slow time base asks for.
        for (const std::string& w : b.writes(10)) {
            fiveVolts = fiveVolts || w.rfind("AMPL 5.1", 0) == 0;
            size_t p = w.find("FRE ");
            if (p != std::string::npos && std::atof(w.c_str() + p + 4) > 525e6) beyond = true;
        }
        EXPECT_TRUE(fiveVolts) << faults;
        EXPECT_EQ(beyond, *faults != 0) << faults;
        EXPECT_NO_SIM_ERRORS(b);
    }
}

TEST(AnalogBandwidth, AChannelWithTooLittleBandwidthFailsAtItsFrequency) {
    AcBench b("3054B", -1, "fault channel=2 bandwidth=400\n");
    b.run(AnalogBandwidth);
    const auto results = b.resultLines();
    ASSERT_EQ(results.size(), 40u);
    // 175 and 300 MHz are still within its response; 500 MHz reads 58 % of the reference.
    EXPECT_EQ(Verdicts(results), std::string(10, 'P') + "PPFFFFFFFF" + std::string(20, 'P'));
    EXPECT_EQ(b.f.state.TestStatus[3], -1);
    EXPECT_NO_SIM_ERRORS(b);
}

TEST(AnalogBandwidth, ManualGeneratorsAreSwappedAsThePromptsSay) {
    // No programmable sources in the bench text, so the operator is prompted to swap the SG 503
    // and SG 504 by hand.
    PvBench b(PvBenchText("3012C"));
    b.run(AnalogBandwidth);
    const auto results = b.resultLines();
    ASSERT_EQ(results.size(), 20u);
    EXPECT_EQ(Verdicts(results), std::string(20, 'P'));
    EXPECT_EQ(Frequencies({results.begin(), results.begin() + 3}),
              (std::vector<std::string>{"   90 MHz", "  100 MHz", "  100 MHz"}));
    const auto prompts = Prompts(b);
    EXPECT_TRUE(Has(prompts, "Connect the SG 503 to CH 1."));
    EXPECT_TRUE(Has(prompts, "Disconnect the SG 503 and connect the SG 504 to CH 1."));
    EXPECT_TRUE(Has(prompts, "Disconnect the SG 504 from CH 1 and connect the SG 503 to CH 2."));
    EXPECT_TRUE(Has(prompts, "Disconnect the SG 503 and connect the SG 504 to CH 2."));
    EXPECT_EQ(LinesWith(prompts, "A hint as you are doing this test manually is to start").size(),
              1u);
    EXPECT_TRUE(LinesWith(prompts, "The recommended generators").empty());
    // The same instruction to set the SG 504 to 100 MHz and keep the amplitude must appear exactly
    // 18 times in the transcript.
    EXPECT_EQ(LinesWith(b.transcript(), "Set the SG 504 | Frequency:  100.0 MHz\nDon't Change "
                                        "the Amplitude.")
                  .size(),
              18u);
    EXPECT_EQ(b.f.state.SGName, "Signal Generator");
    EXPECT_EQ(b.transcript().back(), "Analog Bandwidth / End of Test | Test Passed.              "
                                     "\n\nDisconnect all input signals. | 1");
    EXPECT_NO_SIM_ERRORS(b);

    // A model whose first setting is below the SG 504's range is told so, with the hint for
    // two generators.
    PvBench fast(PvBenchText("3054B"));
    // Four OKs and then Cancel stop the run at its fifth box; only the prompts shown up to then
    // are checked.
    fast.f.op.script({OK, OK, OK, OK, Cancel});
    fast.run(AnalogBandwidth);
    const auto first = Prompts(fast);
    EXPECT_TRUE(Has(first, "The recommended generators for this test are SG 503 for the first "
                           "V/div setting and SG 504 for the rest.\nThe first setting (1 mV/div) "
                           "will be at 175 MHz which is less than SG 504 can do."));
    EXPECT_EQ(LinesWith(first, "using an SG 503 and SG 504").size(), 1u);
    EXPECT_NO_SIM_ERRORS(fast);
}

TEST(AnalogBandwidth, AProgrammableGeneratorOutsideAutoModeIsCabledByHand) {
    // autoMode 1 on a bench with a generator: the generator is still cabled by prompt, and the
    // switch gets at most one write.
    AcBench b("3012B", 1);
    b.run(AnalogBandwidth);
    EXPECT_EQ(Verdicts(b.resultLines()), std::string(20, 'P'));
    const auto prompts = Prompts(b);
    EXPECT_TRUE(Has(prompts, "Connect the R&S SME03 to CH 1."));
    EXPECT_TRUE(Has(prompts, "Move the signal to CH 2."));
    EXPECT_TRUE(b.writes(12).size() <= 1u) << "the switch is not used";
    EXPECT_NO_SIM_ERRORS(b);
}

TEST(AnalogBandwidth, StopsEndTheTestWithWhatWasJudged) {
    // Cancel at the connection prompt: not judged, nothing to disconnect.
    PvBench b(PvBenchText("3012"));
    // OK, then Cancel at the second box, which is the connection prompt checked below.
    b.f.op.script({OK, Cancel});
    b.run(AnalogBandwidth);
    EXPECT_TRUE(b.resultLines().empty());
    EXPECT_EQ(b.f.state.TestStatus[3], 0);
    EXPECT_EQ(b.f.op.boxes.back().prompt, "Connect the SG 503 to CH 1.");
    EXPECT_EQ(b.f.state.SGName, "Signal Generator");
    EXPECT_NO_SIM_ERRORS(b);

    // Exit Test during the second channel: the first channel's lines stand.
    AcBench c("3012B", -1);
    // Exit is pressed 400 clock units after the start. More than 10 and fewer than 20 result lines
    // show that channel 1 finished and channel 2 did not.
    c.exitClock.pressAt(c.f.clock.now() + 400);
    c.run(AnalogBandwidth);
    const auto results = c.resultLines();
    EXPECT_GE(results.size(), 10u);
    EXPECT_LT(results.size(), 20u);
    EXPECT_EQ(c.lines().back(), "TEST SEQUENCE TERMINATED BY OPERATOR.");
    EXPECT_EQ(c.f.state.TestStatus[3], 0);
    EXPECT_NO_SIM_ERRORS(c);
}

TEST(AnalogBandwidth, ReadingsThatAreNoMeasurementFailTheirLine) {
    for (const char* answer : {"", "abc", "9.9E37"}) {
        AcBench b("3012B", -1);
        // Every read that follows a write of the measurement query returns the given text. The
        // Bench is built by hand so that the procedure talks to the swap and not to the trace
        // driver.
        AnswerSwap swap(*b.f.trace, "MEASU:MEAS1:VAL?", answer);
        Bench bench{b.f.state, swap, b.exitClock, *b.technician};
        AnalogBandwidth(bench, b.view);
        const auto results = b.resultLines();
        ASSERT_EQ(results.size(), 20u) << answer;
        EXPECT_EQ(Verdicts(results), std::string(20, 'F')) << answer;
        // A reading that is not a measurement shows as zero and "---" dB, and the line fails.
        EXPECT_EQ(results[0],
                  Dotted("·CH·1······1·mV/div····0.000·V·····0.000·V···0.000·V/···---·dB"
                         "···90·MHz···FAIL"))
            << answer;
        EXPECT_NO_SIM_ERRORS(b);
    }
}
