/*
 * Runs the verification tests in order as one sequence and gives a single verdict. The shared
 * flags in WorkbenchState guide it: FullSeqRunning is checked before each test, so anything that
 * clears it ends the sequence, and SeqFailed collects failures for EndFullSeq. DisableAuto works
 * on the same state, removing the auto marker from the caption.
 */
#include "framework/FullSequence.h"

#include "core/Text.h"
#include "framework/LogFileCommands.h"
#include "framework/TestLifecycle.h"
#include "scope/SelfCal.h"

namespace korvane {

namespace {

constexpr const char* SequenceTitle = "Full Sequence";

} // namespace

void FullSequence(Bench& bench, MainView& view, const SequenceTests& tests) {
    WorkbenchState& s = bench.state;
    if (bench.op.ShowMessage("You have selected to do a Full Sequence PV of the " + s.ScopeModel +
                                 ".\nAre you sure you want to continue ?",
                             mb::YesNo + mb::Question, "Adjust") != mb::IdYes)
        return;
    // Set before the log-file offer, so the rest of the program already sees a sequence running.
    s.FullSeqRunning = true;
    if (!s.Logging &&
        bench.op.ShowMessage("Logging has not been selected.\nDo you want to create a Log File ?",
                             mb::YesNo + mb::Question, "Log File") == mb::IdYes)
        CreateLogFile(bench, view);

    // Only tests 1 to NumTests are reset, and the loop is also bounded by the vector size, so a
    // NumTests larger than the table cannot index past it.
    for (int i = 1; i <= s.NumTests && i < static_cast<int>(s.TestStatus.size()); ++i)
        s.TestStatus[static_cast<size_t>(i)] = 0;
    s.Results.ForgetTests();
    TestStatusUpdate(bench, view);
    s.SeqFailed = false;

    SelfCalCommand(bench);
    std::string missing;
    // The check runs before each test, so a test that clears FullSeqRunning stops those after it.
    for (size_t i = 0; i < tests.size() && s.FullSeqRunning; ++i) {
        if (tests[i])
            tests[i](bench, view);
        else
            missing += (missing.empty() ? "" : ", ") + s.TestTitle[i + 1];
    }
    // A stopped sequence gives no verdict; FullSeqRunning is already false here.
    if (!s.FullSeqRunning) return;

    // A test this build lacks was not run, so a sequence without a failure is not a pass.
    if (!missing.empty() && !s.SeqFailed) {
        bench.op.ShowMessage(
            "Full Sequence incomplete.\nNot available in this version: " + missing + ".",
            mb::OK + mb::Exclamation, SequenceTitle);
        s.SeqFailed = false;
    } else {
        EndFullSeq(bench);
    }
    // The sequence is over: a single test afterwards shows its own verdict again.
    s.FullSeqRunning = false;
}

void EndFullSeq(Bench& bench) {
    WorkbenchState& s = bench.state;
    if (s.SeqFailed)
        bench.op.ShowMessage("Full Sequence Failed.", mb::OK + mb::Exclamation, SequenceTitle);
    else
        bench.op.ShowMessage("Full Sequence Passed.", mb::OK + mb::Information, SequenceTitle);
    // Cleared after the verdict, so the next sequence starts with no failure.
    s.SeqFailed = false;
}

void DisableAuto(Bench& bench, MainView& view) {
    WorkbenchState& s = bench.state;
    if (bench.op.ShowMessage("Are you sure ?", mb::YesNo + mb::Question, "Disable Auto Mode") !=
        mb::IdYes)
        return;
    // When "(Auto)" is missing, npos keeps the whole caption; otherwise the marker and everything
    // after it are removed, so "Title (Auto)" becomes "Title".
    const size_t auto_ = s.MainCaption.find("(Auto)");
    s.MainCaption = TrimBlanks(s.MainCaption.substr(0, auto_));
    view.SetCaption(s.MainCaption);
    s.AutoMode = 0;
    view.SetMenuEnabled("DisableAuto", false);
}

} // namespace korvane
