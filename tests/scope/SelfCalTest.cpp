#include "scope/SelfCal.h"

#include "pv/PvBench.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::testing;

// The self calibration end to end on the simulated bench: the questions, the information
// window, the long time limit around "*CAL?" and the scope's answer.

namespace {

const char* Success = "SPC | Self Calibration has been succesfully performed. | 1";
const char* Failure = "SPC | Self Calibration Failed - Restart to try again. | 1";
const char* NotDone = "SPC | Self Calibration NOT performed. | 1";

// The timeout codes set on the scope's handle, in order.
std::vector<std::string> TimeoutCodes(const PvBench& b) {
    std::vector<std::string> out;
    for (const TraceCall& c : TraceCalls(b.f, b.mark))
        if (c.call == "ibtmo" && c.address == "1") out.push_back(c.data);
    return out;
}

int CalQueries(const PvBench& b) {
    int n = 0;
    for (const std::string& w : b.writes(1))
        n += w == "*CAL?";
    return n;
}

} // namespace

TEST(SelfCal, MenuCommandAsksWaitsAndSucceeds) {
    PvBench b(PvBenchText("3054B", "selfcal seconds=240\n"));
    b.f.state.StopRequested = true; // the menu command starts afresh
    const double start = b.f.clock.now();
    b.run([](Bench& bench, MainView&) { SelfCalCommand(bench); });

    EXPECT_EQ(b.transcript(),
              (std::vector<std::string>{
                  "SPC | Do you wish to perform a Self Cal ?\nThis will take approximately 10 "
                  "minutes. | 6",
                  "SPC | Remove all input signals. | 1", Success}));
    EXPECT_EQ(b.f.op.boxes[0].code, 36);
    EXPECT_EQ(b.f.op.boxes[1].code, 1);
    EXPECT_EQ(b.f.op.boxes[2].code, 64);
    EXPECT_EQ(
        b.f.op.infos,
        (std::vector<std::string>{
            "Please Wait ...", "+Self Cal in progress - Will take approximately 10 minutes.", ""}));
    // The window counts from the start of the calibration and stops before it closes.
    ASSERT_EQ(b.f.op.elapsed.size(), 2u);
    EXPECT_GE(b.f.op.elapsed[0], start);
    EXPECT_LT(b.f.op.elapsed[1], 0);
    EXPECT_TRUE(b.f.state.SelfCalDone);
    EXPECT_FALSE(b.f.state.StopRequested);
    EXPECT_EQ(b.f.state.SelfCalAnswer, 1);
    EXPECT_EQ(CalQueries(b), 1);
    EXPECT_GE(b.f.clock.now() - start, 240.0);
    // 1000 s for the calibration, then the handle's own limit again.
    const auto codes = TimeoutCodes(b);
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes.front(), "17");
    EXPECT_NE(codes.back(), "17");
    EXPECT_NO_SIM_ERRORS(b);
}

TEST(SelfCal, ArgumentFormsSteerQuestionAndDuration) {
    struct Case {
        const char* argument;
        const char* leftInArgument;
        bool asks;
        const char* progress;
    } cases[] = {
        {"10", "10", true, "+Self Cal in progress - Will take approximately 10 minutes."},
        {"-10", "10", false, "+Self Cal in progress - Will take approximately 10 minutes."},
        {"soon", "soon", true, "+Self Cal in progress."},
        {"", "", false, "+Self Cal in progress."},
    };
    for (const Case& c : cases) {
        PvBench b(PvBenchText("3012"));
        std::string argument = c.argument;
        int answer = 0;
        b.run([&](Bench& bench, MainView&) { answer = SelfCal(bench, argument); });
        EXPECT_EQ(answer, 1) << c.argument;
        EXPECT_EQ(argument, c.leftInArgument) << c.argument;
        ASSERT_GE(b.f.op.infos.size(), 2u) << c.argument;
        EXPECT_EQ(b.f.op.infos[1], c.progress) << c.argument;
        ASSERT_FALSE(b.f.op.boxes.empty());
        const auto& first = b.f.op.boxes.front();
        if (c.asks) {
            EXPECT_EQ(first.prompt.rfind("Do you wish to perform a Self Cal ?", 0), 0u)
                << c.argument;
            EXPECT_EQ(first.prompt.find("approximately") != std::string::npos,
                      std::string(c.argument) == "10")
                << c.argument;
        } else {
            // Without the question, the prompt to free the inputs has OK alone.
            EXPECT_EQ(first.prompt, "Remove all input signals.") << c.argument;
            EXPECT_EQ(first.code, 0) << c.argument;
        }
        EXPECT_EQ(b.transcript().back(), Success) << c.argument;
        EXPECT_NO_SIM_ERRORS(b);
    }
}

TEST(SelfCal, DecliningLeavesTheScopeAlone) {
    struct Case {
        const char* name;
        std::initializer_list<int> answers;
    } cases[] = {{"No to the question", {mb::IdNo}},
                 {"Cancel to removing the signals", {mb::IdYes, mb::IdCancel}}};
    for (const Case& c : cases) {
        PvBench b(PvBenchText("3012"));
        b.f.op.script(c.answers);
        b.run([](Bench& bench, MainView&) { SelfCalCommand(bench); });
        EXPECT_EQ(CalQueries(b), 0) << c.name;
        EXPECT_TRUE(b.f.state.StopRequested) << c.name;
        EXPECT_FALSE(b.f.state.SelfCalDone) << c.name;
        EXPECT_EQ(b.f.state.SelfCalAnswer, -1) << c.name;
        EXPECT_EQ(b.transcript().back(), NotDone) << c.name;
        EXPECT_TRUE(b.f.op.infos.empty() || b.f.op.infos == std::vector<std::string>{""}) << c.name;
    }
}

TEST(SelfCal, AutoModeOpensTheSwitchInsteadOfPrompting) {
    PvBench b(PvBenchText("3054B", AutoSources), -1);
    b.run([](Bench& bench, MainView&) { SelfCalCommand(bench); });
    // Only the question and the outcome; the relays open before the calibration starts.
    EXPECT_EQ(b.f.op.boxes.size(), 2u);
    EXPECT_EQ(b.transcript().back(), Success);
    EXPECT_FALSE(b.writes(12).empty());
    EXPECT_TRUE(b.f.state.SelfCalDone);
    EXPECT_NO_SIM_ERRORS(b);
}

TEST(SelfCal, OutcomesInAndOutOfAFullSequence) {
    struct Case {
        const char* name;
        const char* bench;
        int autoMode;
        bool sequence;
        const char* message; // empty: no message at all
        bool sequenceRunsOn;
    } cases[] = {
        {"failure alone", "selfcal result=0\n", 0, false, Failure, false},
        {"failure in a sequence", "selfcal result=0\n", 0, true,
         "SPC | Self Calibration Failed - Restart to try again.\nFull Sequence disabled. | 1",
         false},
        // Another failure code is a failure too: it must neither pass silently in an automatic
        // sequence nor let the sequence go on.
        {"other code in an automatic sequence", "selfcal result=2\n", -1, true,
         "SPC | Self Calibration Failed - Restart to try again.\nFull Sequence disabled. | 1",
         false},
        {"success in an automatic sequence", "", -1, true, "", true},
        {"success in a manual sequence", "", 0, true, Success, true},
    };
    for (const Case& c : cases) {
        PvBench b(PvBenchText("3012", std::string(AutoSources) + c.bench), c.autoMode);
        b.f.state.FullSeqRunning = c.sequence;
        b.run([](Bench& bench, MainView&) {
            std::string duration = "-10";
            SelfCal(bench, duration);
        });
        const auto t = b.transcript();
        const bool shown = !t.empty() && t.back().rfind("SPC | Self Cal", 0) == 0;
        if (std::string(c.message).empty())
            EXPECT_FALSE(shown) << c.name;
        else
            EXPECT_EQ(t.back(), c.message) << c.name;
        EXPECT_EQ(b.f.state.FullSeqRunning, c.sequence && c.sequenceRunsOn) << c.name;
        EXPECT_EQ(b.f.op.infos.back(), "") << c.name;
        EXPECT_NO_SIM_ERRORS(b);
    }
}

TEST(SelfCal, ASilentCalibrationTimesOutAndFails) {
    // Longer than the 1000 s limit: the bus gives up, the operator sees the GPIB error.
    PvBench b(PvBenchText("3012", "selfcal seconds=2000\n"));
    const double start = b.f.clock.now();
    b.run([](Bench& bench, MainView&) { SelfCalCommand(bench); });
    const auto t = b.transcript();
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[t.size() - 2],
              "GPIB ERROR # 6 | I/O operation aborted - timeout.\nSelect OK to continue or Cancel "
              "to terminate program. | 1");
    EXPECT_EQ(t.back(), Failure);
    EXPECT_FALSE(b.f.state.SelfCalDone);
    EXPECT_NEAR(b.f.clock.now() - start, 1000.0, 5.0);
    EXPECT_NE(TimeoutCodes(b).back(), "17");
}

TEST(SelfCal, ASignalLeftAtAnInputSpoilsIt) {
    // In auto mode nobody is asked to remove the cables; the one left on CH 2 spoils the
    // compensation.
    PvBench b(PvBenchText("3012", AutoSources), -1);
    b.path().connect(sim::SignalSource::ManualCalibrator, 2);
    b.run([](Bench& bench, MainView&) { SelfCalCommand(bench); });
    EXPECT_EQ(b.transcript().back(), Failure);
    EXPECT_EQ(b.f.state.SelfCalAnswer, 0);
    // In manual mode the prompt has the technician take it off first.
    PvBench m(PvBenchText("3012"));
    m.path().connect(sim::SignalSource::ManualCalibrator, 2);
    m.run([](Bench& bench, MainView&) { SelfCalCommand(bench); });
    EXPECT_EQ(m.transcript().back(), Success);
}

TEST(SelfCal, AnswerValueOfTheTwoBytes) {
    struct Case {
        const char* buffer;
        int value;
    } cases[] = {{"1\n", 1}, {"0\n", 0}, {"  ", 0}, {"-1", -1}, {"12", 12}, {"x1", 0}, {"9.", 9}};
    for (const Case& c : cases)
        EXPECT_EQ(CalAnswerValue(c.buffer), c.value) << c.buffer;
}
