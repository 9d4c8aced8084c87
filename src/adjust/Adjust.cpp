#include "adjust/Adjust.h"

#include "adjust/AdjustConnections.h"
#include "adjust/AdjustSteps.h"
#include "adjust/AdjustTexts.h"
#include "adjust/FactoryStep.h"
#include "bus/GpibSupport.h"
#include "core/NumberText.h"
#include "framework/Prompts.h"
#include "framework/TestLifecycle.h"
#include "scope/ScopeRoutines.h"
#include "scope/SelfCal.h"
#include "sources/Calibrator.h"
#include "sources/SignalGenerator.h"

#include <cmath>

namespace korvane {

namespace {

constexpr int AdjustTest = 0;
constexpr int EnterTimeoutCode = 14;    // 30 s for "CAL:FAC"
constexpr int ContinueTimeoutCode = 17; // 1000 s: a step takes minutes

// The working values of the steps: a step that does not set one keeps the value before it.
struct WorkingValues {
    float level = 0;
    float frequency = 0;
    bool squareWave = false;
    std::string minutes;
};

void EndAdjust(Bench& bench, MainView& view, bool failed) {
    int verdict = failed ? -1 : 0;
    EndOfTest(bench, view, AdjustTest, verdict);
}

void SetUp(Bench& bench, const AdjustStep& step, WorkingValues& values) {
    if (step.level) values.level = *step.level;
    if (step.frequency) values.frequency = *step.frequency;
    if (step.squareWave) values.squareWave = true;
    if (!step.minutes.empty()) values.minutes = step.minutes;
    if (step.reset == AdjustReset::Calibrator) ResetCalibrator(bench);
    if (step.reset == AdjustReset::Generator) ResetSG(bench);
    MakeConnection(bench, step);
}

void ApplySource(Bench& bench, const WorkingValues& values) {
    if (!(std::fabs(values.level) > 0) || values.squareWave) return;
    if (values.frequency != 0)
        SetSG(bench, values.frequency, values.level);
    else
        SetCalibrator(bench, values.level, "V", 0);
}

// A scope that never says whether a step passed is no adjusted scope; the operator learns why
// the sequence is given up before the warning that follows.
void ReportNoAnswer(Bench& bench, int step, const std::string& lastAnswer) {
    const std::string reason =
        lastAnswer.empty()
            ? " gave no result: the scope has stopped answering."
            : " gave no result within" + Str(static_cast<int>(PollSeconds)) +
                  " seconds: the scope answered neither PASS nor FAIL (last answer \"" +
                  lastAnswer + "\").";
    bench.op.ShowMessage("Cal step" + Str(step) + reason, mb::OK + mb::Exclamation,
                         adjust_text::Title);
}

} // namespace

void Adjust(Bench& bench, MainView& view) {
    WorkbenchState& s = bench.state;
    // The prompts before BeginTest carry the adjustment's title, not the last test's.
    s.CurrentTest = AdjustTest;
    s.StopRequested = false;
    if (s.ModelCode >= 21) {
        TestPrompt(bench, adjust_text::CSeriesNotice, mb::OK);
        return;
    }
    if (bench.op.ShowMessage(AdjustQuestion(s.ScopeModel), mb::YesNo + mb::Question,
                             adjust_text::Title) != mb::IdYes)
        return;
    if (s.AutoMode != -1) {
        TestPrompt(bench, adjust_text::DiscardWarning, mb::YesNo);
        if (s.StopRequested) return EndAdjust(bench, view, false);
    }

    const int steps = AdjustStepCount(s.ScopeChannels, s.ModelCode);
    const std::vector<AdjustStep> table = AdjustStepTable(s.ScopeChannels, s.ModelCode);
    std::unique_ptr<AdjProgressView> progress = view.CreateAdjProgress(steps);

    BeginTest(bench, view, "");
    ResetAll(bench);
    if (bench.op.ShowMessage(ConnectionInstruction(s.AutoMode, s.ModelCode, s.ScopeChannels),
                             mb::OKCancel, adjust_text::Title) == mb::IdCancel) {
        s.StopRequested = true;
        return EndAdjust(bench, view, false);
    }

    const int16_t scope = s.ScopeDev;
    WorkingValues values;
    bool failed = false;
    bool factoryMode = false; // "CAL:FAC" sent: the constants are being replaced
    bool completed = false;   // every step passed
    for (int i = 1; i <= steps; ++i) {
        SetUp(bench, table[static_cast<size_t>(i)], values);
        if (i == 1 && !s.StopRequested) {
            progress->Show();
            SendCommand(bench, scope, "CAL:FAC");
            factoryMode = true;
            WaitOpc(bench, EnterTimeoutCode);
        }
        if (s.StopRequested) break;
        ApplySource(bench, values);
        if (s.StopRequested) break;
        WaitSeconds(bench, 1);

        progress->SetStep(i, StepText(i, steps, values.level, values.frequency, values.squareWave,
                                      values.minutes));
        values.squareWave = false;
        values.minutes.clear();
        WaitSeconds(bench, 1);

        SendCommand(bench, scope, "CAL:FAC:CONTINUE");
        WaitOpc(bench, ContinueTimeoutCode);
        std::string answer;
        const StepOutcome outcome = PollFactoryStep(bench, answer);
        if (outcome == StepOutcome::NoAnswer) ReportNoAnswer(bench, i, answer);
        if (outcome != StepOutcome::Passed) {
            failed = true;
            break;
        }
        completed = i == steps;
    }
    // A stop that came during the last step found nothing left to stop: the scope has its new
    // constants and has left factory mode.
    if (completed) s.StopRequested = false;

    progress.reset();
    ResetAll(bench);
    // Once in factory mode the scope must be told to leave it, even when the stop came in the
    // first step: its constants are no longer the old ones.
    if ((failed || s.StopRequested) && factoryMode) {
        SendCommand(bench, scope, "CAL:FAC:ABORT");
        WarnPrompt(bench,
                   std::string(failed ? adjust_text::Failed : adjust_text::Aborted) +
                       adjust_text::InvalidStatus,
                   mb::OK);
    } else if (completed) {
        TestPrompt(bench, adjust_text::Done, mb::YesNo);
        if (s.StopRequested) {
            // Declining the self calibration does not undo a finished adjustment.
            s.StopRequested = false;
        } else {
            std::string duration = "-10";
            SelfCal(bench, duration);
        }
    }
    InitScope(bench);
    EndAdjust(bench, view, failed);
}

} // namespace korvane
