#include "pv/DcAccuracy.h"

#include "BenchHands.h"
#include "PvBench.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::testing;

// The DC voltage test on benches where the operator connects and sets things by hand: the
// prompts, the simulated technician that follows them, and every way to stop.

namespace {

const std::string TestBox = "DC Voltage Measurement Accuracy | ";
const std::string SetCal = "Set the Calibrator | ";
const std::string EndBox = "DC Voltage Measurement Accuracy / End of Test | ";
const char* Terminated = "TEST SEQUENCE TERMINATED BY OPERATOR.";

// The calibrator prompts of one channel's eight measured steps, answered OK.
std::vector<std::string> ChannelSettings() {
    std::vector<std::string> out;
    for (const char* level :
         {"100 mV", "-7 mV", "-100 mV", "1 V", "650 mV", "-315 mV", "10 V", "10 V"})
        out.push_back(SetCal + level + ", DC | 1");
    return out;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

} // namespace

TEST(DcAccuracyByHand, BenchCalibratorIsSetAndMovedOnRequest) {
    PvBench b(PvBenchText("3012"));
    b.run(DcAccuracy);
    EXPECT_NO_SIM_ERRORS(b);
    std::vector<std::string> expected = {SetCal + "0 V, DC | 1",
                                         TestBox + "Connect the Calibrator to CH 1. | 1"};
    Append(expected, ChannelSettings());
    expected.push_back(SetCal + "0 V, DC | 1");
    expected.push_back(TestBox + "Move the signal to CH 2. | 1");
    Append(expected, ChannelSettings());
    expected.push_back(SetCal + "0 V, DC | 1");
    expected.push_back(EndBox + "Test Passed.              \n\nDisconnect all input signals. | 1");
    EXPECT_EQ(b.transcript(), expected);
    // The reset prompt offers OK alone, the settings OK and Cancel.
    EXPECT_EQ(b.f.op.boxes[0].code, mb::OK + mb::Exclamation);
    EXPECT_EQ(b.f.op.boxes[2].code, mb::OKCancel + mb::Exclamation);
    EXPECT_EQ(b.resultLines().size(), 18u);
    EXPECT_EQ(b.f.state.TestStatus[2], 1);
    EXPECT_EQ(b.technician->actions().at(1), "CH 1 <- Calibrator");
    EXPECT_EQ(b.technician->actions().back(), "all inputs open");
    EXPECT_EQ(b.path().cabledTo(2), sim::SignalSource::None);
}

TEST(DcAccuracyByHand, ProgrammableCalibratorIsCabledByTheTechnician) {
    PvBench b(PvBenchText("3054B", "calibrator address=4\n"));
    b.run(DcAccuracy);
    EXPECT_NO_SIM_ERRORS(b);
    EXPECT_EQ(
        b.transcript(),
        (std::vector<std::string>{
            TestBox + "Connect the Fluke 5100A/B to CH 1. | 1",
            TestBox + "Move the signal to CH 2. | 1", TestBox + "Move the signal to CH 3. | 1",
            TestBox + "Move the signal to CH 4. | 1",
            EndBox + "Test Passed.              \n\nDisconnect all input signals. | 1"}));
    EXPECT_EQ(b.technician->actions(),
              (std::vector<std::string>{"CH 1 <- Fluke 5100A/B", "CH 2 <- Fluke 5100A/B",
                                        "CH 3 <- Fluke 5100A/B", "CH 4 <- Fluke 5100A/B",
                                        "all inputs open"}));
    EXPECT_EQ(b.resultLines().size(), 36u);
    EXPECT_EQ(b.f.state.TestStatus[2], 1);
}

TEST(DcAccuracyByHand, AnOperatorWhoConnectsNothingFails) {
    // The same answers without the technician's hands: every input stays open.
    PvBench b(PvBenchText("3012", "calibrator address=4\n"));
    Bench unattended{b.f.state, *b.f.trace, b.f.clock, b.f.op};
    DcAccuracy(unattended, b.view);
    EXPECT_EQ(b.f.state.TestStatus[2], -1);
    EXPECT_EQ(b.resultLines().at(3).substr(b.resultLines()[3].size() - 5), " FAIL");
}

TEST(DcAccuracyByHand, CancelAtAnyPromptStopsTheTest) {
    struct Case {
        const char* name;
        int cancelAt; // index of the box answered Cancel
        size_t results;
        bool terminationLine;
        bool calibratorReset; // a 0 V prompt follows the Cancel
        const char* lastBox;
    } cases[] = {
        // Nothing connected yet: not judged, and nothing to disconnect.
        {"connect", 1, 0, false, false,
         "DC Voltage Measurement Accuracy | Connect the Calibrator to CH 1. | 2"},
        // Connected but nothing judged: not judged, with the reminder.
        {"first level", 2, 0, false, true, "Disconnect all input signals. | 1"},
        {"fifth level", 6, 4, true, true,
         "Test Sequence Terminated by Operator.\n\nDisconnect all input signals. | 1"},
        // The calibrator was reset when channel 1 ended.
        {"move", 11, 9, true, false,
         "Test Sequence Terminated by Operator.\n\nDisconnect all input signals. | 1"},
        {"second channel", 12, 9, true, true,
         "Test Sequence Terminated by Operator.\n\nDisconnect all input signals. | 1"},
    };
    for (const Case& c : cases) {
        PvBench b(PvBenchText("3012"));
        for (int i = 0; i < c.cancelAt; ++i)
            b.f.op.script({OK});
        b.f.op.script({Cancel});
        b.run(DcAccuracy);
        EXPECT_NO_SIM_ERRORS(b);
        EXPECT_EQ(b.resultLines().size(), c.results) << c.name;
        EXPECT_EQ(!b.lines().empty() && b.lines().back() == Terminated, c.terminationLine)
            << c.name;
        const auto transcript = b.transcript();
        const std::string last = transcript.back();
        EXPECT_EQ(last.substr(last.size() - std::string(c.lastBox).size()), c.lastBox) << c.name;
        EXPECT_EQ(transcript[static_cast<size_t>(c.cancelAt)].back(), '2') << c.name;
        if (c.calibratorReset) {
            EXPECT_EQ(transcript.at(static_cast<size_t>(c.cancelAt) + 1), SetCal + "0 V, DC | 1")
                << c.name;
        }
        EXPECT_EQ(b.f.state.TestStatus[2], 0) << c.name;
        EXPECT_FALSE(b.f.state.StopRequested) << c.name;
        // The cancelled setting is never measured.
        EXPECT_EQ(b.timesOf("MEASU:MEAS1:VAL?").size(), c.results - (c.results == 9 ? 1 : 0))
            << c.name;
    }
}

TEST(DcAccuracyByHand, ExitTestStopsAfterTheCurrentStep) {
    // A run without a stop shows when each step happens; the bench is deterministic.
    std::vector<double> stepSet, averaging;
    {
        PvBench reference(PvBenchText("3012", AutoSources), -1);
        reference.run(DcAccuracy);
        stepSet = reference.timesOf("CH1:SCA .001;OFFS  .0965;BAN TWE;:TRIG:A:LEV  .0965");
        averaging = reference.timesOf("ACQ:MODE AVE");
        ASSERT_EQ(stepSet.size(), 1u);
        ASSERT_EQ(averaging.size(), 16u);
    }
    struct Case {
        const char* name;
        double pressAt;
        size_t results;
        bool terminationLine;
    } cases[] = {
        // While the calibrator settles before the first reading: nothing judged.
        {"before the first reading", stepSet[0] + 0.5, 0, false},
        // During an averaging: that reading is still taken and judged.
        {"during the first reading", averaging[0] + 1, 1, true},
        {"during the fourth reading", averaging[3] + 1, 4, true},
    };
    for (const Case& c : cases) {
        PvBench b(PvBenchText("3012", AutoSources), -1);
        b.exitClock.pressAt(c.pressAt);
        b.run(DcAccuracy);
        EXPECT_NO_SIM_ERRORS(b);
        EXPECT_EQ(b.resultLines().size(), c.results) << c.name;
        EXPECT_EQ(!b.lines().empty() && b.lines().back() == Terminated, c.terminationLine)
            << c.name;
        EXPECT_EQ(b.f.state.TestStatus[2], 0) << c.name;
        // The calibrator is reset; the channel is left to the scope's reset.
        EXPECT_EQ(b.writes(4).back(), "CC") << c.name;
        EXPECT_TRUE(b.timesOf("SEL:CH1 OFF").empty()) << c.name;
    }
}

TEST(DcAccuracyByHand, ACalibratorThatStopsListeningIsReportedAndTheTestCarriesOn) {
    PvBench b(PvBenchText("3012", "calibrator address=4\n"));
    // The reset and three levels reach it; from the fourth on nobody listens.
    PowerCut cut(*b.f.trace, b.f.state.CalDev, 4);
    Bench bench{b.f.state, cut, b.f.clock, *b.technician};
    DcAccuracy(bench, b.view);
    const std::string busError =
        "GPIB ERROR # 2 | No listener on write function.\nSelect OK to continue or Cancel to "
        "terminate program. | 1";
    size_t errors = 0;
    for (const std::string& box : b.transcript())
        errors += box == busError;
    // Five more levels and the reset on channel 1, eight and the reset on channel 2.
    EXPECT_EQ(errors, 15u);
    const auto results = b.resultLines();
    ASSERT_EQ(results.size(), 18u);
    // The output stays at -100 mV: the first three steps pass, the rest fail.
    EXPECT_EQ(results[2].substr(results[2].size() - 5), " PASS");
    EXPECT_EQ(results[3].substr(results[3].size() - 5), " FAIL");
    EXPECT_EQ(b.f.state.TestStatus[2], -1);

    // Cancel in the bus error dialog ends the program at once.
    PvBench ended(PvBenchText("3012", "calibrator address=4\n"));
    PowerCut cut2(*ended.f.trace, ended.f.state.CalDev, 4);
    Bench endedBench{ended.f.state, cut2, ended.f.clock, *ended.technician};
    ended.f.op.script({OK, Cancel}); // the connection, then the first bus error
    EXPECT_THROW(DcAccuracy(endedBench, ended.view), ProgramEnd);
    EXPECT_EQ(ended.resultLines().size(), 3u);
}
