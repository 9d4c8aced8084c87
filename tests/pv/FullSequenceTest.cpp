/*
 * Drives FullSequence on the simulated 3012 bench with the tests taken from the procedure table.
 * It checks the dialogue, the per-test statuses and panel counts, the single verdict box, and the
 * log and status files the sequence writes and later reopens. RunSequence wraps the sequence in
 * the bench's run but passes its own view, so a test can supply a LogFormView. Scripted answers
 * drive the message boxes, and some cases replace entries of the test list to inject a stop or to
 * record state between tests. DisableAuto, EndFullSeq and SequenceTestsOf are also checked on
 * their own.
 */
#include "framework/FullSequence.h"

#include "core/LineCodec.h"
#include "framework/LogFileCommands.h"
#include "frontend/Procedures.h"
#include "pv/OffsetZero.h"
#include "support/JsonSchema.h"
#include "support/LogFormView.h"

#include "PvBench.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace korvane;
using namespace korvane::testing;

// The full sequence end to end on the simulated bench, with the tests the procedure table
// holds: the self calibration and the five tests, with one verdict at the end.

namespace {

const char* Passed = "Full Sequence | Full Sequence Passed. | 1";

SequenceTests TableTests() {
    return SequenceTestsOf(Procedures());
}

// rfind with position 0 only looks for a match at the start, so this is a prefix test over the
// boxes shown so far.
bool HasBox(const PvBench& b, const std::string& start) {
    const auto t = b.transcript();
    return std::any_of(t.begin(), t.end(),
                       [&](const std::string& line) { return line.rfind(start, 0) == 0; });
}

void RunSequence(PvBench& b, MainView& view, const SequenceTests& tests) {
    // The view passed in by run is ignored in favour of the one given here.
    b.run([&](Bench& bench, MainView&) { FullSequence(bench, view, tests); });
}

} // namespace

TEST(FullSequence, RunsSelfCalThenTheTestsInOrder) {
    PvBench b(PvBenchText("3012"));
    b.f.op.script({mb::IdYes, mb::IdNo}); // sure; no log file
    RunSequence(b, b.view, TableTests());
    const auto t = b.transcript();
    ASSERT_GE(t.size(), 5u);
    EXPECT_EQ(t[0], "Adjust | You have selected to do a Full Sequence PV of the TDS 3012.\nAre "
                    "you sure you want to continue ? | 6");
    EXPECT_EQ(b.f.op.boxes[0].code, 36);
    EXPECT_EQ(t[1], "Log File | Logging has not been selected.\nDo you want to create a Log File "
                    "? | 7");
    EXPECT_EQ(t[2].rfind("SPC | Do you wish to perform a Self Cal ?", 0), 0u);
    EXPECT_EQ(t[4], "SPC | Self Calibration has been succesfully performed. | 1");
    // Straight after the calibration nothing is connected: the offset test does not ask.
    EXPECT_FALSE(HasBox(b, "Offset at Zero | Disconnect all input signals."));
    // In the sequence no test tells its own verdict.
    EXPECT_FALSE(HasBox(b, "Offset at Zero / End of Test | Test"));
    EXPECT_FALSE(HasBox(b, "DC Voltage Measurement Accuracy / End of Test | Test"));
    EXPECT_EQ(t.back(), Passed);
    // The verdict box's code is 64 on a pass and 48 on a failure, as the next test shows.
    EXPECT_EQ(b.f.op.boxes.back().code, 64);
    // Index 0 is no test; indices 1 to 5 are the five tests, each passed, as the panel's count of
    // 5 confirms.
    EXPECT_EQ(b.f.state.TestStatus, (std::array<int, 6>{0, 1, 1, 1, 1, 1}));
    EXPECT_EQ(b.view.panel.passed, 5);
    // The sequence is over; a test on its own shows its verdict again.
    EXPECT_FALSE(b.f.state.FullSeqRunning);
    // Clearing the boxes restricts HasBox to the single offset run that follows.
    b.f.op.boxes.clear();
    b.run(OffsetZero);
    EXPECT_TRUE(HasBox(b, "Offset at Zero / End of Test | Test Passed."));
    EXPECT_NO_SIM_ERRORS(b);
}

TEST(FullSequence, AFailedTestFailsTheSequence) {
    // Channel 1 is 0.3 mV off: the offset test fails, the others still run.
    PvBench b(PvBenchText("3012", "fault channel=1 offset=0.0003\n"));
    // SeqFailed is cleared first, so the false seen at the end, next to a Failed verdict, shows
    // the failure was reported and then reset.
    b.f.state.SeqFailed = false;
    b.f.op.script({mb::IdYes, mb::IdNo});
    RunSequence(b, b.view, TableTests());
    EXPECT_EQ(b.f.state.TestStatus[1], -1);
    // Any nonzero status shows the dc test still ran after the offset failure.
    EXPECT_NE(b.f.state.TestStatus[2], 0);
    EXPECT_EQ(b.transcript().back(), "Full Sequence | Full Sequence Failed. | 1");
    EXPECT_EQ(b.f.op.boxes.back().code, 48);
    EXPECT_FALSE(HasBox(b, "Offset at Zero / End of Test | Test Failed."));
    EXPECT_FALSE(b.f.state.SeqFailed);
    EXPECT_FALSE(b.f.state.FullSeqRunning);
    EXPECT_NO_SIM_ERRORS(b);
}

TEST(FullSequence, EveryRunStartsWithoutAnEarlierFailure) {
    PvBench b(PvBenchText("3012"));
    b.f.state.SeqFailed = true; // left from an earlier sequence
    b.f.state.TestStatus = {0, -1, -1, -1, -1, -1};
    b.f.op.script({mb::IdYes, mb::IdNo});
    RunSequence(b, b.view, TableTests());
    EXPECT_EQ(b.transcript().back(), Passed);
    EXPECT_EQ(b.f.state.TestStatus, (std::array<int, 6>{0, 1, 1, 1, 1, 1}));
}

TEST(FullSequence, AStopEndsItWithoutAVerdict) {
    PvBench b(PvBenchText("3012"));
    SequenceTests tests = TableTests();
    // Exit Test pressed ten seconds into test 2.
    const TestHandler dc = tests[1];
    // The wrapper sets the Exit Test press ten simulated seconds after the current time and then
    // runs the real dc test. The later entries only record that they were called.
    tests[1] = [&](Bench& bench, MainView& view) {
        b.exitClock.pressAt(b.f.clock.now() + 10);
        dc(bench, view);
    };
    bool laterTestsRan = false;
    for (size_t i = 2; i < tests.size(); ++i)
        tests[i] = [&](Bench&, MainView&) { laterTestsRan = true; };
    b.f.op.script({mb::IdYes, mb::IdNo});
    RunSequence(b, b.view, tests);

    EXPECT_FALSE(laterTestsRan);
    // The offset test passed. The stopped dc test stays 0 as not judged, and the three tests never
    // reached also stay 0, which makes the panel's four not run.
    EXPECT_EQ(b.f.state.TestStatus, (std::array<int, 6>{0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(b.view.panel.notRun, 4);
    EXPECT_TRUE(HasBox(b, "DC Voltage Measurement Accuracy / End of Test | Test Sequence "
                          "Terminated by Operator.\nFull Sequence Terminated."));
    // No Full Sequence verdict box is shown after a stop; the termination is reported in the dc
    // test's own end box.
    EXPECT_FALSE(HasBox(b, "Full Sequence |"));
    EXPECT_FALSE(b.f.state.FullSeqRunning);
    EXPECT_NO_SIM_ERRORS(b);
}

TEST(FullSequence, AFailedSelfCalibrationRunsNoTest) {
    PvBench b(PvBenchText("3012", "selfcal result=0\n"));
    b.f.op.script({mb::IdYes, mb::IdNo});
    RunSequence(b, b.view, TableTests());
    EXPECT_EQ(b.transcript().back(), "SPC | Self Calibration Failed - Restart to try again.\nFull "
                                     "Sequence disabled. | 1");
    EXPECT_TRUE(b.lines().empty());
    EXPECT_EQ(b.f.state.TestStatus, (std::array<int, 6>{}));
    const auto writes = b.writes(1);
    // No *RST reaches the scope at address 1, so no test started after the failed self
    // calibration.
    EXPECT_EQ(std::count(writes.begin(), writes.end(), "*RST"), 0);
    EXPECT_FALSE(b.f.state.FullSeqRunning);
    EXPECT_NO_SIM_ERRORS(b);
}

TEST(FullSequence, NoAtTheFirstQuestionDoesNothing) {
    PvBench b(PvBenchText("3012"));
    b.f.state.TestStatus = {0, 1, -1, 0, 0, 0};
    b.f.op.script({mb::IdNo});
    RunSequence(b, b.view, TableTests());
    // Only the first question is shown: nothing is written to the scope, and the earlier statuses
    // stay as they were.
    EXPECT_EQ(b.f.op.boxes.size(), 1u);
    EXPECT_TRUE(b.writes(1).empty());
    EXPECT_EQ(b.f.state.TestStatus, (std::array<int, 6>{0, 1, -1, 0, 0, 0}));
    EXPECT_FALSE(b.f.state.FullSeqRunning);
}

TEST(FullSequence, WritesTheLogAndTheStatusAfterEachTest) {
    DataFolder data;
    PvBench b(PvBenchText("3012"));
    b.f.state.DataFolder = data.path();
    LogFormView view;
    view.form = {"q77", "q77", "Ann", ""};
    const std::string log = data.records("LOG3012") + "/q77.log";
    const std::string tst = data.records("LOG3012") + "/q77.tst";
    SequenceTests tests = TableTests();
    std::vector<std::string> statusAfter;
    // Empty entries are left empty, so only runnable tests record the status file afterwards.
    for (auto& test : tests)
        if (test)
            test = [&, inner = test](Bench& bench, MainView& v) {
                inner(bench, v);
                statusAfter.push_back(FileBytes(tst));
            };
    // Yes to all: sure, a log file, the new folder, the self calibration.
    RunSequence(b, view, tests);
    ASSERT_TRUE(b.f.state.Logging);
    // The status file holds one field per test, with one more 1 after each passed test.
    EXPECT_EQ(statusAfter,
              (std::vector<std::string>{" 1  0  0  0  0 ", " 1  1  0  0  0 ", " 1  1  1  0  0 ",
                                        " 1  1  1  1  0 ", " 1  1  1  1  1 "}));

    // On disk every screen line in its compact form, the header first.
    // (The trigger test's heading is two lines in one display line.)
    const auto onDisk = FileLines(log);
    std::vector<std::string> shown;
    // A display line may hold several screen lines joined by \r\n. Each part is split off so it
    // can be compared with one line of the file.
    for (const std::string& line : b.lines()) {
        size_t from = 0;
        for (size_t crlf; (crlf = line.find("\r\n", from)) != std::string::npos; from = crlf + 2)
            shown.push_back(line.substr(from, crlf - from));
        shown.push_back(line.substr(from));
    }
    ASSERT_EQ(onDisk.size(), shown.size());
    EXPECT_EQ(shown[0], "Performance Verification of TDS 3012, S/N: Q77");
    EXPECT_EQ(shown[4], "Operator: Ann");
    size_t compacted = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        // Each file line must equal CompressLine of the shown line, and more than 20 lines must
        // actually differ, so the compact form is exercised.
        EXPECT_EQ(onDisk[i], CompressLine(shown[i])) << i;
        compacted += onDisk[i] != shown[i];
    }
    EXPECT_GT(compacted, 20u);

    // Re-opened on a fresh workbench: the screen and the statuses come back.
    CloseLog(*b.bench, view);
    PvBench later(PvBenchText("3012"));
    later.f.state.DataFolder = data.path();
    LogFormView laterView;
    laterView.chosen = "q77";
    later.run([&](Bench& bench, MainView&) { AppendLogFile(bench, laterView); });
    EXPECT_EQ(later.lines(), shown);
    EXPECT_EQ(later.f.state.TestStatus, (std::array<int, 6>{0, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(later.f.state.Logging);
    EXPECT_VALID_RECORD(FileBytes(data.records("LOG3012") + "/q77.json"));
    EXPECT_NO_SIM_ERRORS(b);
}

// On Yes, the trailing (Auto) and the spaces around the caption are removed, AutoMode goes from -1
// to 0, the view gets the new caption and DisableAuto is disabled. On No nothing changes and no
// caption is sent.
TEST(DisableAuto, TrimsTheCaptionAndLeavesAutoMode) {
    struct Case {
        const char* caption;
        int answer;
        const char* after;
        int autoMode;
    } cases[] = {
        {"Korvane /B/C  Performance Ver & Adj, v3.6 - Feb 2025  (Auto)", mb::IdYes,
         "Korvane /B/C  Performance Ver & Adj, v3.6 - Feb 2025", 0},
        {"  Title (Auto)  ", mb::IdYes, "Title", 0},
        {"Title  (Auto)", mb::IdNo, "Title  (Auto)", -1},
    };
    for (const Case& c : cases) {
        SimBenchFixture f;
        RecordingView view;
        f.state.MainCaption = c.caption;
        f.state.AutoMode = -1;
        f.op.script({c.answer});
        DisableAuto(*f.bench, view);
        EXPECT_EQ(f.op.boxes[0].title, "Disable Auto Mode");
        EXPECT_EQ(f.op.boxes[0].prompt, "Are you sure ?");
        EXPECT_EQ(f.op.boxes[0].code, 36);
        EXPECT_EQ(f.state.MainCaption, c.after) << c.caption;
        EXPECT_EQ(f.state.AutoMode, c.autoMode) << c.caption;
        if (c.answer == mb::IdYes) {
            EXPECT_EQ(view.caption(), c.after);
            EXPECT_FALSE(view.enabled("DisableAuto"));
        } else {
            EXPECT_TRUE(view.captions.empty());
        }
    }
}

// The first call reports the failure left in SeqFailed and clears it, so the second call reports a
// pass.
TEST(EndFullSeq, OneVerdictThenAFreshStart) {
    SimBenchFixture f;
    f.state.SeqFailed = true;
    EndFullSeq(*f.bench);
    EndFullSeq(*f.bench);
    ASSERT_EQ(f.op.boxes.size(), 2u);
    EXPECT_EQ(f.op.boxes[0].prompt, "Full Sequence Failed.");
    EXPECT_EQ(f.op.boxes[0].code, 48);
    EXPECT_EQ(f.op.boxes[1].prompt, "Full Sequence Passed.");
    EXPECT_EQ(f.op.boxes[1].code, 64);
    EXPECT_EQ(f.op.boxes[1].title, "Full Sequence");
}

TEST(SequenceTestsOf, TakesTheSingleTestEntriesInOrder) {
    const SequenceTests tests = TableTests();
    EXPECT_TRUE(tests[0]);
    EXPECT_TRUE(tests[1]);
    // The sequence's own entry (tests 1 to 5) is not one of its tests.
    for (const ProcedureEntry& entry : Procedures())
        if (entry.tests.size() == 1 && entry.tests[0] >= 1 && entry.tests[0] <= 5) {
            // The sequence's list is indexed by test number minus one: an entry for test 3 fills
            // tests[2], which is present exactly when that entry has a run function.
            EXPECT_EQ(static_cast<bool>(tests[static_cast<size_t>(entry.tests[0] - 1)]),
                      static_cast<bool>(entry.run));
        }
}
