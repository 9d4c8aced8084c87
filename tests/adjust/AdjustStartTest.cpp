/*
 * Drives the start of the adjust procedure on a simulated bench and checks everything that happens
 * before calibration begins: the C-series notice, the Yes/No question, the discard warning and the
 * connection instruction. Each test builds an AdjustBench for a model and auto mode, scripts
 * answers to message boxes, runs it, and inspects the recorded boxes, scope writes, source traffic
 * since b.mark and the progress windows.
 */
#include "AdjustBench.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::testing;

namespace {

// Matched against the recorded prompts by prompted(); the test below expects it in modes 0 and 1
// and not in mode -1.
const char* Discard = "This will discard all previous cal constants";

} // namespace

// In mode -1 a C model gets only this information box: no progress window is created and the
// sources receive nothing.
TEST(AdjustStart, CScopeGetsTheNoticeAndNothingIsSent) {
    AdjustBench b("3054C", -1);
    b.run();
    ASSERT_EQ(b.f.op.boxes.size(), 1u);
    EXPECT_EQ(b.f.op.boxes[0].prompt,
              "This function has not been verified for TDS30xxC scopes.\nIt has to be done "
              "manually.");
    EXPECT_EQ(b.f.op.boxes[0].code, mb::OK + mb::Information);
    EXPECT_EQ(b.f.op.boxes[0].title, "Adjust TDS 3054C");
    EXPECT_TRUE(SourceTraffic(b.f, b.mark).empty());
    EXPECT_TRUE(b.view.progress.empty());
    EXPECT_NO_SIM_ERRORS(b);
}

// The discard warning is left out only in full auto mode; Cancel at the connection instruction
// then ends the run before any step, and nothing is aborted.
TEST(AdjustStart, DiscardWarningUnlessFullAutoMode) {
    for (int autoMode : {-1, 1, 0}) {
        SCOPED_TRACE(autoMode);
        AdjustBench b("3054B", autoMode);
        // The substring is found in the connection instruction, the last box, and not in the
        // question or warning texts checked here.
        b.f.op.answerWhen(" channels ", mb::IdCancel);
        b.run();
        const auto prompts = b.prompts();
        ASSERT_GE(prompts.size(), 2u);
        EXPECT_EQ(
            prompts[0],
            "You have selected to Adjust the TDS 3054B.\nAre you sure you want to continue ?");
        EXPECT_EQ(b.f.op.boxes[0].code, mb::YesNo + mb::Question);
        EXPECT_EQ(b.prompted(Discard), autoMode != -1);
        const auto& instruction = b.f.op.boxes.back();
        EXPECT_EQ(instruction.title, "Adjust");
        EXPECT_EQ(instruction.code, mb::OKCancel);
        EXPECT_EQ(
            instruction.prompt.find(autoMode != 0 ? "Make sure all four" : "Connect all four"), 0u);
        EXPECT_EQ(b.scopeWrites("CAL:FAC"), 0);
        EXPECT_EQ(b.scopeWrites("CAL:FAC:ABORT"), 0);
        // One progress window sized for the 3054B's 56 steps is created, never shown, and unloaded
        // on the way out.
        ASSERT_EQ(b.view.progress.size(), 1u);
        EXPECT_EQ(b.view.progress[0]->maximum, 56);
        EXPECT_FALSE(b.view.progress[0]->shown);
        EXPECT_TRUE(b.view.progress[0]->unloaded);
        EXPECT_EQ(b.view.caption(), b.f.state.MainCaption); // the test was closed
        EXPECT_NO_SIM_ERRORS(b);
    }
}

// Mode 0 shows both question and warning. With declined 0, No to the question gives one box. With
// declined 1, Yes then No to the warning gives two boxes. Neither sets StopRequested.
TEST(AdjustStart, NoToTheQuestionOrTheWarningEndsBeforeAnythingIsSent) {
    for (int declined : {0, 1}) {
        SCOPED_TRACE(declined);
        AdjustBench b("3012", 0);
        if (declined == 0)
            b.f.op.script({mb::IdNo});
        else
            b.f.op.script({mb::IdYes, mb::IdNo});
        b.run();
        EXPECT_EQ(b.f.op.boxes.size(), static_cast<size_t>(declined + 1));
        EXPECT_TRUE(SourceTraffic(b.f, b.mark).empty());
        EXPECT_FALSE(b.f.state.StopRequested);
        EXPECT_NO_SIM_ERRORS(b);
    }
}

// A cancel during step 1's set-up comes before "CAL:FAC": nothing to abort.
TEST(AdjustStart, CancelAtTheFirstShortLeavesTheScopeAlone) {
    // Mode 0 on a two-channel scope; cancelling the first short-circuit prompt stops before any
    // cal sequence prompt and before the progress window is shown.
    AdjustBench b("3012", 0);
    b.f.op.answerWhen("Connect a BNC short circuit adapter to both channels.", mb::IdCancel);
    b.run();
    EXPECT_TRUE(b.prompted("Connect a BNC short circuit adapter to both channels."));
    EXPECT_FALSE(b.prompted("Cal sequence"));
    for (const char* command : {"CAL:FAC", "CAL:FAC:CONTINUE", "CAL:FAC:ABORT"})
        EXPECT_EQ(b.scopeWrites(command), 0) << command;
    EXPECT_FALSE(b.view.progress[0]->shown);
    EXPECT_NO_SIM_ERRORS(b);
}
