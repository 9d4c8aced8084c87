/*
 * Runs the edge trigger sensitivity procedure on simulated benches and checks its result lines,
 * verdicts, trigger levels, operator prompts and TestStatus[4]. The three helpers turn bench
 * records into comparable values. Verdicts makes one letter per result line, Prompts lists the box
 * prompts in the order shown, and Levels takes the trigger levels out of the scope's command list.
 * Faults and AnswerSwap replace parts of the simulated scope to reach the failing,
 * always-triggered and stopped paths.
 */
#include "pv/TriggerSensitivity.h"

#include "AcBench.h"
#include "ResultText.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::testing;

namespace {

// Only a line ending in " PASS" gives 'P'. Any other line, including one ending ">PASS", gives
// 'F'.
std::string Verdicts(const std::vector<std::string>& results) {
    std::string out;
    for (const std::string& r : results)
        out += r.ends_with(" PASS") ? 'P' : 'F';
    return out;
}

// One prompt per box, in the order the boxes were shown.
std::vector<std::string> Prompts(const PvBench& b) {
    std::vector<std::string> out;
    for (const auto& box : b.f.op.boxes)
        out.push_back(box.prompt);
    return out;
}

// The trigger levels the run set, in millivolts, from one write of a level to another.
std::vector<std::string> Levels(const PvBench& b, size_t from, size_t count) {
    std::vector<std::string> out;
    for (const std::string& w : b.writes(1))
        if (w.rfind("TRIG:A:LEV ", 0) == 0) out.push_back(w.substr(11));
    // The 11 characters skipped are "TRIG:A:LEV ". The end is limited to the number of levels
    // found, so asking for more returns fewer.
    return std::vector<std::string>(out.begin() + static_cast<long>(from),
                                    out.begin() +
                                        static_cast<long>(std::min(out.size(), from + count)));
}

} // namespace

TEST(TriggerSensitivity, AutomaticRunOnAFourChannelModelConfirmsBothSweeps) {
    AcBench b("3054B", -1);
    b.run(TriggerSensitivity);
    const auto& lines = b.lines();
    // Four lines before the results and one extra line among them make 21 in all.
    ASSERT_EQ(lines.size(), 4u + 16u + 1u);
    EXPECT_EQ(lines[1], "Edge Trigger Sensitivity - Test Trig / 1 of 1");
    EXPECT_EQ(lines[2], "VERTICAL SCALE: 500 mV/div\r\nSOURCE      AMPLITUDE      FREQUENCY     "
                        "SLOPE      TRIG'D @ LEVEL     PASS/FAIL");
    EXPECT_EQ(lines[12], "");
    const auto results = b.resultLines();
    ASSERT_EQ(results.size(), 16u);
    EXPECT_EQ(Verdicts(results), std::string(16, 'P'));
    // 0.3 V pp is 0.6 div; a healthy trigger fires 25 mV inside each peak.
    EXPECT_EQ(results[0], Dotted("·CH·1········0.6··div········50·MHz········+·······-120·mV·-··120"
                                 "·mV······PASS"));
    EXPECT_EQ(results[1].substr(0, 48), " CH 1        0.6  div        50 MHz        -    ");
    EXPECT_EQ(results[8], Dotted("·CH·1········1.0··div·······500·MHz········+·······-210·mV·-··210"
                                 "·mV······PASS"));
    EXPECT_EQ(b.f.state.TestStatus[4], 1);

    // The first sweep: from -240 mV up; the trigger seen at -120 mV sends the level back five
    // steps and it is approached again.
    EXPECT_EQ(Levels(b, 0, 19),
              (std::vector<std::string>{"-240E-3", "-230E-3", "-220E-3", "-210E-3", "-200E-3",
                                        "-190E-3", "-180E-3", "-170E-3", "-160E-3", "-150E-3",
                                        "-140E-3", "-130E-3", "-120E-3", "-160E-3", "-150E-3",
                                        "-140E-3", "-130E-3", "-120E-3", " 240E-3"}));
    // Each listed command only has to appear somewhere in the scope's command list, in any order.
    const auto scope = b.writes(1);
    for (const char* command :
         {"DISPLAY:INTENSIT:WAVE 75 ", "CH1:SCA 50E-3;IMP FIF", "ACQ:NUMAV 4", "HOR:MAI:SEC 20E-9",
          "DIS:TRIGB LONG", "TRIG:A:EDGE:SLO  RISE", "TRIG:A:EDGE:SLO  FALL", "TRIG:A:MOD NORM",
          "TRIG:A:MOD AUTO", "HOR:MAI:SCA 2E-9", "CH1:SCA 0.1", "CH1:SCA 0.5", "CH3:SCA 0.5",
          "SEL:CH4 OFF"})
        EXPECT_NE(std::find(scope.begin(), scope.end(), command), scope.end()) << command;
    // Instrument 10 must receive "OUTP ON" at least six times.
    EXPECT_EQ(LinesWith(b.writes(10), "OUTP ON").size() >= 6, true);
    EXPECT_NO_SIM_ERRORS(b);
}

// On the 3054 the 50 MHz signal is 175 mV pp, which is 0.35 div at 500 mV/div. The trigger fires
// at ±60 mV, and the first level set is -140 mV instead of -240 mV.
TEST(TriggerSensitivity, AFirstSeriesModelSweepsItsSmallerSignalWithManualGenerators) {
    PvBench b(PvBenchText("3054"));
    b.run(TriggerSensitivity);
    const auto results = b.resultLines();
    ASSERT_EQ(results.size(), 16u);
    EXPECT_EQ(Verdicts(results), std::string(16, 'P'));
    EXPECT_EQ(results[0], Dotted("·CH·1········0.35·div········50·MHz········+········-60·mV·-···60"
                                 "·mV······PASS"));
    EXPECT_EQ(Levels(b, 0, 1), std::vector<std::string>{"-140E-3"});
    const auto prompts = Prompts(b);
    std::vector<std::string> expected = {
        "The recommended generators for this test are SG 503 for the first Trigger setting (50 "
        "MHz) and SG 504 for the second (500MHz).\n",
        "Connect the SG 503 to CH 1.",
        "Frequency:  50.0 MHz\nAmplitude:   175.0 mV pp as seen on the scope.",
        "Move the SG 503 to CH 2.",
        "Move the SG 503 to CH 3.",
        "Move the SG 503 to CH 4.",
        "Disconnect the SG 503 from CH 4.\nConnect the SG 504 to CH 1.",
        "Frequency:  500.0 MHz\nAmplitude:   500.0 mV pp as seen on the scope.",
        "Move the SG 504 to CH 2."};
    // The list starts at prompts[1], since prompt 0 is not compared. Using at() makes a short
    // prompt list fail the test instead of reading past the end.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(prompts.at(i + 1), expected[i]) << i;
    // The generator name stays "Signal Generator" after the manual run.
    EXPECT_EQ(b.f.state.SGName, "Signal Generator");
    EXPECT_NO_SIM_ERRORS(b);
}

// The 3012B has eight results, in the order CH 1 and CH 2 at 50 MHz, then the same at 500 MHz,
// each with both slopes. The fault on channel 2 fails its four results, giving PPFFPPFF, and the
// status becomes -1.
TEST(TriggerSensitivity, ATriggerThatNeverFiresIsNotTriggered) {
    AcBench b("3012B", -1, "fault channel=2 trigger=2\n");
    b.run(TriggerSensitivity);
    const auto results = b.resultLines();
    ASSERT_EQ(results.size(), 8u);
    EXPECT_EQ(Verdicts(results), "PPFFPPFF");
    EXPECT_EQ(results[2],
              Dotted("·CH·2········0.6··div········50·MHz········+··········NOT·TRIG'D··"
                     "········FAIL"));
    EXPECT_EQ(b.f.state.TestStatus[4], -1);
    EXPECT_NO_SIM_ERRORS(b);
}

TEST(TriggerSensitivity, ATriggerSeenAtEveryLevelIsConfirmedOutsideTheSweep) {
    AcBench b("3012B", -1);
    // Every "TRIG:STATE?" query answers "TRIGGER", so the trigger is seen from the first level on.
    // The lines still pass, reading ±280 mV at 50 MHz and ±440 mV at 500 MHz.
    AnswerSwap always(*b.f.trace, "TRIG:STATE?", "TRIGGER");
    Bench bench{b.f.state, always, b.exitClock, *b.technician};
    TriggerSensitivity(bench, b.view);
    const auto results = b.resultLines();
    ASSERT_EQ(results.size(), 8u);
    EXPECT_TRUE(results[0].ends_with(Dotted("·······-280·mV·-··280·mV······PASS"))) << results[0];
    EXPECT_TRUE(results[4].ends_with(Dotted("·······-440·mV·-··440·mV······PASS"))) << results[4];
    EXPECT_NO_SIM_ERRORS(b);

    // Answers that are no trigger state leave every sweep without a trigger.
    for (const char* answer : {"", "9.9E37", "ARMED"}) {
        // An empty answer, a number or "ARMED" is not read as a trigger, so all eight results
        // fail.
        AcBench c("3012B", -1);
        AnswerSwap swap(*c.f.trace, "TRIG:STATE?", answer);
        Bench other{c.f.state, swap, c.exitClock, *c.technician};
        TriggerSensitivity(other, c.view);
        EXPECT_EQ(Verdicts(c.resultLines()), std::string(8, 'F')) << answer;
        EXPECT_NO_SIM_ERRORS(c);
    }
}

TEST(TriggerSensitivity, StopsEndTheTestWithWhatWasJudged) {
    // Cancel at the connection prompt: not judged, no disconnect request.
    AcBench b("3012B", 0);
    // Cancel at the connection prompt leaves one box, no result lines and status 0.
    b.f.op.script({Cancel});
    b.run(TriggerSensitivity);
    EXPECT_TRUE(b.resultLines().empty());
    EXPECT_EQ(b.f.op.boxes.size(), 1u);
    EXPECT_EQ(b.f.op.boxes[0].prompt, "Connect the R&S SME03 to CH 1.");
    EXPECT_EQ(b.f.state.TestStatus[4], 0);
    EXPECT_NO_SIM_ERRORS(b);

    // Exit Test during a sweep of channel 2: channel 1's lines stand.
    AcBench c("3012B", -1);
    // Exit Test is pressed 150 seconds of bench time after the start. The lines already judged
    // stay, numbering at least two but fewer than eight. The last line reports the stop, and the
    // status stays 0.
    c.exitClock.pressAt(c.f.clock.now() + 150);
    c.run(TriggerSensitivity);
    const auto results = c.resultLines();
    EXPECT_GE(results.size(), 2u);
    EXPECT_LT(results.size(), 8u);
    EXPECT_EQ(c.lines().back(), "TEST SEQUENCE TERMINATED BY OPERATOR.");
    EXPECT_EQ(c.f.state.TestStatus[4], 0);
    EXPECT_NO_SIM_ERRORS(c);
}
