/*
 * Runs the OffsetZero procedure on a fresh simulated bench per case and checks what it leaves
 * behind. That covers the display lines, the writes to the scope at address 1 and their virtual
 * times, the message-box transcript, and test 1's entry in TestStatus. Some cases inject a channel
 * offset fault through the bench text or override the scope's measurement answer. One case presses
 * Exit Test at a chosen virtual time. Every run must also finish without simulator command errors.
 */
#include "pv/OffsetZero.h"

#include "PvBench.h"
#include "ResultText.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::testing;

namespace {

// The column heading expected as the third display line, after an empty line and the title.
const char* Heading =
    "CHANNEL       VERTICAL SCALE          LIMITS           MEASURED        PASS/FAIL";
// Title and prompt of the disconnect box; the transcript appends the answer, 1 when acknowledged
// and 2 on Cancel.
const char* Disconnect = "Offset at Zero | Disconnect all input signals. | ";

} // namespace

TEST(OffsetZero, PrintsSixLinesPerChannelInBlocks) {
    struct Case {
        const char* model;
        int channels;
    } cases[] = {{"3012", 2}, {"3054B", 4}};
    for (const Case& c : cases) {
        // Channel 1 reads 50 µV everywhere, the others exactly 0.
        PvBench b(PvBenchText(c.model, "fault channel=1 offset=0.00005\n"));
        b.run(OffsetZero);
        EXPECT_NO_SIM_ERRORS(b);
        const auto& lines = b.lines();
        // Heading block, then the channel blocks separated by one empty line.
        ASSERT_EQ(lines.size(), 4u + 6u * c.channels + (c.channels - 1)) << c.model;
        EXPECT_EQ(lines[0], "");
        EXPECT_EQ(lines[1], "Offset at Zero - Test ACQ / 1 of 3");
        EXPECT_EQ(lines[2], Heading);
        EXPECT_EQ(lines[3], "");
        const std::vector<std::string> channel1 = {
            Dotted(
                "·CH·1·············2·mV/div············±200·µV··········50.0·µV············PASS"),
            Dotted(
                "·CH·1·············5·mV/div············±500·µV··········50.0·µV············PASS"),
            Dotted(
                "·CH·1············10·mV/div···········±1.00·mV··········50.0·µV············PASS"),
            Dotted(
                "·CH·1···········100·mV/div···········±10.0·mV··········50.0·µV············PASS"),
            Dotted(
                "·CH·1·············1·V·/div············±100·mV··········50.0·µV············PASS"),
            Dotted(
                "·CH·1············10·V·/div···········±1.00·V···········50.0·µV············PASS"),
        };
        for (size_t k = 0; k < 6; ++k)
            EXPECT_EQ(lines[4 + k], channel1[k]) << k;
        for (int n = 2; n <= c.channels; ++n) {
            const size_t block = 4 + 7 * static_cast<size_t>(n - 1);
            EXPECT_EQ(lines[block - 1], "") << "separator before CH " << n;
            EXPECT_EQ(
                lines[block],
                Dotted(
                    "·CH·" + std::to_string(n) +
                    "·············2·mV/div············±200·µV··········0.00·V·············PASS"));
        }
        // Index 1 is the offset test: 1 means passed, -1 failed and 0 not judged, as the other
        // cases show.
        EXPECT_EQ(b.f.state.TestStatus[1], 1);
        // Nothing was connected: no reminder to disconnect at the end.
        EXPECT_EQ(b.transcript().back(),
                  "Offset at Zero / End of Test | Test Passed.               | 1");
    }
}

TEST(OffsetZero, SendsItsSetUpAndOneSettingPerStep) {
    PvBench b(PvBenchText("3012"));
    b.run(OffsetZero);
    EXPECT_NO_SIM_ERRORS(b);
    std::vector<std::string> expected = {"*RST",
                                         "*OPC?",
                                         "*CLS",
                                         "CLEARM",
                                         "DIS:GRA FRA",
                                         "TRIG:MAIN:EDGE:SOU LINE",
                                         "MEASU:MEAS1:TYP MEAN;STATE ON",
                                         "MEASU:METH MINM",
                                         "ACQ:MOD AVE",
                                         "*OPC?"};
    // The 3012 has two channels; channel 1 is already selected, so only later channels are
    // switched on and take over the measurement source.
    for (int n = 1; n <= 2; ++n) {
        const std::string ch = "CH" + std::to_string(n);
        if (n > 1) {
            expected.push_back("SEL:" + ch + " ON");
            expected.push_back("MEASU:MEAS1:SOU " + ch + ";STATE ON");
        }
        // The number text keeps its leading blank and drops the zero before the point.
        for (const char* scale : {" .002", " .005", " .01", " .1", " 1", " 10"}) {
            expected.push_back(ch + ":SCA" + scale);
            expected.push_back("MEASU:MEAS1:VAL?");
        }
        expected.push_back("SEL:" + ch + " OFF");
    }
    // EndOfTest resets the scope.
    for (const char* tail : {"*RST", "*OPC?", "*CLS", "CLEARM"})
        expected.push_back(tail);
    EXPECT_EQ(b.writes(1), expected);

    // Four seconds pass between each scale and its reading.
    const auto set = b.timesOf("CH2:SCA .01");
    const auto read = b.timesOf("MEASU:MEAS1:VAL?");
    ASSERT_EQ(set.size(), 1u);
    ASSERT_EQ(read.size(), 12u);
    EXPECT_NEAR(read[8] - set[0], 4.0, 1e-6);
    // The scope ends in its reset state: no channel of the test left set up.
    EXPECT_EQ(b.scope().settings().channels[1].scale, 0.1);
}

// The limit is a tenth of a division, ±200 µV at 2 mV/div. ">PASS" marks a reading outside the
// inner 70 % (above 140 µV), so 150 µV is ">PASS" while 100 µV is " PASS".
TEST(OffsetZero, JudgesTheReadingAgainstATenthOfADivision) {
    struct Case {
        const char* offset;
        const char* reading; // the 17 characters of the reading at 2 mV/div
        const char* verdict;
        int status;
    } cases[] = {
        {"0.0001", "···········100·µV", "·PASS", 1},
        {"0.0002", "···········200·µV", ">PASS", 1}, // on the limit
        {"-0.0002", "··········-200·µV", ">PASS", 1},
        {"0.00015", "···········150·µV", ">PASS", 1}, // outer 30 % of the band
        {"0.00021", "···········210·µV", "·FAIL", -1},
        {"-0.003", "·········-3.00·mV", "·FAIL", -1},
    };
    for (const Case& c : cases) {
        PvBench b(PvBenchText("3012", std::string("fault channel=2 offset=") + c.offset + "\n"));
        b.run(OffsetZero);
        EXPECT_NO_SIM_ERRORS(b);
        auto results = b.resultLines();
        // Twelve results are two channels times six scales; index 6 is CH2 at 2 mV/div.
        ASSERT_EQ(results.size(), 12u) << c.offset;
        EXPECT_EQ(results[6], Dotted("·CH·2·············2·mV/div············±200·µV") +
                                  Dotted(c.reading) + std::string(11, ' ') + Dotted(c.verdict))
            << c.offset;
        EXPECT_EQ(b.f.state.TestStatus[1], c.status) << c.offset;
        // The verdict text must begin right after the title and its separator, so the found
        // position equals that prefix's length.
        EXPECT_EQ(b.transcript().back().find(c.status == 1 ? "Test Passed." : "Test Failed."),
                  std::string("Offset at Zero / End of Test | ").size())
            << c.offset;
    }
}

// A 9.9E37 answer becomes ten divisions: 20.0 mV at 2 mV/div and 1.00 V at 100 mV/div, both
// failing. At 1 V/div the true 600 mV fails ±100 mV, but at 10 V/div it passes ±1.00 V. One
// failing row makes the whole test fail.
TEST(OffsetZero, NoMeasurementCountsAsTenDivisions) {
    // 0.6 V on the input: off the screen up to 100 mV/div, where the scope gives 9.9E37.
    PvBench b(PvBenchText("3012", "fault channel=1 offset=0.6\n"));
    b.run(OffsetZero);
    EXPECT_NO_SIM_ERRORS(b);
    auto results = b.resultLines();
    ASSERT_EQ(results.size(), 12u);
    EXPECT_EQ(
        results[0],
        Dotted("·CH·1·············2·mV/div············±200·µV··········20.0·mV············FAIL"));
    EXPECT_EQ(
        results[3],
        Dotted("·CH·1···········100·mV/div···········±10.0·mV··········1.00·V·············FAIL"));
    // On screen again: a real reading.
    EXPECT_EQ(
        results[4],
        Dotted("·CH·1·············1·V·/div············±100·mV···········600·mV············FAIL"));
    EXPECT_EQ(
        results[5],
        Dotted("·CH·1············10·V·/div···········±1.00·V············600·mV············PASS"));
    EXPECT_EQ(b.f.state.TestStatus[1], -1);
}

TEST(OffsetZero, ReadsAMalformedAnswerAsZero) {
    // Answers with an exponent ("-9.9E37", "1E999") count as huge whatever their sign. Empty,
    // non-numeric text and NaN read as zero.
    for (const char* answer : {"", "garbage", "NaN", "-9.9E37", "1E999"}) {
        PvBench b(PvBenchText("3012"));
        b.scope().overrideMeasurementAnswer(answer);
        b.run(OffsetZero);
        EXPECT_NO_SIM_ERRORS(b);
        auto results = b.resultLines();
        ASSERT_EQ(results.size(), 12u) << answer;
        const bool huge =
            std::string(answer).find('E') != std::string::npos && std::string(answer) != "NaN";
        // Huge either way is no measurement (ten divisions), anything else reads 0.
        EXPECT_EQ(results[0].substr(45, 17),
                  huge ? Dotted("··········20.0·mV") : Dotted("··········0.00·V·"))
            << answer;
        // A huge answer fails the first row's ±200 µV limit, so only those answers fail the test.
        EXPECT_EQ(b.f.state.TestStatus[1], huge ? -1 : 1) << answer;
    }
}

// The box appears only in manual mode (autoMode 0) and not when a full sequence is running
// straight after a successful self calibration. Either nonzero auto mode skips it.
TEST(OffsetZero, AsksToDisconnectOnlyWhenSomethingMayBeConnected) {
    struct Case {
        int autoMode;
        bool fullSequence, selfCalDone, prompted;
    } cases[] = {
        {0, false, false, true},  {0, true, false, true},
        {0, true, true, false}, // straight after a successful self calibration
        {0, false, true, true},   {-1, false, false, false},
        {1, false, false, false},
    };
    for (const Case& c : cases) {
        // The second argument sets AutoMode after start-up, replacing whatever initialisation
        // left.
        PvBench b(PvBenchText("3012"), c.autoMode);
        b.f.state.FullSeqRunning = c.fullSequence;
        b.f.state.SelfCalDone = c.selfCalDone;
        b.run(OffsetZero);
        EXPECT_NO_SIM_ERRORS(b);
        const bool prompted =
            !b.transcript().empty() && b.transcript().front() == std::string(Disconnect) + "1";
        EXPECT_EQ(prompted, c.prompted) << c.autoMode << c.fullSequence << c.selfCalDone;
        EXPECT_EQ(b.resultLines().size(), 12u);
    }
}

// Cancelling is recorded as answer 2 and ends the procedure before any scale is set. The display
// stays empty, the status stays 0, no stop is requested, and the menus are enabled again.
TEST(OffsetZero, CancelAtThePromptEndsUnjudged) {
    PvBench b(PvBenchText("3012"));
    b.f.op.script({Cancel});
    b.run(OffsetZero);
    EXPECT_NO_SIM_ERRORS(b);
    EXPECT_EQ(b.transcript(), std::vector<std::string>{std::string(Disconnect) + "2"});
    EXPECT_TRUE(b.lines().empty());
    EXPECT_EQ(b.f.state.TestStatus[1], 0);
    EXPECT_FALSE(b.f.state.StopRequested);
    EXPECT_TRUE(b.timesOf("CH1:SCA .002").empty());
    EXPECT_TRUE(b.view.menusEnabled);
}

// With four seconds between each scale and its reading, a press 10 s in lands in channel 1's third
// wait. Only three rows are judged, and the fourth scale (.1) is never sent.
TEST(OffsetZero, ExitTestDuringAWaitStopsBeforeTheNextStep) {
    PvBench b(PvBenchText("3012"));
    // Pressed during the third wait of channel 1.
    b.exitClock.pressAt(b.f.clock.now() + 10);
    b.run(OffsetZero);
    EXPECT_NO_SIM_ERRORS(b);
    auto results = b.resultLines();
    ASSERT_EQ(results.size(), 3u);
    // The termination notice follows an empty line and replaces the rest of the run. The channel
    // is not switched off and the status stays unjudged.
    EXPECT_EQ(b.lines()[b.lines().size() - 2], "");
    EXPECT_EQ(b.lines().back(), "TEST SEQUENCE TERMINATED BY OPERATOR.");
    EXPECT_TRUE(b.timesOf("SEL:CH1 OFF").empty());
    EXPECT_TRUE(b.timesOf("CH1:SCA .1").empty());
    EXPECT_EQ(b.transcript().back(),
              "Offset at Zero / End of Test | Test Sequence Terminated by Operator. | 1");
    EXPECT_EQ(b.f.state.TestStatus[1], 0);
}
