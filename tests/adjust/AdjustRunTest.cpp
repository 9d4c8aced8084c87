#include "AdjustBench.h"
#include "adjust/FactoryStep.h"
#include "core/NumberText.h"
#include "pv/BenchHands.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::testing;

namespace {

const char* Failed =
    "Cal sequence FAILED.\n\nWARNING - Cal status is probably invalid.\nReboot the "
    "instrument before running another seguence.";
const char* Aborted = "Cal sequence ABORTED.\n\nWARNING - Cal status is probably invalid.\nReboot "
                      "the instrument before running another seguence.";
const char* SelfCalOffer = "Adjustment sequence done.\n\nRemove signals to all channels\n\nDo you "
                           "wish to perform a Self Cal (SPC) ?";

bool AnyHas(const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& text : texts)
        if (text.find(part) != std::string::npos) return true;
    return false;
}

} // namespace

// Every step of each kind of scope, with the sources through the switch pair and by the
// technician's hands: the simulated scope passes a step only when its signal is at the inputs.
TEST(AdjustRun, EveryStepPassesWithTheRightSignalInAutoAndManualMode) {
    struct Case {
        const char* model;
        int autoMode;
        int steps;
        bool extTrig;
    } cases[] = {
        {"3012", -1, 54, true}, {"3012", 0, 54, true},   {"3014", -1, 51, false},
        {"3014", 0, 51, false}, {"3054B", -1, 56, true}, {"3054B", 0, 56, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " AutoMode " + std::to_string(c.autoMode));
        AdjustBench b(c.model, c.autoMode);
        b.run();
        EXPECT_EQ(b.scopeWrites("CAL:FAC"), 1);
        EXPECT_EQ(b.scopeWrites("CAL:FAC:CONTINUE"), c.steps);
        EXPECT_EQ(b.scopeWrites("CAL:FAC:ABORT"), 0);
        ASSERT_EQ(b.view.progress.size(), 1u);
        const auto& progress = *b.view.progress[0];
        EXPECT_EQ(progress.maximum, c.steps);
        EXPECT_TRUE(progress.shown);
        EXPECT_TRUE(progress.unloaded);
        ASSERT_EQ(progress.steps.size(), static_cast<size_t>(c.steps));
        for (int i = 0; i < c.steps; ++i)
            EXPECT_EQ(progress.steps[static_cast<size_t>(i)].first, i + 1);
        // The fast-rise edge is the last step on every scope.
        EXPECT_NE(progress.steps.back().second.find("square wave into 1 Mohm"), std::string::npos);

        // EXT TRIG only where the scope has one: the cable, the switch or the prompts.
        const auto prompts = b.prompts();
        EXPECT_EQ(AnyHas(prompts, "Aux Trig cable"), c.extTrig && c.autoMode != 0);
        if (c.autoMode != 0)
            EXPECT_EQ(AnyHas(b.writes(12), "A5"), c.extTrig);
        else
            EXPECT_EQ(AnyHas(prompts, "to EXT TRIG."), c.extTrig);

        // Done: the self calibration is offered and runs, and the adjustment has passed.
        EXPECT_TRUE(b.prompted(SelfCalOffer));
        EXPECT_EQ(b.scopeWrites("*CAL?"), 1);
        EXPECT_TRUE(b.f.state.SelfCalDone);
        EXPECT_EQ(b.f.state.TestStatus[0], 1);
        EXPECT_EQ(b.f.op.boxes.back().prompt, "Test Passed.              ");
        EXPECT_FALSE(b.prompted("Cal sequence"));
        EXPECT_NO_SIM_ERRORS(b);
    }
}

TEST(AdjustRun, StepTextsOfTheSineAndTheSquareWave) {
    AdjustBench b("3012", -1);
    b.run();
    const auto& steps = b.view.progress.at(0)->steps;
    ASSERT_EQ(steps.size(), 54u);
    EXPECT_EQ(steps[44].second,
              "Cal step 45 of 54 now running ...\n 80.0 MHz,   400 mV.\nWill take about 1 minute.");
    EXPECT_EQ(steps[53].second, "Cal step 54 of 54 now running ...\n-2 V square wave into 1 Mohm,  "
                                "1.00 kHz.\nWill take about 1 minute.");
    // The estimate is shown once, with the step that set it.
    EXPECT_EQ(steps[41].second,
              "Cal step 42 of 54 now running ...\n 0 V DC .\nWill take about 5 minutes.");
    EXPECT_EQ(steps[42].second, "Cal step 43 of 54 now running ...\n 0 V DC .");
    // The operation waits: 30 s for entering factory mode, 1000 s for each step.
    std::vector<std::string> waits; // the first time limit set after each command
    std::string after;
    for (const TraceCall& c : TraceCalls(b.f, b.mark)) {
        if (c.address != "1") continue;
        if (c.call == "ibwrt")
            after = c.data == "CAL:FAC" || c.data == "CAL:FAC:CONTINUE" ? c.data : "";
        if (c.call == "ibtmo" && !after.empty()) {
            if (waits.empty() || waits.back() != after + " " + c.data)
                waits.push_back(after + " " + c.data);
            after.clear();
        }
    }
    EXPECT_EQ(waits, (std::vector<std::string>{"CAL:FAC 14", "CAL:FAC:CONTINUE 17"}));
    // The fast edge comes from the time-mark generator in its edge mode (between the resets of
    // the start and the end).
    EXPECT_EQ(b.writes(11),
              (std::vector<std::string>{"INIT", "INIT", "MODE EDGE;VAR;PCT -9.9;OUT ON", "INIT"}));
    EXPECT_NO_SIM_ERRORS(b);
}

TEST(AdjustRun, AFailedStepIsAbortedWithoutTheSelfCalibration) {
    AdjustBench b("3054B", -1, "factory fail=10\n");
    b.run();
    EXPECT_EQ(b.scopeWrites("CAL:FAC:CONTINUE"), 10);
    EXPECT_EQ(b.scopeWrites("CAL:FAC:ABORT"), 1);
    // Aborted before the scope is initialised again.
    const auto scope = b.writes(1);
    const auto abort = std::find(scope.begin(), scope.end(), "CAL:FAC:ABORT");
    EXPECT_NE(std::find(abort, scope.end(), "FAC"), scope.end());
    EXPECT_EQ(b.view.progress.at(0)->steps.size(), 10u);
    const auto failed = std::find_if(b.f.op.boxes.begin(), b.f.op.boxes.end(),
                                     [](const auto& box) { return box.prompt == Failed; });
    ASSERT_NE(failed, b.f.op.boxes.end());
    EXPECT_EQ(failed->code, mb::OK + mb::Exclamation);
    EXPECT_EQ(failed->title, "Adjust TDS 3054B");
    EXPECT_FALSE(b.prompted(SelfCalOffer));
    EXPECT_EQ(b.scopeWrites("*CAL?"), 0);
    EXPECT_EQ(b.f.state.TestStatus[0], -1);
    EXPECT_EQ(b.f.op.boxes.back().prompt, "Test Failed.              ");
    EXPECT_NO_SIM_ERRORS(b);
}

// Cancel at the calibrator's connection prompt of step 3: no level is set, and the scope, in
// factory mode since step 1, is told to abort.
TEST(AdjustRun, CancelAtStepThreeAbortsBeforeAnySourceIsSet) {
    AdjustBench b("3012", 0);
    b.f.op.answerWhen("Connect the Calibrator to both channnels.", mb::IdCancel);
    b.run();
    EXPECT_EQ(b.scopeWrites("CAL:FAC:CONTINUE"), 2);
    EXPECT_EQ(b.scopeWrites("CAL:FAC:ABORT"), 1);
    EXPECT_FALSE(b.prompted("-14.85 V"));
    EXPECT_TRUE(b.prompted(Aborted));
    EXPECT_FALSE(b.prompted(SelfCalOffer));
    EXPECT_EQ(b.view.progress.at(0)->steps.size(), 2u);
    EXPECT_EQ(b.f.state.TestStatus[0], 0);
    EXPECT_FALSE(b.f.state.StopRequested);
    EXPECT_NO_SIM_ERRORS(b);
}

// A scope stuck in a step answers "RUNNING" for ever: the poll gives up after its limit of
// bench time, says why and ends as a failed step.
TEST(AdjustRun, AStepThatNeverEndsIsGivenUp) {
    AdjustBench b("3054B", -1, "factory stuck=5\n");
    b.run();
    const auto polls = b.timesOf("CAL:FAC:STEP?");
    ASSERT_FALSE(polls.empty());
    const auto continues = b.timesOf("CAL:FAC:CONTINUE");
    ASSERT_EQ(continues.size(), 5u);
    // The limit counts from the end of the operation wait after "CAL:FAC:CONTINUE".
    EXPECT_GE(polls.back() - continues.back(), PollSeconds - 1);
    EXPECT_LE(polls.back() - continues.back(), PollSeconds + 10);
    EXPECT_TRUE(b.prompted("Cal step 5 gave no result within 1000 seconds: the scope answered "
                           "neither PASS nor FAIL (last answer \"5,\"RUNNING\"\")."));
    EXPECT_TRUE(b.prompted(Failed));
    EXPECT_EQ(b.scopeWrites("CAL:FAC:ABORT"), 1);
    EXPECT_EQ(b.f.state.TestStatus[0], -1);
    EXPECT_NO_SIM_ERRORS(b);
}

// A scope that falls silent in a step: each poll's failed read is shown, and after a few the
// run is given up rather than asking the operator for ever.
TEST(AdjustRun, AScopeThatStopsAnsweringIsGivenUpAfterAFewPolls) {
    // From about step 5 on, timed by a run without the fault (the bench is noiseless).
    double silentFrom = 0;
    {
        AdjustBench whole("3054B", -1);
        whole.run();
        silentFrom = whole.timesOf("CAL:FAC:CONTINUE").at(4) + 0.05;
    }
    AdjustBench b("3054B", -1);
    // The scope goes silent once the bench clock passes that time.
    class Silencing : public Clock {
      public:
        Silencing(Clock& inner, sim::SimScope& scope, double at)
            : inner_(inner), scope_(scope), at_(at) {}
        double now() const override { return inner_.now(); }
        void sleepFor(double seconds) override {
            inner_.sleepFor(seconds);
            if (inner_.now() >= at_) scope_.silent = true;
        }

      private:
        Clock& inner_;
        sim::SimScope& scope_;
        double at_;
    } clock(b.f.clock, b.scope(), silentFrom);
    Bench bench{b.f.state, *b.f.trace, clock, *b.technician};
    Adjust(bench, b.view);
    // Given up in the step that was running, after three failed reads.
    const auto continues = b.timesOf("CAL:FAC:CONTINUE");
    const auto polls = b.timesOf("CAL:FAC:STEP?");
    ASSERT_GE(continues.size(), 5u);
    EXPECT_EQ(
        std::count_if(polls.begin(), polls.end(), [&](double t) { return t > continues.back(); }),
        SilentPolls);
    EXPECT_TRUE(b.prompted("Cal step" + Str(static_cast<int>(continues.size())) +
                           " gave no result: the scope has stopped answering."));
    EXPECT_TRUE(b.prompted(Failed));
    EXPECT_EQ(b.f.state.TestStatus[0], -1);
    EXPECT_NO_SIM_ERRORS(b);
}

// A calibrator that has stopped listening: every write to it is a bus error the operator lets
// pass, the scope fails the first step that needs a level, and the run ends.
TEST(AdjustRun, ASilentCalibratorEndsInAFailedStep) {
    AdjustBench b("3054B", -1);
    PowerCut cut(*b.f.trace, b.f.state.CalDev, 0);
    Bench bench{b.f.state, cut, b.f.clock, *b.technician};
    Adjust(bench, b.view);
    EXPECT_TRUE(b.prompted("No listener on write function."));
    EXPECT_EQ(b.scopeWrites("CAL:FAC:CONTINUE"), 3);
    EXPECT_TRUE(b.prompted(Failed));
    EXPECT_EQ(b.f.state.TestStatus[0], -1);
    EXPECT_NO_SIM_ERRORS(b);
}

TEST(AdjustRun, DecliningTheSelfCalibrationKeepsTheAdjustment) {
    AdjustBench b("3012", -1);
    b.f.op.answerWhen("Do you wish to perform a Self Cal (SPC) ?", mb::IdNo);
    b.run();
    EXPECT_EQ(b.scopeWrites("*CAL?"), 0);
    EXPECT_EQ(b.f.state.TestStatus[0], 1);
    EXPECT_EQ(b.f.op.boxes.back().prompt, "Test Passed.              ");
    EXPECT_NO_SIM_ERRORS(b);
}

// Exit Test is looked at after each step's set-up: pressed in a step, the next one is not run
// and the scope is told to abort; pressed in the last step, there is nothing left to stop.
TEST(AdjustRun, ExitTestAbortsUnlessTheLastStepIsRunning) {
    std::vector<double> continues;
    {
        AdjustBench whole("3012", -1);
        whole.run();
        continues = whole.timesOf("CAL:FAC:CONTINUE");
        ASSERT_EQ(continues.size(), 54u);
    }
    struct Case {
        size_t pressedIn; // step
        int continues;
        bool aborted;
    } cases[] = {{20, 20, true}, {54, 54, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressedIn);
        AdjustBench b("3012", -1);
        b.exitClock.pressAt(continues[c.pressedIn - 1] + 0.05);
        b.run();
        EXPECT_EQ(b.scopeWrites("CAL:FAC:CONTINUE"), c.continues);
        EXPECT_EQ(b.scopeWrites("CAL:FAC:ABORT"), c.aborted ? 1 : 0);
        EXPECT_EQ(b.prompted(Aborted), c.aborted);
        EXPECT_EQ(b.prompted(SelfCalOffer), !c.aborted);
        EXPECT_EQ(b.f.state.TestStatus[0], c.aborted ? 0 : 1);
        EXPECT_NO_SIM_ERRORS(b);
    }
}
