/*
 * Runs the sample rate and delay time procedure on simulated benches and checks what it prints,
 * what it sends and what it records. Each test builds an AcBench or a PvBench from a model name
 * and optional fault lines, then runs SampleRateDelay. It then compares the result lines, the
 * command lists written to numbered instruments, the operator's boxes and TestStatus[5]. A "fault
 * timebase=N" line skews the time base by N ppm, and the measured column and the verdict follow
 * from that skew.
 */
#include "pv/SampleRateDelay.h"

#include "AcBench.h"
#include "ResultText.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::testing;

namespace {

// The column heading expected as the third printed line, lines[2].
const char* Heading =
    "HOR SCALE      DELAY TIME          LIMIT              MEASURED         PASS/FAIL";

// Matches a whole written command exactly, not a part of one.
bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

} // namespace

// The limit of ±2000 ns at a 10 ms delay is ±200 ppm. For example, 46 ppm of 10 ms gives 460 ns
// and passes, while 202 ppm gives 2.02 µs and fails. On the 3054C the delay is 100 ms, so ±2000 ns
// becomes ±20 ppm, and -15 ppm reads -1.50 µs.
TEST(SampleRateDelay, TheEdgeOffsetIsJudgedAgainstTwoMicroseconds) {
    struct Case {
        const char* model;
        const char* timebase; // ppm
        const char* line;
        int status;
    } cases[] = {
        {"3054", "0",
         "·1·µs/div·····10.00000·ms···±2000·ns·/·±200·ppm··-240·fs·/·-0.00·ppm······PASS", 1},
        {"3054", "46",
         "·1·µs/div·····10.00000·ms···±2000·ns·/·±200·ppm···460·ns·/··46.0·ppm······PASS", 1},
        {"3054", "150",
         "·1·µs/div·····10.00000·ms···±2000·ns·/·±200·ppm··1.50·µs·/···150·ppm·····>PASS", 1},
        {"3054", "202",
         "·1·µs/div·····10.00000·ms···±2000·ns·/·±200·ppm··2.02·µs·/···202·ppm······FAIL", -1},
        {"3054", "302",
         "·1·µs/div·····10.00000·ms···±2000·ns·/·±200·ppm····NOT·MEASURABLE·······"
         "··FAIL",
         -1},
        {"3054C", "-15",
         "·1·µs/div·····100.0000·ms···±2000·ns·/·±20·ppm··-1.50·µs·/·-15.0·ppm·····>PASS", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.timebase);
        AcBench b(c.model, -1, std::string("fault timebase=") + c.timebase + "\n");
        b.run(SampleRateDelay);
        const auto& lines = b.lines();
        // The fifth line, lines[4], is the single result line.
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[1], "Sample Rate & Delay Time - Test T/B / 1 of 1");
        EXPECT_EQ(lines[2], Heading);
        // With no skew, only the status is checked, not the printed line.
        if (std::string(c.timebase) != "0") {
            EXPECT_EQ(lines[4], Dotted(c.line));
        }
        // A marginal ">PASS" still records 1, the same as a plain pass. A failure, including NOT
        // MEASURABLE, records -1.
        EXPECT_EQ(b.f.state.TestStatus[5], c.status);
        EXPECT_NO_SIM_ERRORS(b);
    }
}

TEST(SampleRateDelay, SendsTheMarkerSetupAndSearchesCoarseThenFine) {
    AcBench b("3054", -1, "fault timebase=46\n");
    b.run(SampleRateDelay);
    // The commands written to instrument 1, the scope, in the order sent.
    const auto scope = b.writes(1);
    const std::vector<std::string> setup = {"DIS:GRA FRA", "TRIG:A:MOD NORM;LEV .5", "HOR:SCA .004",
                                            "CH1:SCA .2;IMP FIF;POS -2.5"};
    // Writes four to seven must be the marker setup, exactly and in this order.
    EXPECT_EQ(std::vector<std::string>(scope.begin() + 4, scope.begin() + 8), setup);
    // Back to its initial state after the line.
    EXPECT_EQ(b.writes(11),
              (std::vector<std::string>{"INIT", "MODE MKRS;U/D 10E-3;TRIG ON", "INIT"}));
    // At 46 ppm the edge lies 460 ns past the 10 ms delay, at 10000.46 µs, which is the last fine
    // cursor position listed here.
    for (const char* command :
         {"HOR:TRIG:POS 50", "HOR:SCA 1E-6", "CURS:FUNC VBA;VBA:POSITION1 0;POSITION2 0",
          "CURS:VBA:SELECT CURSOR2", "HOR:DEL:TIM  .01", "ACQ:MOD AVE;NUMAV 16", "ACQ:STATE OFF",
          "CURS:VBA:POSITION2  9997.00E-6", "CURS:VBA:POSITION2  10000.60E-6",
          "CURS:VBA:SELECT CURSOR2;POSITION2  10000.30E-6",
          "CURS:VBA:SELECT CURSOR2;POSITION2  10000.46E-6"})
        EXPECT_TRUE(Has(scope, command)) << command;
    // The coarse search stops at the first cursor past the edge, the fine one 20 ns past it.
    EXPECT_FALSE(Has(scope, "CURS:VBA:POSITION2  10000.90E-6"));
    EXPECT_FALSE(Has(scope, "CURS:VBA:SELECT CURSOR2;POSITION2  10000.48E-6"));
    EXPECT_TRUE(Has(b.writes(12), "INIT;CLOSE A1,B1,"));
    EXPECT_TRUE(Has(b.writes(13), "INIT;CLOSE A4,"));
    EXPECT_NO_SIM_ERRORS(b);
}

// The 3012B bench in PvBench asks the operator to connect a generator by hand. It also sets
// channel 1 to .5 with position -1.5, where the automatic bench used .2 and -2.5.
TEST(SampleRateDelay, TheOperatorConnectsAndSetsAManualTimeMarkGenerator) {
    PvBench b(PvBenchText("3012B"));
    b.run(SampleRateDelay);
    ASSERT_GE(b.f.op.boxes.size(), 1u);
    EXPECT_EQ(b.f.op.boxes[0].prompt,
              "Connect the a Time Mark Generator to CH 1.\nSet it to 100 ms.");
    EXPECT_EQ(b.resultLines().size(), 1u);
    EXPECT_EQ(b.f.state.TestStatus[5], 1);
    EXPECT_TRUE(Has(b.writes(1), "CH1:SCA .5;IMP FIF;POS -1.5"));
    EXPECT_NO_SIM_ERRORS(b);
}

TEST(SampleRateDelay, StopsEndTheTestUnjudged) {
    // Cancel at the connection prompt.
    PvBench b(PvBenchText("3012B"));
    // The scripted operator answers Cancel to the first box shown.
    b.f.op.script({Cancel});
    b.run(SampleRateDelay);
    EXPECT_TRUE(b.resultLines().empty());
    // Only one box is shown, so no disconnect prompt follows the cancel.
    EXPECT_EQ(b.f.op.boxes.size(), 1u) << "no disconnect request";
    EXPECT_EQ(b.f.state.TestStatus[5], 0);
    EXPECT_NO_SIM_ERRORS(b);

    // Cancel at the marker rate's prompt: a time base 15 % slow reads 87 Hz for 100 Hz.
    PvBench c(PvBenchText("3054", "fault timebase=150000\n"));
    // OK answers the connection prompt, and Cancel answers the frequency error box that follows.
    c.f.op.script({OK, Cancel});
    c.run(SampleRateDelay);
    ASSERT_EQ(c.f.op.boxes.size(), 2u);
    EXPECT_EQ(c.f.op.boxes[1].title, "Frequency Error");
    EXPECT_EQ(c.f.op.boxes[1].prompt,
              "The frequency is out of limit!\nIncrease the signal frequency to 100 Hz .\n\nTry "
              "again ?");
    EXPECT_TRUE(c.resultLines().empty());
    EXPECT_EQ(c.f.state.TestStatus[5], 0);
    EXPECT_NO_SIM_ERRORS(c);
}

// AnswerSwap replaces the scope's answer to the cursor position query. An empty answer, text and
// 9.9E37 must each print NOT MEASURABLE and record a fail.
TEST(SampleRateDelay, CursorAnswersThatAreNoValueAreNotAnEdge) {
    for (const char* answer : {"", "abc", "9.9E37"}) {
        AcBench b("3054", -1);
        AnswerSwap swap(*b.f.trace, "CURSOR:VBA:HPOS2?", answer);
        // The Bench is built around the swap so that every query passes through it, and the
        // procedure is then called directly instead of through b.run.
        Bench bench{b.f.state, swap, b.exitClock, *b.technician};
        SampleRateDelay(bench, b.view);
        ASSERT_EQ(b.resultLines().size(), 1u) << answer;
        EXPECT_TRUE(b.resultLines()[0].ends_with("    NOT MEASURABLE         FAIL")) << answer;
        EXPECT_EQ(b.f.state.TestStatus[5], -1);
        EXPECT_NO_SIM_ERRORS(b);
    }
}
