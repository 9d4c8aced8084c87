/*
 * Tracks each test from start to end on the workbench. NameTests fills six titles, with the
 * adjustment at index 0 carrying the scope model. BeginTest locks the menus and opens a result
 * record for CurrentTest. EndOfTest resets the scope and switch, records pass or fail in
 * TestStatus, writes the status and results files while logging, tells the operator and unlocks
 * the menus. BuildStatusPanel turns TestStatus into the lines the view shows, and ResetAll returns
 * the sources to their initial state while the operator is shown as busy.
 */
#include "framework/TestLifecycle.h"

#include "bus/GpibSupport.h"
#include "core/Text.h"
#include "framework/AppInfo.h"
#include "framework/Settings.h"
#include "records/ResultScreen.h"
#include "records/ResultsJson.h"
#include "records/StatusFile.h"
#include "scope/ScopeRoutines.h"
#include "sources/Calibrator.h"
#include "sources/SignalGenerator.h"
#include "sources/SwitchUnit.h"
#include "sources/TimeMarkGenerator.h"

#include <algorithm>
#include <cctype>

namespace korvane {

namespace {

constexpr const char* Termination = "Test Sequence Terminated by Operator.";
constexpr const char* SequenceTermination = "Full Sequence Terminated.";
constexpr const char* Reminder = "Disconnect all input signals.";

// Test numbers outside 0..5 are clamped, so -3 reads title 0 and 9 reads title 5.
const std::string& TitleOf(const WorkbenchState& s, int test) {
    return s.TestTitle[static_cast<size_t>(std::clamp(test, 0, 5))];
}

} // namespace

void NameTests(WorkbenchState& state) {
    state.TestTitle = {"Adjust " + state.ScopeModel,      "Offset at Zero",
                       "DC Voltage Measurement Accuracy", "Analog Bandwidth",
                       "Edge Trigger Sensitivity",        "Sample Rate & Delay Time"};
}

StatusPanel BuildStatusPanel(const WorkbenchState& state) {
    StatusPanel panel;
    std::string word; // a value without a word of its own repeats the one before it
    // Stops at NumTests or at the end of TestStatus, whichever comes first; index 0, the
    // adjustment, is never listed.
    for (int i = 1; i <= state.NumTests && i < static_cast<int>(state.TestStatus.size()); ++i) {
        switch (state.TestStatus[i]) {
        case 1:
            word = "PASS";
            ++panel.passed;
            break;
        case -1:
            word = "FAIL";
            ++panel.failed;
            break;
        case 0:
            word = "N/A";
            ++panel.notRun;
            break;
        default:
            break;
        }
        // Thirty spaces plus the title, cut to its last 31 characters, right-aligns it. "Offset at
        // Zero" (14 characters) keeps 17 spaces, and "DC Voltage Measurement Accuracy" is exactly
        // 31 characters with none.
        std::string field = std::string(30, ' ') + TitleOf(state, i);
        panel.lines.push_back(field.substr(field.size() - 31) + " - " + word);
    }
    panel.failRed = panel.failed > 0;
    return panel;
}

void TestStatusUpdate(Bench& bench, MainView& view) {
    view.ShowTestStatus(BuildStatusPanel(bench.state));
}

void BeginTest(Bench& bench, MainView& view, const std::string& testNameExt) {
    WorkbenchState& s = bench.state;
    std::string caption = TitleOf(s, s.CurrentTest);
    // A blank extension counts as none: it adds nothing to the caption and skips the scope reset.
    const bool named = !TrimBlanks(testNameExt).empty();
    if (named) caption += " - " + testNameExt;
    if (s.AutoMode != 0) caption += "  (Auto)";
    view.SetCaption(caption);
    view.SetMenusEnabled(false);
    view.SetExitTestEnabled(true);
    // The stop flag is cleared before the settle and result records begin, so a stop left from an
    // earlier test does not carry into this one.
    s.StopRequested = false;
    s.Settle.BeginTest();
    s.Results.TestBegun(s.CurrentTest);
    s.Results.settle = SettleModeName(s.Settle.mode);
    if (named) ResetScope(bench);
}

void EndOfTest(Bench& bench, MainView& view, int testNr, int& failed) {
    WorkbenchState& s = bench.state;
    std::string reminder, message;
    // Only a positive number in manual mode gets the reminder. In auto mode, or when the number is
    // negated, there is no reminder and the sign is dropped, so -3 becomes test 3.
    if (testNr > 0 && s.AutoMode == 0)
        reminder = Reminder;
    else
        testNr = std::abs(testNr);

    if (testNr != 0) {
        ResetScope(bench);
        InitSwitch(bench);
    }

    s.Results.TestEnded(testNr, s.StopRequested, failed == -1 ? -1 : 1);
    if (s.StopRequested) {
        // A stopped test prints the termination on screen unless failed is 1 or the test number is
        // 0; in those cases only a running full sequence gets its notice.
        if (failed != 1 && testNr != 0) {
            message = Termination;
            PrintScreen(bench, view, "");
            PrintScreen(bench, view, UpperCase(message));
            if (s.FullSeqRunning) message += std::string("\n") + SequenceTermination;
        } else if (s.FullSeqRunning) {
            message = SequenceTermination;
        }
        bench.op.SetBusy(false);
        s.FullSeqRunning = false;
        s.StopRequested = false;
    } else {
        // failed 0 and 1 both count as a pass, and the status always lands at an index in 0..5.
        const size_t index = static_cast<size_t>(std::clamp(testNr, 0, 5));
        if (failed == -1) {
            if (!s.FullSeqRunning) message = "Test Failed.              ";
            s.SeqFailed = true;
            s.TestStatus[index] = -1;
        } else {
            if (!s.FullSeqRunning) message = "Test Passed.              ";
            s.TestStatus[index] = 1;
        }
        // With failed 1 the status file is skipped, although TestStatus has already been set.
        if (failed != 1 && s.Logging && !WriteStatusFile(s))
            bench.op.ShowMessage("The status file " + StatusFilePath(s) + " could not be written.",
                                 mb::OK + mb::Exclamation, "File Error");
        TestStatusUpdate(bench, view);
    }
    // The record beside the log says what became of every test, a stopped one too.
    if (s.Logging && !WriteLogResults(s, AppVersion()))
        bench.op.ShowMessage("The results file " + ResultsFilePath(s) + " could not be written.",
                             mb::OK + mb::Exclamation, "File Error");
    view.SetMenuEnabled("ExportResults", s.Results.HasResults());

    // The reminder follows any message after a blank line, or stands alone when there is no
    // message.
    if (message.empty())
        message = reminder;
    else if (!reminder.empty())
        message += "\n\n" + reminder;
    if (!message.empty())
        bench.op.ShowMessage(message, mb::OK + mb::Information,
                             TitleOf(s, s.CurrentTest) + " / End of Test");

    view.SetCaption(s.MainCaption);
    view.SetMenusEnabled(true);
    view.SetExitTestEnabled(false);
}

bool ClearScreenQuery(Bench& bench) {
    if (!bench.state.DisplayHasText) return true;
    int answer = bench.op.ShowMessage(
        "This will clear screen and (re)set all test status.\r\nDo you want to continue ?",
        mb::YesNo + mb::Question, "Create Log File");
    return answer != mb::IdNo;
}

void ClearTests(Bench& bench, MainView& view) {
    if (!ClearScreenQuery(bench)) return;
    WorkbenchState& s = bench.state;
    for (int i = 1; i <= s.NumTests && i < static_cast<int>(s.TestStatus.size()); ++i)
        s.TestStatus[i] = 0;
    ClearDisplay(bench, view);
    TestStatusUpdate(bench, view);
    view.SetMenuEnabled("ClearTests", false);
}

bool ErrorLogRefused(const WorkbenchState& state) {
    return LeadingNumber(state.ScopeFirmware) == 3.41 && state.ModelCode < 20;
}

std::string ErrorLogRefusal(const WorkbenchState& state) {
    return "The current scope firmware (v" + state.ScopeFirmware +
           ") doesn't support reading the ErrorLog.\n";
}

void ResetAll(Bench& bench) {
    // Busy stays set around all the resets, including the one-second wait before the switch is
    // initialised.
    bench.op.SetBusy(true);
    ResetCalibrator(bench);
    InitCG(bench);
    ResetSG(bench);
    WaitSeconds(bench, 1);
    InitSwitch(bench);
    bench.op.SetBusy(false);
}

} // namespace korvane
