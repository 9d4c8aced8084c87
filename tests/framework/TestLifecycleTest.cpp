/*
 * Covers the per-test lifecycle on a bench holding only a scope. BeginTest locks the menus,
 * captions the window and may reset the scope. EndOfTest records the result in TestStatus, redraws
 * the status panel and restores the main caption and menus. ClearTests wipes the results after
 * asking. The file also checks the version and caption texts, the layout that BuildStatusPanel
 * makes from TestTitle and TestStatus, and the firmware and model rule that refuses the error log.
 * The Lifecycle fixture opens the scope handle and names the titles, so the lifecycle calls can be
 * made without start-up.
 */
#include "framework/TestLifecycle.h"
#include "framework/AppInfo.h"
#include "records/ResultScreen.h"
#include "support/RecordingView.h"
#include "support/SimFixture.h"

#include <gtest/gtest.h>

using namespace korvane;
using korvane::testing::RecordingView;
using korvane::testing::SimBenchFixture;

namespace {

// A bench with only the scope, its handle claimed, titles named and no test run.
struct Lifecycle : SimBenchFixture {
    Lifecycle() : SimBenchFixture("scope address=1 model=3034B firmware=3.41\n") {
        // Claims the scope handle on the simulated trace, so commands the lifecycle sends are
        // recorded under address 1.
        state.ScopeDev = static_cast<int16_t>(trace->ibdev(0, 1, 0, 12, 1, 0));
        state.ScopeModel = "TDS 3034B";
        // NameTests runs after ScopeModel is set, because the first title carries the model name.
        NameTests(state);
        state.MainCaption = MainCaptionText();
    }
    RecordingView view;
};

} // namespace

TEST(AppInfo, VersionTexts) {
    // The third number is appended straight after the minor one with no dot, and it is dropped
    // when zero.
    EXPECT_EQ(AppVersionText(1, 2, 0), "1.2");
    EXPECT_EQ(AppVersionText(1, 2, 3), "1.23");
    EXPECT_EQ(AppVersionText(3, 6, 0), "3.6");
    EXPECT_EQ(MainCaptionText(),
              "Korvane /B/C  Performance Ver & Adj, v" + AppVersion() + " - Feb 2025");
    EXPECT_EQ(BuildText(), "2025-02-18 - v" + AppVersion());
    EXPECT_NE(ModuleVersionsText().find("           Change Type: 2025-02-14 - v1.0"),
              std::string::npos);
}

TEST(TestStatusUpdate, TitlesRightAlignedInThirtyOneCharacters) {
    WorkbenchState s;
    s.ScopeModel = "TDS 3054B";
    NameTests(s);
    // In this test 1 shows as PASS, -1 as FAIL and 0 as N/A. The 7 at index 4 is none of these.
    s.TestStatus = {0, 1, -1, 0, 7, 0};
    StatusPanel panel = BuildStatusPanel(s);
    // Index 0, the adjust entry, is left out, so six statuses give five lines.
    ASSERT_EQ(panel.lines.size(), 5u);
    // Each title is right-aligned in 31 characters. "Offset at Zero" has 14, so 17 spaces lead it.
    EXPECT_EQ(panel.lines[0], std::string(17, ' ') + "Offset at Zero - PASS");
    EXPECT_EQ(panel.lines[1], "DC Voltage Measurement Accuracy - FAIL"); // exactly 31: fits
    EXPECT_EQ(panel.lines[2], std::string(15, ' ') + "Analog Bandwidth - N/A");
    // An unknown value repeats the word of the line before and counts nowhere.
    EXPECT_EQ(panel.lines[3], std::string(7, ' ') + "Edge Trigger Sensitivity - N/A");
    EXPECT_EQ(panel.passed, 1);
    EXPECT_EQ(panel.failed, 1);
    EXPECT_EQ(panel.notRun, 2);
    EXPECT_TRUE(panel.failRed);

    // This 38-character title keeps only its last 31 characters, losing "A title". Status 5 is
    // unknown and has no line before it, so no word follows the dash.
    s.TestTitle[1] = "A title that is longer than thirty-one";
    s.TestStatus = {0, 5, 0, 0, 0, 0};
    panel = BuildStatusPanel(s);
    EXPECT_EQ(panel.lines[0],
              " that is longer than thirty-one - "); // first characters lost, no word yet
    EXPECT_FALSE(panel.failRed);
}

TEST(BeginTest, LocksTheMenusAndResetsTheScopeWhenNamed) {
    Lifecycle t;
    t.state.CurrentTest = 2;
    // AutoMode -1 adds the "(Auto)" suffix to the caption.
    t.state.AutoMode = -1;
    t.state.StopRequested = true;
    // A non-blank name is joined to the title with a dash and sends the four scope commands. The
    // stop raised earlier is cleared.
    BeginTest(*t.bench, t.view, "CH 1");
    EXPECT_EQ(t.view.caption(), "DC Voltage Measurement Accuracy - CH 1  (Auto)");
    EXPECT_FALSE(t.view.menusEnabled);
    EXPECT_TRUE(t.view.exitTestEnabled);
    EXPECT_FALSE(t.state.StopRequested);
    EXPECT_EQ(t.written(1), (std::vector<std::string>{"*RST", "*OPC?", "*CLS", "CLEARM"}));

    Lifecycle u;
    u.state.CurrentTest = 1;
    // A name made only of blanks counts as none: the caption is the bare title and nothing reaches
    // the scope.
    BeginTest(*u.bench, u.view, "  ");
    EXPECT_EQ(u.view.caption(), "Offset at Zero");
    EXPECT_TRUE(u.written(1).empty());
}

TEST(EndOfTest, FailedTestOutsideASequence) {
    Lifecycle t;
    t.state.CurrentTest = 3;
    int failed = -1;
    // A result of -1 is stored as status -1. It marks the sequence failed and turns the panel's
    // fail count red.
    EndOfTest(*t.bench, t.view, 3, failed);
    EXPECT_EQ(t.state.TestStatus[3], -1);
    EXPECT_TRUE(t.state.SeqFailed);
    EXPECT_EQ(t.view.panel.lines[2], std::string(15, ' ') + "Analog Bandwidth - FAIL");
    EXPECT_TRUE(t.view.panel.failRed);
    ASSERT_EQ(t.op.boxes.size(), 1u);
    EXPECT_EQ(t.op.boxes[0].prompt, "Test Failed.              \n\nDisconnect all input signals.");
    EXPECT_EQ(t.op.boxes[0].title, "Analog Bandwidth / End of Test");
    EXPECT_EQ(t.op.boxes[0].code, 64);
    EXPECT_EQ(t.view.caption(), t.state.MainCaption);
    EXPECT_TRUE(t.view.menusEnabled);
    EXPECT_FALSE(t.view.exitTestEnabled);
}

TEST(EndOfTest, FullSequenceShowsOnlyTheReminderAndNothingInAutoMode) {
    Lifecycle t;
    t.state.CurrentTest = 1;
    t.state.FullSeqRunning = true;
    // A result of 0 is stored as status 1, a pass.
    int passed = 0;
    EndOfTest(*t.bench, t.view, 1, passed);
    ASSERT_EQ(t.op.boxes.size(), 1u);
    // Inside a full sequence only the disconnect reminder is shown, without the result.
    EXPECT_EQ(t.op.boxes[0].prompt, "Disconnect all input signals.");
    EXPECT_EQ(t.state.TestStatus[1], 1);

    Lifecycle a;
    a.state.CurrentTest = 1;
    a.state.FullSeqRunning = true;
    a.state.AutoMode = -1;
    EndOfTest(*a.bench, a.view, 1, passed);
    // In auto mode during a full sequence no box appears at all.
    EXPECT_TRUE(a.op.boxes.empty());
}

TEST(EndOfTest, StopKeepsTheStatusAndWritesTheTermination) {
    Lifecycle t;
    t.state.CurrentTest = 2;
    t.state.TestStatus[2] = 1;
    t.state.StopRequested = true;
    int failed = 0;
    // Called with -2 while a stop is pending, the earlier status is kept, the flag is cleared and
    // two lines are written to the log.
    EndOfTest(*t.bench, t.view, -2, failed);
    EXPECT_EQ(t.state.TestStatus[2], 1);
    EXPECT_FALSE(t.state.StopRequested);
    EXPECT_EQ(t.op.lines, (std::vector<std::string>{"", "TEST SEQUENCE TERMINATED BY OPERATOR."}));
    ASSERT_EQ(t.op.boxes.size(), 1u);
    EXPECT_EQ(t.op.boxes[0].prompt, "Test Sequence Terminated by Operator.");

    Lifecycle seq;
    seq.state.CurrentTest = 2;
    seq.state.FullSeqRunning = true;
    seq.state.StopRequested = true;
    // Within a full sequence the stop also ends the sequence and adds a second line to the box.
    EndOfTest(*seq.bench, seq.view, -2, failed);
    EXPECT_EQ(seq.op.boxes[0].prompt,
              "Test Sequence Terminated by Operator.\nFull Sequence Terminated.");
    EXPECT_FALSE(seq.state.FullSeqRunning);
}

TEST(ClearTests, AsksOnlyWhenTheDisplayHoldsText) {
    Lifecycle t;
    // With nothing printed yet, the query returns true without asking.
    EXPECT_TRUE(ClearScreenQuery(*t.bench));
    EXPECT_TRUE(t.op.boxes.empty());
    PrintScreen(*t.bench, t.view, "a line");
    EXPECT_TRUE(t.view.enabled("PrintStart"));
    t.state.TestStatus[4] = -1;
    // No leaves status 4 at -1. The question box carries a log-file title and its own code.
    t.op.script({mb::IdNo});
    ClearTests(*t.bench, t.view);
    EXPECT_EQ(t.state.TestStatus[4], -1);
    EXPECT_EQ(t.op.boxes[0].title, "Create Log File");
    EXPECT_EQ(t.op.boxes[0].code, 36);
    ClearTests(*t.bench, t.view); // Yes this time
    EXPECT_EQ(t.state.TestStatus[4], 0);
    // Only the second call wiped the display, so the count is 1. That wipe also disables
    // PrintStart and ClearTests.
    EXPECT_EQ(t.view.clears, 1);
    EXPECT_FALSE(t.view.enabled("PrintStart"));
    EXPECT_FALSE(t.view.enabled("ClearTests"));
}

TEST(ErrorLogGate, FirmwareAndModel) {
    struct Case {
        const char* firmware;
        int modelCode;
        bool refused;
    } cases[] = {{"3.41", 18, true},  {"3.41", 1, true},   {"3.410", 10, true}, {"3.41", 20, false},
                 {"3.41", 21, false}, {"3.41", 26, false}, {"3.40", 18, false}, {"3.40", 20, false},
                 {"3.40", 26, false}, {"3.39", 18, false}, {"", 18, false}};
    for (const Case& c : cases) {
        WorkbenchState s;
        s.ScopeFirmware = c.firmware;
        s.ModelCode = c.modelCode;
        EXPECT_EQ(ErrorLogRefused(s), c.refused) << c.firmware << " " << c.modelCode;
    }
    WorkbenchState s;
    s.ScopeFirmware = "3.41";
    // The refusal quotes the firmware with a "v" prefix and ends with a line break.
    EXPECT_EQ(ErrorLogRefusal(s),
              "The current scope firmware (v3.41) doesn't support reading the ErrorLog.\n");
}
